#pragma once

#include "DemoRig.h"
#include "FirmwareRunChecks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The demo's dongles and the devices that come to wait for their image, as the firmware page names them, and the
// presses checked against what the cloud and the devices saw.
namespace EndToEnd {

inline const QString Succeeded = QStringLiteral("固件升级成功！");
inline const QString WaitingLine = QStringLiteral("当前设备处于待升级状态，请点击「固件OTA升级」按钮进行升级");
inline const QString HandshakeFailed = QStringLiteral("握手失败");
inline const QString NoLoader = QStringLiteral("设备未进入升级状态");
inline const QString NoBootloader = QStringLiteral("打开串口失败");
// An earphone in the bootloader that cannot be told from another waiting beside it, and a press for it.
inline const QString Untold = QStringLiteral("未识别的设备");
inline const QString CannotTell = QStringLiteral("无法确定该设备的型号，请断开其他待升级的设备后重试");
// What the page says of an earphone in the bootloader it cannot tell, alone: while a failed upgrade is on record
// elsewhere, and with none on record.
inline const QString PlugBack = QStringLiteral("无法确定该设备的型号，请将设备插回升级时所用的USB接口后重试");
inline const QString FirmwareDamaged = QStringLiteral("设备固件已损坏，请通过官方渠道联系售后客服重新烧录固件。");

QString named(const QString &model);

// A product of the demo with the firmware it holds and the newest the cloud has for it.
struct Dongle
{
    QString model;
    QString holds;
    QString newest;
};

const Dongle &dongle(int product);

// A device that waits for its image: GRELO in the dongles' loader, TELRUNE in the serial bootloader.
struct Waiting
{
    QString model;
    QString newest;
    bool overTheAir;
};

extern const Waiting Grelo;
extern const Waiting Telrune;

// What a run says while it is under way, in either loader, and how it may end.
bool isRunWord(const QString &line);
// The model's newest image in the demo's cloud, of its own content: what a device took tells whose image it was.
QByteArray newestImage(const QString &model, bool overTheAir);
// The demo window at the program's own pace, the newest firmware of the dongles and of the devices that wait in the
// cloud.
bool openAtPace(FirmwareDemo &f);
// The program started again at its own pace, the products left out not plugged in.
bool restartAtPace(FirmwareDemo &f, const QList<DemoRig::Product> &leftOut = {});
// Whose newest image a loader or bootloader holds, by the first letter that fills it; none when it took no image.
QChar imageIn(const SimOtaLoader &loader);
QChar imageIn(const SimSerialBootloader &bootloader);
// What a loader was asked that writes: a write area or a block.
bool written(const SimOtaLoader &loader);
// The product's firmware page as it settles with nothing under way: its name, what it holds, and the newest offered.
std::function<bool(const FirmwarePageView &)> offerOf(int product);
// The product made current and its firmware page shown, settled with its offer.
bool showOffer(FirmwareDemo &f, int product);
// TELRUNE's failed upgrade left it waiting in the bootloader beside the DSP dongle: the firmware page names it.
bool showTelruneWaiting(FirmwareDemo &f);
// The product named with what its run ended with, the button back and no bar.
std::function<bool(const FirmwarePageView &)> endedWith(int product, const QString &line, int icon);
// The page names the waiting device with the waiting line: no version held, no icon, ready to be pressed for.
std::function<bool(const FirmwarePageView &)> waitingNamed(const Waiting &waiting);
// The version and the file of the model asked for, as the cloud saw it.
QStringList askedFor(const QString &model);
// The images a waiting device's loader or bootloader took: the loader's flash writes, the bootloader's data packets.
int writesInto(FirmwareDemo &f, bool overTheAir);
// Presses for the waiting device the page names: it alone is asked for, downloaded and written, and no product is
// restarted.
void verifyPressWritesWaiting(FirmwareDemo &f, const Waiting &waiting);
// Presses for the current product, declining its offer: only its version is asked for, with the newest offered.
void verifyPressOffersProduct(FirmwareDemo &f, int product);
// The index of the first sample the rule accepts; the number of samples when none does.
int firstWhere(const FirmwarePageSamples &samples, const std::function<bool(const FirmwarePageView &)> &rule);
QString describeNow(const FirmwareDemo &f);

} // namespace EndToEnd
