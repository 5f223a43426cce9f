/*
 * Drives SchemeNameDialog through its setters, child widgets and signals, and checks the names,
 * limits and alerts that result. Widgets are looked up by object name, so those strings must match
 * the ones the dialog sets. The confirm helper clicks the submit button while a timer answers the
 * alert that would otherwise hold up the test. Setter tests mostly count signals with spies,
 * whereas the confirm and cancel tests look at the dialog result.
 */
#include "AlertboxDialog.h"
#include "SchemeNameDialog.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {

// The name must belong to an existing QLineEdit, since callers dereference the result at once.
QLineEdit *field(SchemeNameDialog &dialog, const QString &name)
{
    return dialog.findChild<QLineEdit *>(name);
}

// Clicks confirm and answers the alert it raises, if any; returns the alert's message.
QString confirm(SchemeNameDialog &dialog)
{
    // Stays empty when no alert appears, which is how a caller recognises an accepted confirm.
    QString message;
    QTimer answer;
    answer.setInterval(5);
    // The click does not return while the alert is open, so the answer has to come from a timer
    // running in the event loop that waits for the alert. The timer repeats every 5 ms because the
    // box may not be visible at the first tick.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = dialog.findChild<AlertboxDialog *>(QStringLiteral("myAlert"));
        if (box && box->isVisible()) {
            // The text is read before reject(), which closes the box and lets the pending click
            // return.
            message = box->message();
            QCOMPARE(box->title(), QStringLiteral("提示"));
            box->reject();
        }
    });
    // Must start before the click; afterwards it would be too late to answer a blocking alert.
    answer.start();
    dialog.findChild<QPushButton *>(QStringLiteral("schemnamedialog_btn_submit"))->click();
    return message;
}

} // namespace

