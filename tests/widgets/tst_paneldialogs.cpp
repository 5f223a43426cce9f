/*
 * Runs three frameless dialogs through shared tests for panel painting and dragging, with a text
 * "kind" in each data row choosing which dialog is built. Tests of their own cover what the alert
 * returns from exec() and how the progress dialog turns value and total into a label and a bar.
 * Dialogs that are rendered or dragged are first shown and waited for, as their size and position
 * are read back.
 */
#include "AlertboxDialog.h"
#include "AlertboxProgressDialog.h"
#include "AutoGainCheckDialog.h"
#include "RoundedProgressBar.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Any other text gives the auto gain dialog, so a misspelt kind in a data row would test that one
// without a warning. The caller owns the dialog.
std::unique_ptr<QDialog> makeDialog(const QString &kind)
{
    if (kind == QLatin1String("alert"))
        return std::make_unique<AlertboxDialog>();
    if (kind == QLatin1String("progress"))
        return std::make_unique<AlertboxProgressDialog>();
    return std::make_unique<AutoGainCheckDialog>();
}

void addKinds()
{
    QTest::addColumn<QString>("kind");
}

// In a move event the button that caused it is always none; the ones held down travel in the
// separate buttons value, which a drag has to look at. Sending is synchronous, so the new position
// can be checked on return.
void sendMove(QWidget *target, const QPoint &global, Qt::MouseButtons buttons)
{
    QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(global), global, Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
}

// Allows 3 steps in each channel for the rounding that comes with blending and premultiplied
// alpha.
bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 3 && qAbs(qGreen(a) - qGreen(b)) <= 3 && qAbs(qBlue(a) - qBlue(b)) <= 3
        && qAbs(qAlpha(a) - qAlpha(b)) <= 3;
}

} // namespace

// The three frameless rounded dialogs: panel painting and dragging are shared, results and progress are not.
class TestPanelDialogs : public QObject
{
    Q_OBJECT

private slots:
    void defaultPanel_data()
    {
        addKinds();
        QTest::addColumn<QRgb>("fill");
        QTest::addColumn<QRgb>("outline");
        // The only panel that is not opaque by default: black with an alpha of 229.
        QTest::newRow("alert") << "alert" << qRgba(0, 0, 0, 229) << qRgb(136, 136, 136);
        QTest::newRow("progress") << "progress" << qRgb(255, 255, 255) << qRgb(230, 230, 230);
        QTest::newRow("auto gain") << "autogain" << qRgb(53, 53, 53) << qRgb(100, 100, 100);
    }

    void defaultPanel()
    {
        QFETCH(QString, kind);
        QFETCH(QRgb, fill);
        QFETCH(QRgb, outline);
        auto dialog = makeDialog(kind);
        dialog->show();
        QVERIFY(TestHelpers::waitExposed(dialog.get()));
        const QImage image = TestHelpers::render(dialog.get());
        const int middle = dialog->height() / 2;
        // At x = 8 the pixel is well inside the 2-pixel outline, and half-way down it is clear of
        // the rounded corners.
        QVERIFY2(near(image.pixel(8, middle), fill), qPrintable(QColor(image.pixel(8, middle)).name(QColor::HexArgb)));
        // The 2-pixel outline lies inside the dialog, between x = 0 and 2, half over the fill; corners
        // outside stay clear.
        const int edge = qRed(image.pixel(1, middle));
        // The pixel has to be nearer the outline's colour than the fill's: for auto gain, with 53
        // and 100, its red must be above 76.5. Red alone is enough, as all these colours are
        // greys.
        QVERIFY2(qAbs(edge - qRed(outline)) < qAbs(edge - qRed(fill)), qPrintable(QString::number(edge)));
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
    }

