#pragma once

#include "FirmwarePageChecks.h"
#include "FirmwareUpgradePage.h"

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class SimSerialBootloader;

// Earphones waiting in the serial bootloader, which does not say which it is: the demo's GERVA left there by its failed
// run, ports moved between sockets, and presses checked against what each port took.
namespace EndToEnd {

// GERVA as the page names it while it waits in its bootloader.
const Waiting &gerva();
// The page names an earphone in the bootloader that it cannot tell: no model, no versions, what to do instead of a
// press; the failure icon once a press was refused.
std::function<bool(const FirmwarePageView &)> untold(const QString &line, int icon = FirmwareUpgradePage::NoIcon);
// The window looks for bootloaders often; what it saw before is new to it again.
void lookOften(FirmwareDemo &f);
// GERVA's own run fails at its bootloader's handshake and leaves it there, in its own socket.
bool failGervasRun(FirmwareDemo &f);
// The earphone is unplugged from its socket and plugged into the other one between two looks of the window.
void replug(SimSerialBootloader &port, const QString &socket);
// A press for the earphone named that cannot be told: the press says what to do, nothing is asked of the cloud and no
// bootloader is asked anything.
void verifyPressRefused(FirmwareDemo &f, const QString &line, const QList<SimSerialBootloader *> &ports);
// A press for the earphone named writes the model's image into its port and asks nothing of the others; written, the
// earphone leaves its bootloader.
void verifyPressWrites(FirmwareDemo &f, SimSerialBootloader &port, const Waiting &waiting,
                       const QList<SimSerialBootloader *> &others);
// What each earphone's bootloader took: nothing, or the image of the model it belongs to.
void verifyOwnImagesOnly(const QList<QPair<const SimSerialBootloader *, QChar>> &owners);
// A pending upgrade record of GERVA the previous version wrote: no place, under the given product's key.
void recordThePreviousWay(const QString &key);

} // namespace EndToEnd
