/*
 * Answers one exact report, with nothing before or after its ten bytes, by queueing a 64-byte
 * acknowledgement before it runs the callback.
 */
#include "SimBootloaderSwitch.h"

SimBootloaderSwitch::SimBootloaderSwitch(quint16 productId, int interfaceNumber, std::function<void()> onSwitch)
    : SimHidDevice(Identity(0x31B2, productId, interfaceNumber))
    , m_onSwitch(std::move(onSwitch))
{
}

void SimBootloaderSwitch::handleOutputReport(const QByteArray &report)
{
    if (report != QByteArrayLiteral("KENTERBOOT"))
        return;
    queueInput(report.left(1) + QByteArray(63, '\0'));
    if (m_onSwitch)
        m_onSwitch();
}
