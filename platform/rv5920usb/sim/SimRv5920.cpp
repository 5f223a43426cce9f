/*
 * Simulates the chip behind the transport interface, with its SPI flash, banked registers, I2C
 * master and mailbox held in memory. ioControl() decodes a block with the same decoder as the USB
 * transport, logs the request and passes it to control(). From there flash commands gather in
 * m_spiPending until runSpi() executes them, and register writes go to writeRegister(), which sets
 * off I2C or mailbox actions. Time is simulated too: each request that reaches control() counts as
 * one millisecond, and elapse() can add more. Switches such as m_dead, m_probeFails and
 * m_eraseStuck make chosen steps fail.
 */
#include "SimRv5920.h"

#include "Rv5920IoRequest.h"
#include "Rv5920Protocol.h"

#include <climits>
#include <cstring>

using namespace Rv5920;

namespace {
// The busy and write-enable bits are worked out when the status is read, while the protect bits
// are part of the stored m_status.
constexpr uint8_t StatusBusy = 0x01;
constexpr uint8_t StatusWriteEnabled = 0x02;
constexpr uint8_t StatusProtectBits = 0x1C;
constexpr uint32_t SectorSize = 4096;
} // namespace

SimRv5920::SimRv5920()
    : m_flash(FlashSize, char(0xFF))
{
}

void SimRv5920::plug(const QUuid &interfaceClass, const QString &path)
{
    m_paths[interfaceClass].append(path);
}

void SimRv5920::unplugAll()
{
    m_paths.clear();
}

// The next given number of reads of this address return the byte inverted; the flash content
// itself stays intact, so a later reread gives the true value.
void SimRv5920::corruptReads(uint32_t address, int times)
{
    m_corruptAddress = address;
    m_corruptTimes = times;
}

void SimRv5920::elapse(int ms)
{
    // INT_MAX marks an erase that is stuck, so time must not wear it down.
    if (m_busyLeft != INT_MAX) {
        m_busyLeft = qMax(0, m_busyLeft - ms);
    }
}

int SimRv5920::pageSize() const
{
    // Must be a power of two, because program() uses it as a mask.
    return m_flashId[0] == 0xC2 && m_flashId[1] == 0x22 ? 32 : 256;
}

bool SimRv5920::listInterfaces(const QUuid &interfaceClass, QStringList *paths)
{
    paths->clear();
    if (m_listingFails) {
        return false;
    }
    const auto found = m_paths.find(interfaceClass);
    if (found != m_paths.end()) {
        *paths = found->second;
    }
    return true;
}

Rv5920Transport::Handle SimRv5920::openPath(const QString &path)
{
    for (const auto &entry : m_paths) {
        if (entry.second.contains(path)) {
            // Opening the same path twice gives two independent handles.
            const Handle handle = m_nextHandle++;
            m_open[handle] = path;
            return handle;
        }
    }
    return InvalidHandle;
}

void SimRv5920::closeHandle(Handle handle)
{
    m_open.erase(handle);
}

bool SimRv5920::ioControl(Handle handle, uint32_t code, const uint8_t *in, uint32_t inLength, uint8_t *out,
                          uint32_t outLength, int timeoutMs)
{
    Q_UNUSED(timeoutMs);
    // Fails before the request is logged. Support queries and undecodable blocks below leave no
    // log entry either.
    if (m_dead || m_open.count(handle) == 0) {
        return false;
    }
    const Rv5920IoRequest r = Rv5920IoRequest::decode(code, in, inLength, out, outLength);
    if (r.kind == Rv5920IoRequest::Kind::SupportQuery) {
        return !m_probeFails;
    }
    if (r.kind != Rv5920IoRequest::Kind::Control) {
        return false;
    }
    Request logged { code, r.requestType, r.request, r.value, r.index, {} };
    bool ok = false;
    // This is the standard USB request for a descriptor. It bypasses control(), so it costs no
    // simulated time, and its log entry carries no data. Short buffers get only as many bytes as
    // fit.
    if (r.requestType == 0x80 && r.request == 6) {
        static const uint8_t descriptor[18] = { 18, 1, 0, 2, 0, 0, 0, 64, 0xA0, 0x0E, 0, 0x60, 0, 1, 1, 2, 3, 1 };
        std::memcpy(out, descriptor, qMin<uint32_t>(outLength, sizeof descriptor));
        ok = !m_probeFails;
    } else if (r.isDeviceToHost()) {
        ok = control(r.request, r.value, r.index, out, r.length);
        // Taken after control() has run, so that the log holds the reply.
        logged.data = QByteArray(reinterpret_cast<const char *>(out), int(r.length));
    } else {
        // control() wants a writable buffer, but the payload is const, so it works on a copy.
        QByteArray sent(reinterpret_cast<const char *>(r.payload), int(r.length));
        logged.data = sent;
        ok = control(r.request, r.value, r.index, reinterpret_cast<uint8_t *>(sent.data()), r.length);
    }
    m_requests.append(logged);
    return ok;
}