    void dragWithTheLeftButton_data()
    {
        addKinds();
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("onLabel");
        QTest::addColumn<bool>("moves");
        const QStringList kinds = { QStringLiteral("alert"), QStringLiteral("progress"), QStringLiteral("autogain") };
        for (const QString &kind : kinds) {
            QTest::newRow(qPrintable(kind + QLatin1String(" left"))) << kind << int(Qt::LeftButton) << false << true;
            QTest::newRow(qPrintable(kind + QLatin1String(" right"))) << kind << int(Qt::RightButton) << false << false;
            // A QLabel passes on presses it does not handle to its parent, so a drag that starts
            // on a text must move the dialog too.
            QTest::newRow(qPrintable(kind + QLatin1String(" over a label")))
                << kind << int(Qt::LeftButton) << true << true;
        }
    }

    void dragWithTheLeftButton()
    {
        QFETCH(QString, kind);
        QFETCH(int, button);
        QFETCH(bool, onLabel);
        QFETCH(bool, moves);
        auto dialog = makeDialog(kind);
        dialog->move(100, 100);
        dialog->show();
        QVERIFY(TestHelpers::waitExposed(dialog.get()));
        QWidget *target = dialog.get();
        QPoint local(12, 12);
        if (onLabel) {
            QLabel *label = dialog->findChildren<QLabel *>().first();
            target = label;
            local = label->rect().center();
        }
        // Worked out before anything moves, as it is the fixed point the drag is measured from.
        const QPoint pressedAt = target->mapToGlobal(local);
        // Read back instead of assuming (100, 100), since a window manager may place the dialog
        // elsewhere.
        const QPoint start = dialog->pos();
        QTest::mousePress(target, Qt::MouseButton(button), Qt::NoModifier, local);
        // The move goes to the dialog itself even when the press landed on a label.
        sendMove(dialog.get(), pressedAt + QPoint(40, 25), Qt::MouseButtons(button));
        QCOMPARE(dialog->pos(), moves ? start + QPoint(40, 25) : start);
    }

