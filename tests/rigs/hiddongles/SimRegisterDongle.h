#pragma once

#include "SimHidDongle.h"

#include <QPair>
#include <map>

// A register-protocol dongle (vendor id 0x31B2): 11-byte reports of tag 'K', register, operation 'R', 'W'
// or 'S' and two value words. It keeps every register written, answers reads with the register's words
// and acknowledges writes and stores with 3 in byte 7 (2 under Fault::FailureCode).
class SimRegisterDongle : public SimHidDongle
{
public:
    explicit SimRegisterDongle(quint16 productId = 0x0111, int interfaceNumber = 2);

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
};
