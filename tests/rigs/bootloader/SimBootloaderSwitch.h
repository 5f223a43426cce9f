#pragma once

#include "SimHidDevice.h"

#include <functional>

// The HID interface of a register-protocol earphone running its application: the bootloader switch
// command is acknowledged and then calls onSwitch (on the writer's thread), where a test makes the
// bootloader appear; other reports get no answer.
class SimBootloaderSwitch : public SimHidDevice
{
public:
    SimBootloaderSwitch(quint16 productId, int interfaceNumber, std::function<void()> onSwitch);

protected:
    void handleOutputReport(const QByteArray &report) override;

private:
    std::function<void()> m_onSwitch;
};