bool SimRv5920::control(uint8_t request, uint16_t value, uint16_t index, uint8_t *data, uint32_t length)
{
    elapse(1);
    switch (request) {
    case ReqSpiWrite:
        // A long command may arrive in several pieces; only the one with index 1 completes and
        // runs it.
        m_spiPending.append(reinterpret_cast<const char *>(data), int(length));
        if (index == 1) {
            runSpi(m_spiPending, 0);
            m_spiPending.clear();
        }
        return true;
    case ReqSpiCommand:
        m_spiPending.append(reinterpret_cast<const char *>(data), int(length));
        // The value field is the number of reply bytes wanted. The reply waits in m_reply until
        // ReqSpiReply fetches it.
        runSpi(m_spiPending, value);
        m_spiPending.clear();
        m_spiLeft = m_spiLatency;
        return true;
    case ReqSpiReply:
        for (uint32_t i = 0; i < length; ++i) {
            // Fetching does not use up the reply, and bytes past its end read as zero.
            data[i] = i < uint32_t(m_reply.size()) ? uint8_t(m_reply[int(i)]) : 0;
        }
        return true;
    case ReqSpiState:
        if (length < 1) {
            return false;
        }
        // With a latency of 2, the first two polls after a command give 0 and the third gives 1.
        data[0] = m_spiLeft > 0 ? 0 : 1;
        m_spiLeft = qMax(0, m_spiLeft - 1);
        return true;
    case ReqIspEnter:
    case ReqIspLeave: {
        const bool enter = request == ReqIspEnter;
        const bool guarded = enter ? value == IspEnterValue && index == IspEnterIndex
                                   : value == IspLeaveValue && index == IspLeaveIndex;
        // Wrong guard words fail and leave the mode as it was.
        if (guarded) {
            m_isp = enter;
        }
        return guarded && length == 0;
    }
    case ReqRegWrite:
        if (length < 1) {
            return false;
        }
        writeRegister(uint8_t(index), data[0]);
        return true;
    case ReqRegRead:
        if (length < 1) {
            return false;
        }
        data[0] = readRegister(uint8_t(index));
        return true;
    default:
        return false;
    }
}

uint8_t SimRv5920::readRegister(uint8_t reg)
{
    // The bank number lives in bank 0 but is reachable from all banks; only its low four bits
    // select.
    const uint8_t bank = m_banks[0][RegBank] & 0x0F;
    if (reg == RegBank) {
        return m_banks[0][RegBank];
    }
    // Reading the control register gives the transfer state, not the command last written there.
    if (bank == BankI2c && reg == RegI2cControl) {
        return m_i2cState;
    }
    return m_banks[bank][reg];
}

