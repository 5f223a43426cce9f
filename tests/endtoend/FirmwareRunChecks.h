#pragma once

#include "FirmwareTimings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class DemoRig;
class FirmwareUpgradeFlow;
class SimOtaLoader;

// What a firmware offer or run did to the demo's products and to the firmware folder.
namespace EndToEnd {

// What a firmware offer may set off, as the products and the firmware folder tell it: the chip tool started (it
// leaves its mark), the DSP dongle sent to its loader, the register dongle sent to its serial bootloader.
QStringList firmwareRunsStarted(const DemoRig &rig, const QString &toolMark);
// A chip tool in its place that leaves a mark when it is started.
bool placeMarkingTool(const QString &toolPath, const QString &mark);
// What the firmware folder holds besides the chip tool and its mark: a finished image, or a staging file left
// behind.
QStringList firmwareFiles(const FirmwareUpgradeFlow &flow);

// The firmware area without pauses, but for the dongle's restart into its loader (a test plugs the loader in
// meanwhile), and with the cloud's answers as long as a loaded machine takes.
FirmwareTimings quickFirmwareTimings();
// The earphones' bootloader answers at once, and an earphone becomes it as it takes the switch (a test's switch
// hook puts the bootloader's port in place before the switch's write returns).
void quickBootloaderRuns();
// The model's newest firmware, its file firmware/<model>.bin in the demo's cloud; returns the file's path there.
QString publishNewest(DemoRig &rig, const QString &model, const QByteArray &image,
                      const QString &version = QStringLiteral("999"));
// The dongles' loader, its flash record holding the vendor id 0x3302 and the product id of the dongle that waits.
std::shared_ptr<SimOtaLoader> plugLoaderOf(quint16 productId);

} // namespace EndToEnd
