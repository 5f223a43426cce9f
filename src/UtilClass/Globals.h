#pragma once

#include "CloudLine.h"
#include "DeviceFamily.h"
#include "GuardedDeviceMap.h"
#include "GuardedDeviceValue.h"
#include "UserInfo.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <SimpleIni.h>
#include <atomic>

class GervaHid;
class Wendmoor2Hid;
class DACAMPDevice;
class AudioHidCtrl;
struct UsbDeviceInfo;
class QLocalServer;

// Account and login
extern bool GLOB_IsLogged;
extern QString GLOB_UserName;
extern QString GLOB_LoginAuthorization;
extern UserInfo GLOB_CurrUserInfo;
extern QByteArray GLOB_CurrUserAvatar;

// Cloud lines: both variables are assigned together from one entry of GLOB_CloudLines
extern const QVector<CloudLine> GLOB_CloudLines;
extern QString GLOB_ApiBaseUrl;
extern QString GLOB_FileBaseUrl;
extern QString GLOB_AppUpdateUrl;

// Connected device. The family and the record are read by the status checker's thread as well.
extern GuardedDeviceValue<int> GLOB_CurrDeviceFamily;
extern GuardedDeviceValue<QSharedPointer<UsbDeviceInfo>> GLOB_CurrConnDeviceInfo;
extern QString GLOB_CurrDeviceName;
extern QString GLOB_CurrMatchEqID;
extern QString GLOB_EQData4Device;
extern unsigned int GLOB_DspEqPresetIndex;
extern std::atomic_bool GLOB_is_dsp_ear_on_upgrade_state;
extern std::atomic_bool GLOB_is_wendmoor2_on_upgrade_state;
extern bool GLOB_ShowDeviceToast;
extern std::atomic_bool GLOB_is_dacamp_on_operate_state;
extern bool GLOB_is_filter_driver_on_install_state;

// Family device maps, by UsbDeviceInfo device id
extern GuardedDeviceMap<GervaHid> GLOB_map_gerva_hid;
extern GuardedDeviceMap<Wendmoor2Hid> GLOB_map_zove_hid;
extern GuardedDeviceMap<DACAMPDevice> GLOB_map_ruz_libusb;
extern GuardedDeviceMap<AudioHidCtrl> GLOB_map_soundcard_libusb;

// User interface
extern int GLOB_CurrLanguage;
extern QFont GLOB_AppFont;
extern QFont GLOB_AppFontLarge;
extern QFont GLOB_BoldFont;
extern QColor GLOB_AccentGradientStart;
extern QColor GLOB_AccentGradientEnd;
// The main window's device pixel ratio, stored while it is built; 0 before.
extern double GLOB_DevicePixelRatio;
extern QStringList GLOB_SupportedEarModels;
extern const QString GLOB_AppUniqueName;
// The single-instance server made at start-up; lives for the whole process unless a relaunch closes it.
extern QLocalServer *GLOB_SingleInstanceServer;

// The USB audio driver's "custom.ini"
extern CSimpleIniA GLOB_DriverIni;

// The connected family and record, copied together under one lock (for the status checker's thread).
struct DeviceSnapshot
{
    int family = DeviceFamily::None;
    QSharedPointer<UsbDeviceInfo> info;
};
DeviceSnapshot currentDeviceSnapshot();

// The 20 earphone models offered until the cloud sends its own list.
QStringList defaultSupportedEarModels();