void SimRv5920::writeRegister(uint8_t reg, uint8_t value)
{
    if (reg == RegBank) {
        m_banks[0][RegBank] = value;
        return;
    }
    const uint8_t bank = m_banks[0][RegBank] & 0x0F;
    // Stored before any action below, because the actions read their parameters back from the
    // registers.
    m_banks[bank][reg] = value;
    if (bank == BankI2c) {
        if (reg == RegI2cControl && value == I2cCmdStart) {
            ++m_i2cStarts;
            // A start keeps the register pointer, so a caller can write a register number, start
            // again and read from there.
            m_i2cPhase = I2cPhase::Address;
            m_i2cState = 0;
        } else if (reg == RegI2cControl && value == I2cCmdStop) {
            ++m_i2cStops;
            m_i2cPhase = I2cPhase::Idle;
            m_i2cSelected = false;
        } else if (reg == RegI2cTrigger && value == I2cTriggerReceive) {
            i2cReceive();
        } else if (reg == RegI2cTx && m_banks[bank][RegI2cTrigger] == I2cTriggerSend) {
            i2cSend(value);
        }
    } else if (bank == 0 && reg >= RegMailboxData && reg < RegMailboxData + MailboxDataSize) {
        // Remembers how many data bytes count, judged by the highest register written: 0x96 gives
        // 0x96 - 0x93 + 1 = 4.
        m_mailboxWritten = qMax(m_mailboxWritten, reg - RegMailboxData + 1);
    } else if (bank == 0 && reg == RegMailboxCommand) {
        // The command register sets the mailbox off, so the sub-command, index and data must be
        // written before it.
        mailbox(value);
    }
}

// An even sub-command writes parameters and an odd one reads them back. Completion shows as a done
// code replacing the command in its register; when m_mailboxStuck is set the command stays there
// and a caller waiting for the code runs into its timeout.
void SimRv5920::mailbox(uint8_t command)
{
    auto &regs = m_banks[0];
    const uint8_t sub = regs[RegMailboxSub];
    if (command == MailboxParamCommand) {
        if (sub % 2 == 0) {
            const QByteArray data(reinterpret_cast<const char *>(&regs[RegMailboxData]), m_mailboxWritten);
            m_mailboxWrites.append({ sub, regs[RegMailboxIndex], data });
            if (sub == 0x20) {
                m_systemParams = data.left(4);
            }
        } else {
            for (int i = 0; i < MailboxDataSize; ++i) {
                regs[RegMailboxData + i] = i < m_systemParams.size() ? uint8_t(m_systemParams[i]) : 0;
            }
        }
        if (!m_mailboxStuck) {
            regs[RegMailboxCommand] = MailboxParamDone;
        }
    } else if (command == MailboxKeyCommand) {
        m_keys.append(sub);
        if (!m_mailboxStuck) {
            regs[RegMailboxCommand] = MailboxKeyDone;
        }
    }
    // Resets the count after any command, so that stale data registers do not lengthen the next
    // write.
    m_mailboxWritten = 0;
}

// Takes one byte through the steps address, register number, data. Bit 0 of the address byte
// selects reading: 0xA1 addresses device 0xA0 for a read and skips the register step. The phase
// advances even when the address does not match, but those bytes are refused.
void SimRv5920::i2cSend(uint8_t byte)
{
    bool ack = false;
    switch (m_i2cPhase) {
    case I2cPhase::Address:
        m_i2cSelected = (byte & 0xFE) == m_i2cAddress;
        m_i2cReading = (byte & 1) != 0;
        m_i2cPhase = m_i2cReading ? I2cPhase::Data : I2cPhase::Register;
        ack = m_i2cSelected;
        break;
    case I2cPhase::Register:
        ack = m_i2cSelected;
        m_i2cPointer = byte;
        m_i2cPhase = I2cPhase::Data;
        break;
    case I2cPhase::Data:
        ack = m_i2cSelected && !m_i2cReading;
        if (ack) {
            // The pointer moves on, so consecutive bytes fill consecutive registers.
            m_i2cRegs[m_i2cPointer++] = byte;
        }
        break;
    case I2cPhase::Idle:
        break;
    }
    m_i2cState = ack ? I2cDoneBit : I2cDoneBit | I2cNackBit;
}

void SimRv5920::i2cReceive()
{
    const bool answering = m_i2cSelected && m_i2cReading;
    // With no device answering, the byte reads 0xFF, as on an idle bus, and the transfer still
    // completes.
    m_banks[BankI2c][RegI2cRx] = answering ? m_i2cRegs[m_i2cPointer++] : 0xFF;
    m_i2cState = I2cDoneBit;
}

bool SimRv5920::writable() const
{
    // Guards erase and program only. A status write needs just the write enable, otherwise set
    // protect bits could not be cleared again.
    return m_writeEnabled && (m_status & StatusProtectBits) == 0;
}

void SimRv5920::startBusy(int polls)
{
    m_busyLeft = polls;
    // Write enable lasts for one operation; the next erase or program needs a new OpWriteEnable.
    m_writeEnabled = false;
}

