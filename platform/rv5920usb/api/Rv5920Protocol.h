/*
 * Holds the numbers that both ends of the chip's protocol must agree on. They form layers: an I/O
 * control wraps a USB control request, and that request carries either flash commands or a
 * register access. Registers in turn drive the I2C master and the mailbox. The same number can
 * recur in different layers, so a value has meaning only within its own group: 0x90 is a request
 * in ReqRegWrite, a register in RegMailboxCommand and an I2C command in I2cCmdReceiveLast.
 */
#pragma once

#include <QUuid>
#include <cstdint>

// Identifiers and request numbers shared by the tool, the host implementations and the simulated chip.
namespace Rv5920 {

inline const QUuid GLOB_UsbDeviceClass(QStringLiteral("{A5DCBF10-6530-11D2-901F-00C04FB951ED}"));
inline const QUuid GLOB_AudioDriverClass(QStringLiteral("{50894FA4-9206-4A91-8728-CF6F268F271D}"));
inline const QUuid GLOB_VendorPropertySet(QStringLiteral("{F6D7C04D-C5C3-4181-9ED7-504ABE0CDDFF}"));

constexpr uint32_t IoctlVendorRead = 0x22242E;
constexpr uint32_t IoctlVendorWrite = 0x222429;
constexpr uint32_t IoctlKsProperty = 0x2F0003;
constexpr uint32_t KsPropertyControl = 7;
constexpr uint32_t KsTypeGet = 1;
constexpr uint32_t KsTypeSet = 2;
constexpr uint32_t KsTypeSetSupport = 0x100;
// The shortest vendor block that decoding accepts.
constexpr int VendorBlockSize = 24;
// Also the offset at which the data of a property write begins.
constexpr int KsHeaderSize = 40;

// The two types differ only in bit 7, the direction: 0x43 | 0x80 = 0xC3.
constexpr uint8_t TypeOut = 0x43;
constexpr uint8_t TypeIn = 0xC3;

constexpr uint8_t ReqSpiWrite = 0x80;
constexpr uint8_t ReqSpiCommand = 0x81;
constexpr uint8_t ReqSpiReply = 0x82;
constexpr uint8_t ReqSpiState = 0x83;
constexpr uint8_t ReqIspEnter = 0x84;
constexpr uint8_t ReqIspLeave = 0x85;
constexpr uint8_t ReqRegWrite = 0x90;
constexpr uint8_t ReqRegRead = 0x91;

// Guard words the chip's firmware expects with the ISP requests.
constexpr uint16_t IspEnterValue = 0x5A39;
constexpr uint16_t IspEnterIndex = 0x2059;
constexpr uint16_t IspLeaveValue = 0xA5C6;
constexpr uint16_t IspLeaveIndex = 0x2059;

// Selects the bank that the other register numbers refer to, so it has to be written before a
// banked register is used.
constexpr uint8_t RegBank = 0x00;
constexpr uint8_t BankIsp = 0x0D;
constexpr uint8_t RegIspControl = 0x07;
constexpr uint8_t RegIspMode = 0x01;
constexpr uint8_t BankI2c = 0x0E;
constexpr uint8_t RegI2cControl = 0x10;
constexpr uint8_t RegI2cSetup = 0x11;
constexpr uint8_t RegI2cTx = 0x12;
constexpr uint8_t RegI2cRx = 0x13;
constexpr uint8_t RegI2cTrigger = 0x14;
constexpr uint8_t I2cCmdStart = 0xC0;
constexpr uint8_t I2cCmdStop = 0xA0;
constexpr uint8_t I2cCmdReceiveAck = 0x80;
constexpr uint8_t I2cCmdReceiveLast = 0x90;
constexpr uint8_t I2cTriggerSend = 1;
constexpr uint8_t I2cTriggerReceive = 3;
// A refused byte still completes, so both bits are set then: 0x01 | 0x08 = 0x09. Test the refusal
// bit as well as the done bit.
constexpr uint8_t I2cDoneBit = 0x01;
constexpr uint8_t I2cNackBit = 0x08;

constexpr uint8_t RegMailboxCommand = 0x90;
constexpr uint8_t RegMailboxSub = 0x91;
constexpr uint8_t RegMailboxIndex = 0x92;
// First of MailboxDataSize consecutive registers, 0x93 to 0x9A.
constexpr uint8_t RegMailboxData = 0x93;
constexpr int MailboxDataSize = 8;
constexpr uint8_t MailboxParamCommand = 0x10;
constexpr uint8_t MailboxKeyCommand = 0x30;
constexpr uint8_t MailboxParamDone = 0xEE;
constexpr uint8_t MailboxKeyDone = 0x31;
constexpr uint8_t RegRateCode = 0xA4;
constexpr uint8_t RegStatusA5 = 0xA5;
constexpr uint8_t RegStatus = 0xA6;
constexpr uint8_t RegVersionMajor = 0xAE;
constexpr uint8_t RegVersionMinor = 0xAF;

// Flash opcodes travel as the first byte of an SPI command, not as USB request numbers.
constexpr uint8_t OpReadId = 0x9F;
constexpr uint8_t OpReadStatus = 0x05;
constexpr uint8_t OpWriteStatus = 0x01;
constexpr uint8_t OpWriteEnable = 0x06;
constexpr uint8_t OpWriteDisable = 0x04;
constexpr uint8_t OpChipErase = 0xC7;
constexpr uint8_t OpSectorErase = 0x20;
constexpr uint8_t OpRead = 0x03;
constexpr uint8_t OpPageProgram = 0x02;
constexpr uint8_t OpAaiProgram = 0xAD;

} // namespace Rv5920
