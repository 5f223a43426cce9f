#pragma once

#include <QString>
#include <QStringList>

class DemoRig;
class FirmwareUpgradeFlow;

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

} // namespace EndToEnd
