/*
 * Drives two modal dialogs, one for submitting a sound preset and one for uploading a curve file,
 * through their child widgets, and checks the results through their properties and result codes.
 * Child widgets are found by object name, so renaming one in a dialog breaks the lookups here.
 * Alerts and exec() block the caller in a nested event loop, so whatever closes them is queued
 * with a zero timer before the blocking call. The upload tests replace the file chooser of the
 * drop area with a lambda, so no file picker has to be operated.
 */
#include "AlertboxDialog.h"
#include "FileDropArea.h"
#include "SubmitDialog.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"
#include "UploadFileDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <memory>

namespace {

// Closes the next alert box that opens modally and keeps its parent and message.
struct AlertCatcher
{
    // Grows by one entry per caught alert, in step with parents, so equal indexes belong to the
    // same alert.
    QStringList messages;
    QList<QWidget *> parents;

    // Call this before the action that opens the alert, because that action returns only once the
    // alert is closed. One call catches one alert. The queued lambda holds this pointer, so the
    // catcher must stay alive until the alert has been caught.
    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto *alert = qobject_cast<AlertboxDialog *>(QApplication::activeModalWidget());
            // Without an active alert the timer queues itself again, so it polls once per event
            // loop pass until one appears.
            if (!alert) {
                arm();
                return;
            }
            QCOMPARE(alert->objectName(), QStringLiteral("myAlert"));
            QCOMPARE(alert->title(), QStringLiteral("提示"));
            messages << alert->message();
            parents << alert->parentWidget();
            // Closing the alert ends its nested loop and lets the blocked click() in the test
            // return.
            alert->reject();
        });
    }
};

// Gives null when no child has that name and type; callers use the result unchecked. The template
// keyword is needed because the type of dialog depends on the template parameter.
template<typename Dialog> QPushButton *button(Dialog &dialog, const char *name)
{
    return dialog.template findChild<QPushButton *>(QLatin1String(name));
}

