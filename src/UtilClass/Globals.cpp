/*
 * Defines the process-wide state shared across the program: login, server addresses, connected
 * device, appearance and the single-instance server. Device values and maps sit in guarded
 * wrappers under one lock, some state flags are atomics, and the remaining values are plain
 * variables. Definition order matters where one value is built from another.
 */
#include "Globals.h"

bool GLOB_IsLogged = false;
QString GLOB_UserName;
QString GLOB_LoginAuthorization;
UserInfo GLOB_CurrUserInfo;
QByteArray GLOB_CurrUserAvatar;

// Must stay above the two base URLs: objects of one file are initialised in order of definition,
// and both take the first line. The list must not be empty, as first() requires an element.
const QVector<CloudLine> GLOB_CloudLines = cloudLines();
QString GLOB_ApiBaseUrl = GLOB_CloudLines.first().apiBaseUrl;
QString GLOB_FileBaseUrl = GLOB_CloudLines.first().fileBaseUrl;
QString GLOB_AppUpdateUrl;

GuardedDeviceValue<int> GLOB_CurrDeviceFamily(DeviceFamily::None);
GuardedDeviceValue<QSharedPointer<UsbDeviceInfo>> GLOB_CurrConnDeviceInfo;
QString GLOB_CurrDeviceName;
QString GLOB_CurrMatchEqID;
QString GLOB_EQData4Device;
unsigned int GLOB_DspEqPresetIndex = 0;
std::atomic_bool GLOB_is_dsp_ear_on_upgrade_state { false };
std::atomic_bool GLOB_is_wendmoor2_on_upgrade_state { false };
bool GLOB_ShowDeviceToast = true;
std::atomic_bool GLOB_is_dacamp_on_operate_state { false };
bool GLOB_is_filter_driver_on_install_state = false;

GuardedDeviceMap<GervaHid> GLOB_map_gerva_hid;
GuardedDeviceMap<Wendmoor2Hid> GLOB_map_zove_hid;
GuardedDeviceMap<DACAMPDevice> GLOB_map_ruz_libusb;
GuardedDeviceMap<AudioHidCtrl> GLOB_map_soundcard_libusb;

int GLOB_CurrLanguage = -1;
QFont GLOB_AppFont;
QFont GLOB_AppFontLarge;
QFont GLOB_BoldFont;
QColor GLOB_AccentGradientStart(209, 221, 233, 255);
QColor GLOB_AccentGradientEnd(235, 219, 196, 255);
double GLOB_DevicePixelRatio = 0.0;
QStringList GLOB_SupportedEarModels = defaultSupportedEarModels();
const QString GLOB_AppUniqueName = QStringLiteral("AppUniqueName_Halvoris");
QLocalServer *GLOB_SingleInstanceServer = nullptr;

CSimpleIniA GLOB_DriverIni;

DeviceSnapshot currentDeviceSnapshot()
{
    DeviceSnapshot snapshot;
    // Both values are copied under one lock, so family and info belong to the same moment. They
    // are read through m_value because std::mutex is not recursive and a second lock here would
    // deadlock.
    std::lock_guard<std::mutex> locker(deviceStateMutex());
    snapshot.family = GLOB_CurrDeviceFamily.m_value;
    snapshot.info = GLOB_CurrConnDeviceInfo.m_value;
    return snapshot;
}

QStringList defaultSupportedEarModels()
{
    return { QStringLiteral("TALVEK"),    QStringLiteral("TALVEK ZY"), QStringLiteral("UVO"),
             QStringLiteral("Q7"),        QStringLiteral("DELU"),      QStringLiteral("MERIN"),
             QStringLiteral("NEW MERIN"), QStringLiteral("QUILLE"),    QStringLiteral("AZE"),
             QStringLiteral("VORTAN"),    QStringLiteral("GERVA"),     QStringLiteral("YEKO BRASOL"),
             QStringLiteral("YEKO"),      QStringLiteral("TELRUNE"),   QStringLiteral("PELMO KAVEL"),
             QStringLiteral("EBBO"),      QStringLiteral("NUVO"),      QStringLiteral("KELDA"),
             QStringLiteral("OLVA"),      QStringLiteral("OTHER") };
}
