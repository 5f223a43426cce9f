/*
 * Plays a dongle whose state is a map of registers, each holding two 16-bit words. handleCommand()
 * first looks for the bootloader switch, then decodes a register report, acts on the map under
 * m_mutex and hands the answer to reply() in the base class, which applies faults through
 * markFailure() and dropEcho(). Tests set and inspect the same map from their own thread.
 */
#include "SimRegisterDongle.h"

namespace {

constexpr int REPORT_LENGTH = 11;

// Low byte first: 0x34 0x12 reads as 0x1234. The quint8 casts keep bytes from 0x80 up from being
// sign-extended into the high byte.
quint16 word(const QByteArray &report, int at)
{
    return quint16(quint8(report.at(at)) | quint8(report.at(at + 1)) << 8);
}

void putWord(QByteArray &report, int at, quint16 value)
{
    report[at] = char(value & 0xFF);
    report[at + 1] = char(value >> 8);
}

} // namespace

SimRegisterDongle::SimRegisterDongle(quint16 productId, int interfaceNumber, const QString &productString)
    : SimHidDongle([&] {
        Identity id(0x31B2, productId, interfaceNumber);
        id.manufacturer = QStringLiteral("Gerva");
        id.product = productString;
        id.serialNumber = QStringLiteral("R0001");
        return id;
    }())
{
}

void SimRegisterDongle::setRegister(quint8 reg, quint16 first, quint16 second)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_registers[reg] = Words(first, second);
}

SimRegisterDongle::Words SimRegisterDongle::registerWords(quint8 reg) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_registers.find(reg);
    return found == m_registers.end() ? Words(0, 0) : found->second;
}

void SimRegisterDongle::setFirmwareVersion(const QByteArray &version)
{
    // Pads with zeros or cuts to exactly five characters, so the indexes below stay in range.
    // "101" gives words 0x3031 and 0x0031 in register 0x04, and 0 in register 0x05.
    const QByteArray text = version.leftJustified(5, '\0', true);
    auto byte = [&](int i) { return quint16(quint8(text.at(i))); };
    setRegister(0x04, quint16(byte(0) | byte(1) << 8), quint16(byte(2) | byte(3) << 8));
    setRegister(0x05, byte(4));
}

int SimRegisterDongle::flashStores() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_flashStores;
}

void SimRegisterDongle::setAnswersSwitch(bool answers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answersSwitch = answers;
}

void SimRegisterDongle::setSwitchHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_switchHook = std::move(hook);
}

int SimRegisterDongle::switchCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_switches;
}

void SimRegisterDongle::handleCommand(const QByteArray &report)
{
    // Tested before the length check, since these ten bytes are shorter than a register report and
    // would be dropped there.
    if (report == QByteArrayLiteral("KENTERBOOT")) {
        bool answers = false;
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_switches;
            answers = m_answersSwitch;
            hook = m_switchHook;
        }
        // Queued directly rather than through reply(), so faults neither change this answer nor
        // are used up by it.
        if (answers)
            queueInput(report.left(1) + QByteArray(63, '\0'));
        // Called on a copy after the lock is released, so the hook may call this object's own
        // methods without deadlock.
        if (hook)
            hook();
        return;
    }
    if (report.size() < REPORT_LENGTH || report.at(0) != 'K')
        return;
    const quint8 reg = quint8(report.at(1));
    const char operation = report.at(5);
    QByteArray answer(REPORT_LENGTH, '\0');
    answer[0] = 'K';
    answer[1] = char(reg);
    answer[5] = operation;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (operation == 'R') {
            const Words words = m_registers.count(reg) ? m_registers[reg] : Words(0, 0);
            putWord(answer, 7, words.first);
            putWord(answer, 9, words.second);
        } else if (operation == 'W') {
            m_registers[reg] = Words(word(report, 7), word(report, 9));
            answer[7] = 3;
        } else if (operation == 'S') {
            ++m_flashStores;
            answer[7] = 3;
        } else {
            // An unknown operation gets no answer at all.
            return;
        }
    }
    reply(answer);
}

void SimRegisterDongle::markFailure(QByteArray &reply)
{
    // A read has no status byte: byte 7 is the low byte of its first word, so a read's answer
    // stays as it is.
    if (reply.at(5) != 'R')
        reply[7] = 2;
}

bool SimRegisterDongle::setsValue(const QByteArray &report) const
{
    // The bootloader switch also starts with 'K', but its byte 5 is 'R', so it does not count as a
    // setting.
    return report.size() > 5 && report.at(0) == 'K' && (report.at(5) == 'W' || report.at(5) == 'S');
}

// Only the tag and the operation come back for sure, not the register.
void SimRegisterDongle::dropEcho(QByteArray &reply) const
{
    reply[1] = 0;
}
