/*
 * Caps device pauses at 0 ms in options; the scan pace is set on an already built window.
 */
#include "SimulatedWindow.h"

#include "MainWindow.h"
#include "Monitor/DeviceMonitorThread.h"

namespace SimulatedWindow {

DevicePages::Options devicePages()
{
    DevicePages::Options options;
    options.maxDevicePauseMs = 0;
    return options;
}

void scanQuickly(MainWindow &window)
{
    window.deviceMonitor()->setUsbScanInterval(20);
}

} // namespace SimulatedWindow
