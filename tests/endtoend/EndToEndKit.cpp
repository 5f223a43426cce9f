#include "EndToEndKit.h"

#include "CloudListContext.h"
#include "CloudPages.h"
#include "DatabaseManager.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
#include "FeatureAreas.h"
#include "FirmwarePages.h"
#include "FirmwareTimings.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "Monitor/BluetoothDeviceInfo.h"
#include "Monitor/BluetoothWatcher.h"
#include "Monitor/DeviceMonitorThread.h"
#include "Monitor/UsbDeviceInfo.h"
#include "ProductSelector.h"
#include "SimDacAmp.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimSoundCardModel.h"
#include "SimUsbBus.h"
#include "SimulatedWindow.h"
#include "SoundCardConsole.h"
#include "SoundCardStatusLayout.h"
#include "SoundCardWorkspace.h"
#include "SoundEffectPages.h"
#include "TUsbAudioApiDll.h"
#include "ThemeController.h"
#include "TwsDevicePage.h"
#include "WindowTheme.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QStackedWidget>
#include <QTimer>

namespace EndToEnd {

namespace {

// CleanState calls this at both ends of its life, so neither a login from before it nor one made
// during the test reaches the next window.
void forgetLogin()
{
    GLOB_IsLogged = false;
    GLOB_LoginAuthorization.clear();
    GLOB_UserName.clear();
    GLOB_CurrUserAvatar.clear();
    GLOB_CurrUserInfo = UserInfo();
}

// A window that goes with a device plugged leaves it current: the next window must find its own.
void forgetDevice()
{
    GLOB_CurrDeviceFamily = int(DeviceFamily::None);
    GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
    // No device waits in a loader for the next test.
    GLOB_is_dsp_ear_on_upgrade_state = false;
    GLOB_is_wendmoor2_on_upgrade_state = false;
}

} // namespace

DriverStandIn::DriverStandIn()
{
    // Both variables are in place before LoadByGUID runs. A failed load only shows in loaded(),
    // which a test has to ask.
    qputenv(TUsbAudioApiDll::LibraryPathVariable, TUSBAUDIO_STANDIN_LIBRARY);
    qputenv("HALVORIS_TUSBAUDIO_SIM", QFile::encodeName(TestHelpers::dataPath("tusbaudio/card.ini")));
    m_loaded = GLOB_TUsbAudioApiDll.LoadByGUID(QStringLiteral("{3A1B7C52-9E64-4F0D-8C21-5D7E9A0B4F16}"), false, 0, 0)
        == TUSBAUDIO_STATUS_SUCCESS;
}

DriverStandIn::~DriverStandIn()
{
    // The library is unloaded while its variables are still set, the reverse of the constructor's
    // order.
    GLOB_TUsbAudioApiDll.unload();
    qunsetenv(TUsbAudioApiDll::LibraryPathVariable);
    qunsetenv("HALVORIS_TUSBAUDIO_SIM");
}

WindowListeners::WindowListeners(std::shared_ptr<RecordingNotices> notices)
    : m_notices(std::move(notices))
    , m_context(std::make_unique<QObject>())
{
}

void WindowListeners::letGo()
{
    // Destroying the old QObject is what cuts the connections made with it as context. The two
    // hooks below are plain std::function members that no connection guards, so they are cleared
    // by hand.
    m_context = std::make_unique<QObject>();
    m_notices->whileAsking = nullptr;
    m_notices->whenToasted = nullptr;
}

CleanState::CleanState()
    : m_apiBase(GLOB_ApiBaseUrl)
    , m_fileBase(GLOB_FileBaseUrl)
{
    emptyBuses();
    // m_dir is a member and so is set up before this body runs; the database opened next belongs
    // to the new folder. Deleting the singleton first keeps a connection to an earlier test's
    // database from being reused.
    delete DatabaseManager::instance();
    DatabaseManager::instance()->initDatabase();
    forgetLogin();
    forgetDevice();
}

CleanState::~CleanState()
{
    emptyBuses();
    // The body runs before m_dir is destroyed, so the database is let go while its folder still
    // exists.
    delete DatabaseManager::instance();
    forgetLogin();
    forgetDevice();
    GLOB_ApiBaseUrl = m_apiBase;
    GLOB_FileBaseUrl = m_fileBase;
    // The storage base is kept apart from GLOB_FileBaseUrl, so resetting the global alone would
    // leave the cards pointing at the fake cloud.
    CloudListContext::setStorageBase(m_fileBase);
}

namespace {

const char *const kApiVariable = "HALVORIS_API_BASE_URL";
const char *const kFileVariable = "HALVORIS_FILE_BASE_URL";

} // namespace

// The initialisers read the old variables before the body overwrites them. The same two addresses
// go into the environment and into the globals.
CloudLineAt::CloudLineAt(const FakeCloud &cloud)
    : m_api(qgetenv(kApiVariable))
    , m_files(qgetenv(kFileVariable))
{
    qputenv(kApiVariable, cloud.url(QStringLiteral("/api/")).toEncoded());
    qputenv(kFileVariable, cloud.url(QStringLiteral("/files/")).toEncoded());
    GLOB_ApiBaseUrl = cloud.url(QStringLiteral("/api/")).toString();
    GLOB_FileBaseUrl = cloud.url(QStringLiteral("/files/")).toString();
    CloudListContext::setStorageBase(GLOB_FileBaseUrl);
}

// Puts back the environment only. The global addresses and the storage base return with
// CleanState, which must therefore be created before this object and outlive it.
CloudLineAt::~CloudLineAt()
{
    qputenv(kApiVariable, m_api);
    qputenv(kFileVariable, m_files);
}

void emptyBuses()
{
    SimHidBus::instance().reset();
    SimUsbBus::instance().reset();
}

Window::Window(const QString &applicationDir)
    : m_notices(std::make_shared<RecordingNotices>())
{
    MainWindow::Options options;
    options.applicationDir = applicationDir;
    options.updateCheckDelayMs = -1;
    options.notices = m_notices;
    options.areas = featureAreasWith(SimulatedWindow::devicePages());
    m_window = std::make_unique<MainWindow>(options);
    SimulatedWindow::scanQuickly(*m_window);
}

Window::~Window()
{
    // The handlers go first, then the cleanup runs on a window that is still whole. The member
    // order afterwards destroys the window before the listeners and the notices it uses.
    m_listeners.letGo();
    m_window->cleanupBeforeExit();
}

DevicePages &Window::devicePages() const
{
    // A cast to a reference throws std::bad_cast when the area is of another type, so a wrongly
    // wired window fails here and not later through a null pointer. The accessors below work the
    // same way.
    return dynamic_cast<DevicePages &>(m_window->devicePages());
}

SoundEffectPages &Window::soundEffects() const
{
    return dynamic_cast<SoundEffectPages &>(m_window->soundEffect());
}

SoundCardConsole &Window::soundCard() const
{
    return dynamic_cast<SoundCardConsole &>(m_window->soundCard());
}

CloudPages &Window::cloud() const
{
    return dynamic_cast<CloudPages &>(m_window->cloud());
}

namespace {

// The identity has to agree with the registry key in PluggedDacAmp: 0x2FC6, 0xF070 and interface 0
// appear there as VID_2FC6, PID_F070 and MI_00.
SimHidDevice::Identity dacInterface(const QString &productString)
{
    SimHidDevice::Identity identity(0x2FC6, 0xF070, 0);
    identity.product = productString;
    return identity;
}

} // namespace

PluggedDacAmp::PluggedDacAmp(quint8 filter, const QString &productString)
    : m_amp(std::make_shared<SimDacAmp>(0xF070))
    , m_interface(std::make_shared<SimHidDevice>(dacInterface(productString)))
{
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\"
                                       "VID_2FC6&PID_F070&MI_00\\1");
    // The filter driver's entry and the amplifier's values are written before anything is plugged,
    // so a scan that finds the device finds them complete.
    m_registry.addKey(key);
    m_registry.setValue(key, QStringLiteral("UpperFilters"), QStringList { QStringLiteral("libusb0") });
    m_amp->setValue(SimDacAmp::FIRMWARE, 9);
    m_amp->setValue(0x01, filter);
    // The USB side is plugged before the HID interface and unplugged after it, so the interface is
    // never listed without the device that answers its vendor requests.
    SimUsbBus::instance().plug(m_amp);
    SimHidBus::instance().plug(m_interface);
}

