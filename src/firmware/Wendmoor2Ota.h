#pragma once

#include "USBDevice/HidApiGuard.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <array>
#include <string>

struct hid_device_;
struct hid_device_info;

// Talks to the DSP dongles (vendor 0x3302) and to their over-the-air loader (0x0666:0x0888) over HID:
// two request framings chosen by the opened device's vendor id, the loader's six commands, and the
// upgrade that writes a region-structured image into flash in 256-byte blocks. One thread at a time.
//
// Results: 0 or a negative code (see Error); write_flash passes on the device's positive failure status.
class Wendmoor2Ota : public QObject
{
    Q_OBJECT

public:
    enum Error {
        HidError = -1,
        NotTagged = -2, // a dongle reply not starting with 'K'
        WrongLength = -3, // a dongle reply not 64 bytes long
        NoDevice = -12,
        NoReply = -13,
        WrongTag = -21,
        WrongCommand = -22,
        HeaderCrcWrong = -23,
        PayloadCrcWrong = -24,
        FileNotOpened = -30,
        FileNotRead = -31,
    };

    // Why parse_bin refused an image.
    enum ParseError {
        TooManyRegions = -41,
        FileTooShort = -42,
        RegionOutsideFile = -43,
        FirstRegionTooShort = -44,
        TextUnterminated = -45,
    };

    struct Region
    {
        QString name;
        quint32 offsetWord = 0; // low 24 bits: file offset; whole word: flash address
        int size = 0;
        quint32 checksum = 0;
        QByteArray data;
    };

    static constexpr quint16 LOADER_VID = 0x0666;
    static constexpr quint16 LOADER_PID = 0x0888;
    static constexpr int MAX_REGIONS = 4;
    static constexpr int BLOCK_SIZE = 256;

    explicit Wendmoor2Ota(QObject *parent = nullptr);
    ~Wendmoor2Ota() override;

    bool open_device();
    QByteArray build_request(quint8 operation, quint16 command, quint8 fixed, const char *payload, int length) const;
    // Sends the request and waits for a reply that passes check_reply; its payload goes to `payload`.
    int transfer(const QByteArray &request, quint16 command, QByteArray *payload, int timeoutMs);
    int check_reply(const unsigned char *report, int length, quint16 command, QByteArray *payload) const;

    int handshake(quint32 *chipId);
    int set_flash_write_area(quint32 address, quint32 size, quint32 blockSize);
    int write_flash(const char *data, int length);
    int set_flash_read_area(quint32 address, quint32 length, quint32 blockSize);
    int read_flash(QByteArray *data);
    int reboot_device();
    int read_vid_pid(quint32 address, quint16 *vendorId, quint16 *productId);

    int parse_bin(const QByteArray &file);
    std::array<quint32, MAX_REGIONS> compute_checksums() const;
    int upgrade(const std::wstring &path);

    // The device whose framing requests take; upgrade makes it the loader.
    void setCurrentDevice(quint16 vendorId, quint16 productId, int interfaceNumber);
    quint16 currentVendorId() const { return m_vendorId; }
    const QVector<Region> &regions() const { return m_regions; }
    const QByteArray &image() const { return m_image; }
    // Talks to the loader at that HID node alone: not to a dongle running its application, which is another device
    // than the one waiting, nor to another dongle's loader of the same ids.
    void setLoaderNode(const QByteArray &node) { m_loaderNode = node; }
    // The nodes of the loaders on the bus, in the bus's order.
    static QList<QByteArray> loaderNodes();
    // Tests shorten the device's waits; the defaults are the device's.
    void setReplyTimeout(int ms) { m_replyTimeoutMs = ms; }
    void setSettleMs(int ms) { m_settleMs = ms; }

signals:
    void progressUpdated(int percent, int totalStep);
    void statusMessage(QString message, int state);
    void upgradeFinished(bool success);
    void errorOccurred(QString error);

private:
    int command(quint16 code, const char *payload, int length, QByteArray *reply);
    bool open(const hid_device_info &device);
    int setArea(quint16 code, quint32 address, quint32 size, quint32 blockSize);
    bool isLoader() const { return m_vendorId == LOADER_VID; }

    HidApiGuard m_hidApi;
    int m_replyTimeoutMs = 5000;
    int m_settleMs = 150;
    quint16 m_vendorId = 0;
    quint16 m_productId = 0;
    int m_interfaceNumber = 0;
    hid_device_ *m_handle = nullptr;
    bool m_opened = false;
    QByteArray m_loaderNode;
    QByteArray m_image;
    QVector<Region> m_regions;
};
