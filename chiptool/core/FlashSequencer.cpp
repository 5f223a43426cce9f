/*
 * Erases, blank-checks, programs, verifies and reads back the SPI flash through ChipCommands,
 * reporting to an IspUiSink on the way. AutoRun performs the steps chosen in its options from the
 * start set by setRange; OneButtonUpdate performs the full sequence from address 0 and repeats it
 * after a failure. Both read the chip id first, because page size and programming mode follow from
 * it. m_fail carries the outcome from step to step and holds back later checks and programming,
 * and m_imageBase ties flash addresses to image bytes.
 */
#include "FlashSequencer.h"

#include "ChipCommands.h"
#include "FirmwareImage.h"
#include "SorivexUsb.h"
#include "TColor.h"

#include <QDebug>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// With PollPauseMs between polls, the write and erase limits come to at least 10 s each, and
// ReadyPolls at 1 ms to about 0.1 s, USB time not counted.
constexpr int WriteEndPolls = 1000;
constexpr int ErasePolls = 1000;
constexpr int ReadyPolls = 101;
constexpr int SpiDonePolls = 10;
constexpr int PollPauseMs = 10;
constexpr int RetryPauseMs = 1000;
constexpr uint32_t SectorSize = 4096;
constexpr uint8_t StatusBusy = 0x01;
constexpr int ProgressPointSize = 12;
constexpr int ResultPointSize = 16;
} // namespace

FlashSequencer::FlashSequencer(ChipCommands &chip, FirmwareImage &image, IspUiSink &sink)
    : m_chip(chip)
    , m_image(image)
    , m_sink(sink)
    , m_readBack(FirmwareImage::Size, 0)
{
}

QString FlashSequencer::hex6(uint32_t value)
{
    // Six is the least width, padded with zeros: 4096 gives "001000".
    return QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
}

