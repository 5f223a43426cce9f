/*
 * Simulates a sound card with two HID interfaces: one answers command reports, the other carries
 * status frames. A command is logged, answered from a raw answer, fixed data or the model, and may
 * then trigger a change made on the card itself. Such changes reach the host through the
 * announcer, which sends the model's next report on the status interface. The control's mutex
 * guards its settings and model, and the announcer must run with it released, because it calls
 * takeReport, which locks it again.
 */
#include "SimSoundCard.h"

#include "SimHidBus.h"

namespace {

// Both interfaces share this identity and differ only in interface number.
SimHidDevice::Identity cardIdentity(int interfaceNumber)
{
    SimHidDevice::Identity identity(SimSoundCardControl::VENDOR_ID, SimSoundCardControl::PRODUCT_ID, interfaceNumber);
    identity.releaseNumber = 0x0105;
    identity.manufacturer = QStringLiteral("Quarnel");
    identity.product = QStringLiteral("QUARNEL USB Audio");
    identity.serialNumber = QStringLiteral("QN2026000123");
    return identity;
}

} // namespace

SimSoundCardControl::SimSoundCardControl(int interfaceNumber)
    : SimHidDevice(cardIdentity(interfaceNumber))
{
}

QByteArray SimSoundCardControl::frame(quint8 tag, const QByteArray &data, quint16 status)
{
    QByteArray bytes;
    bytes.append(char(0x02));
    // The length counts the data, two status bytes and the tag: 4 data bytes give 7, in a frame of
    // 10 bytes. It is a single byte, so data may be at most 252 bytes long.
    bytes.append(char(data.size() + 3));
    bytes.append(char(status >> 8));
    bytes.append(char(status & 0xFF));
    bytes.append(char(tag));
    bytes.append(data);
    bytes.append(char(0x03));
    return bytes;
}

void SimSoundCardControl::setData(quint8 command, const QByteArray &data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_data[command] = data;
}

void SimSoundCardControl::setStatus(quint16 status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status = status;
}

void SimSoundCardControl::setCommandStatus(quint8 command, int firstArgument, quint16 status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removing the entry lets the lookup fall back to the command's -1 entry and then to the
    // general status.
    if (status == 0)
        m_commandStatus.remove(qMakePair(command, firstArgument));
    else
        m_commandStatus[qMakePair(command, firstArgument)] = status;
}

void SimSoundCardControl::useModel(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_useModel = on;
}

void SimSoundCardControl::setReportIdPrefix(bool prefix)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reportIdPrefix = prefix;
}

void SimSoundCardControl::setRawAnswer(const QByteArray &answer, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rawAnswer = answer;
    m_rawCount = count;
}

QList<QByteArray> SimSoundCardControl::commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

// Works on the copy that commands() returns, so the lock is not held during the replay. The four
// at() calls rely on handleOutputReport storing four bytes for each command.
QList<QByteArray> SimSoundCardControl::settingWrites() const
{
    QList<QByteArray> settings;
    for (const QByteArray &command : commands()) {
        // A model of its own tells a setting from a query, whatever this card holds.
        SimSoundCardModel scratch;
        if (scratch.apply(quint8(command.at(0)), quint8(command.at(1)), quint8(command.at(2)), quint8(command.at(3))))
            settings << command;
    }
    return settings;
}

void SimSoundCardControl::clearCommands()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.clear();
}

QByteArray SimSoundCardControl::takeReport(int length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_model.takeReport(length);
}

void SimSoundCardControl::setLevels(const std::array<quint32, SimSoundCardModel::MeterSlots> &levels)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_model.levels = levels;
}

void SimSoundCardControl::turnKnob(const QList<int> &indices, const QList<int> &values)
{
    std::function<void()> announcer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_knobIndices = indices;
        m_knobValues = values;
        // Empty values end a turn in progress and announce nothing.
        if (m_knobValues.isEmpty())
            return;
        // With values 10, 20, 30 the card goes to 10 now, and 20 and 30 wait for later 0xA9
        // commands.
        setKnobStep();
        announcer = m_announce;
    }
    if (announcer)
        announcer();
}

void SimSoundCardControl::pressKey(int slot)
{
    std::function<void()> announcer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_model.loadStored(slot);
        announcer = m_announce;
    }
    if (announcer)
        announcer();
}

bool SimSoundCardControl::knobTurning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_knobValues.isEmpty();
}

void SimSoundCardControl::afterCommand(quint8 command, std::function<void(SimSoundCardModel &)> action)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_actionCommand = command;
    m_action = std::move(action);
}

void SimSoundCardControl::setAnnouncer(std::function<void()> announce)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_announce = std::move(announce);
}

// The caller holds the lock and has checked that a value is left, as takeFirst needs a non-empty
// list.
void SimSoundCardControl::setKnobStep()
{
    const int value = m_knobValues.takeFirst();
    for (int index : qAsConst(m_knobIndices))
        m_model.setOnCard(index, quint8(value));
}

