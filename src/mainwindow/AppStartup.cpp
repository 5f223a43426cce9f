#include "AppStartup.h"

#include "DatabaseManager.h"
#include "EqCurveUtils.h"
#include "Globals.h"
#include "InstanceAddress.h"
#include "InstanceFolder.h"
#include "MainWindow.h"
#include "PlaceholderTone.h"
#include "ProductLook.h"
#include "UiHooks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QLocalServer>
#include <QLocalSocket>
#include <QResource>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTextCodec>
#include <QTranslator>
#include <exception>
#include <fontconfig/fontconfig.h>
#include <future>
#include <memory>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const QString kSeparator = QStringLiteral("\n------------------------------------------");

// Hands the heap that building the window freed back to the system. Parsing the sheets, polishing the pages and
// scaling pictures once leave megabytes of freed blocks between live ones, which the allocator otherwise keeps
// for the life of the program.
void trimFreedHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Qt drops a layout request posted to a widget that already has one pending, and finds out by reading every
// event posted so far. A layout posts one request until it is laid out again, so there is hardly ever one to
// drop, while building the window posts one to each new widget with a layout, with thousands of events pending:
// that reading alone cost about as much as building the home page.
class ProgramApplication : public QApplication
{
public:
    using QApplication::QApplication;

protected:
    bool compressEvent(QEvent *event, QObject *receiver, QPostEventList *posted) override
    {
        return event->type() != QEvent::LayoutRequest && QApplication::compressEvent(event, receiver, posted);
    }
};

// Registers one font; returns its first family, or an empty text after logging the failure.
QString registerFont(const QString &fontDir, const QString &fileName)
{
    const QString path = fontDir + fileName;
    // A font compiled in without compression is registered in place; reading it as a file would copy it.
    const QResource resource(path);
    const int id = resource.isValid() && resource.data() && resource.compressionAlgorithm() == QResource::NoCompression
        ? QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), int(resource.size())))
        : QFontDatabase::addApplicationFont(path);
    if (id == -1) {
        qCritical().noquote() << QStringLiteral("Failed to load %1 font!").arg(fileName);
        return QString();
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qCritical().noquote() << QStringLiteral("No font families found in %1!").arg(fileName);
        return QString();
    }
    return families.first();
}

const char *crashKindText(int signalNumber, int code)
{
    if (signalNumber == SIGSEGV || signalNumber == SIGBUS)
        return "异常类型: 访问违规 (空指针/内存越界)";
    if (signalNumber == SIGFPE && code == FPE_INTDIV)
        return "异常类型: 除零错误";
    return "异常类型: 其他系统异常";
}

// One crash report line for standard error, built without the heap: the signal may have come in the middle of
// an allocation, whose lock the message logger would wait for forever.
class CrashLine
{
public:
    CrashLine &text(const char *text)
    {
        while (*text && m_size < sizeof m_bytes - 1)
            m_bytes[m_size++] = *text++;
        return *this;
    }

    CrashLine &hex(unsigned long long value)
    {
        char digits[16];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value % 16];
            value /= 16;
        } while (value != 0);
        while (count > 0 && m_size < sizeof m_bytes - 1)
            m_bytes[m_size++] = digits[--count];
        return *this;
    }

    void write()
    {
        m_bytes[m_size++] = '\n';
        for (std::size_t written = 0; written < m_size;) {
            const ssize_t n = ::write(STDERR_FILENO, m_bytes + written, m_size - written);
            if (n <= 0)
                return;
            written += std::size_t(n);
        }
    }

private:
    char m_bytes[128];
    std::size_t m_size = 0;
};

void crashExceptionFilter(int signalNumber, siginfo_t *info, void *)
{
    CrashLine().text("======== 程序崩溃 ========").write();
    CrashLine().text("异常代码: 0x").hex(unsigned(signalNumber)).write();
    CrashLine().text(crashKindText(signalNumber, info ? info->si_code : 0)).write();
    CrashLine().text("崩溃地址: 0x").hex(reinterpret_cast<quintptr>(info ? info->si_addr : nullptr)).write();
    CrashLine().text("=========================").write();
    // End the process the way the signal would have, without running anything else.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

} // namespace

const QStringList &AppStartup::languageCodes()
{
    static const QStringList codes { QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("jp"),
                                     QStringLiteral("zh_hk") };
    return codes;
}

int AppStartup::detectSystemLanguage(const QLocale &locale)
{
    int index = -1;
    switch (locale.language()) {
    case QLocale::Chinese:
        qDebug() << "系统语言是中文";
        switch (locale.country()) {
        case QLocale::China:
            qDebug() << "简体中文";
            index = 0;
            break;
        case QLocale::Taiwan:
        case QLocale::HongKong:
        case QLocale::Macau:
            qDebug() << "繁体中文";
            index = 3;
            break;
        default:
            break;
        }
        break;
    case QLocale::English:
        qDebug() << "系统语言是英文";
        index = 1;
        break;
    case QLocale::Japanese:
        qDebug() << "系统语言是日语";
        index = 2;
        break;
    default:
        qDebug() << "系统语言是其他语言:" << locale.name();
        break;
    }
    qDebug() << "系统语言名称:" << locale.nativeLanguageName();
    return index;
}

