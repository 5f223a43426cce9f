#pragma once

#include "IspUiSink.h"

#include <cstdint>
#include <vector>

class ChipCommands;
class FirmwareImage;

// Erase, blank check, program, verify and read-back of the chip's SPI flash, the expert Auto run
// and the one-button update. Runs in the caller's thread and pumps messages through the sink.
class FlashSequencer
{
public:
    struct AutoOptions
    {
        bool ispMode = true;
        bool erase = true;
        bool blank = true;
        bool program = true;
        bool verify = true;
        bool protect = false;
    };

    static constexpr int ChunkSize = 64;
    static constexpr uint32_t ReadBackEnd = 0x8000;
    static constexpr int UpdateTries = 3;

    FlashSequencer(ChipCommands &chip, FirmwareImage &image, IspUiSink &sink);

    // "All" (start 0, size 0x8000) or an assigned range in KB.
    void setRange(bool all, int startKb, int sizeKb);
    bool rangeAll() const { return m_rangeAll; }
    uint32_t rangeStart() const { return m_rangeStart; }

    bool failed() const { return m_fail; }
    uint8_t savedStatus() const { return m_savedStatus; }
    void requestStop() { m_stopRequested = true; }

    // Range operations, called with the device open.
    bool BlankCheck(uint32_t start, uint32_t end);
    bool ProgramFlash(uint32_t start, uint32_t end);
    bool VerifyFlash(uint32_t start, uint32_t end);
    bool ReadBackFlash(uint32_t start, uint32_t end);

    // The Erase button: opens, erases the chip or the assigned sectors, closes.
    void Erase();
    void AutoRun(const AutoOptions &options);
    // Three tries of erase, blank check, program and verify; always protects and leaves ISP.
    bool OneButtonUpdate();

    static bool writeDump(const QString &path, const std::vector<uint8_t> &buffer, uint32_t end);
    static QString hex6(uint32_t value);
    static QString hex2(uint32_t value);

private:
    void step(const QString &text);
    void readChipId();
    void clearStatus();
    void protect();
    void waitWriteEnd();
    bool waitReady();
    bool pollErase(const QString &text);
    bool compare(uint32_t start, uint32_t end, bool blank);
    uint8_t imageByte(uint32_t address) const;

    ChipCommands &m_chip;
    FirmwareImage &m_image;
    IspUiSink &m_sink;
    IspUiSink::Place m_stepPlace = IspUiSink::Place::ProcessInfo;
    bool m_rangeAll = true;
    uint32_t m_rangeStart = 0;
    uint32_t m_rangeSize = ReadBackEnd;
    uint32_t m_imageBase = 0;
    bool m_fail = false;
    bool m_stopRequested = false;
    uint8_t m_savedStatus = 0;
    std::vector<uint8_t> m_readBack;
};
