/*
 * Turns chip operations into vendor requests sent through SorivexUsb::Transfer. Register access
 * carries the I2C master, the mailbox and the key, status and version calls. Flash commands go out
 * through spiOut; those with a reply then poll SpiReady and fetch it with SpiReadReply. The id
 * kept by FlashReadId decides page size and programming mode, so read it before programming. The
 * selected register bank is shared state: I2cInit leaves BankI2c selected, while mailbox, key,
 * status and version calls select bank 0, so I2cInit has to run again before I2C is used after
 * them.
 */
#include "ChipCommands.h"

#include "Rv5920Protocol.h"
#include "SorivexUsb.h"

#include <QThread>
#include <cstring>

using namespace Rv5920;

namespace {
// These are poll counts, not times. The id, status and I2C loops poll without a pause, flash reads
// pause 1 ms between polls, and the mailbox and key loops pause PollPauseMs.
constexpr int IdPolls = 100;
constexpr int StatusPolls = 10;
constexpr int ReadPolls = 100;
constexpr int I2cPolls = 20;
constexpr int AddressTries = 10;
constexpr int MailboxPolls = 20;
constexpr int KeyPolls = 10;
constexpr int PollPauseMs = 10;
constexpr int MaxSpiBytes = 256;

// Flash addresses go out as 24 bits, high byte first: 0x012345 becomes 01 23 45. Bits above the
// 24th are dropped.
void putAddress(uint8_t *to, uint32_t address)
{
    to[0] = uint8_t(address >> 16);
    to[1] = uint8_t(address >> 8);
    to[2] = uint8_t(address);
}
} // namespace

ChipCommands::ChipCommands(SorivexUsb &usb, Delay delay)
    : m_usb(usb)
    , m_delay(delay ? std::move(delay) : Delay([](int ms) { QThread::msleep(ulong(ms)); }))
{
}

// The result tells only whether the mode request went through; the register writes that follow are
// sent either way.
bool ChipCommands::SetIspMode(bool enter)
{
    const bool ok = enter ? m_usb.Transfer(TypeOut, ReqIspEnter, IspEnterValue, IspEnterIndex, nullptr, 0)
                          : m_usb.Transfer(TypeOut, ReqIspLeave, IspLeaveValue, IspLeaveIndex, nullptr, 0);
    SetIspControl(enter);
    return ok;
}

bool ChipCommands::SetIspControl(bool enter)
{
    bool ok = SelectBank(BankIsp);
    if (enter) {
        // The write stands before "&& ok" so that it is still sent after an earlier one failed;
        // swapping the operands would skip it.
        ok = RegWrite(RegIspControl, 0x10) && ok;
        ok = RegWrite(RegIspMode, 3) && ok;
    } else {
        ok = RegWrite(RegIspControl, 0x00) && ok;
    }
    return ok;
}

bool ChipCommands::RegWrite(uint8_t reg, uint8_t value)
{
    return m_usb.Transfer(TypeOut, ReqRegWrite, 0, reg, &value, 1);
}

// On failure `value` keeps what the caller put there, which the polling loops rely on when they
// test it afterwards.
bool ChipCommands::RegRead(uint8_t reg, uint8_t &value)
{
    uint8_t read = 0;
    if (!m_usb.Transfer(TypeIn, ReqRegRead, 0, reg, &read, 1)) {
        return false;
    }
    value = read;
    return true;
}

bool ChipCommands::SelectBank(uint8_t bank)
{
    return RegWrite(RegBank, bank);
}

// Expects a non-null `bytes` and a count from 0 to 260, the size of the local buffer.
bool ChipCommands::spiOut(uint8_t request, uint16_t value, uint16_t index, const uint8_t *bytes, int count)
{
    uint8_t buffer[4 + MaxSpiBytes];
    std::memcpy(buffer, bytes, size_t(count));
    return m_usb.Transfer(TypeOut, request, value, index, buffer, uint32_t(count));
}