AppStartup::Language AppStartup::chooseLanguage(const QString &storedCode, const QLocale &system)
{
    const QStringList &codes = languageCodes();
    int index = storedCode.isEmpty() ? detectSystemLanguage(system) : codes.indexOf(storedCode);
    if (index < 0)
        index = 0;
    return { index, codes.at(index) };
}

AppStartup::FontSizes AppStartup::fontSizes(int metricsHeight)
{
    const int normal = metricsHeight >= 12 ? 12 : metricsHeight;
    const int large = metricsHeight >= 20 ? metricsHeight : 20;
    return { normal, normal + 1, large };
}

int AppStartup::loadFonts(const QString &fontDir)
{
    // The system's fonts are read first: a font added before that is read again, and parsed again, with them.
    const QFontDatabase systemFonts;
    // Medium and bold texts draw with these two, not with the installed collections of the same family.
    for (const char *weight : { "NotoSansSC-Medium.ttf", "NotoSansSC-Bold.ttf" }) {
        if (registerFont(fontDir, QLatin1String(weight)).isEmpty())
            return -1;
    }
    const QString family = registerFont(fontDir, QStringLiteral("NotoSansSC-Regular.ttf"));
    if (family.isEmpty())
        return -1;

    const FontSizes sizes = fontSizes(QApplication::fontMetrics().height());
    GLOB_AppFont = QFont(family);
    GLOB_AppFont.setWeight(53);
    GLOB_AppFont.setPixelSize(sizes.normal);
    GLOB_BoldFont = QFont(family);
    GLOB_BoldFont.setWeight(75);
    GLOB_BoldFont.setPixelSize(sizes.bold);
    GLOB_AppFontLarge = QFont(family);
    GLOB_AppFontLarge.setPixelSize(sizes.large);
    QApplication::setFont(GLOB_AppFont);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    return 0;
}

std::unique_ptr<InstanceAddress> AppStartup::singleInstanceAddress(const QString &name)
{
    return std::make_unique<InstanceAddress>(InstanceFolder::find(InstanceFolder::userHome()), name);
}

bool AppStartup::raiseRunningInstance(const QString &serverName, int timeoutMs)
{
    // Connecting follows a link: whatever it leads to is not this user's instance.
    if (!InstanceFolder::isOwnSocket(serverName))
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName, QIODevice::ReadWrite);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
        || peer.uid != ::getuid()) {
        qWarning().noquote() << serverName << "is served by another user's process; it is not asked to raise";
        socket.abort();
        return false;
    }
    socket.write("raise", 5);
    socket.flush();
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

QLocalServer *AppStartup::listenSingleInstance(std::unique_ptr<InstanceAddress> address)
{
    const QString serverName = address->serverName();
    if (serverName.isEmpty()) {
        qWarning("无法创建本地服务: %s; the program runs on, but a second start will not raise this window",
                 "no folder of this user's own holds the socket");
        return nullptr;
    }
    QLocalServer::removeServer(serverName);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName)) {
        qWarning("无法创建本地服务: %s (%s); the program runs on, but a second start will not raise this window",
                 server->errorString().toLocal8Bit().constData(), QFile::encodeName(serverName).constData());
        return nullptr;
    }
    address.release()->setParent(server.get());
    return server.release();
}

void AppStartup::onSingleInstanceConnection(QLocalServer *server, const std::function<void()> &showPanel)
{
    QLocalSocket *connection = server->nextPendingConnection();
    if (connection)
        connection->deleteLater();
    showPanel();
}

bool AppStartup::installTranslator(QTranslator &translator, const QString &code)
{
    if (!translator.load(QStringLiteral(":/translations/HalvorisSoftware_") + code + QStringLiteral(".qm")))
        return false;
    QCoreApplication::installTranslator(&translator);
    return true;
}

QString AppStartup::qtCatalogueLocale(const QString &code)
{
    // Hong Kong Chinese takes Qt's Traditional Chinese texts; English needs none.
    if (code == QLatin1String("zh"))
        return QStringLiteral("zh_CN");
    if (code == QLatin1String("jp"))
        return QStringLiteral("ja");
    if (code == QLatin1String("zh_hk"))
        return QStringLiteral("zh_TW");
    return QString();
}

bool AppStartup::installQtTranslator(QTranslator &translator, const QString &code, const QString &dir)
{
    const QString locale = qtCatalogueLocale(code);
    if (locale.isEmpty() || !translator.load(QStringLiteral("qtbase_") + locale, dir))
        return false;
    QCoreApplication::installTranslator(&translator);
    return true;
}

