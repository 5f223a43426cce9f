#pragma once

#include "SimHidDongle.h"

#include <QPair>

#include <functional>
#include <map>

// A register-protocol dongle (vendor id 0x31B2): 11-byte reports of tag 'K', register, operation 'R', 'W'
// or 'S' and two value words. It keeps every register written, answers reads with the register's words
// and acknowledges writes and stores with 3 in byte 7 (2 under Fault::FailureCode).
// The application's switch into the serial bootloader ("KENTERBOOT") is counted, answered or not, and then
// calls the switch hook (on the writer's thread, before the write returns), where a test makes the bootloader
// appear; the dongle itself stays plugged in until the test pulls it.
class SimRegisterDongle : public SimHidDongle
{
public:
    // The product string names some models (TALVEK ZY on 0x1124).
    explicit SimRegisterDongle(quint16 productId = 0x0111, int interfaceNumber = 2,
                               const QString &productString = QStringLiteral("USB DAC"));

    // Whether the switch is acknowledged ('K' and 63 zero bytes); not by default, as a device restarting at once.
    void setAnswersSwitch(bool answers);
    void setSwitchHook(std::function<void()> hook);
    int switchCount() const;

    using Words = QPair<quint16, quint16>;
    void setRegister(quint8 reg, quint16 first, quint16 second = 0);
    Words registerWords(quint8 reg) const;
    // Five characters over registers 0x04 (four) and 0x05 (one).
    void setFirmwareVersion(const QByteArray &version);
    int flashStores() const;

protected:
    void handleCommand(const QByteArray &report) override;
    bool setsValue(const QByteArray &report) const override;
    void markFailure(QByteArray &reply) override;
    void dropEcho(QByteArray &reply) const override;

private:
    mutable std::mutex m_mutex;
    std::map<quint8, Words> m_registers;
    int m_flashStores = 0;
    bool m_answersSwitch = false;
    std::function<void()> m_switchHook;
    int m_switches = 0;
};