PluggedDacAmp::~PluggedDacAmp()
{
    SimHidBus::instance().unplug(m_interface);
    SimUsbBus::instance().unplug(m_amp);
}

const QString PortedTavi::Address = QStringLiteral("11:22:33:44:55:66");
// Contains the name discoverTavi reports and the address above; a change to either has to be made
// here too.
const QString PortedTavi::DeviceId = QStringLiteral("BT_HALVORIS-TAVI_11:22:33:44:55:66_10");

PortedTavi::PortedTavi()
{
    // The simulator is opened before its path is listed as a port. A failure is only kept in
    // opened, which openLinkedPage checks.
    opened = sim.open();
    BluetoothPortInfo port;
    port.portName = sim.portPath();
    port.address = Address;
    ports->addPort(port);
}

// Starts from the simulated device pages' options and replaces just the port source and the
// first-byte wait, so their other settings still apply.
MainWindow::Options windowWithPorts(std::shared_ptr<const BluetoothPortSource> ports,
                                    std::shared_ptr<ShellNotices> notices)
{
    MainWindow::Options options;
    options.updateCheckDelayMs = -1;
    options.notices = std::move(notices);
    DevicePages::Options devices = SimulatedWindow::devicePages();
    devices.bluetoothPorts = std::move(ports);
    devices.earphoneFirstByteWaitMs = PatientFirstByteMs;
    options.areas = featureAreasWith(devices);
    return options;
}

