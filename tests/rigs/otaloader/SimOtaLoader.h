#pragma once

#include "SimHidDevice.h"

#include <QVector>

#include <functional>
#include <map>
#include <mutex>

// The dongles' over-the-air loader (0x0666:0x0888, interface 0). Requests: report number 0, "BUXX", command,
// two flag bytes, payload length, header CRC-32, payload and its CRC-32. Replies carry the command plus
// 0x100 and their own CRCs. It keeps a flash (unwritten bytes read 0xFF), checks every request's framing
// and CRCs, and writes only inside the area last set. Faults on demand, per command.
class SimOtaLoader : public SimHidDevice
{
public:
    enum class Fault {
        None,
        Silent,
        WrongTag,
        WrongCommand, // echoes the request's command instead of adding 0x100
        HeaderCrc,
        PayloadCrc,
        WriteStatus, // write_flash answers with failure status 5
    };

    SimOtaLoader();

    // An image of the given size with one region over the whole file, written from flash address 0x10000000.
    static QByteArray sampleImage(int size = 256 * 1024);

    // The fault applies to every request of that command from its `after`-th on (counted from 0).
    void setFault(quint16 command, Fault fault, int after = 0);
    void setChipId(quint32 chipId);
    // As a DSP dongle leaves the loader when it restarts into it: chip 0x49004080, whose id record at 0x3F000 holds
    // the vendor id 0x3302 and the dongle's product id.
    void setRestartedDongle(quint16 productId);
    void setFlash(quint32 address, const QByteArray &bytes);
    // Runs on the writer's thread once the reboot command (0x124) is answered.
    void setRebootHook(std::function<void()> hook);
    QByteArray flash(quint32 address, int length) const;

    // Commands received, in order.
    QVector<quint16> commands() const;
    // Framing or CRC errors of the requests; empty for a well-behaved host.
    QStringList problems() const;

protected:
    void handleOutputReport(const QByteArray &report) override;

private:
    // The command answered, 0 for none.
    quint16 answerRequest(const QByteArray &report);
    QByteArray answer(quint16 command, const QByteArray &payload, Fault fault);

    mutable std::mutex m_mutex;
    std::map<quint16, std::pair<Fault, int>> m_faults;
    std::map<quint16, int> m_seen;
    std::map<quint32, quint8> m_flash;
    quint32 m_chipId = 0x20250718;
    quint32 m_writeAt = 0;
    quint32 m_writeEnd = 0;
    quint32 m_readAt = 0;
    quint32 m_readLength = 0;
    QVector<quint16> m_commands;
    QStringList m_problems;
    std::function<void()> m_rebootHook;
};
