/*
 * Checks the numeric validators, the line edit that applies them at the end of editing, the search
 * field and a centring item delegate. The validators are first tested alone: validate() judges a
 * text while it is typed, and fixup() turns a text into one inside the range. ValidatingLineEdit
 * is then driven by Return, by direct calls and by focus events, counting the rejected and
 * finished signals. The rules differ by validator, so most tables name the kind and let
 * makeValidator build it.
 */
#include "CenterAlignDelegate.h"
#include "FrequencyValidator.h"
#include "GainValidator.h"
#include "QValueValidator.h"
#include "SearchLineEdit.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"
#include "ValidatingLineEdit.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

// Lets the enum be a column type for addColumn and QFETCH. It has to stand at global scope and
// before the first use.
Q_DECLARE_METATYPE(QValidator::State)

namespace {
// Validators by name so that one table covers all three.
QValidator *makeValidator(const QString &kind, int decimals, QObject *parent)
{
    // The frequency validator works on whole numbers, so decimals is ignored for it. A kind other
    // than "freq" and "gain" yields the Q validator. The parent owns the result.
    if (kind == QLatin1String("freq"))
        return new FrequencyValidator(20, 20000, parent);
    if (kind == QLatin1String("gain"))
        return new GainValidator(-12, 12, decimals, parent);
    return new QValueValidator(0.1, 10, decimals, parent);
}
} // namespace

