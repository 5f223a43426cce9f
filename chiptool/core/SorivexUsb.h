#pragma once

#include "Rv5920Transport.h"

#include <QString>
#include <cstdint>
#include <functional>

// The tool's only way to the chip: finds it among the device interfaces of the current mode's
// driver (0 vendor driver, 1 USB audio driver), opens it and carries one control request at a time.
class SorivexUsb
{
public:
    static constexpr int DefaultTimeoutMs = 1000;
    static constexpr int MaxPathLength = 511;
    static constexpr int MaxMatchLength = 49;

    explicit SorivexUsb(Rv5920Transport &transport);
    virtual ~SorivexUsb();
    SorivexUsb(const SorivexUsb &) = delete;
    SorivexUsb &operator=(const SorivexUsb &) = delete;

    virtual bool FindAndProbe();
    virtual bool Rescan();
    virtual bool IsFound() const;

    void SetMode(uint8_t mode) { m_mode = mode; }
    uint8_t GetMode() const { return m_mode; }
    void SetMatch(const QString &text);
    QString match() const { return m_match; }
    QString devicePath() const { return m_path; }
    void ClearFound() { m_found = false; }

    bool Probe();
    bool Open();
    bool Transfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t *data, uint32_t length);
    void Close();
    bool isOpen() const { return m_handle != 0; }

    // A stuck device must not hang the tool: every I/O control has this time-out.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

private:
    // Lists the mode's interfaces and calls `onMatch` for every path holding the match text.
    bool search(const std::function<void(const QString &)> &onMatch);

    Rv5920Transport &m_transport;
    bool m_found = false;
    uint8_t m_mode = 0;
    QString m_path;
    QString m_match;
    Rv5920Transport::Handle m_handle = 0;
    int m_timeoutMs = DefaultTimeoutMs;
};