void discoverTavi(MainWindow &window)
{
    // Calls the watcher's handler directly, so no Bluetooth adapter or real discovery is needed.
    // The address is the one PortedTavi lists its port under.
    window.deviceMonitor()->bluetoothWatcher()->onBluetoothDeviceDiscovered(
        QBluetoothDeviceInfo(QBluetoothAddress(PortedTavi::Address), QStringLiteral("HALVORIS-TAVI"), 0));
}

// m_window is the last member: it is built once the clean state and the earphone's port exist, and
// destroyed before them.
EarphoneWindow::EarphoneWindow()
    : m_window(windowWithPorts(m_tavi.ports, std::make_shared<RecordingNotices>()))
{
}

EarphoneWindow::~EarphoneWindow()
{
    m_window.cleanupBeforeExit();
}

bool EarphoneWindow::openLinkedPage(int theme)
{
    auto &pages = dynamic_cast<DevicePages &>(m_window.devicePages());
    SimulatedWindow::scanQuickly(m_window);
    m_window.resize(1920, 1080);
    m_window.show();
    // The window is exposed and themed before the earphone is reported, so linking happens in a
    // window that already has its final look.
    if (!m_tavi.opened || !TestHelpers::waitExposed(&m_window) || !WindowTheme::switchTo(m_window, theme))
        return false;
    discoverTavi(m_window);
    if (!TestHelpers::waitUntil([&pages] { return pages.currentEarphoneLinked(); }))
        return false;
    m_window.navigateTo(1);
    // Handles the events the navigation queued before the current page is compared.
    QCoreApplication::processEvents();
    return m_window.pageStack()->currentWidget() == pages.twsPage();
}

TwsDevicePage &EarphoneWindow::page()
{
    return *dynamic_cast<DevicePages &>(m_window.devicePages()).twsPage();
}

namespace {

// Lists the port under PortedTavi::Address whatever the model, because findAndShow reports every
// earphone at that address; only the name tells models apart.
std::shared_ptr<ScriptedPortSource> portOf(const SimEarphone &earphone)
{
    auto ports = std::make_shared<ScriptedPortSource>();
    BluetoothPortInfo port;
    port.portName = earphone.portPath();
    port.address = PortedTavi::Address;
    ports->addPort(port);
    return ports;
}

} // namespace

// Relies on the order of the members: the earphone is opened before portOf reads its path, and the
// notices exist before the window that takes them.
LinkedEarphone::LinkedEarphone(std::unique_ptr<SimEarphone> earphone, const QString &name)
    : m_earphone(std::move(earphone))
    , m_opened(m_earphone->open())
    , m_name(name)
    , m_window(windowWithPorts(portOf(*m_earphone), m_notices))
{
}

LinkedEarphone::~LinkedEarphone()
{
    m_window.cleanupBeforeExit();
}

