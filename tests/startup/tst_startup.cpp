/*
 * Checks the start-up steps in AppStartup: choosing the language, installing translations, loading
 * fonts, deciding about the session bus and applying the style sheet. The choices are run from
 * tables of inputs and expected results, while the steps with side effects run against temporary
 * folders, the database singleton, environment variables and the application object. That state is
 * shared by the whole process, so the tests that change the environment, the style sheet or the
 * database put it back or delete it. Font tests also read the GLOB_ fonts, which loadFonts fills,
 * so loadFonts has to run before them.
 */
#include "AppStartup.h"
#include "DatabaseManager.h"
#include "Globals.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// is not a test: it fills the table for the slot of the same name, which then runs once per row
// and reads its columns with QFETCH.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // A stored code wins over the system locale, and the system counts only when nothing is
    // stored. An unknown stored code does not fall back to the system: "fr" with ja_JP gives index
    // 0, "zh", not the Japanese index 2. Traditional Chinese regions map to 3, while zh_CN, zh_SG
    // and unsupported locales end at 0.
    void languageFollowsStoreThenSystem_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("system");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("code");
        QTest::newRow("stored en") << "en"
                                   << "ja_JP" << 1 << "en";
        QTest::newRow("stored zh_hk") << "zh_hk"
                                      << "en_US" << 3 << "zh_hk";
        QTest::newRow("stored unknown") << "fr"
                                        << "ja_JP" << 0 << "zh";
        QTest::newRow("empty, Japanese") << ""
                                         << "ja_JP" << 2 << "jp";
        QTest::newRow("empty, English") << ""
                                        << "en_GB" << 1 << "en";
        QTest::newRow("empty, mainland Chinese") << ""
                                                 << "zh_CN" << 0 << "zh";
        QTest::newRow("empty, Chinese in Singapore") << ""
                                                     << "zh_SG" << 0 << "zh";
        QTest::newRow("empty, Taiwan") << ""
                                       << "zh_TW" << 3 << "zh_hk";
        QTest::newRow("empty, Hong Kong") << ""
                                          << "zh_HK" << 3 << "zh_hk";
        QTest::newRow("empty, Macau") << ""
                                      << "zh_MO" << 3 << "zh_hk";
        QTest::newRow("empty, German") << ""
                                       << "de_DE" << 0 << "zh";
    }

    // Index and code are compared separately, because both come back in one Language and have to
    // name the same entry.
    void languageFollowsStoreThenSystem()
    {
        QFETCH(QString, stored);
        QFETCH(QString, system);
        QFETCH(int, index);
        QFETCH(QString, code);
        const AppStartup::Language language = AppStartup::chooseLanguage(stored, QLocale(system));
        QCOMPARE(language.index, index);
        QCOMPARE(language.code, code);
    }

    // Detection reports "no entry" as -1 instead of choosing a default. The table above expects 0
    // for zh_SG with nothing stored, so the default is applied in chooseLanguage, after detection.
    void systemLanguageWithoutEntryIsMinusOne()
    {
        QCOMPARE(AppStartup::detectSystemLanguage(QLocale(QStringLiteral("zh_SG"))), -1);
        QCOMPARE(AppStartup::detectSystemLanguage(QLocale(QStringLiteral("fr_FR"))), -1);
    }

    // Walks the codes that AppStartup itself lists, so a newly added language is covered without
    // editing this test. Each pass uses its own translator and removes it, so one catalogue cannot
    // answer for the next; the failing code is printed as the message.
    void everyLanguageCatalogueInstalls()
    {
        for (const QString &code : AppStartup::languageCodes()) {
            QTranslator translator;
            QVERIFY2(AppStartup::installTranslator(translator, code), qPrintable(code));
            QCoreApplication::removeTranslator(&translator);
        }
        // A code without a catalogue has to be reported as false, otherwise the loop above would
        // prove nothing.
        QTranslator missing;
        QVERIFY(!AppStartup::installTranslator(missing, QStringLiteral("fr")));
    }

    // The two texts complement each other. The title's source text is Chinese, so in the zh row an
    // untranslated lookup would look the same and "Cancel" becoming 取消 is the real evidence; in
    // the en row "Cancel" is its own source and the title is the evidence.
    void bothCataloguesFollowTheStoredLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("zh") << QStringLiteral("zh") << QStringLiteral("我的设备") << QStringLiteral("取消");
        QTest::newRow("jp") << QStringLiteral("jp") << QStringLiteral("マイデバイス") << QStringLiteral("キャンセル");
        QTest::newRow("zh_hk") << QStringLiteral("zh_hk") << QStringLiteral("我的裝置") << QStringLiteral("取消");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("My Devices") << QStringLiteral("Cancel");
    }

    // The one start-up path that the program and the demo share installs the program's texts and Qt's own (the
    // file dialogs' labels and buttons, the standard buttons) in the stored language.
    void bothCataloguesFollowTheStoredLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QString, cancel);
        TestHelpers::ScopedWorkDir dir;
        // The language is written to the database before prepareApplication runs, since that call
        // is given no language and has to find the stored one.
        QVERIFY(DatabaseManager::instance()->initDatabase());
        QVERIFY(DatabaseManager::instance()->setCurrentLanguage(code));
        {
            // The inner block ends the translators' lifetime before the database singleton is
            // deleted, and the lookups have to happen inside it, while the catalogues are still
            // installed.
            AppStartup::Translators translators;
            AppStartup::Language language;
            QVERIFY(AppStartup::prepareApplication(translators, &language));
            QCOMPARE(language.code, code);
            QCOMPARE(QCoreApplication::translate("DeviceListWidget", "我的设备"), title);
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
        }
        delete DatabaseManager::instance();
    }

    // The rows pin both limits: the normal size follows the height up to 12, bold is one more than
    // normal, and large follows the height but is never below 20. Height 10 gives 10, 11 and 20;
    // height 24 gives 12, 13 and 24.
    void fontSizesFollowMetrics_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("normal");
        QTest::addColumn<int>("bold");
        QTest::addColumn<int>("large");
        QTest::newRow("10") << 10 << 10 << 11 << 20;
        QTest::newRow("12") << 12 << 12 << 13 << 20;
        QTest::newRow("20") << 20 << 12 << 13 << 20;
        QTest::newRow("24") << 24 << 12 << 13 << 24;
    }

    void fontSizesFollowMetrics()
    {
        QFETCH(int, height);
        QFETCH(int, normal);
        QFETCH(int, bold);
        QFETCH(int, large);
        const AppStartup::FontSizes sizes = AppStartup::fontSizes(height);
        QCOMPARE(sizes.normal, normal);
        QCOMPARE(sizes.bold, bold);
        QCOMPARE(sizes.large, large);
    }

    void builtInFontsRegisterInPlace()
    {
        // Stored uncompressed, so registering them needs no unpacked copy.
        for (const char *name :
             { ":/fonts/NotoSansSC-Regular.ttf", ":/fonts/NotoSansSC-Medium.ttf", ":/fonts/NotoSansSC-Bold.ttf" })
            QCOMPARE(QResource(QString::fromLatin1(name)).compressionAlgorithm(), QResource::NoCompression);
        // With no folder given, loadFonts has to succeed from its default place; 0 means success,
        // and the table for fontsLoadOrFail expects -1 for failure.
        QCOMPARE(AppStartup::loadFonts(), 0);
        QVERIFY(!GLOB_AppFont.family().isEmpty());
    }

    // Texts in the family's medium and bold weights (the sheets' 500, 550, 600 and bold) draw with the built-in
    // fonts of those weights, not with the installed collections of the same family.
    void mediumAndBoldTextsDrawWithTheBuiltInFonts()
    {
        // Fills GLOB_AppFont, whose family name is used for each case below.
        QCOMPARE(AppStartup::loadFonts(), 0);
        // Reads the glyph count from the font's maxp table: a big-endian 16-bit number at offset
        // 4, after the four-byte version. Bytes 1 and 2 there give 1 * 256 + 2 = 258. The casts to
        // uchar keep bytes above 127 from turning negative, and a table too short to hold the
        // number yields -1.
        const auto glyphCount = [](const QRawFont &font) {
            const QByteArray maxp = font.fontTable("maxp");
            return maxp.size() < 6 ? -1 : (uchar(maxp.at(4)) << 8) | uchar(maxp.at(5));
        };
        // Weights are on Qt 5's scale of 0 to 99, not the 100 to 900 of style sheets. The change
        // from the medium to the bold file has to fall between 63 and 69.
        const struct
        {
            int weight;
            const char *file;
        } cases[] = { { 63, "NotoSansSC-Medium.ttf" },
                      { 69, "NotoSansSC-Bold.ttf" },
                      { 75, "NotoSansSC-Bold.ttf" } };
        for (const auto &weight : cases) {
            QFile file(QStringLiteral(":/fonts/") + QLatin1String(weight.file));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QRawFont builtIn(file.readAll(), 20);
            QFont font(GLOB_AppFont.family());
            font.setPixelSize(20);
            font.setWeight(weight.weight);
            // fromFont resolves the request through the font database, so this is the font Qt
            // really picked, which may differ from the family and weight asked for.
            const QRawFont drawn = QRawFont::fromFont(font);
            QCOMPARE(glyphCount(drawn), glyphCount(builtIn));
            // The head table holds a checksum and timestamps of the font file, so equal bytes
            // identify the very file, where an equal glyph count alone could be a coincidence.
            QCOMPARE(drawn.fontTable("head"), builtIn.fontTable("head"));
        }
    }

    // All three files are required: leaving out any one gives -1. A file that exists but holds no
    // font counts as a failure too, so checking for existence alone would not pass.
    void fontsLoadOrFail_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("notFonts");
        QTest::addColumn<int>("result");
        const QString medium = QStringLiteral("NotoSansSC-Medium.ttf");
        const QString bold = QStringLiteral("NotoSansSC-Bold.ttf");
        const QString regular = QStringLiteral("NotoSansSC-Regular.ttf");
        QTest::newRow("none") << QStringList() << QStringList() << -1;
        QTest::newRow("regular missing") << QStringList { medium, bold } << QStringList() << -1;
        QTest::newRow("medium missing") << QStringList { regular, bold } << QStringList() << -1;
        QTest::newRow("bold missing") << QStringList { regular, medium } << QStringList() << -1;
        QTest::newRow("regular not a font") << QStringList { medium, bold } << QStringList { regular } << -1;
        QTest::newRow("all three") << QStringList { medium, bold, regular } << QStringList() << 0;
    }

    // Builds a folder with just the files of the row, loads from it, and then checks either that
    // nothing changed or that the application font and the GLOB_ fonts were all set.
    void fontsLoadOrFail()
    {
        QFETCH(QStringList, present);
        QFETCH(QStringList, notFonts);
        QFETCH(int, result);
        TestHelpers::ScopedWorkDir dir;
        for (const QString &name : present)
            QVERIFY(QFile::copy(QStringLiteral(":/fonts/") + name, dir.filePath(name)));
        for (const QString &name : notFonts) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a font");
        }

        const QFont before = QApplication::font();
        const QFont normalBefore = GLOB_AppFont;
        // Has to be read before loadFonts, which replaces the application font on success;
        // measured afterwards, the height would belong to the new font and the expected sizes
        // would be wrong.
        const int height = QApplication::fontMetrics().height();
        QCOMPARE(AppStartup::loadFonts(dir.path() + QLatin1Char('/')), result);
        // A failed load must leave the fonts as they were, even when some of the files could have
        // been loaded.
        if (result != 0) {
            QCOMPARE(QApplication::font(), before);
            QCOMPARE(GLOB_AppFont, normalBefore);
            return;
        }

        const AppStartup::FontSizes sizes = AppStartup::fontSizes(height);
        // Finds the family name independently of loadFonts. A failed registration gives id -1 and
        // an empty family list, and value(0) then returns an empty string instead of reading out
        // of range, so the check below catches it.
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/NotoSansSC-Regular.ttf"));
        const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
        QVERIFY(!family.isEmpty());
        QCOMPARE(GLOB_AppFont.family(), family);
        // On Qt 5's scale 50 is normal and 57 medium, so the ordinary text weight lies between the
        // two; 75, expected for the bold font, is QFont::Bold.
        QCOMPARE(GLOB_AppFont.weight(), 53);
        QCOMPARE(GLOB_AppFont.pixelSize(), sizes.normal);
        QCOMPARE(GLOB_BoldFont.family(), family);
        QCOMPARE(GLOB_BoldFont.weight(), 75);
        QCOMPARE(GLOB_BoldFont.pixelSize(), sizes.bold);
        QCOMPARE(GLOB_AppFontLarge.family(), family);
        QCOMPARE(GLOB_AppFontLarge.pixelSize(), sizes.large);
        QCOMPARE(QApplication::font(), GLOB_AppFont);
        // Later tests should start from the original application font, not the one loaded here.
        QApplication::setFont(before);
    }

    // The session bus is left to libdbus where it can be reached or launched; elsewhere its address is one that
    // fails at once. Null bytes stand for a variable that is not set.
    void sessionBusIsLaunchedOnlyWhereItCanBe_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("busInRuntimeFolder");
        QTest::addColumn<bool>("launcherOnPath");
        QTest::addColumn<QByteArray>("addressAfter");
        const QByteArray unset;
        const QByteArray address("unix:path=/run/user/1000/bus");
        QTest::newRow("address set") << address << false << false << address;
        QTest::newRow("bus in the runtime folder") << unset << true << false << unset;
        QTest::newRow("launcher on the path") << unset << false << true << unset;
        QTest::newRow("nothing to reach") << unset << false << false << QByteArray("disabled:");
    }

    void sessionBusIsLaunchedOnlyWhereItCanBe()
    {
        QFETCH(QByteArray, address);
        QFETCH(bool, busInRuntimeFolder);
        QFETCH(bool, launcherOnPath);
        QFETCH(QByteArray, addressAfter);
        // Replacing PATH cannot hide a launcher at a fixed absolute path, so the row that expects
        // no launcher cannot be set up on such a machine. The other rows still run.
        if (addressAfter == "disabled:" && QFile::exists(QStringLiteral("/usr/bin/dbus-launch")))
            QSKIP("dbus-launch is installed where libdbus looks first");
        const char *const variables[] = { "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "PATH" };
        // Puts the environment back in its destructor, so it also happens when a failed QVERIFY or
        // QCOMPARE returns early. A null value means the variable was unset and is removed again,
        // which differs from setting it to an empty string.
        struct Restore
        {
            QList<QPair<const char *, QByteArray>> saved;
            ~Restore()
            {
                for (const auto &variable : qAsConst(saved)) {
                    if (variable.second.isNull())
                        qunsetenv(variable.first);
                    else
                        qputenv(variable.first, variable.second);
                }
            }
        } restore;
        for (const char *name : variables)
            restore.saved.append({ name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray() });

        // Fresh empty folders take the place of the real runtime folder and path, so a bus or
        // launcher of the machine running the test does not influence the result.
        QTemporaryDir runtime;
        QTemporaryDir bin;
        QVERIFY(runtime.isValid() && bin.isValid());
        // The temporary QFile creates the entry and closes it at the end of the statement. It is
        // an ordinary empty file, not a socket, so the row relies on the entry's presence alone.
        if (busInRuntimeFolder)
            QVERIFY(QFile(runtime.filePath(QStringLiteral("bus"))).open(QIODevice::WriteOnly));
        if (launcherOnPath) {
            QFile launcher(bin.filePath(QStringLiteral("dbus-launch")));
            QVERIFY(launcher.open(QIODevice::WriteOnly));
            // The execute permission is added to the existing ones, so that the empty file looks
            // like a program that can be run.
            QVERIFY(launcher.setPermissions(launcher.permissions() | QFile::ExeOwner));
        }
        if (address.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("PATH", QFile::encodeName(bin.path()));

        AppStartup::avoidFutileSessionBusLaunch();
        // Both checks are needed: qgetenv returns an empty array for an unset variable, and
        // QByteArray treats null and empty as equal, so the value alone cannot tell "unset" from
        // "set to nothing".
        QCOMPARE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), !addressAfter.isNull());
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), addressAfter.isNull() ? QByteArray("") : addressAfter);
    }

    // Stored path: "" none, "white"/"black" the theme sheets, "product" a product sheet, "missing" a lost file.
    void themeSheetThenLastSheet_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("light, nothing stored") << 0 << ""
                                               << "white"
                                               << "white";
        QTest::newRow("dark, nothing stored") << 1 << ""
                                              << "black"
                                              << "black";
        QTest::newRow("unknown theme is dark") << 5 << ""
                                               << "black"
                                               << "black";
        QTest::newRow("theme sheet stored") << 0 << "white"
                                            << "white"
                                            << "white";
        // The theme changed since the last run (e.g. by following the system): the new theme stays.
        QTest::newRow("other theme's sheet stored") << 1 << "white"
                                                    << "black"
                                                    << "black";
        QTest::newRow("light after dark") << 0 << "black"
                                          << "white"
                                          << "white";
        QTest::newRow("product sheet stored") << 0 << "product"
                                              << "product"
                                              << "product";
        // A product sheet comes back in the current theme's variant.
        QTest::newRow("product sheet of the other theme") << 1 << "product"
                                                          << "product dark"
                                                          << "product dark";
        QTest::newRow("stored sheet lost") << 1 << "missing"
                                           << "black"
                                           << "black";
    }

    void themeSheetThenLastSheet()
    {
        QFETCH(int, theme);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, storedAfter);
        TestHelpers::ScopedWorkDir dir;
        // Cleans up on early returns as well. It is declared after the work folder and so
        // destroyed before it, which means the database object is gone before the folder's own
        // clean-up.
        struct Reset
        {
            ~Reset()
            {
                delete DatabaseManager::instance();
                qApp->setStyleSheet(QString());
            }
        } reset;
        // The light and dark variants of a product sheet differ only in the ending, white or
        // black. With theme 1 and the white product sheet stored, the black one is expected both
        // on screen and in the database.
        const QMap<QString, QString> files {
            { QStringLiteral("white"), QStringLiteral("stylesheet-normal-white.qss") },
            { QStringLiteral("black"), QStringLiteral("stylesheet-normal-black.qss") },
            { QStringLiteral("product"), QStringLiteral("stylesheet-vexa-zy-white.qss") },
            { QStringLiteral("product dark"), QStringLiteral("stylesheet-vexa-zy-black.qss") },
            { QStringLiteral("missing"), QStringLiteral("missing.qss") }
        };
        // Each sheet contains its own key as text, so the application's style sheet later reveals
        // which file was loaded. The "missing" file is left out on purpose: its path gets stored
        // but leads nowhere.
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (it.key() == QLatin1String("missing"))
                continue;
            QFile file(dir.filePath(it.value()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("QLabel { qproperty-text: \"%1\"; }").arg(it.key()).toUtf8());
        }
        DatabaseManager *db = DatabaseManager::instance();
        QVERIFY(db->initDatabase());
        db->setCurrentTheme(theme);
        // With an empty key nothing is written, which leaves the path as initDatabase set it up
        // and represents a first run.
        if (!stored.isEmpty())
            QVERIFY(db->setCurrentQssPath(dir.filePath(files.value(stored))));

        AppStartup::applyTheme(dir.path() + QLatin1Char('/'));
        // Compares the complete text, so a second sheet appended to the expected one would fail as
        // well as a wrong one.
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { qproperty-text: \"%1\"; }").arg(shown));
        QCOMPARE(db->getCurrentQssPath(), dir.filePath(files.value(storedAfter)));
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated moc code has to be included after the
// class definition.
HALVORIS_TEST_CLASS(TestStartup)
#include "tst_startup.moc"
