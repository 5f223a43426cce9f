#include "SimulatedWindow.h"

#include "MainWindow.h"
#include "Monitor/DeviceMonitorThread.h"
#include "USBDevice/AudioHidCtrl.h"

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

InstantCard::InstantCard()
    : m_staleReplyWaitMs(AudioHidCtrl::staleReplyWaitMs())
    , m_readerWaitMs(AudioHidCtrl::readerWaitMs())
{
    AudioHidCtrl::setStaleReplyWaitMs(0);
    AudioHidCtrl::setReaderWaitMs(5);
}

InstantCard::~InstantCard()
{
    AudioHidCtrl::setStaleReplyWaitMs(m_staleReplyWaitMs);
    AudioHidCtrl::setReaderWaitMs(m_readerWaitMs);
}

} // namespace SimulatedWindow