// Sends the opcode with up to three more bytes in one transfer; a larger count is cut to 3. A
// sector erase at 0x012000 thus sends four bytes: the opcode, 01, 20 and 00.
bool ChipCommands::SpiWrite(uint8_t opcode, int count, const uint8_t *bytes)
{
    uint8_t command[4] = { opcode };
    const int n = qBound(0, count, 3);
    // Opcode-only commands pass no bytes at all; memcpy must not see their null pointer.
    if (n > 0) {
        std::memcpy(command + 1, bytes, size_t(n));
    }
    return spiOut(ReqSpiWrite, 0, 1, command, 1 + n);
}

// Starts a command that has a reply: the expected length travels in the request's value field, and
// the caller must wait for SpiReady before SpiReadReply.
bool ChipCommands::SpiCommand(uint8_t opcode, uint16_t replyLength)
{
    return spiOut(ReqSpiCommand, replyLength, 1, &opcode, 1);
}

bool ChipCommands::SpiReadReply(int count, uint8_t *buffer)
{
    return m_usb.Transfer(TypeIn, ReqSpiReply, 0, 0, buffer, uint32_t(count));
}

bool ChipCommands::SpiReady()
{
    uint8_t state = 0;
    // A failed transfer counts as not ready, so the callers simply poll on until their tries run
    // out.
    return m_usb.Transfer(TypeIn, ReqSpiState, 0, 0, &state, 1) && state != 0;
}

bool ChipCommands::FlashReadId()
{
    if (!SpiCommand(OpReadId, 3)) {
        return false;
    }
    for (int i = 0; i < IdPolls; ++i) {
        if (SpiReady()) {
            // Reading into a local array keeps m_chipId whole: it changes only once all three
            // bytes have arrived.
            std::array<uint8_t, 3> id {};
            if (!SpiReadReply(3, id.data())) {
                return false;
            }
            m_chipId = id;
            return true;
        }
    }
    return false;
}

uint8_t ChipCommands::FlashReadStatus()
{
    if (!SpiCommand(OpReadStatus, 1)) {
        return 0xFF;
    }
    for (int i = 0; i < StatusPolls; ++i) {
        if (SpiReady()) {
            uint8_t status = 0xFF;
            return SpiReadReply(1, &status) ? status : 0xFF;
        }
    }
    return 0xFF;
}

bool ChipCommands::FlashWriteStatus(uint8_t value)
{
    return SpiWrite(OpWriteStatus, 1, &value);
}

bool ChipCommands::FlashWriteEnable()
{
    return SpiWrite(OpWriteEnable, 0, nullptr);
}

bool ChipCommands::FlashWriteDisable()
{
    return SpiWrite(OpWriteDisable, 0, nullptr);
}

bool ChipCommands::FlashChipErase()
{
    return SpiWrite(OpChipErase, 0, nullptr);
}

bool ChipCommands::FlashSectorErase(uint32_t address)
{
    uint8_t bytes[3];
    putAddress(bytes, address);
    return SpiWrite(OpSectorErase, 3, bytes);
}

bool ChipCommands::FlashRead(uint32_t address, int count, uint8_t *buffer)
{
    // One read returns at most 255 bytes; a larger request is shortened without notice, so callers
    // must not count on more.
    count = qBound(0, count, 255);
    uint8_t command[4] = { OpRead };
    putAddress(command + 1, address);
    if (!spiOut(ReqSpiCommand, uint16_t(count), 1, command, 4)) {
        return false;
    }
    for (int i = 0; i < ReadPolls; ++i) {
        if (SpiReady()) {
            return SpiReadReply(count, buffer);
        }
        m_delay(1);
    }
    return false;
}

bool ChipCommands::FlashPageProgram(uint32_t address, int count, const uint8_t *data)
{
    uint8_t header[4] = { OpPageProgram };
    putAddress(header + 1, address);
    // Opcode and address go ahead with index 0 and the data follows with index 1, the index that
    // the single-transfer commands use. Both transfers together make up one page program command.
    spiOut(ReqSpiWrite, 0, 0, header, 4);
    return spiOut(ReqSpiWrite, 0, 1, data, qBound(0, count, MaxSpiBytes));
}