// Every test body builds its own dialog, so names, limits and signal counts do not carry over from
// one case or data row to the next.
class TestSchemeNameDialog : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        SchemeNameDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("新建预设"));
        QCOMPARE(dialog.title(), QStringLiteral("新建预设"));
        QCOMPARE(dialog.backgroundColor(), QColor(0, 0, 0, 229));
        QCOMPARE(dialog.borderColor(), QColor(136, 136, 136, 229));
        QCOMPARE(dialog.borderWidth(), 2.0);
        QCOMPARE(dialog.borderRadius(), 24.0);
        // The default name ends in twelve generated digits, so only its shape can be compared.
        QVERIFY(QRegularExpression(QStringLiteral("^scheme_\\d{12}$")).match(dialog.schemeName()).hasMatch());
        QCOMPARE(dialog.configAName(), QStringLiteral("配置A"));
        QCOMPARE(dialog.configBName(), QStringLiteral("配置B"));
        QCOMPARE(dialog.schemeNameMaxLength(), 40);
        QCOMPARE(dialog.configNameMaxLength(), 20);
        QCOMPARE(dialog.size(), QSize(400, 256));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("schemnamedialog_title_name"))->text(),
                 QStringLiteral("新建预设"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("schemnamedialog_label_scheme"))->text(),
                 QStringLiteral("预设名称:"));
        QCOMPARE(field(dialog, QStringLiteral("schemnamedialog_edit_scheme"))->placeholderText(),
                 QStringLiteral("请输入预设名称"));

        // A child of a dialog that is not shown reports itself invisible anyway. The dialog has to
        // be on screen for the checks below to prove that these four widgets are hidden
        // themselves.
        dialog.show();
        QVERIFY(TestHelpers::waitExposed(&dialog));
        for (const char *hidden : { "schemnamedialog_label_config_a", "schemnamedialog_edit_config_a",
                                    "schemnamedialog_label_config_b", "schemnamedialog_edit_config_b" })
            QVERIFY(!dialog.findChild<QWidget *>(QLatin1String(hidden))->isVisible());
    }

    void settersAnnounceOnlyChanges()
    {
        SchemeNameDialog dialog;
        QSignalSpy windowTitleSpy(&dialog, &SchemeNameDialog::windowTitleNameChanged);
        QSignalSpy titleSpy(&dialog, &SchemeNameDialog::titleChanged);
        QSignalSpy schemeSpy(&dialog, &SchemeNameDialog::schemeNameChanged);
        dialog.setWindowTitleName(QStringLiteral("新建预设"));
        dialog.setTitle(QStringLiteral("新建预设"));
        // The generated name differs between runs, so the current value is read back to get a true
        // no-change call.
        dialog.setSchemeName(dialog.schemeName());
        // Counts cannot be negative, so a zero sum means that none of the three signals fired.
        QCOMPARE(windowTitleSpy.count() + titleSpy.count() + schemeSpy.count(), 0);

        dialog.setWindowTitleName(QStringLiteral("重命名预设"));
        dialog.setTitle(QStringLiteral("<b>重命名预设</b>"));
        dialog.setSchemeName(QStringLiteral("live"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("重命名预设"));
        auto *title = dialog.findChild<QLabel *>(QStringLiteral("schemnamedialog_title_name"));
        QCOMPARE(title->text(), QStringLiteral("<b>重命名预设</b>"));
        // Plain text format makes the tags in the title appear literally instead of turning it
        // bold.
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(windowTitleSpy.count(), 1);
        QCOMPARE(titleSpy.count(), 1);
        QCOMPARE(schemeSpy.count(), 1);
        QCOMPARE(schemeSpy.at(0).at(0).toString(), QStringLiteral("live"));
    }

    void typingPastTheLimitCuts()
    {
        SchemeNameDialog dialog;
        dialog.show();
        QVERIFY(TestHelpers::waitExposed(&dialog));
        QLineEdit *edit = field(dialog, QStringLiteral("schemnamedialog_edit_scheme"));
        dialog.setSchemeName(QString(40, QLatin1Char('x')));
        // Created after setSchemeName so that the spy counts only what the key press causes.
        QSignalSpy spy(&dialog, &SchemeNameDialog::schemeNameChanged);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Y);
        // The filler is x and the key types y, so an unchanged text shows that the new character
        // was the one dropped.
        QCOMPARE(edit->text(), QString(40, QLatin1Char('x')));
        QCOMPARE(edit->cursorPosition(), 40);
        // The signal fires once even though the name ends up as it was, and it carries the cut
        // text, not the 41 characters typed.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString(40, QLatin1Char('x')));
        QCOMPARE(QToolTip::text(), QStringLiteral("预设名称不能超过40字"));
    }

    void hiddenConfigNamesAreCut_data()
    {
        QTest::addColumn<bool>("configB");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("kept");
        QTest::newRow("A within") << false << 20 << 20;
        QTest::newRow("A over") << false << 25 << 20;
        QTest::newRow("B over") << true << 21 << 20;
    }

    void hiddenConfigNamesAreCut()
    {
        QFETCH(bool, configB);
        QFETCH(int, length);
        QFETCH(int, kept);
        SchemeNameDialog dialog;
        QSignalSpy spy(&dialog,
                       configB ? &SchemeNameDialog::configBNameChanged : &SchemeNameDialog::configANameChanged);
        // This character is one QChar but three bytes in UTF-8, so a limit counted in bytes would
        // keep fewer than 20 of them.
        const QString text(length, QChar(0x540d));
        configB ? dialog.setConfigBName(text) : dialog.setConfigAName(text);
        // In the "A over" row, 25 characters go in and the first 20 remain.
        QCOMPARE(configB ? dialog.configBName() : dialog.configAName(), text.left(kept));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), text.left(kept));
    }

    void maxLengths()
    {
        SchemeNameDialog dialog;
        QSignalSpy schemeSpy(&dialog, &SchemeNameDialog::schemeNameMaxLengthChanged);
        QSignalSpy configSpy(&dialog, &SchemeNameDialog::configNameMaxLengthChanged);
        // Zero and negative limits are refused, and 40 is already the current limit, so none of
        // these calls may emit. The loop below does the same with 20 for the configuration names.
        for (int ignored : { 0, -5, 40 })
            dialog.setSchemeNameMaxLength(ignored);
        for (int ignored : { 0, -5, 20 })
            dialog.setConfigNameMaxLength(ignored);
        QCOMPARE(schemeSpy.count() + configSpy.count(), 0);
        QCOMPARE(dialog.schemeNameMaxLength(), 40);

        // A new limit must also reach the label texts, which quote the number, even though the
        // labels are hidden.
        dialog.setConfigNameMaxLength(30);
        QCOMPARE(configSpy.count(), 1);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("schemnamedialog_label_config_a"))->text(),
                 QStringLiteral("配置A名称(最多30字)"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("schemnamedialog_label_config_b"))->text(),
                 QStringLiteral("配置B名称(最多30字)"));

        // The limit is set first so that the setter cuts the ten digits to the first eight.
        dialog.setSchemeNameMaxLength(8);
        dialog.setSchemeName(QStringLiteral("0123456789"));
        QCOMPARE(dialog.schemeName(), QStringLiteral("01234567"));
    }

    void prefix()
    {
        SchemeNameDialog dialog;
        QSignalSpy spy(&dialog, &SchemeNameDialog::schemeNamePrefixChanged);
        // An empty prefix stands for the default "scheme_", which is already set, so nothing
        // changes and nothing is emitted.
        dialog.setSchemeNamePrefix(QString());
        QCOMPARE(spy.count(), 0);
        dialog.setSchemeNamePrefix(QStringLiteral("live_"));
        dialog.resetSchemeNameToDefault();
        QVERIFY(QRegularExpression(QStringLiteral("^live_\\d{12}$")).match(dialog.schemeName()).hasMatch());
        dialog.setSchemeNamePrefix(QString());
        QCOMPARE(dialog.schemeNamePrefix(), QStringLiteral("scheme_"));
        // One signal came from "live_" and one from the return to the default. The second carries
        // the prefix actually in use, not the empty string passed in.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("scheme_"));
    }

    // Every row has exactly one bad name, so the expected alert can be traced to a single check.
    // An empty "focused" column skips the focus check.
    void confirmChecks_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("configA");
        QTest::addColumn<QString>("configB");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("focused");

        // Also expected for ".." and for a tab, although the message lists neither.
        const QString forbidden = QStringLiteral("预设名称不能包含 \\ / : * ? \" < > | 字符");
        const QString schemeEdit = QStringLiteral("schemnamedialog_edit_scheme");
        // Three spaces count as empty, so the check has to look at the name without its
        // surrounding blanks.
        QTest::newRow("only spaces") << "   "
                                     << "A"
                                     << "B"
                                     << "预设名称不能为空" << schemeEdit;
        QTest::newRow("slash") << "a/b"
                               << "A"
                               << "B" << forbidden << schemeEdit;
        QTest::newRow("double quote") << "a\"b"
                                      << "A"
                                      << "B" << forbidden << schemeEdit;
        QTest::newRow("vertical bar") << "a|b"
                                      << "A"
                                      << "B" << forbidden << schemeEdit;
        // Names that would leave the scheme folder or cannot be file names at all.
        QTest::newRow("parent folder") << ".."
                                       << "A"
                                       << "B" << forbidden << schemeEdit;
        QTest::newRow("control character") << "a\tb"
                                           << "A"
                                           << "B" << forbidden << schemeEdit;
        // The configuration fields are hidden and cannot take the focus.
        QTest::newRow("empty A") << "live"
                                 << " "
                                 << "B"
                                 << "配置A名称不能为空" << QString();
        QTest::newRow("empty B") << "live"
                                 << "A"
                                 << ""
                                 << "配置B名称不能为空" << QString();
    }

    void confirmChecks()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, configA);
        QFETCH(QString, configB);
        QFETCH(QString, alert);
        QFETCH(QString, focused);
        SchemeNameDialog dialog;
        dialog.setSchemeName(scheme);
        dialog.setConfigAName(configA);
        dialog.setConfigBName(configB);
        dialog.show();
        QVERIFY(TestHelpers::waitExposed(&dialog));

        // The second round shows that a refused confirm leaves the dialog usable and that the same
        // bad name raises the alert again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Moves the focus off the edit first; otherwise the second round could pass on focus
            // left over from the first.
            dialog.findChild<QPushButton *>(QStringLiteral("schemnamedialog_btn_submit"))->setFocus();
            QCOMPARE(confirm(dialog), alert);
            QVERIFY(dialog.isVisible());
            // Rejected is also the result of a dialog that has not finished, so the visibility
            // check above is what shows it was not closed.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            if (!focused.isEmpty()) {
                QVERIFY(dialog.focusWidget());
                QCOMPARE(dialog.focusWidget()->objectName(), focused);
            }
        }
    }

    void confirmAcceptsTrimmedNames()
    {
        SchemeNameDialog dialog;
        dialog.setSchemeName(QStringLiteral("  现场 1  "));
        dialog.setConfigAName(QStringLiteral(" 排练 "));
        dialog.show();
        QVERIFY(TestHelpers::waitExposed(&dialog));
        // An empty message means that no alert was raised.
        QCOMPARE(confirm(dialog), QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Only the outer blanks go; the space inside the name stays.
        QCOMPARE(dialog.schemeName(), QStringLiteral("现场 1"));
        QCOMPARE(field(dialog, QStringLiteral("schemnamedialog_edit_scheme"))->text(), QStringLiteral("现场 1"));
        QCOMPARE(dialog.configAName(), QStringLiteral("排练"));
        // Never set in this test, so the default name must pass the checks by itself.
        QCOMPARE(dialog.configBName(), QStringLiteral("配置B"));
    }

    void cancelRejects()
    {
        SchemeNameDialog dialog;
        // exec() blocks, so the click is queued beforehand and runs once the dialog's event loop
        // starts.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.findChild<QPushButton *>(QStringLiteral("schemnamedialog_btn_cancel"))->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
};

HALVORIS_TEST_CLASS(TestSchemeNameDialog)
#include "tst_schemenamedialog.moc"
