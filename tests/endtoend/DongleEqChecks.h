#pragma once

#include <QByteArray>

class DevicePages;
class EqModel;
class SimHidDevice;

// What a simulated dongle holds of its EQ, for tests that compare it with what the window shows.
namespace EndToEnd {

// The bands a dongle holds, as its own words: registers 0x26..0x2F, or the DSP dongle's band records.
QByteArray deviceWords(SimHidDevice &device, int family);
// The stores to flash the dongle was sent.
int flashStores(SimHidDevice &device, int family);
// The current dongle's or linked TAVI's EQ as a fresh read gives it.
EqModel deviceEq(DevicePages &pages);

} // namespace EndToEnd