// Programs in pairs of bytes. Only the first transfer carries the address; later ones repeat the
// opcode with the next pair, as the flash advances the address itself. With count 6 the pairs are
// bytes 0-1, 2-3 and 4-5. The caller sends write enable before and write disable after, which ends
// this mode.
bool ChipCommands::FlashAaiProgram(uint32_t address, int count, const uint8_t *data)
{
    if (count < 2) {
        return false;
    }
    uint8_t first[6] = { OpAaiProgram, 0, 0, 0, data[0], data[1] };
    putAddress(first + 1, address);
    bool ok = spiOut(ReqSpiWrite, 0, 1, first, 6);
    for (int i = 2; i + 1 < count; i += 2) {
        const uint8_t word[3] = { OpAaiProgram, data[i], data[i + 1] };
        ok = spiOut(ReqSpiWrite, 0, 1, word, 3);
    }
    return ok;
}

int ChipCommands::pageSize() const
{
    // Before an id has been read m_chipId is all zero, which gives 256.
    return m_chipId[0] == 0xC2 && m_chipId[1] == 0x22 ? 32 : 256;
}

bool ChipCommands::I2cInit()
{
    return SelectBank(BankI2c) && RegWrite(RegI2cSetup, 0x04);
}

bool ChipCommands::I2cStart()
{
    return RegWrite(RegI2cControl, I2cCmdStart);
}

bool ChipCommands::I2cStop()
{
    return RegWrite(RegI2cControl, I2cCmdStop);
}

// True only if the done bit was seen and the slave acknowledged. When the polls run out, `state`
// holds the last value read, without the done bit, and the result is false.
bool ChipCommands::I2cWriteByte(uint8_t byte)
{
    RegWrite(RegI2cTrigger, I2cTriggerSend);
    RegWrite(RegI2cTx, byte);
    uint8_t state = 0;
    for (int i = 0; i < I2cPolls; ++i) {
        if (RegRead(RegI2cControl, state) && (state & I2cDoneBit)) {
            break;
        }
    }
    return (state & I2cNackBit) == 0 && (state & I2cDoneBit);
}

bool ChipCommands::I2cReadByte(bool last, uint8_t &byte)
{
    RegWrite(RegI2cControl, last ? I2cCmdReceiveLast : I2cCmdReceiveAck);
    RegWrite(RegI2cTrigger, I2cTriggerReceive);
    uint8_t state = 0;
    for (int i = 0; i < I2cPolls; ++i) {
        if (RegRead(RegI2cControl, state) && (state & I2cDoneBit)) {
            break;
        }
    }
    RegRead(RegI2cRx, byte);
    return true;
}

// Sends START and the address byte until the slave acknowledges, at most AddressTries times. On
// success the bus stays claimed for the caller's bytes; after the last miss STOP frees it, so
// callers can return at once.
bool ChipCommands::address(uint8_t slave)
{
    for (int i = 0; i < AddressTries; ++i) {
        I2cStart();
        if (I2cWriteByte(slave)) {
            return true;
        }
    }
    I2cStop();
    return false;
}

void ChipCommands::readBytes(int count, uint8_t *buffer)
{
    for (int i = 0; i < count; ++i) {
        // The last byte gets a different receive command, since an I2C master must not acknowledge
        // it: that tells the slave to let go of the line before STOP. With count 3 the flags are
        // false, false, true.
        I2cReadByte(i == count - 1, buffer[i]);
    }
}

bool ChipCommands::I2cRegWrite(uint8_t slave, uint8_t reg, int count, const uint8_t *data)
{
    return I2cRawWrite(slave, 1, &reg, count, data);
}

bool ChipCommands::I2cRegRead(uint8_t slave, uint8_t reg, int count, uint8_t *buffer)
{
    return I2cRawRead(slave, 1, &reg, count, buffer);
}