    void alertResult_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::newRow("confirm") << "confirm" << int(QDialog::Accepted);
        QTest::newRow("cancel") << "cancel" << int(QDialog::Rejected);
        QTest::newRow("escape") << "escape" << int(QDialog::Rejected);
        QTest::newRow("closed") << "close" << int(QDialog::Rejected);
    }

    void alertResult()
    {
        QFETCH(QString, action);
        QFETCH(int, result);
        AlertboxDialog dialog;
        dialog.setObjectName(QStringLiteral("myAlert"));
        // exec() blocks in an event loop of its own, so the action is queued beforehand and runs
        // inside that loop. The references stay valid because exec() returns before this function
        // does.
        QTimer::singleShot(0, &dialog, [&] {
            if (action == QLatin1String("confirm"))
                dialog.findChild<QPushButton *>(QStringLiteral("alertbox_btn_submit"))->click();
            else if (action == QLatin1String("cancel"))
                dialog.findChild<QPushButton *>(QStringLiteral("alertbox_btn_cancel"))->click();
            else if (action == QLatin1String("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
        });
        QCOMPARE(dialog.exec(), result);
    }

    void alertTextsReachTheirWidgets()
    {
        AlertboxDialog dialog;
        // The default button texts have to be read before setButtonTexts() replaces them.
        QCOMPARE(dialog.cancelText(), QStringLiteral("取消"));
        QCOMPARE(dialog.confirmText(), QStringLiteral("确定"));
        dialog.setTitle(QStringLiteral("<i>Title</i>"));
        dialog.setMessage(QStringLiteral("Message"));
        dialog.setButtonTexts(QStringLiteral("No"), QStringLiteral("Yes"));
        auto *title = dialog.findChild<QLabel *>(QStringLiteral("alertbox_label_title"));
        QCOMPARE(title->text(), QStringLiteral("<i>Title</i>"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("<i>Title</i>"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("alertbox_label_tips_content"))->text(),
                 QStringLiteral("Message"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("alertbox_btn_cancel"))->text(), QStringLiteral("No"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("alertbox_btn_submit"))->text(), QStringLiteral("Yes"));
        QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("alertbox_btn_submit"))->graphicsEffect());
    }

    void longMessageMakesTheAlertTaller()
    {
        AlertboxDialog dialog;
        // Each of the 40 spaces becomes "long words ", which makes 440 characters, enough to need
        // several lines.
        dialog.setMessage(QString(40, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("long words ")));
        dialog.show();
        QVERIFY(TestHelpers::waitExposed(&dialog));
        QVERIFY(dialog.height() > 225);
    }

    void progressPercentage_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<double>("barFraction");
        // With a total of zero or less there is no ratio to show, so both label and bar stay at
        // the 50% set beforehand.
        QTest::newRow("no total keeps the last") << qint64(0) << qint64(0) << "50%" << 0.5;
        QTest::newRow("negative total keeps the last") << qint64(3) << qint64(-1) << "50%" << 0.5;
        QTest::newRow("one third") << qint64(1) << qint64(3) << "33%" << 1.0 / 3;
        // The label rounds to the nearest whole: 66.67 gives 67, where cutting off would give 66.
        QTest::newRow("two thirds") << qint64(2) << qint64(3) << "67%" << 2.0 / 3;
        QTest::newRow("42 of 100") << qint64(42) << qint64(100) << "42%" << 0.42;
        // Only the bar is limited: 5 of 4 reads 125% while the bar stops at full.
        QTest::newRow("above the total fills the bar") << qint64(5) << qint64(4) << "125%" << 1.0;
        // Both numbers exceed the largest 32-bit int, 2147483647, so narrowing them before the
        // division would spoil the result.
        QTest::newRow("beyond int") << qint64(3000000000) << qint64(6000000000) << "50%" << 0.5;
    }

    void progressPercentage()
    {
        QFETCH(qint64, value);
        QFETCH(qint64, total);
        QFETCH(QString, percent);
        QFETCH(double, barFraction);
        AlertboxProgressDialog dialog;
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("label_progress_percent"));
        auto *bar = dialog.findChild<RoundedProgressBar *>(QStringLiteral("progressbar_upgrade"));
        QCOMPARE(label->text(), QStringLiteral("0%"));
        QVERIFY(bar->graphicsEffect());
        // Starts from 50% so that a row that keeps the last value can be told from one that falls
        // back to 0%.
        dialog.setProgress(50, 100);
        dialog.setProgress(value, total);
        QCOMPARE(label->text(), percent);
        // Compared as a fraction, so the bar may choose its own maximum. The range must be fine,
        // though: one third shown as 33 of 100 would be off by 0.0033, far beyond the tolerance.
        QVERIFY(qAbs(double(bar->value()) / bar->maximum() - barFraction) < 1e-6);
    }

    void progressStatusText()
    {
        AlertboxProgressDialog dialog;
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        dialog.setStatusText(QStringLiteral("<b>正在下载</b>"));
        auto *status = dialog.findChild<QLabel *>(QStringLiteral("label_status_text"));
        QCOMPARE(status->text(), QStringLiteral("<b>正在下载</b>"));
        QCOMPARE(status->textFormat(), Qt::PlainText);
        QVERIFY(status->wordWrap());
        // The dialog offers no button to press while the work is under way.
        QVERIFY(dialog.findChildren<QPushButton *>().isEmpty());
    }

    void looks()
    {
        AlertboxDialog alert;
        alert.setObjectName(QStringLiteral("myAlert"));
        alert.setTitle(QStringLiteral("提示"));
        alert.setMessage(QStringLiteral("确定要恢复出厂设置吗?"));
        // The radius must be 24 whatever number the callback is given. A failing QCOMPARE leaves
        // only the lambda, but is still recorded.
        const auto rounded = [&alert](int) { QCOMPARE(alert.borderRadius(), 24.0); };
        QVERIFY(ThemeSheets::saveInBothThemes(&alert, QStringLiteral("AlertboxDialog"), rounded));

        AlertboxProgressDialog progress;
        progress.setStatusText(QStringLiteral("正在升级固件,请勿断开设备"));
        progress.setProgress(42, 100);
        QVERIFY(ThemeSheets::saveInBothThemes(&progress, QStringLiteral("AlertboxProgressDialog")));
    }
};

HALVORIS_TEST_CLASS(TestPanelDialogs)
#include "tst_paneldialogs.moc"