QString FlashSequencer::hex2(uint32_t value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Takes kilobytes and treats negative values as 0. Start 64 and size 32 give addresses 0x10000 up
// to 0x18000, with image byte 0 at 0x10000.
void FlashSequencer::setRange(bool all, int startKb, int sizeKb)
{
    m_rangeAll = all;
    m_rangeStart = all ? 0 : uint32_t(qMax(0, startKb)) * 1024;
    m_rangeSize = all ? ReadBackEnd : uint32_t(qMax(0, sizeKb)) * 1024;
    // The image lands at the range start, also for the single steps.
    m_imageBase = m_rangeStart;
}

void FlashSequencer::step(const QString &text)
{
    m_sink.showText(m_stepPlace, text);
}

uint8_t FlashSequencer::imageByte(uint32_t address) const
{
    // An address below the base wraps round to a huge unsigned offset, so the one comparison
    // catches both sides. With base 8192, address 0 gives 4294959104, which is beyond the image
    // and reads as 0xFF, like erased flash.
    const uint32_t offset = address - m_imageBase;
    return offset < uint32_t(FirmwareImage::Size) ? m_image.data()[offset] : uint8_t(0xFF);
}

void FlashSequencer::readChipId()
{
    // A failed reading keeps the previous id, and with it the page size and mode.
    m_chip.FlashReadId();
}

// A status that cannot be read comes back as 0xFF, which has the busy bit set, so it is polled
// again like a running write. The wait ends quietly when the polls run out.
void FlashSequencer::waitWriteEnd()
{
    for (int i = 0; i < WriteEndPolls; ++i) {
        if ((m_chip.FlashReadStatus() & StatusBusy) == 0) {
            return;
        }
        m_chip.wait(PollPauseMs);
    }
}

void FlashSequencer::clearStatus()
{
    step(QStringLiteral("Clear Status register"));
    m_savedStatus = m_chip.FlashReadStatus();
    // The flash accepts a status write only right after write enable, and clearing the register
    // lifts the block protection that would make it ignore an erase or program command.
    m_chip.FlashWriteEnable();
    m_chip.FlashWriteStatus(0);
    waitWriteEnd();
}

void FlashSequencer::protect()
{
    m_chip.FlashWriteEnable();
    // Chips in AAI mode get 0x7F, which leaves the top bit clear; the others get all bits set.
    m_chip.FlashWriteStatus(m_chip.aaiMode() ? 0x7F : 0xFF);
    waitWriteEnd();
}

bool FlashSequencer::pollErase(const QString &text)
{
    for (int poll = 0; poll < ErasePolls; ++poll) {
        const uint8_t status = m_chip.FlashReadStatus();
        // The dots show that the erase is alive: one more every 20 polls, back to none after ten
        // steps. Poll 45 shows two dots, poll 200 none.
        step(text + QString((poll / 20) % 10, QLatin1Char('.')));
        m_sink.showText(IspUiSink::Place::StatusRegister, QStringLiteral("Status Register: 0x") + hex2(status));
        // Lets the window repaint and take clicks during a long erase, so other code can run here,
        // such as a stop request.
        m_sink.processEvents();
        if ((status & StatusBusy) == 0) {
            return true;
        }
        m_chip.wait(PollPauseMs);
    }
    step(QStringLiteral("Erase Flash Fail"));
    // Callers that ignore the result still learn of the timeout through m_fail.
    m_fail = true;
    return false;
}

// Opens the device itself and closes it at the end, so a caller with further steps has to open it
// again.
void FlashSequencer::Erase()
{
    SorivexUsb &usb = m_chip.usb();
    usb.Open();
    if (m_rangeAll) {
        const QString text = QStringLiteral("Flash Erase All ");
        step(text);
        m_chip.FlashWriteEnable();
        m_chip.FlashChipErase();
        m_chip.wait(PollPauseMs);
        pollErase(text);
    } else {
        step(QStringLiteral("Flash Sector Erase"));
        // Sectors are erased whole, so the last one may reach past the range: start 8192 and size
        // 6144 erase the sectors at 0x2000 and 0x3000, up to 0x4000. The loop stops at the first
        // sector that times out.
        for (uint32_t address = m_rangeStart; address < m_rangeStart + m_rangeSize; address += SectorSize) {
            m_chip.FlashWriteEnable();
            m_chip.FlashSectorErase(address);
            m_chip.wait(PollPauseMs);
            if (!pollErase(QStringLiteral("Flash Sector Erase: 0x ") + hex6(address))) {
                break;
            }
        }
    }
    usb.Close();
}

// Shared by the blank check, which expects 0xFF, and the verification, which expects the image
// byte for the address. An empty range passes at once.
bool FlashSequencer::compare(uint32_t start, uint32_t end, bool blank)
{
    const QString progress = blank ? QStringLiteral("Blanking Addr: 0x") : QStringLiteral("Verifying Addr: 0x");
    const QString failure = blank ? QStringLiteral("Blanking Fail at 0x") : QStringLiteral("Verifying Fail at 0x");
    uint8_t chunk[ChunkSize];
    int failures = 0;
    uint32_t address = start;
    while (address < end) {
        uint32_t failedAt = address;
        std::memset(chunk, blank ? 0xFF : 0x00, sizeof chunk);
        if (!m_chip.FlashRead(address, ChunkSize, chunk)) {
            ++failures;
        } else {
            // A whole chunk is read even at the end, but only bytes below `end` are compared; what
            // lies behind the image does not matter.
            const int count = int(qMin<uint32_t>(ChunkSize, end - address));
            int bad = -1;
            for (int i = 0; i < count && bad < 0; ++i) {
                if (chunk[i] != (blank ? 0xFF : imageByte(address + uint32_t(i)))) {
                    bad = i;
                }
            }
            if (bad >= 0) {
                ++failures;
                failedAt = address + uint32_t(bad);
            } else {
                failures = 0;
            }
            m_sink.showText(IspUiSink::Place::ProcessAddress, progress + hex6(address));
            m_sink.processEvents();
        }
        // The address moves on only after a good chunk, so the three failures are three tries in a
        // row at the same place. Two misses and then a match reset the count and let the check go
        // on.
        if (failures == 3) {
            step(failure + hex6(failedAt));
            return false;
        }
        if (failures == 0) {
            address += ChunkSize;
        }
    }
    return true;
}

bool FlashSequencer::BlankCheck(uint32_t start, uint32_t end)
{
    return compare(start, end, true);
}

bool FlashSequencer::VerifyFlash(uint32_t start, uint32_t end)
{
    return compare(start, end, false);
}

bool FlashSequencer::waitReady()
{
    // An unreadable status counts as busy here too, so a lost connection ends as a timeout and not
    // as a ready flash.
    for (int i = 0; i < ReadyPolls; ++i) {
        if ((m_chip.FlashReadStatus() & StatusBusy) == 0) {
            return true;
        }
        m_chip.wait(1);
    }
    return false;
}

// Writes whole pages, so `start` must lie on a page boundary. With 300 bytes and 256-byte pages,
// the writes start at 0 and 256, and the second takes bytes 300 to 511 from the image buffer as
// well.
bool FlashSequencer::ProgramFlash(uint32_t start, uint32_t end)
{
    const int page = m_chip.pageSize();
    const bool aai = m_chip.aaiMode();
    uint8_t buffer[256];
    // AAI chips are awaited once before the loop, the others before each page. A timeout here
    // takes effect at the first page that holds data, or at the final return.
    const bool firstWait = aai ? waitReady() : true;
    for (uint32_t address = start; address < end; address += uint32_t(page)) {
        if (aai) {
            m_sink.showText(IspUiSink::Place::ProcessAddress, QStringLiteral("0x") + hex6(address));
            m_sink.processEvents();
            m_chip.FlashWriteEnable();
        }
        for (int i = 0; i < page; ++i) {
            buffer[i] = imageByte(address + uint32_t(i));
        }
        // Erased flash already reads 0xFF, so such a page needs no write. This holds only if the
        // area was erased before; old contents would stay.
        if (std::all_of(buffer, buffer + page, [](uint8_t b) { return b == 0xFF; })) {
            continue;
        }
        if (aai) {
            if (!firstWait) {
                return false;
            }
            m_chip.FlashAaiProgram(address, page, buffer);
            // Write disable takes the chip out of auto-increment mode; without it the next page's
            // address would not be accepted.
            m_chip.FlashWriteDisable();
            continue;
        }
        if (!waitReady()) {
            return false;
        }
        m_chip.FlashWriteEnable();
        m_sink.showText(IspUiSink::Place::ProcessAddress, QStringLiteral("0x") + hex6(address));
        m_sink.processEvents();
        m_chip.FlashPageProgram(address, page, buffer);
        // Running out of polls is no error at this point: the next page waits for the flash's own
        // busy bit.
        for (int i = 0; i < SpiDonePolls; ++i) {
            m_chip.wait(1);
            if (m_chip.SpiReady()) {
                break;
            }
        }
    }
    return firstWait;
}

// Reads each chunk twice and accepts it when both readings agree; the image plays no part. As in
// compare, the third miss in a row at one address ends the run.
bool FlashSequencer::ReadBackFlash(uint32_t start, uint32_t end)
{
    end = qMin<uint32_t>(end, FirmwareImage::Size);
    // Bytes that are never reached keep 0x5A in the dump. qMax makes the filled span empty, not
    // reversed, when `start` lies beyond `end`.
    std::fill(m_readBack.begin() + start, m_readBack.begin() + qMax(start, end), uint8_t(0x5A));
    uint8_t first[ChunkSize];
    uint8_t second[ChunkSize];
    int failures = 0;
    bool passed = true;
    uint32_t address = start;
    while (address < end) {
        uint32_t failedAt = address;
        std::memset(first, 0, sizeof first);
        if (m_chip.FlashRead(address, ChunkSize, first)) {
            // The last chunk may reach past the 256 KB buffer, so the copy is cut at its end.
            const uint32_t count = qMin<uint32_t>(ChunkSize, FirmwareImage::Size - address);
            std::memcpy(m_readBack.data() + address, first, count);
            std::memset(second, 0, sizeof second);
            const bool again = m_chip.FlashRead(address, ChunkSize, second);
            const auto diff = std::mismatch(first, first + ChunkSize, second);
            if (again && diff.first == first + ChunkSize) {
                failures = 0;
            } else {
                ++failures;
                // If the second read failed but the buffers match, the difference stands at
                // ChunkSize; the remainder turns that into 0 and the chunk's start is reported.
                failedAt = address + uint32_t(diff.first - first) % ChunkSize;
            }
            m_sink.showText(IspUiSink::Place::ProcessAddress, QStringLiteral("Verifying Addr: 0x") + hex6(address));
            m_sink.processEvents();
        } else {
            ++failures;
        }
        if (failures == 3) {
            step(QStringLiteral("Verifying Fail at 0x") + hex6(failedAt));
            passed = false;
            break;
        }
        if (failures == 0) {
            address += ChunkSize;
        }
    }
    // The name is asked for after a failed comparison as well, so a partial reading can be kept.
    // An empty name skips the dump, and the result speaks of the readings alone.
    const QString path = m_sink.askDumpFileName();
    if (!path.isEmpty()) {
        writeDump(path, m_readBack, end);
    }
    return passed;
}

// Writes the buffer from address 0, not from the start of the last reading, as text: byte 0x3F
// becomes "0x3F, ", 16 to a line, each line closed by a bare CR. Lines are written whole, so an
// end of 20 gives 32 bytes.
bool FlashSequencer::writeDump(const QString &path, const std::vector<uint8_t> &buffer, uint32_t end)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "Flash dump: cannot write" << path << file.errorString();
        return false;
    }
    static const char digits[] = "0123456789ABCDEF";
    QByteArray text;
    text.reserve(int(end / 16) * (16 * 6 + 1));
    for (uint32_t line = 0; line < end && line < buffer.size(); line += 16) {
        for (uint32_t i = line; i < line + 16 && i < buffer.size(); ++i) {
            const char item[6] = { '0', 'x', digits[buffer[i] >> 4], digits[buffer[i] & 0x0F], ',', ' ' };
            text.append(item, 6);
        }
        text.append('\r');
    }
    return file.write(text) == text.size();
}

