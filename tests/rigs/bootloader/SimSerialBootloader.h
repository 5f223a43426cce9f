#pragma once

#include "PtyPeer.h"
#include "SimBootloaderPortList.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// The earphones' serial bootloader behind a pseudo-terminal. It answers its commands with 'x', packets
// with 0xA5 0x5A, and checks each packet's CRC, address, type and place in the sequence, refusing (and
// noting) any that is wrong. Accepted packets are kept, so image() gives back the file that was sent;
// each handshake starts a new session.
// Faults on demand: refusal, silence or hang-up at any step.
class SimSerialBootloader
{
public:
    enum class Step {
        Handshake,
        ChipId,
        SetParameters,
        SwitchClock,
        StartProgramming,
        DataPacket,
        HeaderPacket,
        Stop,
        Reset
    };
    enum class Fault { None, Refuse, Silent, HangUp };

    // With a port list, its port is listed among the other bootloaders' of that list.
    explicit SimSerialBootloader(std::shared_ptr<SimBootloaderPortList> ports = nullptr);
    // Its port's place goes with it.
    ~SimSerialBootloader();
    SimSerialBootloader(const SimSerialBootloader &) = delete;
    SimSerialBootloader &operator=(const SimSerialBootloader &) = delete;

    // An image of the given size whose header asks for the low address base.
    static QByteArray sampleImage(int size = 256 * 1024);

    // Creates the pseudo-terminal; the port is listed once setPresent(true) is called.
    bool open();
    void setPresent(bool present, SimBootloaderPortList::Place place = SimBootloaderPortList::Place::Last);
    // Where its USB device is plugged in (see UsbPlaces), such as the place of the dongle that switched into it;
    // empty, cannot be told, until set. While its port is listed, SimUsbPlaces answers it for the port.
    void setUsbPlace(const QString &place);
    QString usbPlace() const { return m_usbPlace; }
    std::shared_ptr<const SerialPortEnumerator> ports() const { return m_ports; }
    const std::shared_ptr<SimBootloaderPortList> &portList() const { return m_ports; }
    // Its port's system location.
    QString portPath() const { return m_peer.slavePath(); }

    // For DataPacket, packetIndex chooses the packet (-1: every one).
    void setFault(Step step, Fault fault, int packetIndex = -1);
    // Runs on the peer thread for every data packet, before it is answered.
    void setPacketHook(std::function<void(int index)> hook);
    // Runs on the peer thread for a reset that is accepted, before it is answered.
    void setResetHook(std::function<void()> hook);

    std::vector<Step> steps() const;
    int count(Step step) const;
    // Everything that broke the bootloader's rules; empty for a well-behaved host.
    QStringList problems() const;
    // Header and body as received, laid out by file offset.
    QByteArray image() const;
    quint32 addressBase() const;
    // Type bits of every data packet, in order.
    std::vector<int> packetTypes() const;

private:
    QByteArray respond(QByteArray &pending);
    // Returns the reply, or sets hangUp/silent through the fault.
    QByteArray answerCommand(Step step, const QByteArray &bytes);
    QByteArray answerPacket(const QByteArray &packet);
    Fault faultFor(Step step, int packetIndex) const;
    void store(quint32 address, const QByteArray &data);
    // Under the lock: tells SimUsbPlaces the port's place while it is listed, else that it has none.
    void showUsbPlace() const;

    mutable std::mutex m_mutex;
    std::map<Step, Fault> m_faults;
    int m_faultPacket = -1;
    std::function<void(int)> m_packetHook;
    std::function<void()> m_resetHook;
    std::vector<Step> m_steps;
    QStringList m_problems;
    QByteArray m_image;
    bool m_started = false;
    int m_nextPacket = 0;
    quint32 m_base = 0;
    std::vector<int> m_types;
    std::shared_ptr<SimBootloaderPortList> m_ports;
    bool m_present = false;
    QString m_usbPlace;
    PtyPeer m_peer; // last: its thread stops before the rest goes
};