class TestInputFields : public QObject
{
    Q_OBJECT

private slots:
    // Intermediate means that the text may stay while typing goes on, Invalid that the keystroke
    // is refused, and Acceptable that the value is complete.
    void validate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QValidator::State>("state");
        const auto I = QValidator::Intermediate, V = QValidator::Invalid, A = QValidator::Acceptable;
        QTest::newRow("freq empty") << "freq" << 0 << "" << I;
        QTest::newRow("freq lone zero") << "freq" << 0 << "0" << I;
        // 15 is below 20 but can still grow to 150, so it must not block typing. 20001 is refused
        // at once, as further digits only make it larger.
        QTest::newRow("freq below min while typing") << "freq" << 0 << "15" << I;
        QTest::newRow("freq leading zero") << "freq" << 0 << "05" << V;
        // The upper bound is handled differently from the values below it: 20000 can be typed, yet
        // the validator never calls it complete.
        QTest::newRow("freq maximum never acceptable") << "freq" << 0 << "20000" << I;
        QTest::newRow("freq above max") << "freq" << 0 << "20001" << V;
        QTest::newRow("freq too many digits") << "freq" << 0 << "100000" << V;
        QTest::newRow("freq sign") << "freq" << 0 << "-5" << V;
        QTest::newRow("gain minus") << "gain" << 1 << "-" << I;
        QTest::newRow("gain plus point") << "gain" << 1 << "+." << I;
        // Acceptable asks for exactly the set number of decimals. With one decimal "-3" and "3."
        // are unfinished, "-3.5" is complete and "-3.55" is too long.
        QTest::newRow("gain no decimals") << "gain" << 1 << "-3" << I;
        QTest::newRow("gain trailing point") << "gain" << 1 << "3." << I;
        QTest::newRow("gain exact decimals") << "gain" << 1 << "-3.5" << A;
        QTest::newRow("gain too many decimals") << "gain" << 1 << "-3.55" << V;
        QTest::newRow("gain above max") << "gain" << 1 << "12.5" << V;
        // A general number parser would read this as 1000; the field takes no exponent, so the
        // letter is refused.
        QTest::newRow("gain exponent") << "gain" << 1 << "1e3" << V;
        // A decimals value of 0 is raised to 1, which makes "1.5" complete.
        QTest::newRow("gain 0 decimals acts as 1") << "gain" << 0 << "1.5" << A;
        // A lone 0 is below the minimum of 0.1 but may become 0.5, so it stays open. "0.0" has its
        // one decimal and can no longer reach 0.1, so it is refused.
        QTest::newRow("q lone zero with positive min") << "q" << 1 << "0" << I;
        QTest::newRow("q zero with point") << "q" << 1 << "0.0" << V;
        QTest::newRow("q double zero") << "q" << 1 << "00" << V;
        QTest::newRow("q two digits") << "q" << 1 << "0.05" << V;
        // With two decimals 0.05 has an allowed length, so here it is refused for being below 0.1.
        // In the row with one decimal the length alone is already too much.
        QTest::newRow("q below min with point") << "q" << 2 << "0.05" << V;
        QTest::newRow("q exact") << "q" << 1 << "0.5" << A;
        QTest::newRow("q no point") << "q" << 1 << "5" << I;
        QTest::newRow("q above max") << "q" << 1 << "11" << V;
        QTest::newRow("q sign") << "q" << 1 << "-1" << V;
        // A decimals value of 3 is lowered to 2: "1.25" is complete and a third decimal is
        // refused.
        QTest::newRow("q 3 decimals acts as 2") << "q" << 3 << "1.25" << A;
        QTest::newRow("q 3 decimals refuses a third") << "q" << 3 << "1.255" << V;
    }

    void validate()
    {
        QFETCH(QString, kind);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(QValidator::State, state);
        // Owns the validator, so it is deleted even when a failing check leaves the function
        // early.
        QObject owner;
        QValidator *validator = makeValidator(kind, decimals, &owner);
        // validate() takes the position by reference and needs a variable; its value afterwards is
        // not checked.
        int pos = 0;
        QCOMPARE(validator->validate(text, pos), state);
    }

    // An empty text becomes the minimum for frequency and Q, 20 and 0.1, but 0.0 for gain, whose
    // range includes zero.
    void fixup_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("freq below") << "freq"
                                    << "15"
                                    << "20";
        QTest::newRow("freq empty") << "freq"
                                    << ""
                                    << "20";
        QTest::newRow("freq in range") << "freq"
                                       << "1000"
                                       << "1000";
        // The correction goes to the maximum itself, although validate() calls 20000 only
        // Intermediate.
        QTest::newRow("freq above") << "freq"
                                    << "30000"
                                    << "20000";
        QTest::newRow("gain adds decimals") << "gain"
                                            << "-3"
                                            << "-3.0";
        // Clamping and formatting both apply: 30 is limited to 12 and then written with one
        // decimal as "12.0".
        QTest::newRow("gain clamps") << "gain"
                                     << "30"
                                     << "12.0";
        QTest::newRow("gain empty") << "gain"
                                    << ""
                                    << "0.0";
        QTest::newRow("q adds decimals") << "q"
                                         << "5"
                                         << "5.0";
        QTest::newRow("q empty") << "q"
                                 << ""
                                 << "0.1";
        QTest::newRow("q above") << "q"
                                 << "50"
                                 << "10.0";
    }

    void fixup()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, fixed);
        QObject owner;
        // fixup() changes the string in place, so text holds the result in the next line.
        makeValidator(kind, 1, &owner)->fixup(text);
        QCOMPARE(text, fixed);
    }

    // The fields only take a point as decimal mark, so a system locale with a comma must not change the reading.
    void decimalPointReadsTheSameInEveryLocale_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QValidator::State>("state");
        QTest::addColumn<QString>("fixed");
        const auto V = QValidator::Invalid, A = QValidator::Acceptable;
        QTest::newRow("de gain in range") << QLocale::German << "gain"
                                          << "-3.5" << A << "-3.5";
        // German uses the point to group digits, so reading 30.5 by the system locale would fail
        // or give another number. The value has to be seen as 30.5, refused and clamped to 12.0.
        QTest::newRow("de gain above max") << QLocale::German << "gain"
                                           << "30.5" << V << "12.0";
        QTest::newRow("fr q in range") << QLocale::French << "q"
                                       << "0.5" << A << "0.5";
        QTest::newRow("fr q above max") << QLocale::French << "q"
                                        << "12.5" << V << "10.0";
    }

    void decimalPointReadsTheSameInEveryLocale()
    {
        QFETCH(QLocale::Language, language);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QValidator::State, state);
        QFETCH(QString, fixed);
        // A default-constructed QLocale is a copy of the current default, kept so that it can be
        // put back.
        const QLocale previous;
        // Set before the validator is built, because a QValidator takes the default locale at
        // construction.
        QLocale::setDefault(QLocale(language));
        QObject owner;
        QValidator *validator = makeValidator(kind, 1, &owner);
        int pos = 0;
        // validate() may alter its argument, so it gets a copy and fixup() starts from the
        // original text.
        QString checked = text;
        const QValidator::State actual = validator->validate(checked, pos);
        validator->fixup(text);
        // Restored before the checks: a failing one returns at once and would leave the foreign
        // locale to later tests.
        QLocale::setDefault(previous);
        QCOMPARE(actual, state);
        QCOMPARE(text, fixed);
    }

    void frequencyBelowMinimumIsRejectedThenFixed()
    {
        ValidatingLineEdit edit;
        FrequencyValidator validator(20, 20000);
        edit.setValidator(&validator);
        edit.show();
        edit.setText(QStringLiteral("5"));
        // The spies are created after setText(), so the textChanged signal of that call is not
        // counted.
        QSignalSpy rejected(&edit, &QLineEdit::inputRejected);
        QSignalSpy finished(&edit, &QLineEdit::editingFinished);
        QSignalSpy textChanged(&edit, &QLineEdit::textChanged);
        QTest::keyClick(&edit, Qt::Key_Return);
        // Waits for the rejection instead of expecting it at once, so a signal emitted later from
        // the event loop is also caught.
        QVERIFY(TestHelpers::waitUntil([&] { return rejected.count() == 1; }, 2000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(edit.text(), QStringLiteral("20"));
        QCOMPARE(textChanged.count(), 0); // set with signals blocked
        QCOMPARE(edit.cursorPosition(), 0);
        QVERIFY(!edit.isRejected());
    }

    // validateInput() is called directly here. In range it emits editingFinished for a frequency
    // but not for Q, and Q keeps "2" without adding the missing decimal. A value below the minimum
    // is replaced, while gain 30 is left as typed.
    void endOfEditingCheck_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("rejected");
        QTest::addColumn<int>("finished");
        QTest::newRow("q below min corrected") << "q"
                                               << "0"
                                               << "0.1" << 1 << 0;
        QTest::newRow("q in range kept") << "q"
                                         << "2"
                                         << "2" << 0 << 0;
        QTest::newRow("freq in range finishes") << "freq"
                                                << "1000"
                                                << "1000" << 0 << 1;
        QTest::newRow("freq below min corrected") << "freq"
                                                  << "19"
                                                  << "20" << 1 << 1;
        QTest::newRow("gain out of range stays rejected") << "gain"
                                                          << "30"
                                                          << "30" << 1 << 0;
        QTest::newRow("empty passes") << "freq"
                                      << ""
                                      << "" << 0 << 1;
    }

    void endOfEditingCheck()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, after);
        QFETCH(int, rejected);
        QFETCH(int, finished);
        ValidatingLineEdit edit;
        QObject owner;
        edit.setValidator(makeValidator(kind, 1, &owner));
        edit.setText(text);
        QSignalSpy rejectedSpy(&edit, &QLineEdit::inputRejected);
        QSignalSpy finishedSpy(&edit, &QLineEdit::editingFinished);
        edit.validateInput();
        QCOMPARE(edit.text(), after);
        QCOMPARE(rejectedSpy.count(), rejected);
        QCOMPARE(finishedSpy.count(), finished);
        // The rejected state remains only if the bad text does. Gain "30" is reported and
        // unchanged, so the flag is set; Q "0" is reported but becomes "0.1", so it is clear.
        QCOMPARE(edit.isRejected(), rejected == 1 && after == text);
    }

    void rejectedOnlyOnceUntilAPassingCheck()
    {
        ValidatingLineEdit edit;
        GainValidator validator(-12, 12, 1);
        edit.setValidator(&validator);
        edit.setText(QStringLiteral("1e3")); // bypasses the keystroke filter
        QSignalSpy rejected(&edit, &QLineEdit::inputRejected);
        edit.validateInput();
        // The second check meets the same bad text and must stay silent, or the user would get the
        // same warning for each check.
        edit.validateInput();
        QCOMPARE(rejected.count(), 1);
        QVERIFY(edit.isRejected());
        edit.setText(QString()); // an empty text passes the range step
        edit.validateInput();
        QVERIFY(!edit.isRejected());
        // The passing check on the empty text has reset the state, so the same bad text is
        // reported again. The spy is cleared first to count only this report.
        edit.setText(QStringLiteral("1e3"));
        rejected.clear();
        edit.validateInput();
        QCOMPARE(rejected.count(), 1);
    }

    // Tab and Shift+Tab end the editing as Return does, a click as before; the window or a popup taking the focus
    // ends nothing.
    void focusOutHandling_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("rejected");
        QTest::addColumn<int>("finished");
        // The reasons pass through the table as plain integers and are cast back when the event is
        // built.
        const int tab = Qt::TabFocusReason, backtab = Qt::BacktabFocusReason, mouse = Qt::MouseFocusReason;
        const int window = Qt::ActiveWindowFocusReason, popup = Qt::PopupFocusReason, other = Qt::OtherFocusReason;
        // Unlike a direct validateInput(), leaving the field also completes the format: "5"
        // becomes "5.0" with one finished signal and no rejection.
        QTest::newRow("gain, Tab") << "gain" << tab << "5"
                                   << "5.0" << 0 << 1;
        QTest::newRow("gain, Shift+Tab") << "gain" << backtab << "-3"
                                         << "-3.0" << 0 << 1;
        QTest::newRow("gain, click") << "gain" << mouse << "5"
                                     << "5.0" << 0 << 1;
        QTest::newRow("gain, window left") << "gain" << window << "5"
                                           << "5" << 0 << 0;
        QTest::newRow("gain, popup") << "gain" << popup << "5"
                                     << "5" << 0 << 0;
        QTest::newRow("freq, Tab") << "freq" << tab << "3000"
                                   << "3000" << 0 << 1;
        // For frequency a correction and the end of editing are both reported: 5 becomes 20 with
        // one signal of each kind.
        QTest::newRow("freq below min, Shift+Tab") << "freq" << backtab << "5"
                                                   << "20" << 1 << 1;
        QTest::newRow("freq below min, click") << "freq" << mouse << "5"
                                               << "20" << 1 << 1;
        QTest::newRow("freq, window left") << "freq" << window << "5"
                                           << "5" << 0 << 0;
        QTest::newRow("freq, other reason") << "freq" << other << "5"
                                            << "5" << 0 << 0;
        // Q is corrected silently on this path. The same "0" in endOfEditingCheck gives one
        // rejection and no finished signal; here it is the reverse.
        QTest::newRow("q below min, Tab") << "q" << tab << "0"
                                          << "0.1" << 0 << 1;
        QTest::newRow("q, popup") << "q" << popup << "2"
                                  << "2" << 0 << 0;
    }

    void focusOutHandling()
    {
        QFETCH(QString, kind);
        QFETCH(int, reason);
        QFETCH(QString, text);
        QFETCH(QString, after);
        QFETCH(int, rejected);
        QFETCH(int, finished);
        ValidatingLineEdit edit;
        QObject owner;
        edit.setValidator(makeValidator(kind, 1, &owner));
        edit.setText(text);
        QSignalSpy rejectedSpy(&edit, &QLineEdit::inputRejected);
        QSignalSpy finishedSpy(&edit, &QLineEdit::editingFinished);
        QFocusEvent focusOut(QEvent::FocusOut, Qt::FocusReason(reason));
        // The event is sent directly because the edit is never shown and so cannot hold the real
        // focus.
        QApplication::sendEvent(&edit, &focusOut);
        // Work deferred to the event loop has to run before the signals are counted. The second
        // pass also covers what the first one queued.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(edit.text(), after);
        QCOMPARE(rejectedSpy.count(), rejected);
        QCOMPARE(finishedSpy.count(), finished);
    }

    void searchTriggers()
    {
        SearchLineEdit edit;
        edit.resize(200, 40);
        edit.show();
        QVERIFY(edit.hasIcon());
        QCOMPARE(edit.objectName(), QStringLiteral("searchLineEdit"));
        edit.setText(QStringLiteral("bass"));
        // A position inside the word, so that a click which moves the cursor would be noticed
        // below.
        edit.setCursorPosition(2);
        QSignalSpy search(&edit, &SearchLineEdit::searchTriggered);
        QSignalSpy returnPressed(&edit, &QLineEdit::returnPressed);
        QTest::keyClick(&edit, Qt::Key_Enter);
        QCOMPARE(search.count(), 1);
        QCOMPARE(search.last().first().toString(), QStringLiteral("bass"));
        QCOMPARE(returnPressed.count(), 1);
        // (20, 20) lies on the icon near the left edge of the 200 x 40 field and (60, 20) beyond
        // it. The first click searches and leaves the cursor at 2; the second must not search.
        QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(search.count(), 2);
        QCOMPARE(edit.cursorPosition(), 2);
        QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(60, 20));
        QCOMPARE(search.count(), 2);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&edit, QStringLiteral("SearchLineEdit")));
    }

    void searchIconPathChanges()
    {
        SearchLineEdit edit;
        edit.resize(200, 40);
        edit.show();
        QSignalSpy changed(&edit, &SearchLineEdit::searchIconPathChanged);
        edit.setSearchIconPath(edit.searchIconPath());
        QCOMPARE(changed.count(), 0);
        // The path differs, so the change is signalled, but no picture can be loaded from it and
        // the field is left without an icon.
        edit.setSearchIconPath(QStringLiteral(":/no/such/icon.png"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!edit.hasIcon());
        QSignalSpy search(&edit, &SearchLineEdit::searchTriggered);
        // The same point triggers a search in searchTriggers; without an icon it has to be an
        // ordinary click in the field.
        QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(search.count(), 0);
    }

    void centerAlignDelegateCentresEveryItem()
    {
        QStandardItemModel model;
        auto *item = new QStandardItem(QStringLiteral("Peak"));
        // The item asks for left alignment itself, so a delegate that merely kept the model's
        // value would fail.
        item->setTextAlignment(Qt::AlignLeft);
        model.appendRow(item);
        // initStyleOption() is protected in the Qt delegates; the using-declaration makes it
        // callable here without painting a view.
        struct Probe : CenterAlignDelegate
        {
            using CenterAlignDelegate::initStyleOption;
        };
        Probe delegate;
        QStyleOptionViewItem option;
        delegate.initStyleOption(&option, model.index(0, 0));
        QCOMPARE(option.displayAlignment, Qt::Alignment(Qt::AlignCenter));
    }
};

HALVORIS_TEST_CLASS(TestInputFields)
#include "tst_inputfields.moc"
