#pragma once

#include "SimHidDevice.h"

#include <mutex>

// A simulated dongle that answers its protocol's commands, with reply faults on demand. Subclasses decode
// each output report in handleCommand() and answer through reply(), which applies the fault in force.
// Late replies come from SimHidDevice::setInputDelay().
class SimHidDongle : public SimHidDevice
{
public:
    enum class Fault {
        None,
        Silent, // no reply
        BadTag, // byte 0 is not 'K'
        Short, // the last byte is missing
        FailureCode, // the protocol's refusal, where it has one
    };

    using SimHidDevice::SimHidDevice;

    // Applies the fault to count replies (or Always) after the next `after` good ones.
    void setFault(Fault fault, int count = Always, int after = 0);
    // Each write takes this long before the device handles it, as a busy device's does.
    void setWriteDelay(int delayMs);
    // Whether replies repeat the bytes of the request that the protocol does not promise to repeat (on by
    // default); a dongle may fill them with anything, here zeros.
    void setEchoesRequest(bool echoes);
    // The next request meets these reports first, then its answer, or nothing more when it is not answered.
    void meetNextRequest(const QList<QByteArray> &before, bool answered);
    // The output reports that set a value or store one, leaving out those that only read, oldest first.
    QList<QByteArray> settingWrites() const;

protected:
    void handleOutputReport(const QByteArray &report) final;
    virtual void handleCommand(const QByteArray &report) = 0;
    virtual bool setsValue(const QByteArray &report) const = 0;
    // Changes a reply into the protocol's refusal; default: none, the reply goes out unchanged.
    virtual void markFailure(QByteArray &reply);
    // Clears the bytes of a reply that repeat the request beyond what the protocol promises.
    virtual void dropEcho(QByteArray &reply) const = 0;
    void reply(QByteArray report);

private:
    std::mutex m_faultMutex;
    Fault m_fault = Fault::None;
    int m_faultCount = 0;
    int m_faultAfter = 0;
    int m_writeDelayMs = 0;
    bool m_echoesRequest = true;
};