bool SimSoundCardControl::takeCardStep(quint8 command)
{
    if (m_action && command == m_actionCommand) {
        // Taken out and cleared before it runs, so it fires once; a moved-from function is not
        // sure to be empty. It runs under the lock, so it must change the model it is given and
        // not call this object's locking methods. If the command is 0xA9, a waiting knob step
        // stays for the next one.
        const std::function<void(SimSoundCardModel &)> action = std::move(m_action);
        m_action = nullptr;
        action(m_model);
        return true;
    }
    if (command == 0xA9 && !m_knobValues.isEmpty()) {
        setKnobStep();
        return true;
    }
    return false;
}

void SimSoundCardControl::handleOutputReport(const QByteArray &report)
{
    if (report.size() != 9 || report.left(3) != QByteArray::fromHex("000205")
        || report.right(2) != QByteArray::fromHex("0003"))
        return;
    const quint8 command = quint8(report[3]);
    QByteArray answer;
    bool announce = false;
    std::function<void()> announcer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Logged before the answer is chosen, so commands that get a raw answer or a failure
        // status are listed too.
        m_commands.append(report.mid(3, 4));
        if (m_rawCount != 0) {
            // A negative count is never lowered, so the raw answer stays in force. Raw answers
            // bypass the model and hold back any knob step.
            if (m_rawCount > 0)
                --m_rawCount;
            answer = m_rawAnswer;
        } else {
            const int firstArgument = quint8(report[4]);
            // The most specific status wins: first this command with this first argument, then
            // this command with -1, then the general status.
            const quint16 status = m_commandStatus.value(qMakePair(command, firstArgument),
                                                         m_commandStatus.value(qMakePair(command, -1), m_status));
            QByteArray data = m_data.value(command);
            // A command with data from setData skips the model altogether, so it does not change
            // the model either.
            if (m_useModel && !m_data.contains(command)) {
                if (status == 0)
                    m_model.apply(command, quint8(report[4]), quint8(report[5]), quint8(report[6]));
                m_model.answer(command, quint8(report[4]), data);
            }
            answer = frame(command, data, status);
            if (m_reportIdPrefix)
                answer.prepend(char(0x00));
            // Runs after the answer is built, so the host gets the value from before the step and
            // learns of the new one by the announcement.
            announce = m_useModel && takeCardStep(command);
        }
        announcer = m_announce;
    }
    if (!answer.isEmpty())
        queueInput(answer);
    // After the answer: the host reads the change only once it has taken what it asked for.
    if (announce && announcer)
        announcer();
}

SimSoundCard::SimSoundCard(const QString &place)
    : m_control(std::make_shared<SimSoundCardControl>(4))
    , m_status(std::make_shared<SimHidDevice>(cardIdentity(5)))
{
    m_control->setPlace(place);
    m_status->setPlace(place);
    SimHidBus::instance().plug(m_control);
    SimHidBus::instance().plug(m_status);
    // The announcer keeps a plain pointer to this card, so it must be cleared before the card
    // goes.
    m_control->setAnnouncer([this] { sendStatus(m_control->takeReport(SimSoundCardModel::ReportLength)); });
    m_reportTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_reportTimer, &QTimer::timeout, [this] { sendReport(); });
}

SimSoundCard::~SimSoundCard()
{
    // The bus may keep the command interface beyond the card's life.
    m_control->setAnnouncer(nullptr);
}

void SimSoundCard::sendStatus(const QByteArray &data, int delayMs)
{
    m_status->queueInput(SimSoundCardControl::frame(0x51, data), delayMs);
}

void SimSoundCard::unplug()
{
    SimHidBus::instance().unplug(m_control);
    SimHidBus::instance().unplug(m_status);
}

void SimSoundCard::startReports(int perSecond, int count)
{
    m_reportsLeft = qMax(0, count);
    // Whole milliseconds: 60 per second gives a 16 ms interval, slightly faster than asked. Rates
    // below 1 count as 1, and rates above 1000 give an interval of 0.
    m_reportTimer.start(1000 / qMax(1, perSecond));
}

void SimSoundCard::stopReports()
{
    m_reportsLeft = 0;
    m_reportTimer.stop();
}

void SimSoundCard::setMusicLevels(bool on, unsigned seed)
{
    m_music = on;
    m_musicSeed = seed;
}

void SimSoundCard::sendShortReports(int count, int length)
{
    m_shortCount = count;
    m_shortLength = length;
}

void SimSoundCard::sendReport()
{
    if (m_music) {
        std::array<quint32, SimSoundCardModel::MeterSlots> levels {};
        for (quint32 &level : levels) {
            // Each level advances the seed, wrapping as unsigned arithmetic does, so the same
            // starting seed gives the same run of levels.
            m_musicSeed = m_musicSeed * 1103515245u + 12345u;
            level = quint32((m_musicSeed >> 4) % (1u << 31)) >> ((m_musicSeed >> 28) % 7);
        }
        m_control->setLevels(levels);
    }
    int length = SimSoundCardModel::ReportLength;
    // Short reports are used up one per tick, after which the full length returns.
    if (m_shortCount > 0) {
        --m_shortCount;
        length = m_shortLength;
    }
    sendStatus(m_control->takeReport(length));
    ++m_reportsSent;
    // Counted after sending: a run of 3 stops the timer in its third tick, with that report
    // already queued. An uncounted run stays at 0 and goes on.
    if (m_reportsLeft > 0 && --m_reportsLeft == 0)
        m_reportTimer.stop();
}