void AppStartup::applyTheme(const QString &sheetDir)
{
    QElapsedTimer clock;
    clock.start();
    DatabaseManager *db = DatabaseManager::instance();
    int theme = db->getCurrentTheme();
    if (theme == 2)
        theme = isSystemDarkTheme() ? 1 : 0;
    qDebug() << "currTheme:" << theme;
    const QString sheet = sheetDir
        + (theme != 0 ? QStringLiteral("stylesheet-normal-black.qss") : QStringLiteral("stylesheet-normal-white.qss"));
    const QString previous = db->getCurrentQssPath();
    // Only a product's sheet comes back, and in the current theme: the other theme's normal sheet would
    // undo the theme when the system theme changed since the last run. A sheet replaces the one before it
    // whole, so the theme's sheet is applied only when no product sheet takes its place.
    bool productApplied = false;
    if (ProductLook::isProductSheet(previous)) {
        const QString product = sheetDir + QFileInfo(ProductLook::sheetInTheme(previous, theme)).fileName();
        productApplied = product != sheet && loadGlobalStyle(product) == 0;
    }
    if (!productApplied)
        loadGlobalStyle(sheet);
    qDebug().noquote() << QStringLiteral("loadGlobalStyle(%1) use time").arg(sheet) << clock.elapsed();
}

void AppStartup::installCrashLogger()
{
    // An own stack, so that a stack overflow can still be logged.
    static char alternateStack[64 * 1024];
    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_sigaction = crashExceptionFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : { SIGSEGV, SIGBUS, SIGFPE, SIGILL })
        sigaction(signalNumber, &action, nullptr);
}

void AppStartup::nameApplication()
{
    // The X11 class of every window is the application's name, whatever the executable is called.
    QCoreApplication::setApplicationName(QStringLiteral("HalvorisSoftware"));
    QGuiApplication::setDesktopFileName(QStringLiteral("halvoris-software"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/halvoris_res_logo/ic_round_logo.png")));
}

bool AppStartup::prepareApplication(Translators &translators, Language *language)
{
    nameApplication();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.2.5"));
    if (loadFonts() != 0)
        return false;

    if (DatabaseManager::instance()->initDatabase())
        qDebug() << "succ to initialize database";
    else
        qWarning() << "Failed to initialize database";
    qDebug().noquote() << kSeparator;

    *language = chooseLanguage(DatabaseManager::instance()->getCurrentLanguage());
    GLOB_CurrLanguage = language->index;
    installTranslator(translators.program, language->code);
    installQtTranslator(translators.qt, language->code);
    PlaceholderTone::install();

    // Set before any widget exists: set after the window, it polishes every widget of every page once more
    // and delays the first painted frame by about a fifth of a second.
    QApplication::setStyle(QStringLiteral("Fusion"));
    return true;
}

void AppStartup::prepareProcess()
{
    installCrashLogger();
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
    // Nothing is drawn with OpenGL; without this the X11 platform loads the whole GL stack for the first window.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    avoidFutileSessionBusLaunch();
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void AppStartup::avoidFutileSessionBusLaunch()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus")))
        return;
    if (QFileInfo::exists(QStringLiteral("/usr/bin/dbus-launch"))
        || !QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty())
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

int AppStartup::run(int argc, char *argv[])
{
    prepareProcess();
    // The first font database reads the font configuration and its caches, a twentieth of the start-up: a thread
    // reads them while the application connects to the display, and the database finds them ready.
    std::future<void> fontConfiguration = std::async(std::launch::async, [] { FcInit(); });
    ProgramApplication app(argc, argv);
    try {
        std::unique_ptr<InstanceAddress> instance = singleInstanceAddress(GLOB_AppUniqueName);
        if (!QCoreApplication::arguments().contains(QStringLiteral("--restart"))
            && raiseRunningInstance(instance->serverName()))
            return 0;

        GLOB_SingleInstanceServer = listenSingleInstance(std::move(instance));
        fontConfiguration.wait();

        Translators translators;
        Language language;
        if (!prepareApplication(translators, &language))
            return -1;

        QElapsedTimer showClock;
        showClock.start();
        MainWindow::Options options;
        // The installed program's launcher names the user's data folder: the folder of an installed program
        // is not the user's to write schemes and downloads into.
        options.applicationDir = qEnvironmentVariable("HALVORIS_APPLICATION_DIR");
        MainWindow window(options);
        window.setWindowTitle(QStringLiteral("HALVORIS"));
        if (GLOB_SingleInstanceServer) {
            QObject::connect(GLOB_SingleInstanceServer, &QLocalServer::newConnection, &window, [&window] {
                AppStartup::onSingleInstanceConnection(GLOB_SingleInstanceServer, [&window] { window.showPanel(); });
            });
        }
        // The sheet goes on before the window is first shown, so that the first frame is drawn once, with it.
        applyTheme();
        window.show();
        window.afterFirstPaint(&window, trimFreedHeap);
        qDebug().noquote() << kSeparator;
        qDebug() << "MainWindow show use time" << showClock.elapsed();

        qDebug() << "currentLang:" << language.code;
        qDebug() << "Length:" << language.code.length();
        qDebug() << "Content:" << language.code.toUtf8().toHex();
        qDebug() << "Available styles:" << QStyleFactory::keys();
        qDebug().noquote() << "------------------------------------------\n";

        return app.exec();
    } catch (const std::exception &error) {
        qCritical() << "捕获到C++异常:" << error.what();
    } catch (...) {
        qCritical() << "捕获到未知异常";
    }
    return 1;
}
