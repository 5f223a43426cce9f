#pragma once

#include <array>
#include <cstdint>
#include <functional>

class SorivexUsb;

// The chip's vendor requests as the operations the pages use: ISP mode, registers, the SPI flash,
// the register-driven I2C master, the parameter mailbox and the key, status and version reads.
// Only ParamMailbox opens and closes the device; every other caller brackets with Open/Close.
class ChipCommands
{
public:
    using Delay = std::function<void(int ms)>;

    explicit ChipCommands(SorivexUsb &usb, Delay delay = {});

    SorivexUsb &usb() { return m_usb; }
    void wait(int ms) const { m_delay(ms); }

    bool SetIspMode(bool enter);
    bool SetIspControl(bool enter);

    bool RegWrite(uint8_t reg, uint8_t value);
    bool RegRead(uint8_t reg, uint8_t &value);
    bool SelectBank(uint8_t bank);

    bool SpiWrite(uint8_t opcode, int count, const uint8_t *bytes);
    bool SpiCommand(uint8_t opcode, uint16_t replyLength);
    bool SpiReadReply(int count, uint8_t *buffer);
    bool SpiReady();

    bool FlashReadId();
    // 0xFF when the status cannot be read, so a failure reads as a write still in progress.
    uint8_t FlashReadStatus();
    bool FlashWriteStatus(uint8_t value);
    bool FlashWriteEnable();
    bool FlashWriteDisable();
    bool FlashChipErase();
    bool FlashSectorErase(uint32_t address);
    bool FlashRead(uint32_t address, int count, uint8_t *buffer);
    bool FlashPageProgram(uint32_t address, int count, const uint8_t *data);
    bool FlashAaiProgram(uint32_t address, int count, const uint8_t *data);

    const std::array<uint8_t, 3> &ChipId() const { return m_chipId; }
    int pageSize() const;
    bool aaiMode() const { return m_chipId[0] == 0xBF; }

    bool I2cInit();
    bool I2cStart();
    bool I2cStop();
    bool I2cWriteByte(uint8_t byte);
    bool I2cReadByte(bool last, uint8_t &byte);
    bool I2cRegWrite(uint8_t slave, uint8_t reg, int count, const uint8_t *data);
    bool I2cRegRead(uint8_t slave, uint8_t reg, int count, uint8_t *buffer);
    bool I2cRawWrite(uint8_t slave, int commandCount, const uint8_t *command, int dataCount, const uint8_t *data);
    bool I2cRawRead(uint8_t slave, int commandCount, const uint8_t *command, int dataCount, uint8_t *buffer);

    bool ParamMailbox(uint8_t command, uint8_t subCommand, uint8_t index, int count, uint8_t *data);
    bool KeyCommand(uint8_t keyCode);
    bool ReadStatus(std::array<uint8_t, 3> &regs);
    bool ReadVersion(uint8_t &major, uint8_t &minor);

private:
    bool address(uint8_t slave);
    void readBytes(int count, uint8_t *buffer);
    bool spiOut(uint8_t request, uint16_t value, uint16_t index, const uint8_t *bytes, int count);
    bool pollRegister(uint8_t reg, uint8_t expected, int tries);

    SorivexUsb &m_usb;
    Delay m_delay;
    std::array<uint8_t, 3> m_chipId {};
};
