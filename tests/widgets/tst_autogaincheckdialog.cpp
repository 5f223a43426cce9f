/*
 * Checks a dialog whose state decides its texts, its buttons and what stands in the middle of a
 * progress ring. Channel name, progress and elapsed seconds are set apart from the state, and the
 * tests change them before and after a state change to pin down when each one shows. Inner widgets
 * are reached by object name, or by lack of a name or layout position, so the helpers depend on
 * how the dialog is built.
 */
#include "AutoGainCheckDialog.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using Dialog = AutoGainCheckDialog;

namespace {

// The caller has to name T, as it cannot be deduced; a child matches only if both its type and its
// name fit.
template<class T> T *child(Dialog &dialog, const char *name)
{
    return dialog.findChild<T *>(QLatin1String(name));
}

// The ring's label is told apart by having no object name. The first such label wins, so another
// unnamed label in the dialog could be picked up instead. Gives null if every label has a name.
QLabel *ringLabel(Dialog &dialog)
{
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->objectName().isEmpty())
            return label;
    }
    return nullptr;
}

QLayout *buttonRow(Dialog &dialog)
{
    // Stretches and spacings count as items too, so adding or removing anything above the buttons
    // shifts the index used here.
    auto *outer = qobject_cast<QVBoxLayout *>(dialog.layout());
    // stretch, ring row, spacing, main, sub, spacing, buttons, stretch
    return outer->itemAt(6)->layout();
}

} // namespace