void SimRv5920::program(uint32_t address, const uint8_t *data, int count)
{
    const uint32_t page = uint32_t(pageSize());
    const uint32_t base = address & ~(page - 1);
    for (int i = 0; i < count; ++i) {
        // Addresses wrap inside the page: with 256-byte pages, four bytes at 0x1FE land at 0x1FE,
        // 0x1FF, 0x100 and 0x101.
        const uint32_t at = (base + (address - base + uint32_t(i)) % page) % FlashSize;
        // Programming can only clear bits, so 0x3C over 0xF0 leaves 0x30; setting them again takes
        // an erase.
        m_flash[int(at)] = char(uint8_t(m_flash[int(at)]) & data[i]);
    }
}

void SimRv5920::runSpi(const QByteArray &command, int replyLength)
{
    if (command.isEmpty()) {
        return;
    }
    const auto *bytes = reinterpret_cast<const uint8_t *>(command.constData());
    const uint8_t op = bytes[0];
    // The address follows the opcode, high byte first: 03 01 02 03 reads from 0x010203.
    const uint32_t address = command.size() >= 4 ? (uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3]) : 0;
    m_reply.clear();
    // Answered ahead of the busy check, since polling the status is how a caller learns that an
    // operation has ended.
    if (op == OpReadStatus) {
        const uint8_t busy = m_busyLeft > 0 ? StatusBusy : 0;
        m_reply.append(char(m_status | busy | (m_writeEnabled ? StatusWriteEnabled : 0)));
        return;
    }
    if (op == OpReadId) {
        m_reply = QByteArray(reinterpret_cast<const char *>(m_flashId.data()), 3);
        return;
    }
    if (m_busyLeft > 0) {
        return; // a busy flash ignores everything but the status read
    }
    switch (op) {
    case OpWriteEnable:
        m_writeEnabled = true;
        break;
    case OpWriteDisable:
        m_writeEnabled = false;
        m_aai = false;
        break;
    case OpWriteStatus:
        if (m_writeEnabled && command.size() >= 2) {
            // Drops the two low bits, which are not stored.
            m_status = bytes[1] & 0xFC;
            startBusy(m_busyTime);
        }
        break;
    case OpChipErase:
        if (writable()) {
            m_flash.fill(char(0xFF));
            startBusy(m_eraseStuck ? INT_MAX : m_busyTime);
        }
        break;
    case OpSectorErase:
        if (writable() && command.size() >= 4) {
            // Rounds down to the sector start: 0x012345 erases from 0x012000. The fill stays
            // inside the array only if FlashSize is a multiple of SectorSize.
            const uint32_t sector = (address & ~(SectorSize - 1)) % FlashSize;
            std::memset(m_flash.data() + sector, 0xFF, SectorSize);
            startBusy(m_eraseStuck ? INT_MAX : m_busyTime);
        }
        break;
    case OpRead:
        for (int i = 0; i < replyLength; ++i) {
            const uint32_t at = (address + uint32_t(i)) % FlashSize;
            uint8_t value = uint8_t(m_flash[int(at)]);
            if (m_corruptTimes > 0 && at == m_corruptAddress) {
                value = uint8_t(~value);
                --m_corruptTimes;
            }
            m_reply.append(char(value));
        }
        break;
    case OpPageProgram:
        // An opcode and three address bytes come first, so more than four bytes means there is
        // data.
        if (writable() && command.size() > 4) {
            program(address, bytes + 4, command.size() - 4);
            startBusy(m_busyTime);
        }
        break;
    case OpAaiProgram:
        // The first command carries an address and two bytes; later ones carry just two bytes for
        // the running address. Starting at 0x1000, the second pair goes to 0x1002. No busy time is
        // started, so write enable survives until OpWriteDisable ends the sequence.
        if (command.size() == 6 && writable()) {
            m_aai = true;
            m_aaiAddress = address;
            program(m_aaiAddress, bytes + 4, 2);
            m_aaiAddress += 2;
        } else if (command.size() == 3 && m_aai) {
            program(m_aaiAddress, bytes + 1, 2);
            m_aaiAddress += 2;
        }
        break;
    default:
        break;
    }
}