void FlashSequencer::AutoRun(const AutoOptions &options)
{
    m_fail = false;
    m_stopRequested = false;
    m_stepPlace = IspUiSink::Place::ProcessInfo;
    const uint32_t start = m_imageBase;
    // Blank check, programming and verification cover the image's length, whereas Erase covers the
    // range from setRange.
    const uint32_t end = start + uint32_t(m_image.length());
    SorivexUsb &usb = m_chip.usb();

    step(QStringLiteral("Enter ISP Mode"));
    m_sink.processEvents();
    usb.Open();
    if (options.ispMode) {
        m_chip.SetIspMode(true);
    }
    readChipId();
    if (options.erase) {
        clearStatus();
        Erase();
    }
    // Erase has closed the device by now, so it is opened again for the steps below.
    usb.Open();
    // A stop requested while pumping messages skips the remaining flash steps.
    const auto proceed = [this](bool ticked) { return ticked && !m_fail && !m_stopRequested; };
    if (proceed(options.blank)) {
        step(QStringLiteral("Start Blanking Check"));
        m_fail = !BlankCheck(start, end);
        if (!m_fail) {
            step(QStringLiteral("Blanking Success"));
        }
    }
    if (proceed(options.program)) {
        step(QStringLiteral("Start Programming"));
        m_fail = !ProgramFlash(start, end);
        if (!m_fail) {
            step(QStringLiteral("Programming Success"));
        }
    }
    if (proceed(options.verify)) {
        step(QStringLiteral("Start Verifying Check"));
        m_fail = !VerifyFlash(start, end);
        if (!m_fail) {
            step(QStringLiteral("Verifying Success"));
        }
    }
    // Not bound to `proceed`: protection and leaving ISP mode also happen after a failure or a
    // stop.
    if (options.protect) {
        protect();
    }
    if (options.ispMode) {
        m_chip.SetIspMode(false);
    }
    usb.Close();
}

