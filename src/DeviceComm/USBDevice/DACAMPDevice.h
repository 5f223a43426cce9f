#pragma once

#include "DevicePauseCap.h"

#include <QMutex>
#include <QObject>

struct usb_dev_handle;

// Vendor control requests of the vendor-id 0x2FC6 DAC/amplifiers over libusb-0.1. Every command is one
// 7-byte request; a read then fetches a 7-byte answer. The GUI thread and the status checker's thread share
// one object; the command mutex keeps each request and its answer together.
//
// Results: 0 success, -12 not open (or, from openDacAmpDevice, no such device), -EIO an answer too short
// to hold the values asked for or naming another command, or libusb's negative error code. Out-parameters
// are written only on 0.
class DACAMPDevice : public QObject
{
    Q_OBJECT

public:
    static constexpr int NOT_OPEN = -12;

    // Scans the buses once; later opens search this scan's device list.
    explicit DACAMPDevice(QObject *parent = nullptr);
    ~DACAMPDevice() override;

    // interfaceNumber is not used: the requests go to the device, no interface is claimed.
    int openDacAmpDevice(quint16 vendorId, quint16 productId, int interfaceNumber);
    int closeDacAmpDevice();
    // Caps the pauses the device needs (to prepare an answer, or between its callers' commands), for
    // simulated devices that need none; negative removes it.
    void setMaxPause(int ms) { m_pauseCap.set(ms); }
    // Sleeps for ms, or for the pause cap when that is shorter.
    void devicePause(int ms) const { m_pauseCap.pause(ms); }

    int getFirmwareVer(quint8 &version);
    int getSampleRate(quint8 &sampleRate);
    int getVolumeAndBalance(quint8 &volume, quint8 &balanceLeft, quint8 &balanceRight);
    int getFilterLevelLedDepop(quint8 &filter, quint8 &level, quint8 &led, quint8 &depop);
    int getDacOutputAndDREMode(quint8 &outputMode, quint8 &dreMode);

    int setFilterType(quint8 filter);
    int setGainLevel(quint8 level);
    int setVolumeValue(quint8 volume);
    int setChannelBalance(quint8 left, quint8 right);
    int setLedStatus(quint8 led);
    int setDacOutputMode(quint8 mode);
    int setDREMode(quint8 mode);

private:
    // Sends one command block; the caller holds the command mutex.
    int sendCommand(quint8 command, quint8 first, quint8 second);
    // Sends a read command and fetches its answer; the values are answer[first .. first + count - 1].
    int readCommand(quint8 command, int first, int count, quint8 *values);
    int writeCommand(quint8 command, quint8 first, quint8 second = 0);

    int m_timeoutMs = 5000;
    DevicePauseCap m_pauseCap;
    usb_dev_handle *m_handle = nullptr;
    mutable QMutex m_commandMutex;
};