DevicePages &LinkedEarphone::pages()
{
    return dynamic_cast<DevicePages &>(m_window.devicePages());
}

TwsDevicePage &LinkedEarphone::page()
{
    return *pages().twsPage();
}

bool LinkedEarphone::open()
{
    SimulatedWindow::scanQuickly(m_window);
    // Stops at the first step that fails, so an earphone whose port did not open is never waited
    // for.
    return m_opened && showOnScreen(m_window) && findAndShow();
}

bool LinkedEarphone::findAndShow()
{
    m_window.deviceMonitor()->bluetoothWatcher()->onBluetoothDeviceDiscovered(
        QBluetoothDeviceInfo(QBluetoothAddress(PortedTavi::Address), m_name, 0));
    if (!TestHelpers::waitUntil([this] { return pages().currentEarphoneLinked(); }))
        return false;
    showPageAgain();
    return m_window.pageStack()->currentWidget() == pages().twsPage();
}

void LinkedEarphone::showPageAgain()
{
    // Leaving for page 0 first makes the next step a real change of page even when page 1 was
    // already showing.
    m_window.navigateTo(0);
    m_window.navigateTo(1);
}

bool LinkedEarphone::goOutOfReach()
{
    BluetoothDeviceInfo info;
    info.deviceName = m_name;
    info.bluetoothAddress = PortedTavi::Address;
    // The id is read while the earphone is still current, so that the report concerns the very
    // device the pages hold.
    const QString id = pages().currentDeviceId();
    m_window.deviceMonitor()->bluetoothWatcher()->updateBluetoothDeviceState(id, false, info);
    return TestHelpers::waitUntil([this] { return !pages().currentEarphoneLinked(); });
}

PatientCloud::PatientCloud()
{
    HttpMgr::setTimeoutFloorMs(PatientCloudMs);
}

PatientCloud::~PatientCloud()
{
    // Sets the floor to 0 and not to an earlier value, so two of these objects must not overlap:
    // the first to go ends the patience of both.
    HttpMgr::setTimeoutFloorMs(0);
}

std::shared_ptr<SimDspDongle> plugDspDongle(quint16 productId)
{
    auto dongle = std::make_shared<SimDspDongle>(productId, 3);
    // The negative gain is stored as one two's complement byte: -5 becomes 0xFB. It is set before
    // plugging, so the first read already finds it.
    dongle->setSetting(0x02, quint8(qint8(-5))); // microphone gain, dB
    SimHidBus::instance().plug(dongle);
    return dongle;
}

bool showOnScreen(QWidget &window)
{
    window.resize(1707, 960);
    window.show();
    return TestHelpers::waitExposed(&window);
}

void patientVersionQueries(MainWindow &window)
{
    // A whole set of timings is handed over; all but the query time-out keep the defaults of
    // FirmwareTimings.
    FirmwareTimings patient;
    patient.versionQueryTimeoutMs = PatientCloudMs;
    dynamic_cast<FirmwarePages &>(window.firmware()).setTimings(patient);
}

bool waitForFamily(int family)
{
    // Reads the global that forgetDevice resets; a family left by an earlier window would
    // otherwise end this wait at once.
    return TestHelpers::waitUntil([family] { return int(GLOB_CurrDeviceFamily) == family; }, 10000);
}

// Call it after the switch, not before: the timer has to start no earlier than the window's own
// delay for it to fire later.
bool lookApplied()
{
    // A timer started now for as long as the window waits before it restyles fires once that restyle is over.
    QObject context;
    bool over = false;
    // Bound to the local context, so if the wait gives up, the pending callback dies with it and
    // cannot write to a variable that is gone.
    QTimer::singleShot(ThemeController::SheetDelayMs, &context, [&over] { over = true; });
    // The restyle has no bound of its own.
    return TestHelpers::waitUntil([&over] { return over; }, 60000);
}

void chooseProduct(DevicePages &pages, const QString &deviceId)
{
    // Takes the row from productList(), so the menu's rows must be in that list's order. It does
    // not wait for the switch; waitForFamily and lookApplied do.
    pages.selector(DevicePages::SelectorHome)->menu()->setCurrentIndex(pages.productList().indexOfId(deviceId));
}