bool FlashSequencer::OneButtonUpdate()
{
    m_stepPlace = IspUiSink::Place::PanelProgress;
    // The update always works from flash address 0, whatever range the ISP page holds.
    const uint32_t rangeBase = std::exchange(m_imageBase, 0);
    const uint32_t end = uint32_t(m_image.length());
    SorivexUsb &usb = m_chip.usb();

    step(QStringLiteral("Enter ISP Mode"));
    m_sink.processEvents();
    usb.Open();
    m_chip.SetIspMode(true);
    readChipId();
    // Each try starts over with unlocking and a full erase, because programming can only clear
    // bits: a page written wrongly cannot be put right without erasing it. The first clean pass
    // leaves the loop.
    for (int attempt = 0; attempt < UpdateTries; ++attempt) {
        m_fail = false;
        clearStatus();
        const QString eraseText = QStringLiteral("Flash Erase All ");
        step(eraseText);
        m_chip.FlashWriteEnable();
        m_chip.FlashChipErase();
        m_chip.wait(PollPauseMs);
        pollErase(eraseText);
        usb.Open();
        if (!m_fail) {
            step(QStringLiteral("Start Blanking Check"));
            m_fail = !BlankCheck(0, end);
            if (!m_fail) {
                step(QStringLiteral("Blanking Success"));
            }
        }
        if (!m_fail) {
            step(QStringLiteral("Start Programming"));
            m_fail = !ProgramFlash(0, end);
            if (!m_fail) {
                step(QStringLiteral("Programming Success"));
            }
        }
        if (!m_fail) {
            step(QStringLiteral("Start Verifying Check"));
            m_fail = !VerifyFlash(0, end);
            if (!m_fail) {
                step(QStringLiteral("Verifying Success"));
            }
        }
        if (!m_fail) {
            break;
        }
        step(QStringLiteral("ISP Fail and retry"));
        m_sink.setProgressStyle(ProgressPointSize, TColor::Red);
        m_sink.processEvents();
        m_chip.wait(RetryPauseMs);
        m_sink.setProgressStyle(ProgressPointSize, TColor::WindowText);
    }
    // Reached after success and after the last failed try alike, so the chip is told to leave ISP
    // mode in both cases.
    protect();
    m_chip.SetIspMode(false);
    usb.Close();
    if (m_fail) {
        step(QStringLiteral("Firmware update Fail!"));
        m_sink.setProgressStyle(ResultPointSize, TColor::Red);
    } else {
        step(QStringLiteral("Firmware update success!"));
        m_sink.setProgressStyle(ResultPointSize, TColor::Blue);
    }
    // Gives the ISP page its own base back; a return placed above this line would leave its later
    // steps working from address 0.
    m_imageBase = rangeBase;
    // The ISP page's own steps report on the page again.
    m_stepPlace = IspUiSink::Place::ProcessInfo;
    return !m_fail;
}