bool ChipCommands::I2cRawWrite(uint8_t slave, int commandCount, const uint8_t *command, int dataCount,
                               const uint8_t *data)
{
    if (!address(slave)) {
        return false;
    }
    // Data bytes that are not acknowledged do not stop a write.
    for (int i = 0; i < commandCount; ++i) {
        I2cWriteByte(command[i]);
    }
    for (int i = 0; i < dataCount; ++i) {
        I2cWriteByte(data[i]);
    }
    I2cStop();
    return true;
}

bool ChipCommands::I2cRawRead(uint8_t slave, int commandCount, const uint8_t *command, int dataCount, uint8_t *buffer)
{
    if (!address(slave)) {
        return false;
    }
    for (int i = 0; i < commandCount; ++i) {
        I2cWriteByte(command[i]);
    }
    // A second START without a STOP between switches to reading while the slave keeps the register
    // position just written. `slave` is the 8-bit write address with bit 0 clear: 0x98 is written
    // to and 0x99 read from.
    if (!address(slave | 1)) {
        return false;
    }
    readBytes(dataCount, buffer);
    I2cStop();
    return true;
}

// Pauses before each reading, so even an immediate answer takes PollPauseMs; 20 tries wait at
// least 200 ms.
bool ChipCommands::pollRegister(uint8_t reg, uint8_t expected, int tries)
{
    for (int i = 0; i < tries; ++i) {
        m_delay(PollPauseMs);
        uint8_t value = 0;
        if (RegRead(reg, value) && value == expected) {
            return true;
        }
    }
    return false;
}

bool ChipCommands::ParamMailbox(uint8_t command, uint8_t subCommand, uint8_t index, int count, uint8_t *data)
{
    count = qBound(0, count, MailboxDataSize);
    m_usb.Open();
    SelectBank(0);
    // Even subcommands send `data` to the chip, odd ones fill it: 2 writes, 3 reads.
    const bool write = subCommand % 2 == 0;
    if (write) {
        for (int i = 0; i < count; ++i) {
            RegWrite(uint8_t(RegMailboxData + i), data[i]);
        }
    }
    RegWrite(RegMailboxSub, subCommand);
    RegWrite(RegMailboxIndex, index);
    // The command goes last, when data, subcommand and index are in place, because the same
    // register is then polled for the done value.
    RegWrite(RegMailboxCommand, command);
    // A mailbox that never reports done is not reported either.
    pollRegister(RegMailboxCommand, MailboxParamDone, MailboxPolls);
    if (write) {
        RegWrite(RegMailboxCommand, 0x00);
    } else {
        for (int i = 0; i < count; ++i) {
            RegRead(uint8_t(RegMailboxData + i), data[i]);
        }
    }
    m_usb.Close();
    return true;
}

// The key code takes the mailbox's subcommand register, so a key command and a parameter transfer
// must not overlap. The device must already be open.
bool ChipCommands::KeyCommand(uint8_t keyCode)
{
    SelectBank(0);
    RegWrite(RegMailboxSub, keyCode);
    RegWrite(RegMailboxCommand, MailboxKeyCommand);
    return pollRegister(RegMailboxCommand, MailboxKeyDone, KeyPolls);
}

// Tries all three registers even after a failure; an entry that could not be read keeps the
// caller's value.
bool ChipCommands::ReadStatus(std::array<uint8_t, 3> &regs)
{
    bool ok = SelectBank(0);
    ok = RegRead(RegRateCode, regs[0]) && ok;
    ok = RegRead(RegStatusA5, regs[1]) && ok;
    ok = RegRead(RegStatus, regs[2]) && ok;
    return ok;
}

bool ChipCommands::ReadVersion(uint8_t &major, uint8_t &minor)
{
    bool ok = SelectBank(0);
    ok = RegRead(RegVersionMajor, major) && ok;
    ok = RegRead(RegVersionMinor, minor) && ok;
    return ok;
}
