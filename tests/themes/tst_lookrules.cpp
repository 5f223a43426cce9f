/*
 * Checks the product rules as plain functions, with no window built: a model name or a pair of USB
 * ids goes in, and a look, a sheet path, colours or a page arrangement comes out. The larger
 * tables live in _data slots, which Qt Test runs before the slot of the same name, feeding it one
 * row at a time through QFETCH. The rows hold the expected values as literals, so a change to a
 * rule in ProductLook or DacPageLook has to be repeated here.
 */
#include "DacPageLook.h"
#include "ProductLook.h"
#include "TestRegistry.h"

#include <QTest>

// Lets a Look be stored in a QVariant, which the QTest columns of that type below depend on.
Q_DECLARE_METATYPE(ProductLook::Look)

// The product-look rules: classification in both orders, sheets per theme, accents, side bars and the
// DAC page's arrangement.
class TestLookRules : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the look a name gets from classify, the look it gets on a theme change, and
    // the two sheets of the first one.
    void classification_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ProductLook::Look>("look");
        QTest::addColumn<ProductLook::Look>("themeChangeLook");
        QTest::addColumn<QString>("lightSheet");
        QTest::addColumn<QString>("darkSheet");
        // Both sheet paths come from one stem: "talvek-zy" expects stylesheet-talvek-zy-white.qss
        // and stylesheet-talvek-zy-black.qss under :/styles.
        const auto row = [](const char *name, ProductLook::Look look, ProductLook::Look themeLook, const char *stem) {
            QTest::newRow(name) << QString::fromLatin1(name) << look << themeLook
                                << QStringLiteral(":/styles/stylesheet-%1-white.qss").arg(QLatin1String(stem))
                                << QStringLiteral(":/styles/stylesheet-%1-black.qss").arg(QLatin1String(stem));
        };
        row("VEXA ZY", ProductLook::VexaZy, ProductLook::VexaZy, "vexa-zy");
        row("KYRAL PRO ZY", ProductLook::KyralProZy, ProductLook::KyralProZy, "kyralpro-zy");
        // The three names of this family share the look VexaKyral, which has no sheet of its own:
        // its paths are those of the normal look, and a theme change yields Normal.
        row("KYRAL PRO", ProductLook::VexaKyral, ProductLook::Normal, "normal");
        row("KYRAL II", ProductLook::VexaKyral, ProductLook::Normal, "normal");
        row("VEXA", ProductLook::VexaKyral, ProductLook::Normal, "normal");
        row("TALVEK ZY", ProductLook::TalvekZy, ProductLook::TalvekZy, "talvek-zy");
        row("OLVA ZY DSP", ProductLook::OlvaZyDsp, ProductLook::OlvaZyDsp, "olva-zy-dsp");
        row("QUARNEL Q1", ProductLook::Quarnel, ProductLook::Quarnel, "normal-quarnel");
        row("GERVA", ProductLook::Normal, ProductLook::Normal, "normal");
        // Matching is case-sensitive, so the lower-case name falls through to Normal.
        row("vexa zy", ProductLook::Normal, ProductLook::Normal, "normal");
        // VEXA ZY is tested before KYRAL PRO ZY; the theme change lets the later match win.
        row("VEXA ZY KYRAL PRO ZY", ProductLook::VexaZy, ProductLook::KyralProZy, "vexa-zy");
        // The family comes first on connection; a theme change lets OLVA ZY DSP win, and QUARNEL over all.
        row("KYRAL OLVA ZY DSP", ProductLook::VexaKyral, ProductLook::OlvaZyDsp, "normal");
        // The sheet stem follows the first look, not the theme-change look, because
        // classification() passes only the first to sheetPath. This row therefore expects vexa-zy
        // sheets although a theme change picks Quarnel.
        row("VEXA ZY QUARNEL", ProductLook::VexaZy, ProductLook::Quarnel, "vexa-zy");
        row("TALVEK ZY QUARNEL", ProductLook::TalvekZy, ProductLook::Quarnel, "talvek-zy");
    }

    void classification()
    {
        QFETCH(QString, name);
        QFETCH(ProductLook::Look, look);
        QFETCH(ProductLook::Look, themeChangeLook);
        QFETCH(QString, lightSheet);
        QFETCH(QString, darkSheet);
        QCOMPARE(ProductLook::classify(name), look);
        QCOMPARE(ProductLook::sheetLookForThemeChange(name, true), themeChangeLook);
        // With false as the second argument the name plays no part: every row, product names
        // included, must give Normal.
        QCOMPARE(ProductLook::sheetLookForThemeChange(name, false), ProductLook::Normal);
        QCOMPARE(ProductLook::sheetPath(look, 0), lightSheet);
        QCOMPARE(ProductLook::sheetPath(look, 1), darkSheet);
    }

    // A stored setting of 2 takes the system's state, so true gives 1 and false gives 0. Settings
    // 0 and 1 are returned unchanged whatever the system says. The resolved value 1 is then used
    // to ask for each look's sheet.
    void followingTheSystemPicksEveryLooksDarkSheetOnADarkSystem()
    {
        const int theme = ProductLook::effectiveTheme(2, true);
        QCOMPARE(theme, 1);
        QCOMPARE(ProductLook::effectiveTheme(2, false), 0);
        QCOMPARE(ProductLook::effectiveTheme(0, true), 0);
        QCOMPARE(ProductLook::effectiveTheme(1, false), 1);
        for (ProductLook::Look look :
             { ProductLook::Normal, ProductLook::VexaZy, ProductLook::KyralProZy, ProductLook::VexaKyral,
               ProductLook::TalvekZy, ProductLook::OlvaZyDsp, ProductLook::Quarnel })
            QVERIFY(ProductLook::sheetPath(look, theme).endsWith(QLatin1String("-black.qss")));
    }

    // Covers three small per-look rules: the accent colours, which looks are always reapplied, and
    // the theme of the side-bar entries.
    void accentsReapplicationAndSideBars()
    {
        QColor start, end;
        QVERIFY(ProductLook::accentPair(ProductLook::KyralProZy, start, end));
        QCOMPARE(start, QColor(237, 244, 255, 216));
        QCOMPARE(end, QColor(205, 221, 247, 216));
        QVERIFY(ProductLook::accentPair(ProductLook::VexaKyral, start, end));
        QCOMPARE(start, QColor(209, 221, 233, 216));
        QVERIFY(ProductLook::accentPair(ProductLook::TalvekZy, start, end));
        QCOMPARE(end, QColor(198, 218, 147, 216));
        // Red is a marker. A look without an accent pair must return false and leave the output
        // colours as they were, so a caller's earlier values survive.
        start = Qt::red;
        QVERIFY(!ProductLook::accentPair(ProductLook::Quarnel, start, end));
        QCOMPARE(start, QColor(Qt::red));

        QVERIFY(ProductLook::alwaysReapplied(ProductLook::VexaZy));
        QVERIFY(ProductLook::alwaysReapplied(ProductLook::KyralProZy));
        QVERIFY(!ProductLook::alwaysReapplied(ProductLook::VexaKyral));

        // Under theme 0, keys 0 to 2 depend on the look: Normal gives 0 and Quarnel gives 1. Key
        // 3, checked after the loop, gives 1 even for Normal.
        for (int key = 0; key < 3; ++key) {
            QCOMPARE(ProductLook::sideBarTheme(ProductLook::Normal, key, 0), 0);
            QCOMPARE(ProductLook::sideBarTheme(ProductLook::Quarnel, key, 0), 1);
        }
        QCOMPARE(ProductLook::sideBarTheme(ProductLook::Normal, 3, 0), 1);
    }

    // A product sheet is recognised by its path. The normal-quarnel sheet counts as one although
    // its name starts with "normal", while the plain normal sheet and an empty path do not.
    void storedSheetInTheOtherTheme()
    {
        QVERIFY(ProductLook::isProductSheet(QStringLiteral(":/styles/stylesheet-vexa-zy-white.qss")));
        QVERIFY(ProductLook::isProductSheet(QStringLiteral(":/styles/stylesheet-normal-quarnel-black.qss")));
        QVERIFY(!ProductLook::isProductSheet(QStringLiteral(":/styles/stylesheet-normal-black.qss")));
        QVERIFY(!ProductLook::isProductSheet(QString()));
        QCOMPARE(ProductLook::sheetInTheme(QStringLiteral(":/styles/stylesheet-vexa-zy-white.qss"), 1),
                 QStringLiteral(":/styles/stylesheet-vexa-zy-black.qss"));
        QCOMPARE(ProductLook::sheetInTheme(QStringLiteral(":/styles/stylesheet-vexa-zy-black.qss"), 0),
                 QStringLiteral(":/styles/stylesheet-vexa-zy-white.qss"));
        // Asking for the theme a path already has returns the path unchanged, so the conversion
        // can be repeated without harm.
        QCOMPARE(ProductLook::sheetInTheme(QStringLiteral(":/styles/stylesheet-vexa-zy-black.qss"), 1),
                 QStringLiteral(":/styles/stylesheet-vexa-zy-black.qss"));
    }

    // The vectors hold row numbers of the settings list. In every case here, rows 2 to 5 are split
    // between shown and hidden without overlap, so a new product should place each of the four in
    // one of them.
    void dacSettingsRowsPerProduct_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("product");
        QTest::addColumn<QVector<int>>("shown");
        QTest::addColumn<QVector<int>>("hidden");
        QTest::addColumn<QVector<int>>("noSeparator");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("micAdcHidden");
        QTest::addColumn<bool>("sampleRateHidden");
        QTest::newRow("F070") << 0x1234 << 0xF070 << QVector<int> { 3 } << QVector<int> { 2, 4, 5 }
                              << QVector<int> { 3 } << 230 << false << false;
        QTest::newRow("F072") << 0x2FC6 << 0xF072 << QVector<int> { 2 } << QVector<int> { 3, 4, 5 }
                              << QVector<int> { 2 } << 230 << true << false;
        QTest::newRow("F0F0") << 0x2FC6 << 0xF0F0 << QVector<int> { 2 } << QVector<int> { 3, 4, 5 }
                              << QVector<int> { 2 } << 230 << true << false;
        // The three products share one expectation, and %x puts the id in the row's name, for
        // example "3302:4307".
        for (int product : { 0x4307, 0x4367, 0x4381 })
            QTest::addRow("3302:%x", product) << 0x3302 << product << QVector<int> { 2, 4, 5 } << QVector<int> { 3 }
                                              << QVector<int> {} << 362 << false << true;
    }

    // The ids travel as int columns and are narrowed to quint16 for the call; all the values used
    // fit in 16 bits. QTEST compares a result directly with the named column of the current row.
    void dacSettingsRowsPerProduct()
    {
        QFETCH(int, vendor);
        QFETCH(int, product);
        const DacPageLook::SettingsRows rows = DacPageLook::settingsRows(quint16(vendor), quint16(product));
        QVERIFY(rows.applies);
        QTEST(rows.shown, "shown");
        QTEST(rows.hidden, "hidden");
        QTEST(rows.rowsWithoutSeparator, "noSeparator");
        QTEST(rows.listHeight, "height");
        QTEST(rows.micAdcVoiceHidden, "micAdcHidden");
        QTEST(rows.currentSampleRateHidden, "sampleRateHidden");
        // This flag has no column and is worked out from the product id: true for the F070, F072
        // and F0F0 rows, false for the three 3302 products.
        QCOMPARE(rows.zySampleRateRowShown, product == 0xF070 || product == 0xF072 || product == 0xF0F0);
    }

    // A known vendor with an unlisted product must report applies as false, which tells the caller
    // that the other fields carry no instructions.
    void unlistedProductsLeaveTheListAlone()
    {
        QVERIFY(!DacPageLook::settingsRows(0x2FC6, 0x1234).applies);
        // The DSP dongle ids count only under their vendor.
        QVERIFY(!DacPageLook::settingsRows(0x2FC6, 0x4307).applies);
    }

    // The look is stored as int and cast back in the test. Each row's seven stretches and seven
    // visibility flags must keep the order given beside their columns, since they are compared by
    // position.
    void dacArrangementPerLook_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("deviceState");
        QTest::addColumn<QVector<int>>("stretches"); // columns 0, 1 then items 0..4
        QTest::addColumn<QVector<bool>>("visible"); // columns 1..3, effect, ZY effect, volume, mic
        QTest::addColumn<int>("effectBottomMargin"); // -1 untouched
        const auto row = [](const char *name, ProductLook::Look look, const char *model, int state,
                            QVector<int> stretches, QVector<bool> visible, int margin) {
            QTest::newRow(name) << int(look) << QString::fromLatin1(model) << state << stretches << visible << margin;
        };
        row("VEXA ZY", ProductLook::VexaZy, "VEXA ZY", 1, { 60, 55, 80, 20, 20, 25, 10 },
            { false, true, true, false, false, true, false }, -1);
        row("KYRAL", ProductLook::VexaKyral, "KYRAL PRO", 1, { 60, 55, 80, 20, 20, 25, 10 },
            { false, true, true, false, false, true, false }, -1);
        row("TALVEK ZY", ProductLook::TalvekZy, "TALVEK ZY", 1, { 45, 55, 70, 25, 20, 30, 10 },
            { true, false, false, false, true, false, false }, -1);
        row("OLVA ZY DSP", ProductLook::OlvaZyDsp, "OLVA ZY DSP", 1, { 45, 55, 60, 30, 20, 30, 20 },
            { true, false, false, false, false, false, true }, 0);
        // With the microphone row the second item's stretch drops from 50 to 30, the last item's
        // rises from 10 to 20, and the effect's bottom margin goes from 24 to 0. The two rows
        // below show the values without it.
        row("normal with microphone", ProductLook::Normal, "GERVA", 1, { 45, 55, 60, 30, 20, 30, 20 },
            { true, false, false, true, false, false, true }, 0);
        // The microphone list counts only for a device state other than 0.
        row("microphone product, state 0", ProductLook::Normal, "GERVA", 0, { 45, 55, 60, 50, 20, 30, 10 },
            { true, false, false, true, false, false, false }, 24);
        // "GERVA X" in state 1 gets no microphone row although "GERVA" does, so the list is
        // matched by whole name and not by prefix.
        row("normal", ProductLook::Normal, "GERVA X", 1, { 45, 55, 60, 50, 20, 30, 10 },
            { true, false, false, true, false, false, false }, 24);
    }

    // Fills a ProductLookState from the row, asks for the arrangement and flattens the result into
    // vectors, so that one comparison covers all the stretches and another all the visibility
    // flags.
    void dacArrangementPerLook()
    {
        QFETCH(int, look);
        QFETCH(QString, model);
        QFETCH(int, deviceState);
        QFETCH(QVector<int>, stretches);
        QFETCH(QVector<bool>, visible);
        QFETCH(int, effectBottomMargin);
        ProductLookState state;
        state.look = ProductLook::Look(look);
        state.modelName = model;
        state.deviceState = deviceState;
        state.usbDeviceCurrent = true;
        const DacPageLook::Arrangement arrangement = DacPageLook::arrangement(state);
        QVERIFY(arrangement.applies);
        // The two column stretches come first and the item stretches are appended, giving for the
        // VEXA ZY row 60, 55, 80, 20, 20, 25, 10.
        QVector<int> actualStretches { arrangement.columnStretch[0], arrangement.columnStretch[1] };
        for (int stretch : arrangement.itemStretch)
            actualStretches << stretch;
        QCOMPARE(actualStretches, stretches);
        const QVector<bool> actualVisible { arrangement.columnVisible[0],        arrangement.columnVisible[1],
                                            arrangement.columnVisible[2],        arrangement.currentEffect.visible,
                                            arrangement.zyCurrentEffect.visible, arrangement.volume.visible,
                                            arrangement.micAdcVoice.visible };
        QCOMPARE(actualVisible, visible);
        // A margin of -1 in the row expects setsMargins to be false, and the margins themselves
        // are then not compared. Zero is a real value: it expects margins of 24, 0, 24, 0.
        QCOMPARE(arrangement.currentEffect.setsMargins, effectBottomMargin >= 0);
        if (effectBottomMargin >= 0)
            QCOMPARE(arrangement.currentEffect.margins, QMargins(24, 0, 24, effectBottomMargin));
    }

    // The Quarnel look gets no arrangement at all.
    void theSoundCardLookLeavesTheDacPageAlone()
    {
        ProductLookState state;
        state.look = ProductLook::Quarnel;
        QVERIFY(!DacPageLook::arrangement(state).applies);
        // A listed model alone is not enough: the last argument must be true and the case must
        // match. State 2 serves as well as state 1, as the last check shows.
        QVERIFY(!DacPageLook::hasMicrophoneRow(QStringLiteral("GERVA"), 1, false));
        QVERIFY(!DacPageLook::hasMicrophoneRow(QStringLiteral("gerva"), 1, true));
        QVERIFY(DacPageLook::hasMicrophoneRow(QStringLiteral("UVO"), 2, true));
    }
};

HALVORIS_TEST_CLASS(TestLookRules)
#include "tst_lookrules.moc"