Quarnel::Config configOfStatus(const QByteArray &status)
{
    Quarnel::Config config;
    // Decodes with the program's own layout, so a comparison built on this shows that the console
    // follows the status bytes, not that the layout reads them correctly.
    SoundCardStatusLayout::setConfigByStatus(config, reinterpret_cast<const quint8 *>(status.constData()),
                                             status.size(), SoundCardStatusLayout::PageTexts());
    return config;
}

// Compares once, with the status the model holds at that moment. After a change, poll it until the
// report has been handled.
bool consoleShowsTheCard(SoundCardConsole &console, const SimSoundCardModel &model)
{
    Quarnel::Config shown;
    console.workspace().captureWorkspaceConfig(shown);
    return Quarnel::sameConfig(shown, configOfStatus(model.status));
}

// Joins header, payload and signature with dots, each in unpadded base64url. exp is in whole
// seconds since 1970: an expiry of 2 January 1970, 00:00 UTC gives 86400. The signature is a fixed
// text that does not depend on the payload, so only a reader that does not verify it can take the
// token.
QString tokenExpiringAt(const QDateTime &expiry)
{
    const QJsonObject payload { { QStringLiteral("sub"), QStringLiteral("7") },
                                { QStringLiteral("exp"), expiry.toSecsSinceEpoch() } };
    const auto part = [](const QByteArray &bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.')
        + part(QJsonDocument(payload).toJson(QJsonDocument::Compact)) + QStringLiteral(".c2lnbmF0dXJl");
}

void storeLogin(const QString &userId, const QString &account, const QString &name, const QString &token,
                const QDateTime &expiry, const QByteArray &avatar)
{
    UserInfo user;
    user.userId = userId;
    user.phoneNumber = account;
    user.username = name;
    user.password = QStringLiteral("secret");
    user.avatarData = avatar;
    user.loginToken = token;
    user.tokenExpiry = expiry;
    DatabaseManager *store = DatabaseManager::instance();
    // The user is saved before being made current, so the current id refers to a stored row. Both
    // writes go to the database CleanState opened.
    store->saveUserInfo(user);
    store->setCurrentUser(userId);
}

void storeMemberLogin(FakeCloudService &service, const QString &account)
{
    const FakeCloudService::Member member = service.member(account);
    // One expiry serves both the cloud's token and the stored login, so the two cannot disagree
    // about when it ends.
    const QDateTime expiry = QDateTime::currentDateTime().addDays(1);
    storeLogin(member.id, account, member.name, service.issueToken(member.id, expiry), expiry, solidPicture(Qt::red));
}

QString addWarmPreset(FakeCloudService &service, const QString &model, const QString &author)
{
    FakeCloudService::Preset preset;
    preset.deviceName = model;
    preset.eqPointNum = 8;
    preset.eqName = QStringLiteral("Warm");
    // Eight groups of three numbers, the middle one doubling from 100 to 12800. The groups, the
    // eight entries of iirStr and eqPointNum have to change together.
    preset.eqData = QStringLiteral("1 100 1 1 200 1 1 400 1 1 800 1 1 1600 1 1 3200 1 1 6400 1 1 12800 1");
    preset.iirStr = QStringLiteral("0,0,0,0,0,0,0,0");
    preset.author = author;
    preset.official = false;
    return service.addMemberPreset(preset);
}

QWidget *applyIconOf(QWidget *card)
{
    const auto *count = card->findChild<QLabel *>(QStringLiteral("label_apply_count_sepage_sublayout"));
    QLayout *row = count ? count->parentWidget()->layout() : nullptr;
    const int at = row ? row->indexOf(const_cast<QLabel *>(count)) : -1;
    // With the count at index 3 this returns the widget of item 2. Null comes back when the label,
    // its parent's layout or an item before it is missing, and also when that item is not a
    // widget.
    return at > 0 ? row->itemAt(at - 1)->widget() : nullptr;
}

QByteArray solidPicture(const QColor &colour)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG loses nothing, so middleColour can find the same colour again after the picture is
    // decoded.
    image.save(&buffer, "PNG");
    return bytes;
}

QColor middleColour(const QPixmap &picture)
{
    const QImage image = picture.toImage();
    // A null picture gives an invalid QColor, which equals no real colour, so a comparison fails
    // instead of reading a pixel that is not there. For a 48 by 48 picture the pixel read is (24,
    // 24).
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace EndToEnd