std::unique_ptr<QDialog> makeDialog(const QString &type)
{
    // Any text other than "submit" yields the upload dialog, so a misspelt type in a data row
    // would test the wrong dialog without an error.
    if (type == QLatin1String("submit"))
        return std::make_unique<SubmitDialog>();
    return std::make_unique<UploadFileDialog>();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data supplies the rows for
// the slot of the same name. Every test builds its own dialog, so no state passes from one row to
// the next.
class TestCloudDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Every property takes a new value once, announces it once and ignores a repeat.
    void propertiesNotifyOnRealChange_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        // These properties exist on both dialogs. Each value has to differ from the default of
        // both, or the first write would announce nothing and the spy would stay at zero.
        const QList<QPair<QString, QVariant>> shared {
            { "title", QStringLiteral("收藏自定义音效配置") },
            { "windowTitleName", QStringLiteral("收藏") },
            { "backgroundColor", QColor(1, 2, 3, 4) },
            { "borderColor", QColor(5, 6, 7, 8) },
            { "borderWidth", 3.5 },
            { "borderRadius", 8.0 },
            { "nameMaxLength", 12 },
        };
        // Seven shared properties times two dialogs give 14 rows; the five rows below cover
        // properties checked on one dialog only.
        for (const auto &row : shared) {
            for (const char *type : { "submit", "upload" })
                QTest::addRow("%s %s", type, qPrintable(row.first)) << type << row.first << row.second;
        }
        // The column type is QVariant and Qt Test checks the type of each streamed value, so a
        // bare int or QString would not match.
        QTest::newRow("submit descriptionMaxLength") << "submit"
                                                     << "descriptionMaxLength" << QVariant(20);
        QTest::newRow("upload hintText") << "upload"
                                         << "hintText" << QVariant(QStringLiteral("拖入"));
        QTest::newRow("upload subHintText") << "upload"
                                            << "subHintText" << QVariant(QStringLiteral("仅txt"));
        QTest::newRow("upload fileFilter") << "upload"
                                           << "fileFilter" << QVariant(QStringLiteral("*.csv"));
        QTest::newRow("upload namePlaceholder") << "upload"
                                                << "namePlaceholder" << QVariant(QStringLiteral("名"));
    }

    void propertiesNotifyOnRealChange()
    {
        QFETCH(QString, type);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        const std::unique_ptr<QDialog> dialog = makeDialog(type);
        const QMetaObject *meta = dialog->metaObject();
        // An unknown name gives index -1 and thus an invalid QMetaProperty, which the next check
        // reports.
        const QMetaProperty p = meta->property(meta->indexOfProperty(qPrintable(property)));
        QVERIFY(p.isValid() && p.hasNotifySignal());
        // Pins the naming rule: title must announce itself through titleChanged, for example.
        QCOMPARE(QString::fromLatin1(p.notifySignal().name()), property + QStringLiteral("Changed"));
        QSignalSpy spy(dialog.get(), p.notifySignal());
        QVERIFY(dialog->setProperty(qPrintable(property), value));
        // The repeated write still returns true, since setProperty reports whether the property
        // could be written, not whether it changed. Only the spy count tells the two writes apart.
        QVERIFY(dialog->setProperty(qPrintable(property), value));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first(), value);
        QCOMPARE(dialog->property(qPrintable(property)), value);
    }

    void submitInitialContent()
    {
        SubmitDialog dialog;
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog.size(), QSize(400, 450));
        QCOMPARE(dialog.windowTitle(), QString());
        QCOMPARE(dialog.backgroundColor(), QColor(0, 0, 0, 229));
        QCOMPARE(dialog.borderColor(), QColor(136, 136, 136, 229));
        QCOMPARE(dialog.borderRadius(), 24.0);
        // Looks the label up and reads its text on each call, so the same helper shows the state
        // before and after the setters below.
        auto label = [&](const char *name) { return dialog.findChild<QLabel *>(QLatin1String(name))->text(); };
        QCOMPARE(label("submitdialog_title_name"), QStringLiteral("投稿音效配置"));
        QCOMPARE(label("submitdialog_se_name"), QStringLiteral("音效名称(最多40字)"));
        QCOMPARE(label("submitdialog_se_desc"), QStringLiteral("音效描述 (最多100字)"));
        QCOMPARE(label("submitdialog_charcount"), QStringLiteral("0/100"));
        auto *desc = dialog.findChild<QPlainTextEdit *>(QStringLiteral("submitdialog_se_desc_PlainTextEdit"));
        QCOMPARE(desc->placeholderText(), QStringLiteral("请输入音效的详细描述(最多100字)"));
        QCOMPARE(button(dialog, "submitdialog_btn_submit")->text(), QStringLiteral("确定"));

        // In this dialog the heading and the window title are set separately, unlike the upload
        // dialog, where setTitle changes both.
        dialog.setTitle(QStringLiteral("收藏自定义音效配置"));
        dialog.setWindowTitleName(QStringLiteral("收藏"));
        dialog.setDescriptionMaxLength(60);
        QCOMPARE(label("submitdialog_title_name"), QStringLiteral("收藏自定义音效配置"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("收藏"));
        QCOMPARE(label("submitdialog_se_desc"), QStringLiteral("音效描述 (最多60字)"));
        // The character limit is also applied as the limit on paragraphs in the edit.
        QCOMPARE(desc->maximumBlockCount(), 60);
    }

    void submitNameIsCutAtTheLimit()
    {
        SubmitDialog dialog;
        dialog.show();
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("submitdialog_se_name_lineedit"));
        edit->setFocus();
        // The 41st letter exceeds the limit of 40, so the text is cut back and the cursor stays at
        // its end.
        QTest::keyClicks(edit, QString(41, QLatin1Char('a')));
        QCOMPARE(edit->text(), QString(40, QLatin1Char('a')));
        QCOMPARE(edit->cursorPosition(), 40);
        // QToolTip::text() is empty while no tip is visible, so this also proves that the tip is
        // showing.
        QCOMPARE(QToolTip::text(), QStringLiteral("音效名称不能超过40字"));

        // A lower limit re-fills the label now but cuts the text only at the next edit.
        dialog.setNameMaxLength(10);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("submitdialog_se_name"))->text(),
                 QStringLiteral("音效名称(最多10字)"));
        QCOMPARE(edit->text().size(), 40);
        // Backspace leaves 39 letters, still above the new limit, and that edit triggers the cut
        // to 10.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString(10, QLatin1Char('a')));
    }

    void submitDescriptionLosesItsEnd_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("insertAt");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("after");
        QTest::newRow("paste 150 into empty") << "" << 0 << QString(100, 'a') + QString(50, 'b') << QString(100, 'a');
        // 50 a, 20 b and 45 c make 115 characters, 15 too many. The last 15 c go and 30 remain,
        // while the inserted text survives whole.
        QTest::newRow("paste 20 into middle of 95") << QString(50, 'a') + QString(45, 'c') << 50 << QString(20, 'b')
                                                    << QString(50, 'a') + QString(20, 'b') + QString(30, 'c');
        // 90 plus 10 is exactly 100, so nothing may be cut.
        QTest::newRow("exactly at the limit")
            << QString(90, 'a') << 90 << QString(10, 'b') << QString(90, 'a') + QString(10, 'b');
    }

    void submitDescriptionLosesItsEnd()
    {
        QFETCH(QString, before);
        QFETCH(int, insertAt);
        QFETCH(QString, inserted);
        QFETCH(QString, after);
        SubmitDialog dialog;
        auto *desc = dialog.findChild<QPlainTextEdit *>(QStringLiteral("submitdialog_se_desc_PlainTextEdit"));
        desc->setPlainText(before);
        // textCursor() returns a copy, but edits made through it change the document itself, so it
        // need not be set back.
        QTextCursor cursor = desc->textCursor();
        cursor.setPosition(insertAt);
        cursor.insertText(inserted);
        // Read without returning to the event loop, so the cut and the counter update must happen
        // during the insertion.
        QCOMPARE(dialog.description(), after);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("submitdialog_charcount"))->text(),
                 QStringLiteral("%1/100").arg(after.size()));
    }

    void submitRefusesBlankFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("focused");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "音效名称不能为空"
                                    << "submitdialog_se_name_lineedit";
        QTest::newRow("name of blanks") << " \t "
                                        << "d"
                                        << "音效名称不能为空"
                                        << "submitdialog_se_name_lineedit";
        QTest::newRow("description of blanks") << "n"
                                               << "\n \n"
                                               << "音效描述不能为空"
                                               << "submitdialog_se_desc_PlainTextEdit";
        // Blanks around real text are accepted and must come back untrimmed.
        QTest::newRow("leading blanks kept") << "  n"
                                             << " d "
                                             << ""
                                             << "";
    }

    void submitRefusesBlankFields()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, alert);
        QFETCH(QString, focused);
        SubmitDialog dialog;
        dialog.show();
        // Focus is checked further down, so the window has to be on screen first.
        QVERIFY(TestHelpers::waitExposed(&dialog));
        dialog.findChild<QLineEdit *>(QStringLiteral("submitdialog_se_name_lineedit"))->setText(name);
        dialog.findChild<QPlainTextEdit *>()->setPlainText(description);
        AlertCatcher catcher;
        // Armed only where an alert is expected; otherwise the timer would go on polling after
        // this local catcher is gone.
        if (!alert.isEmpty())
            catcher.arm();
        // Focus starts on the button, so finding it in a field later proves that the refusal moved
        // it there.
        button(dialog, "submitdialog_btn_submit")->setFocus();
        button(dialog, "submitdialog_btn_submit")->click();
        if (alert.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.name(), name);
            QCOMPARE(dialog.description(), description);
            return;
        }
        // A failed compare leaves the test, so first() below is reached only with one alert
        // caught.
        QCOMPARE(catcher.messages, QStringList { alert });
        // This dialog opens its alert without a parent, whereas the upload dialog passes itself.
        QCOMPARE(catcher.parents.first(), nullptr);
        // Rejected is also the result of a dialog that was never closed, so the visibility check
        // is what shows it is still open.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.isVisible());
        // focusWidget() names the child that last received setFocus, even if the window is not
        // active.
        QCOMPARE(dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(), focused);
        QCOMPARE(dialog.name(), name);
    }

    void cancelAndEscapeReject_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("action");
        for (const char *type : { "submit", "upload" }) {
            QTest::addRow("%s cancel", type) << type << "cancel";
            QTest::addRow("%s escape", type) << type << "escape";
        }
    }

    void cancelAndEscapeReject()
    {
        QFETCH(QString, type);
        QFETCH(QString, action);
        const std::unique_ptr<QDialog> dialog = makeDialog(type);
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("n"));
        // Queued before exec() and run inside its loop. The captured locals stay valid because
        // exec() returns before they go out of scope.
        QTimer::singleShot(0, dialog.get(), [&] {
            if (action == QLatin1String("escape"))
                QTest::keyClick(dialog.get(), Qt::Key_Escape);
            else
                dialog
                    ->findChild<QPushButton *>(type == QLatin1String("upload") ? "uploadfiledialog_btn_cancel"
                                                                               : "submitdialog_btn_cancel")
                    ->click();
        });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    }

    void uploadInitialContent()
    {
        UploadFileDialog dialog;
        QCOMPARE(dialog.size(), QSize(340, 380));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("上传曲线"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("uploadfiledialog_title_name"))->text(),
                 QStringLiteral("上传曲线"));
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("uploadfiledialog_name_lineedit"));
        QCOMPARE(edit->placeholderText(), QStringLiteral("自定义参考曲线名称"));
        auto *area = dialog.findChild<FileDropArea *>(QStringLiteral("uploadfiledialog_drop_area"));
        // The dialog and its drop area must agree on the hint, and the filter set below has to
        // reach the area as well.
        QCOMPARE(dialog.hintText(), area->hintText());
        QVERIFY(!dialog.fileFilter().isEmpty());
        dialog.setTitle(QStringLiteral("上传目标曲线"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("上传目标曲线"));
        dialog.setFileFilter(QStringLiteral("*.csv"));
        QCOMPARE(area->fileFilter(), QStringLiteral("*.csv"));
        QCOMPARE(button(dialog, "uploadfiledialog_btn_confirm")->text(), QStringLiteral("确定"));
    }

    // typed: what the user types before choosing the file, then "<erase>" erases it all.
    void uploadProposesTheFileName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        // Only the last suffix is dropped, so the inner dot stays in the proposed name.
        QTest::newRow("nothing typed") << ""
                                       << "/tmp/curves/Target.new.txt"
                                       << "Target.new";
        QTest::newRow("typed name stays") << "mine"
                                          << "/tmp/Target.txt"
                                          << "mine";
        // The field is empty again but has been edited, so the dialog must remember the edit
        // instead of just testing for empty text.
        QTest::newRow("erased name stays empty") << "<erase>"
                                                 << "/tmp/Target.txt"
                                                 << "";
        QTest::newRow("long base name cut") << ""
                                            << "/tmp/" + QString(60, 'x') + ".txt" << QString(40, 'x');
    }

    void uploadProposesTheFileName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        QFETCH(QString, name);
        UploadFileDialog dialog;
        dialog.show();
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("uploadfiledialog_name_lineedit"));
        if (typed == QLatin1String("<erase>")) {
            QTest::keyClicks(edit, QStringLiteral("ab"));
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else if (!typed.isEmpty()) {
            QTest::keyClicks(edit, typed);
        }
        auto *area = dialog.findChild<FileDropArea *>();
        // Stands in for the file picker. The lambda refers to file, which is declared before the
        // dialog and so outlives it.
        area->setFileChooser([&](QWidget *, const QString &, const QString &) { return file; });
        area->browseFile();
        QCOMPARE(dialog.name(), name);
        QCOMPARE(dialog.filePath(), file);
        // Among the rows only the cut name has 40 characters, so the tip is checked for that row
        // alone.
        if (name.size() == 40)
            QCOMPARE(QToolTip::text(), QStringLiteral("名称不能超过40字"));
    }

    void uploadConfirm()
    {
        UploadFileDialog dialog;
        dialog.show();
        QVERIFY(TestHelpers::waitExposed(&dialog));
        AlertCatcher catcher;
        // No file has been chosen yet, so confirming must raise an alert, and the catcher has to
        // be waiting for it.
        catcher.arm();
        button(dialog, "uploadfiledialog_btn_confirm")->click();
        QCOMPARE(catcher.messages, QStringList { QStringLiteral("请先选择或拖入参考曲线文件") });
        QCOMPARE(catcher.parents.first(), &dialog);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        // A chosen file is enough; the name may be empty.
        auto *area = dialog.findChild<FileDropArea *>();
        area->setFileChooser([](QWidget *, const QString &, const QString &) { return QStringLiteral("/tmp/a.txt"); });
        area->browseFile();
        // Choosing the file proposes "a" as the name, so it is cleared to test confirming without
        // one.
        dialog.findChild<QLineEdit *>()->clear();
        button(dialog, "uploadfiledialog_btn_confirm")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.name(), QString());
    }

    // Each dialog is passed in its initial state, and the test depends only on the bool that comes
    // back.
    void looks()
    {
        SubmitDialog submit;
        QVERIFY(ThemeSheets::saveInBothThemes(&submit, QStringLiteral("SubmitDialog")));
        UploadFileDialog upload;
        QVERIFY(ThemeSheets::saveInBothThemes(&upload, QStringLiteral("UploadFileDialog")));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after the class
// definition.
HALVORIS_TEST_CLASS(TestCloudDialogs)
#include "tst_clouddialogs.moc"
