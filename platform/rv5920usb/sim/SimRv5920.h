#pragma once

#include "Rv5920Transport.h"

#include <QByteArray>
#include <QVector>
#include <array>
#include <map>
#include <vector>

// An in-memory RV5920 behind both drivers: register banks, an SPI flash with write enable, protect
// bits and busy time, an I2C slave behind the register I2C master, the parameter mailbox, and
// failures on demand. It records every control request it was sent.
class SimRv5920 : public Rv5920Transport
{
public:
    struct Request
    {
        uint32_t code;
        uint8_t requestType;
        uint8_t request;
        uint16_t value;
        uint16_t index;
        QByteArray data; // data sent, or the reply given
    };
    struct MailboxWrite
    {
        uint8_t subCommand;
        uint8_t index;
        QByteArray data;
    };

    static constexpr int FlashSize = 0x40000;

    SimRv5920();

    // Interfaces listed per class; the chip answers on any path it was plugged in under.
    void plug(const QUuid &interfaceClass, const QString &path);
    void unplugAll();
    void setListingFails(bool fails) { m_listingFails = fails; }
    void setProbeFails(bool fails) { m_probeFails = fails; }
    // Every I/O control fails (a device that stopped answering).
    void setDead(bool dead) { m_dead = dead; }

    void setFlashId(uint8_t maker, uint8_t type, uint8_t capacity) { m_flashId = { maker, type, capacity }; }
    // Milliseconds the flash stays busy after an erase, a program or a status write; every request
    // takes one, and the test's clock passes the rest with elapse(). SPI state polls that read not
    // finished after a command with a reply.
    void setBusyTime(int ms) { m_busyTime = ms; }
    void elapse(int ms);
    void setSpiLatencyPolls(int polls) { m_spiLatency = polls; }
    void setEraseStuck(bool stuck) { m_eraseStuck = stuck; }
    // The next `times` reads that cover `address` return that byte inverted.
    void corruptReads(uint32_t address, int times);
    QByteArray &flash() { return m_flash; }
    uint8_t flashStatus() const { return m_status; }
    int pageSize() const;

    void setRegister(uint8_t bank, uint8_t reg, uint8_t value) { m_banks[bank & 0x0F][reg] = value; }
    uint8_t reg(uint8_t bank, uint8_t reg) const { return m_banks[bank & 0x0F][reg]; }
    bool inIsp() const { return m_isp; }

    void setI2cSlave(uint8_t writeAddress) { m_i2cAddress = writeAddress; }
    std::array<uint8_t, 256> &i2cRegisters() { return m_i2cRegs; }
    int i2cStarts() const { return m_i2cStarts; }
    int i2cStops() const { return m_i2cStops; }

    void setMailboxStuck(bool stuck) { m_mailboxStuck = stuck; }
    void setSystemParams(const QByteArray &params) { m_systemParams = params; }
    const QVector<MailboxWrite> &mailboxWrites() const { return m_mailboxWrites; }
    const QVector<uint8_t> &keys() const { return m_keys; }

    const QVector<Request> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    int openHandles() const { return int(m_open.size()); }

    bool listInterfaces(const QUuid &interfaceClass, QStringList *paths) override;
    Handle openPath(const QString &path) override;
    bool ioControl(Handle handle, uint32_t code, const uint8_t *in, uint32_t inLength, uint8_t *out, uint32_t outLength,
                   int timeoutMs) override;
    void closeHandle(Handle handle) override;

private:
    bool control(uint8_t request, uint16_t value, uint16_t index, uint8_t *data, uint32_t length);
    void writeRegister(uint8_t reg, uint8_t value);
    uint8_t readRegister(uint8_t reg);
    void runSpi(const QByteArray &command, int replyLength);
    void program(uint32_t address, const uint8_t *data, int count);
    bool writable() const;
    void startBusy(int polls);
    void i2cSend(uint8_t byte);
    void i2cReceive();
    void mailbox(uint8_t command);

    std::map<QUuid, QStringList> m_paths;
    std::map<Handle, QString> m_open;
    Handle m_nextHandle = 1;
    bool m_listingFails = false;
    bool m_probeFails = false;
    bool m_dead = false;

    std::array<std::array<uint8_t, 256>, 16> m_banks {};
    bool m_isp = false;

    QByteArray m_flash;
    std::array<uint8_t, 3> m_flashId { 0xEF, 0x40, 0x13 };
    uint8_t m_status = 0;
    bool m_writeEnabled = false;
    bool m_aai = false;
    uint32_t m_aaiAddress = 0;
    int m_busyTime = 0;
    int m_busyLeft = 0;
    int m_spiLatency = 0;
    int m_spiLeft = 0;
    bool m_eraseStuck = false;
    QByteArray m_spiPending;
    QByteArray m_reply;
    uint32_t m_corruptAddress = 0;
    int m_corruptTimes = 0;

    uint8_t m_i2cAddress = 0x20;
    std::array<uint8_t, 256> m_i2cRegs {};
    enum class I2cPhase { Idle, Address, Register, Data };
    I2cPhase m_i2cPhase = I2cPhase::Idle;
    bool m_i2cSelected = false;
    bool m_i2cReading = false;
    uint8_t m_i2cPointer = 0;
    uint8_t m_i2cState = 0;
    uint8_t m_i2cPendingCommand = 0;
    int m_i2cStarts = 0;
    int m_i2cStops = 0;

    bool m_mailboxStuck = false;
    int m_mailboxWritten = 0;
    QByteArray m_systemParams = QByteArray::fromHex("a1000000");
    QVector<MailboxWrite> m_mailboxWrites;
    QVector<uint8_t> m_keys;

    QVector<Request> m_requests;
};
