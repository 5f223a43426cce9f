#pragma once

#include "SimHidDevice.h"
#include "SimSoundCardModel.h"

#include <QMap>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>

// The sound card's command interface (vendor id 0x152A, product id 0x8979, interface 4). It takes the
// 9-byte command report 00 02 05 <command> <a1> <a2> <a3> 00 03 and answers 02 <LEN> <status pair>
// <command> <data> 03 (no report id unless asked for). The answer's data is what setData() gave for the
// command, else none; the status pair is 00 00 unless setStatus() says otherwise. Malformed reports get
// no answer.
class SimSoundCardControl : public SimHidDevice
{
public:
    static constexpr quint16 VENDOR_ID = 0x152A;
    static constexpr quint16 PRODUCT_ID = 0x8979;

    explicit SimSoundCardControl(int interfaceNumber = 4);

    // A frame as the card sends it: 02 LEN status-high status-low tag data 03.
    static QByteArray frame(quint8 tag, const QByteArray &data = QByteArray(), quint16 status = 0);

    void setData(quint8 command, const QByteArray &data);
    void setStatus(quint16 status);
    // Commands with this command byte (and first argument, unless -1) answer with the status pair; 0 clears.
    void setCommandStatus(quint8 command, int firstArgument, quint16 status);
    void setReportIdPrefix(bool prefix);
    // The next answers (or Always) are these bytes as they stand, whatever the command; empty: no answer.
    void setRawAnswer(const QByteArray &answer, int count = 1);
    // From now on set commands change the device model and queries answer from it (data given with
    // setData still wins); a command answered with a failure status changes nothing.
    void useModel(bool on);
    // The model; read or change it only while no command is in flight.
    SimSoundCardModel &model() { return m_model; }

    // What the card's own controls do while the host talks to it, each change announced by a report through the
    // announcer (the whole card sets it). A knob turned through values (status bytes indices set to each value in
    // turn): the first step at once, each next one as the host's status read of the step before is answered, so
    // that the host sees every value. An action on the model right after the card has taken command (a key pressed
    // while a save is in flight), once.
    void turnKnob(const QList<int> &indices, const QList<int> &values);
    // A key loads the stored configuration slot (0x0A, 0x0B), announced.
    void pressKey(int slot);
    bool knobTurning() const;
    void afterCommand(quint8 command, std::function<void(SimSoundCardModel &)> action);
    void setAnnouncer(std::function<void()> announce);

    // The model's next status report (see SimSoundCardModel::takeReport).
    QByteArray takeReport(int length);
    void setLevels(const std::array<quint32, SimSoundCardModel::MeterSlots> &levels);

    // The commands received, decoded: command byte and the three arguments.
    QList<QByteArray> commands() const;
    // Of those, the commands that set a value, leaving out the queries.
    QList<QByteArray> settingWrites() const;
    void clearCommands();

protected:
    void handleOutputReport(const QByteArray &report) override;

private:
    mutable std::mutex m_mutex;
    QMap<quint8, QByteArray> m_data;
    quint16 m_status = 0;
    QMap<QPair<quint8, int>, quint16> m_commandStatus;
    bool m_reportIdPrefix = false;
    QByteArray m_rawAnswer;
    int m_rawCount = 0;
    QList<QByteArray> m_commands;
    SimSoundCardModel m_model;
    bool m_useModel = false;
    QList<int> m_knobIndices;
    QList<int> m_knobValues;
    quint8 m_actionCommand = 0;
    std::function<void(SimSoundCardModel &)> m_action;
    std::function<void()> m_announce;

    // Under the lock: the card's own step due after command; true when the model changed.
    bool takeCardStep(quint8 command);
    void setKnobStep();
};

// The whole card: the command interface and the status interface (interface 5), which streams the level
// meters as 'Q' frames. Plugs both in on construction, both at the given place (SimHidDevice::place()); the bus is
// left to the test to reset.
class SimSoundCard
{
public:
    explicit SimSoundCard(const QString &place = QString());
    ~SimSoundCard();
    SimSoundCard(const SimSoundCard &) = delete;
    SimSoundCard &operator=(const SimSoundCard &) = delete;

    SimSoundCardControl &control() { return *m_control; }
    SimHidDevice &status() { return *m_status; }

    // Queues one status frame 02 LEN 00 00 'Q' data 03 on the status interface.
    void sendStatus(const QByteArray &data, int delayMs = 0);
    void unplug();

    // Sends the model's status report perSecond times a second from the caller's event loop until
    // stopReports(), or with a count until that many are sent: a test that looks once they are in finds the card
    // still, with nothing sent after them.
    void startReports(int perSecond, int count = 0);
    void stopReports();
    // From now on every report draws new music-like levels (about -40 dB to full scale) from this seed;
    // off keeps the model's levels as they stand.
    void setMusicLevels(bool on, unsigned seed = 12345);
    // The next `count` reports carry only `length` data bytes.
    void sendShortReports(int count, int length);
    int reportsSent() const { return m_reportsSent; }

private:
    void sendReport();

    std::shared_ptr<SimSoundCardControl> m_control;
    std::shared_ptr<SimHidDevice> m_status;
    QTimer m_reportTimer;
    bool m_music = false;
    unsigned m_musicSeed = 0;
    int m_shortCount = 0;
    int m_shortLength = 0;
    int m_reportsSent = 0;
    int m_reportsLeft = 0; // of a counted run; 0: until stopped
};