class TestAutoGainCheckDialog : public QObject
{
    Q_OBJECT

private slots:
    void statesSetTextsAndButtons_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QString>("subText");
        QTest::addColumn<bool>("cancelShown");
        QTest::addColumn<QString>("actionText");
        // The row holds 2 items when both buttons are shown (idle, failure) and 3 when only one is
        // (checking, success).
        QTest::addColumn<int>("rowItems");
        // The signature as text, in the form QSignalSpy::signal() returns it; empty where the
        // action button must send nothing.
        QTest::addColumn<QString>("actionSignal");
        QTest::newRow("idle") << int(Dialog::StateIdle) << QStringLiteral("点击\"开始\"进行自动增益匹配") << QString()
                              << true << QStringLiteral("开始") << 2 << "startClicked()";
        QTest::newRow("checking") << int(Dialog::StateChecking) << QStringLiteral("检测输入 1电平中…")
                                  << QStringLiteral("请对麦克风演奏") << true << QString() << 3 << QString();
        QTest::newRow("success") << int(Dialog::StateSuccess) << QStringLiteral("自动增益设置完成") << QString()
                                 << false << QStringLiteral("确定") << 3 << "confirmClicked()";
        QTest::newRow("failure") << int(Dialog::StateFailure) << QStringLiteral("自动增益检测失败,请检查设备连接并重试")
                                 << QString() << true << QStringLiteral("重试") << 2 << "retryClicked()";
    }

    void statesSetTextsAndButtons()
    {
        QFETCH(int, state);
        QFETCH(QString, mainText);
        QFETCH(QString, subText);
        QFETCH(bool, cancelShown);
        QFETCH(QString, actionText);
        QFETCH(int, rowItems);
        QFETCH(QString, actionSignal);
        Dialog dialog;
        dialog.setChannelName(QStringLiteral("输入 1"));
        // Both buttons are fetched before the row is rebuilt and used afterwards, so a rebuild
        // must keep the same button objects alive.
        auto *cancel = child<QPushButton>(dialog, "autogain_btn_cancel");
        auto *action = child<QPushButton>(dialog, "autogain_btn_action");
        QSignalSpy cancelled(&dialog, &Dialog::cancelClicked);
        // Signal spies cannot be copied, so the list holds pointers, which are freed once the
        // counts have been checked.
        QList<QSignalSpy *> actionSpies;
        for (auto signal : { &Dialog::startClicked, &Dialog::retryClicked, &Dialog::confirmClicked })
            actionSpies << new QSignalSpy(&dialog, signal);

        // Every state is reached from another one, so the row is rebuilt each time.
        dialog.setCheckState(Dialog::StateFailure);
        dialog.setCheckState(Dialog::StateChecking);
        // In the "checking" row this sets the state the dialog already has, and the result must be
        // the same.
        dialog.setCheckState(Dialog::CheckState(state));

        QCOMPARE(child<QLabel>(dialog, "autogain_main_text")->text(), mainText);
        QCOMPARE(child<QLabel>(dialog, "autogain_sub_text")->text(), subText);
        // The sub text stays in place even when it is empty, as it is in three of the four states.
        // The dialog is never shown, so isHidden() is asked: isVisible() would be false for every
        // child.
        QVERIFY(!child<QLabel>(dialog, "autogain_sub_text")->isHidden());
        QCOMPARE(!cancel->isHidden(), cancelShown);
        QCOMPARE(!action->isHidden(), !actionText.isEmpty());
        if (!actionText.isEmpty())
            QCOMPARE(action->text(), actionText);
        QCOMPARE(buttonRow(dialog)->count(), rowItems);
        // Taking a button out of the row must not leave it without its parent, or the dialog would
        // no longer own it.
        QCOMPARE(cancel->parent(), &dialog);
        QCOMPARE(action->parent(), &dialog);

        // A click() works on a hidden button as long as it is enabled, so while checking this also
        // shows that the hidden action button sends nothing.
        action->click();
        // Summing over all three spies catches a second, wrong signal as well as a missing one.
        int emitted = 0;
        for (QSignalSpy *spy : qAsConst(actionSpies)) {
            emitted += spy->count();
            if (spy->count())
                QCOMPARE(QString::fromLatin1(spy->signal()), actionSignal);
        }
        QCOMPARE(emitted, actionSignal.isEmpty() ? 0 : 1);
        qDeleteAll(actionSpies);
        // In the success state the cancel button is hidden, yet a click() on it must still be
        // reported.
        cancel->click();
        QCOMPARE(cancelled.count(), 1);
    }

    void sameStateRebuildsAnyway()
    {
        Dialog dialog;
        dialog.setMainText(QString());
        // An empty main text hides its label, whereas an empty sub text, below, does not.
        QVERIFY(child<QLabel>(dialog, "autogain_main_text")->isHidden());
        dialog.setSubText(QString());
        QVERIFY(!child<QLabel>(dialog, "autogain_sub_text")->isHidden());
        // If a rebuild added to the row without emptying it first, five rounds would leave more
        // than the 2 items checked below.
        for (int i = 0; i < 5; ++i)
            dialog.setCheckState(Dialog::StateIdle);
        QVERIFY(!child<QLabel>(dialog, "autogain_main_text")->isHidden());
        QCOMPARE(buttonRow(dialog)->count(), 2);
    }

    void channelNameTakesEffectOnTheNextCheck()
    {
        Dialog dialog;
        dialog.setCheckState(Dialog::StateChecking);
        dialog.setChannelName(QStringLiteral("<b>Mic</b>"));
        // The name was set after the check began, so the text is still the one without a name
        // until the state is set again.
        QCOMPARE(child<QLabel>(dialog, "autogain_main_text")->text(), QStringLiteral("检测电平中…"));
        dialog.setCheckState(Dialog::StateChecking);
        QCOMPARE(child<QLabel>(dialog, "autogain_main_text")->text(), QStringLiteral("检测<b>Mic</b>电平中…"));
        QCOMPARE(child<QLabel>(dialog, "autogain_main_text")->textFormat(), Qt::PlainText);
    }

    void progressIsLimited_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::newRow("above") << 150 << 100;
        QTest::newRow("below") << -5 << 0;
        QTest::newRow("inside") << 42 << 42;
    }

    void progressIsLimited()
    {
        QFETCH(int, value);
        QFETCH(int, stored);
        Dialog dialog;
        dialog.setProgressValue(value);
        QCOMPARE(dialog.progressValue(), stored);
    }

    void ringCentreFollowsTheState()
    {
        Dialog dialog;
        QLabel *ring = ringLabel(dialog);
        QVERIFY(ring);
        // The ring shows 10 before any seconds have been set.
        QCOMPARE(ring->text(), QStringLiteral("10"));
        dialog.setElapsedSeconds(7);
        QCOMPARE(ring->text(), QStringLiteral("7"));
        dialog.setCheckState(Dialog::StateSuccess);
        QVERIFY(ring->text().isEmpty());
        QCOMPARE(ring->pixmap(Qt::ReturnByValue).size(), QSize(56, 56));
        // Seconds that arrive while the success picture is shown must not replace it, but they are
        // kept: the next check starts by showing this 3.
        dialog.setElapsedSeconds(3);
        QVERIFY(ring->text().isEmpty());
        dialog.setCheckState(Dialog::StateChecking);
        QCOMPARE(ring->text(), QStringLiteral("3"));
    }

    void ringArcHasRadius65AndAGapAtTheBottom()
    {
        Dialog dialog;
        dialog.setCheckState(Dialog::StateFailure);
        dialog.show();
        QVERIFY(TestHelpers::waitExposed(&dialog));
        const QImage image = TestHelpers::render(&dialog);
        QWidget *container = ringLabel(dialog)->parentWidget();
        // The ring's centre in its container's coordinates, mapped to the dialog because the
        // rendered image covers the whole dialog.
        const QPoint centre = container->mapTo(&dialog, QPoint(75, 75));
        // Loose limits, so that the exact shade of red and the smoothing at the edges do not
        // matter.
        const auto isRed = [&](QPoint p) {
            const QRgb pixel = image.pixel(p);
            return qRed(pixel) > 200 && qGreen(pixel) < 120;
        };
        QVERIFY(isRed(centre + QPoint(0, -65))); // top of the ring
        QVERIFY(isRed(centre + QPoint(-65, 0))); // left
        QVERIFY(isRed(centre + QPoint(65, 0))); // right
        // An 8-pixel pen centred on radius 65 covers 61 to 69, so a point 75 away must be clear of
        // it.
        QVERIFY(!isRed(centre + QPoint(0, -75))); // outside the 8-pixel pen
        QVERIFY(!isRed(centre + QPoint(0, 65))); // the gap at the bottom
    }

    void looks()
    {
        // Only the sound card's sheets style the dialog.
        Dialog dialog;
        dialog.setChannelName(QStringLiteral("输入 1"));
        // While checking, the channel name, the sub text and the seconds all show at once, so one
        // picture covers them.
        dialog.setCheckState(Dialog::StateChecking);
        dialog.setProgressValue(60);
        dialog.setElapsedSeconds(6);
        QVERIFY(ThemeSheets::saveInBothThemes(&dialog, QStringLiteral("AutoGainCheckDialog"), {},
                                              QStringLiteral("normal-quarnel")));
    }
};

HALVORIS_TEST_CLASS(TestAutoGainCheckDialog)
#include "tst_autogaincheckdialog.moc"
