#pragma once

#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <functional>
#include <memory>

class InstanceAddress;
class QLocalServer;

// The program's start-up steps, run once in the GUI thread by main.
class AppStartup
{
public:
    struct FontSizes
    {
        int normal;
        int bold;
        int large;
    };

    struct Language
    {
        int index;
        QString code;
    };

    // The interface language's two catalogues: the program's own texts and Qt's (the file dialogs' labels and
    // buttons, the standard buttons). They must outlive the window.
    struct Translators
    {
        QTranslator program;
        QTranslator qt;
    };

    // "zh", "en", "jp", "zh_hk": the interface languages, by index.
    static const QStringList &languageCodes();

    // Index of the locale's language in languageCodes(), or -1.
    static int detectSystemLanguage(const QLocale &locale = QLocale::system());

    // The stored code when it is known, else the system's language, else Simplified Chinese.
    static Language chooseLanguage(const QString &storedCode, const QLocale &system = QLocale::system());

    // Pixel sizes of the three process-wide fonts for the default font metrics' height.
    static FontSizes fontSizes(int metricsHeight);

    // Registers the two built-in fonts found in fontDir and makes the process-wide fonts.
    // Returns 0, or -1 when a font cannot be registered or has no family.
    static int loadFonts(const QString &fontDir = QStringLiteral(":/fonts/"));

    // Where this user's instance listens: the name in the user's own instance folder, however the program was
    // started; an empty server name when the user has no such folder. One instance runs per user, not per machine.
    static std::unique_ptr<InstanceAddress> singleInstanceAddress(const QString &name);

    // Asks a running instance to show itself. True when one answered. A socket of another user's, or a link at
    // the name, is never asked: it would take the request and leave this start with nothing.
    static bool raiseRunningInstance(const QString &serverName, int timeoutMs = 300);

    // Becomes the instance: listens on the address, for this user only, and keeps it. Null, with the reason
    // logged, when the socket cannot be made: the program then runs without a second start raising it.
    static QLocalServer *listenSingleInstance(std::unique_ptr<InstanceAddress> address);

    // Every connection to the server shows the window; what the peer sends is never read.
    static void onSingleInstanceConnection(QLocalServer *server, const std::function<void()> &showPanel);

    // Loads the catalogue of the code; installs it only when it loaded.
    static bool installTranslator(QTranslator &translator, const QString &code);

    // Locale of Qt's own catalogue for an interface language code; empty when Qt's source texts serve.
    static QString qtCatalogueLocale(const QString &code);
    // Loads Qt's own catalogue ("qtbase_<locale>") for the language from dir and installs it when it loaded.
    static bool installQtTranslator(QTranslator &translator, const QString &code,
                                    const QString &dir = QLibraryInfo::location(QLibraryInfo::TranslationsPath));

    // Applies the stored theme's sheet from sheetDir, then the sheet that was active at the last run on top of it.
    static void applyTheme(const QString &sheetDir = QStringLiteral(":/styles/"));

    // Writes fatal signals (kind and faulting address) to standard error before the process ends.
    static void installCrashLogger();

    // The steps before the application object: the crash logger and the fixed 96 dpi layout.
    static void prepareProcess();

    // Qt's accessibility bridge asks for the session bus as the first widget is made. With no bus address set
    // and no bus in the user's runtime folder, libdbus forks the program to run dbus-launch; where that tool is
    // missing the launch cannot succeed, yet after the fork every page the start-up writes faults once more,
    // which cost a sixth of the time to the first frame on a virtual machine. An address naming no transport
    // then fails at once; child processes inherit it, and they would have found no bus either.
    static void avoidFutileSessionBusLaunch();

    // The name, desktop entry and icon the desktop knows the program by: its windows' class is the entry's
    // StartupWMClass, so that task bars and docks group them under the program's icon.
    static void nameApplication();

    // The steps between the application object and the window: the program's names and version, fonts, the database,
    // the interface language (both its catalogues installed through translators), the placeholder tone and the widget
    // style. False when the fonts cannot be loaded.
    static bool prepareApplication(Translators &translators, Language *language);

    // The whole start-up and the event loop; returns main's exit code.
    static int run(int argc, char *argv[]);
};
