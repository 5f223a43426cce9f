/*
 * Checks Wendmoor2Ota against simulated HID devices, from the bytes of one request up to a whole
 * upgrade. The framing, reply and image tests call it directly with nothing plugged in, while the
 * device tests plug simulated devices into the shared SimHidBus and let it find them there. The
 * helpers build an image, the image the loader should end up with and a loader reply without using
 * the tested class, so both sides can be compared byte for byte. The bus is a singleton, so it is
 * emptied after each test row.
 */
#include "Crc32.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "TestRegistry.h"
#include "Wendmoor2Ota.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using LoaderFault = SimOtaLoader::Fault;
// Test data columns carry their values as QVariant, so the enum needs a metatype; the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(LoaderFault)

namespace {

// The limit where a usable reply is expected: it is only waited out in full if that reply never
// comes.
constexpr int SHORT_REPLY_MS = 500;
// For a command nothing will answer: the rig queues every reply before the read starts, so a rejected
// reply is still read before this runs out.
constexpr int QUIET_REPLY_MS = 20;

// One region of an image. The low 24 bits of offsetWord are its offset in the file, while the
// simulated loader is asked for its flash by the whole word: 0x3000012C is file offset 300 and
// flash address 0x3000012C.
struct RegionLayout
{
    quint32 offsetWord;
    int size;
};

// Writes the value in place, lowest byte first: 0x11223344 becomes 44 33 22 11. The four bytes
// have to exist already.
void putWord(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// The checksum of a region: its bytes added up as a 32-bit number that wraps on overflow; an empty
// region gives 0.
quint32 byteSum(const QByteArray &bytes)
{
    quint32 sum = 0;
    // The cast matters where char is signed: FF 01 has to give 256, not 0.
    for (const char byte : bytes)
        sum += quint8(byte);
    return sum;
}

// A 1024-byte image: patterned data, the given regions, stale checksum words, two texts near the end.
QByteArray makeOtaImage(const QVector<RegionLayout> &regions)
{
    QByteArray image(1024, '\0');
    // Neighbouring bytes differ by 13, so data written one byte off does not compare equal.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 13 + 5) & 0xFF);
    putWord(image, 0, 0x11223344);
    putWord(image, 12, 0x0807060A);
    // The text offset 1000 shares its word with a filled top byte; read as a whole word it would
    // point far past the 1024 bytes.
    putWord(image, 20, 0x5A000000 | 1000);
    putWord(image, 24, 1010);
    // The explicit length keeps the closing zero, and replacing as many bytes as are inserted
    // keeps every later offset in place.
    image.replace(1000, 5, QByteArray("v1.0\0", 5));
    image.replace(1010, 4, QByteArray("OTA\0", 4));
    putWord(image, 28, quint32(regions.size()));
    // Stale values go into all four entries, the unused ones too, so a checksum word that the
    // upgrade leaves untouched shows up in the comparison.
    for (int k = 0; k < 4; ++k)
        putWord(image, 44 + 16 * k, 0xEEEEEEEE);
    // Each table entry takes 16 bytes from offset 32: name, offset word, size, checksum. Four
    // entries end at byte 96, which is where the header ends.
    for (int k = 0; k < regions.size(); ++k) {
        image.replace(32 + 16 * k, 4, QByteArray("RG") + char('0' + k) + '\0');
        putWord(image, 36 + 16 * k, regions[k].offsetWord);
        putWord(image, 40 + 16 * k, quint32(regions[k].size));
    }
    return image;
}

// What the loader must end up holding: the mark byte and every checksum filled in.
QByteArray expectedUpload(QByteArray image, const QVector<RegionLayout> &regions)
{
    // Only the lowest byte of the word at 12 changes, from 0x0A to 0x41; the three bytes after it
    // keep their values.
    image[12] = 0x41;
    for (int k = 0; k < 4; ++k) {
        // An index past the last region gives an empty layout here instead of failing, and its
        // checksum becomes 0 below.
        const RegionLayout region = regions.value(k);
        putWord(image, 44 + 16 * k,
                k == 0 || k >= regions.size() ? 0 : byteSum(image.mid(int(region.offsetWord & 0xFFFFFF), region.size)));
    }
    // Region 0 holds the table itself, so its sum comes last: the other checksums must be in
    // place, and its own word must still be 0 while the bytes are added.
    putWord(image, 44, byteSum(image.mid(int(regions[0].offsetWord & 0xFFFFFF), regions[0].size)));
    return image;
}

// Builds a valid reply: tag, command, two zero bytes and length make ten bytes, then come their
// CRC, the payload and the payload's CRC. One payload byte gives 10 + 4 + 1 + 4 = 19 bytes. The
// length is written as one byte and a zero, so a payload may have at most 255 bytes.
QByteArray loaderReply(quint16 command, const QByteArray &payload)
{
    QByteArray reply("BUXX");
    reply.append(char(command & 0xFF)).append(char(command >> 8)).append(2, '\0');
    reply.append(char(payload.size())).append('\0');
    const quint32 crc = Crc32::standard(reply);
    for (int i = 0; i < 4; ++i)
        reply.append(char((crc >> (8 * i)) & 0xFF));
    // An empty payload has no CRC after it, so such a reply ends after 14 bytes.
    if (!payload.isEmpty()) {
        const quint32 payloadCrc = Crc32::standard(payload);
        reply += payload;
        for (int i = 0; i < 4; ++i)
            reply.append(char((payloadCrc >> (8 * i)) & 0xFF));
    }
    return reply;
}

// A running dongle: answers each report with a 64-byte 'K' report whose last four bytes hold its chip id.
class DongleApplication : public SimHidDevice
{
public:
    DongleApplication()
        : SimHidDevice(Identity(0x3302, 0xF3D4, 3))
    {
    }

protected:
    void handleOutputReport(const QByteArray &report) override
    {
        QByteArray reply = report.left(4);
        reply.resize(64);
        // Lowest byte first, so the handshake reads this as 0x12345678.
        reply.replace(60, 4, QByteArray::fromHex("78563412"));
        queueInput(reply);
    }
};

// Covers the three cases of cutting into blocks: 200 bytes fit one block, an empty region needs
// none, and 300 bytes take 256 and then 44.
const QVector<RegionLayout> GLOB_ThreeRegions { { 0x10000000, 200 },
                                                { 0x20000000 | 200, 0 },
                                                { 0x30000000 | 300, 300 } };

} // namespace

// The type lives in the unnamed namespace, so this has to follow its closing brace. Declaring the
// element type is enough for the QVector columns.
Q_DECLARE_METATYPE(RegionLayout)

class TestWendmoor2Ota : public QObject
{
    Q_OBJECT

private:
    // Returns the path of a new file, or an empty string when opening or writing fails, a partial
    // write included. The counter gives each call its own name, so no row overwrites the file of
    // another.
    QString writeFile(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("ota%1.bin").arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    QTemporaryDir m_dir;
    int m_files = 0;

private slots:
    // QTest runs this after each data row, also after a failed one, so no device is left for the
    // next row to find.
    void cleanup() { SimHidBus::instance().reset(); }

    void requestFraming_data()
    {
        QTest::addColumn<quint16>("vendorId");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("payloadSize");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("size");
        // Handshake: flag byte 8 set, length 0, no payload CRC.
        QTest::newRow("loader handshake")
            << quint16(0x0666) << 0x110 << 0 << QByteArray::fromHex("0042555858100100010000") << 15;
        // 15 bytes of header with its CRC, 256 of payload and 4 of payload CRC make 275. The
        // length 256 stands in the head as 00 01.
        QTest::newRow("loader block write")
            << quint16(0x0666) << 0x121 << 256 << QByteArray::fromHex("0042555858210100000001") << 275;
        QTest::newRow("loader area") << quint16(0x0666) << 0x120 << 16 << QByteArray::fromHex("0042555858200100001000")
                                     << 35;
        // The dongle's frame is only four bytes, with the low byte of the command in the third,
        // followed by the payload without any CRC.
        QTest::newRow("dongle handshake") << quint16(0x3302) << 0x110 << 0 << QByteArray::fromHex("4b801002") << 4;
        QTest::newRow("dongle area") << quint16(0x3302) << 0x120 << 16 << QByteArray::fromHex("4b802002") << 20;
    }

    // Setting the current vendor is enough to choose the framing, so no device is opened. The
    // arguments 0x80 and 0x02 show up in the dongle's head only.
    void requestFraming()
    {
        QFETCH(quint16, vendorId);
        QFETCH(int, command);
        QFETCH(int, payloadSize);
        QFETCH(QByteArray, head);
        QFETCH(int, size);
        Wendmoor2Ota ota;
        ota.setCurrentDevice(vendorId, 0x0888, 0);
        const QByteArray payload(payloadSize, '\x5C');
        const QByteArray request = ota.build_request(0x80, quint16(command), 0x02, payload.constData(), payload.size());
        QCOMPARE(request.size(), size);
        QCOMPARE(request.left(head.size()), head);
        if (vendorId == 0x0666) {
            // The CRC leaves out the leading zero byte and covers the ten bytes from the tag to
            // the length; it follows at 11 to 14, lowest byte first.
            const quint32 headerCrc = Crc32::standard(request.constData() + 1, 10);
            QCOMPARE(quint8(request.at(11)) | quint8(request.at(12)) << 8 | quint8(request.at(13)) << 16
                         | quint32(quint8(request.at(14))) << 24,
                     headerCrc);
        }
        // Counts back from the end, past the payload CRC if there is one: 275 - 256 - 4 = 15 for
        // the block write. An empty payload has no CRC to step over.
        QCOMPARE(request.mid(size - payloadSize - (vendorId == 0x0666 && payloadSize ? 4 : 0), payloadSize), payload);
    }

    void replyCheck_data()
    {
        QTest::addColumn<quint16>("vendorId");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("payload");
        // The reply to a command carries that command plus 0x100, so 0x121 is answered by 0x221.
        const QByteArray good = loaderReply(0x221, QByteArray(1, '\0'));
        QTest::newRow("loader reply to 0x121") << quint16(0x0666) << good << 0 << QByteArray(1, '\0');
        QTest::newRow("reply of 0x120") << quint16(0x0666) << loaderReply(0x120, QByteArray(1, '\0')) << -22
                                        << QByteArray();
        QTest::newRow("reply of 0x220") << quint16(0x0666) << loaderReply(0x220, QByteArray(1, '\0')) << -22
                                        << QByteArray();
        // The tag is part of what the header CRC covers, so that CRC is wrong here as well; -21
        // shows that the tag is looked at first.
        QTest::newRow("wrong tag") << quint16(0x0666) << QByteArray("BUXY") + good.mid(4) << -21 << QByteArray();
        QByteArray header = good;
        // Byte 10 is the first of the header CRC.
        header[10] = char(header.at(10) ^ 1);
        QTest::newRow("header CRC") << quint16(0x0666) << header << -23 << QByteArray();
        QByteArray body = good;
        // Byte 14 is the payload and byte 15 the first of its CRC.
        body[15] = char(body.at(15) ^ 1);
        QTest::newRow("payload CRC") << quint16(0x0666) << body << -24 << QByteArray();
        // 16 bytes hold the header, the one payload byte and just one of the four CRC bytes.
        QTest::newRow("payload cut short") << quint16(0x0666) << good.left(16) << -24 << QByteArray();
        QTest::newRow("tag only") << quint16(0x0666) << QByteArray("BUXX") << -22 << QByteArray();
        QTest::newRow("empty loader payload")
            << quint16(0x0666) << loaderReply(0x221, QByteArray()) << 0 << QByteArray();
        QByteArray dongle(64, '\x11');
        dongle[0] = 0x4B;
        // The first four bytes of the 64 are dropped, which leaves 60 as the payload.
        QTest::newRow("dongle reply") << quint16(0x3302) << dongle << 0 << QByteArray(60, '\x11');
        QTest::newRow("dongle without tag") << quint16(0x3302) << QByteArray(64, '\x11') << -2 << QByteArray();
        QTest::newRow("dongle reply short") << quint16(0x3302) << dongle.left(63) << -3 << QByteArray();
        QTest::newRow("no current device") << quint16(0) << good << -12 << QByteArray();
    }

    // Each reply is checked as an answer to 0x121. The rejected rows expect an empty payload, so
    // nothing of a bad reply may be handed out.
    void replyCheck()
    {
        QFETCH(quint16, vendorId);
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(QByteArray, payload);
        Wendmoor2Ota ota;
        ota.setCurrentDevice(vendorId, 0x0888, 0);
        QByteArray got;
        QCOMPARE(ota.check_reply(reinterpret_cast<const unsigned char *>(reply.constData()), reply.size(), 0x121, &got),
                 result);
        QCOMPARE(got, payload);
    }

    void writeFlashResult_data()
    {
        QTest::addColumn<LoaderFault>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("replyTimeout");
        QTest::newRow("accepted") << LoaderFault::None << 0 << SHORT_REPLY_MS;
        // A status other than 0 in a well-formed reply is passed on as the result, unlike the
        // negative codes for a missing or rejected reply.
        QTest::newRow("device status") << LoaderFault::WriteStatus << 5 << SHORT_REPLY_MS;
        QTest::newRow("no reply") << LoaderFault::Silent << -13 << QUIET_REPLY_MS;
        QTest::newRow("wrong tag") << LoaderFault::WrongTag << -21 << QUIET_REPLY_MS;
        QTest::newRow("wrong command") << LoaderFault::WrongCommand << -22 << QUIET_REPLY_MS;
        QTest::newRow("header CRC") << LoaderFault::HeaderCrc << -23 << QUIET_REPLY_MS;
        QTest::newRow("payload CRC") << LoaderFault::PayloadCrc << -24 << QUIET_REPLY_MS;
    }

    void writeFlashResult()
    {
        QFETCH(LoaderFault, fault);
        QFETCH(int, result);
        QFETCH(int, replyTimeout);
        auto loader = std::make_shared<SimOtaLoader>();
        loader->setFault(0x121, fault);
        SimHidBus::instance().plug(loader);
        Wendmoor2Ota ota;
        ota.setReplyTimeout(SHORT_REPLY_MS);
        // The write area is set under the longer limit because it is answered normally; only the
        // block write after it may run into the short one.
        QCOMPARE(ota.set_flash_write_area(0x1000, 4, 256), 0);
        ota.setReplyTimeout(replyTimeout);
        QCOMPARE(ota.write_flash("\x01\x02\x03\x04", 4), result);
        QCOMPARE(loader->problems(), QStringList());
        if (result == 0)
            QCOMPARE(loader->flash(0x1000, 4), QByteArray("\x01\x02\x03\x04"));
    }

    // Both commands look for a device themselves, so with an empty bus they end in -12, the code a
    // reply check gives without a current device.
    void commandsWithoutDevice()
    {
        Wendmoor2Ota ota;
        quint32 chipId = 1;
        QCOMPARE(ota.handshake(&chipId), -12);
        QCOMPARE(ota.reboot_device(), -12);
    }

    void loaderAnswersChipIdAndStoredIds()
    {
        auto loader = std::make_shared<SimOtaLoader>();
        loader->setChipId(0x49014080);
        // The ids are stored lowest byte first: 34 12 is 0x1234 and 78 56 is 0x5678. The last two
        // bytes belong to neither.
        loader->setFlash(0x3F000, QByteArray::fromHex("3412785600ff"));
        SimHidBus::instance().plug(loader);
        Wendmoor2Ota ota;
        quint32 chipId = 0;
        QCOMPARE(ota.handshake(&chipId), 0);
        QCOMPARE(chipId, 0x49014080u);
        quint16 vendorId = 0;
        quint16 productId = 0;
        QCOMPARE(ota.read_vid_pid(0x3F000, &vendorId, &productId), 0);
        QCOMPARE(vendorId, quint16(0x1234));
        QCOMPARE(productId, quint16(0x5678));
        // Reading the ids takes two commands, 0x122 and then 0x123.
        QCOMPARE(loader->commands(), (QVector<quint16> { 0x110, 0x122, 0x123 }));
        QCOMPARE(loader->problems(), QStringList());
    }

    // The running dongle comes first in the device list and gets its own framing; an object for a loader's node
    // talks to that loader alone, not to another dongle's loader listed before it.
    void dongleIsPreferredAndFramedAsDongle_data()
    {
        QTest::addColumn<bool>("atNode");
        QTest::newRow("any device") << false;
        QTest::newRow("the loader at its node") << true;
    }

    void dongleIsPreferredAndFramedAsDongle()
    {
        QFETCH(bool, atNode);
        auto other = std::make_shared<SimOtaLoader>();
        auto loader = std::make_shared<SimOtaLoader>();
        loader->setChipId(0x49014080);
        auto dongle = std::make_shared<DongleApplication>();
        // The dongle is plugged in last, so being picked cannot come from its place in the
        // plugging order. The other loader comes before the wanted one, so taking the first loader
        // would be noticed.
        SimHidBus::instance().plug(other);
        const QString node = SimHidBus::instance().plug(loader);
        SimHidBus::instance().plug(dongle);
        QCOMPARE(Wendmoor2Ota::loaderNodes().size(), 2);
        QCOMPARE(Wendmoor2Ota::loaderNodes().last(), node.toLocal8Bit());
        Wendmoor2Ota ota;
        if (atNode)
            ota.setLoaderNode(node.toLocal8Bit());
        quint32 chipId = 0;
        QCOMPARE(ota.handshake(&chipId), 0);
        QCOMPARE(chipId, atNode ? 0x49014080u : 0x12345678u);
        QCOMPARE(ota.currentVendorId(), atNode ? Wendmoor2Ota::LOADER_VID : quint16(0x3302));
        QCOMPARE(dongle->writes(),
                 atNode ? QList<QByteArray>() : QList<QByteArray>() << QByteArray::fromHex("4b801002"));
        QCOMPARE(loader->commands(), atNode ? QVector<quint16> { 0x110 } : QVector<quint16>());
        QCOMPARE(other->commands(), QVector<quint16>());
        // A node no loader holds any more opens nothing.
        SimHidBus::instance().unplug(loader);
        // The other loader and the dongle are still plugged in, so this also shows that a missing
        // node does not fall back to another device.
        Wendmoor2Ota gone;
        gone.setLoaderNode(node.toLocal8Bit());
        QVERIFY(!gone.open_device());
    }

    void parseChecksTheImage_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<int>("result");
        const QByteArray good = makeOtaImage(GLOB_ThreeRegions);
        QTest::newRow("valid") << good << 0;
        QByteArray five = good;
        putWord(five, 28, 5);
        QTest::newRow("five regions") << five << -41;
        // One byte less than the 96 of the header, although the image names no regions.
        QTest::newRow("shorter than the header") << makeOtaImage({}).left(95) << -42;
        QTest::newRow("no regions") << makeOtaImage({}) << 0;
        // 900 + 125 is 1025, one byte past the end of the image.
        QTest::newRow("region past the end") << makeOtaImage({ { 0, 200 }, { 900, 125 } }) << -43;
        // The size of region 0 is patched to 0x4F, which is 79. With three regions the last
        // checksum word takes bytes 76 to 79, so 80 bytes would be needed.
        QTest::newRow("region 0 without room for its checksums")
            << makeOtaImage({ { 0, 200 }, { 300, 10 }, { 400, 63 } }).replace(40, 4, QByteArray::fromHex("4f000000"))
            << -44;
        QByteArray text = good;
        // Overwrites both texts up to the last byte of the image, so no closing zero follows
        // either offset.
        text.replace(1000, 24, QByteArray(24, 'z'));
        QTest::newRow("text without its end") << text << -45;
    }

    void parseChecksTheImage()
    {
        QFETCH(QByteArray, image);
        QFETCH(int, result);
        Wendmoor2Ota ota;
        QCOMPARE(ota.parse_bin(image), result);
    }

    void upgradeWritesEveryRegion_data()
    {
        QTest::addColumn<QVector<RegionLayout>>("regions");
        QTest::addColumn<QVector<quint16>>("commands");
        QTest::addColumn<QList<int>>("progress"); // pairs
        QTest::addColumn<QList<int>>("blocks"); // bytes of each block write
        // Progress counts blocks within a region and starts again at 0 for the next: 0/1, 1/1,
        // then 0/2, 1/2, 2/2. The empty region sends no command and reports no progress.
        QTest::newRow("three regions, one empty")
            << GLOB_ThreeRegions << QVector<quint16> { 0x120, 0x121, 0x120, 0x121, 0x121, 0x124 }
            << QList<int> { 0, 1, 1, 1, 0, 2, 1, 2, 2, 2 } << QList<int> { 200, 256, 44 };
        // 512 bytes are exactly two full blocks; no empty third one may follow.
        QTest::newRow("two regions") << QVector<RegionLayout> { { 0x10000000, 200 }, { 0x30000000 | 300, 512 } }
                                     << QVector<quint16> { 0x120, 0x121, 0x120, 0x121, 0x121, 0x124 }
                                     << QList<int> { 0, 1, 1, 1, 0, 2, 1, 2, 2, 2 } << QList<int> { 200, 256, 256 };
    }

    void upgradeWritesEveryRegion()
    {
        QFETCH(QVector<RegionLayout>, regions);
        QFETCH(QVector<quint16>, commands);
        QFETCH(QList<int>, progress);
        QFETCH(QList<int>, blocks);
        auto loader = std::make_shared<SimOtaLoader>();
        SimHidBus::instance().plug(loader);
        Wendmoor2Ota ota;
        ota.setSettleMs(0);
        QSignalSpy progressSpy(&ota, &Wendmoor2Ota::progressUpdated);
        QSignalSpy errors(&ota, &Wendmoor2Ota::errorOccurred);
        QSignalSpy finished(&ota, &Wendmoor2Ota::upgradeFinished);
        QSignalSpy statuses(&ota, &Wendmoor2Ota::statusMessage);

        const QByteArray image = makeOtaImage(regions);
        QCOMPARE(ota.upgrade(writeFile(image).toStdWString()), 0);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(statuses.last().at(0).toString(), QStringLiteral("固件升级成功！"));
        QCOMPARE(loader->commands(), commands);
        QCOMPARE(loader->problems(), QStringList());
        QList<int> seen;
        for (const QList<QVariant> &args : progressSpy)
            seen << args.at(0).toInt() << args.at(1).toInt();
        QCOMPARE(seen, progress);
        QList<int> written;
        for (const QByteArray &request : loader->writes()) {
            // Bytes 5 and 6 of a request hold the command, here 0x121; the 19 bytes taken off are
            // the 15 of the header and the 4 of the payload CRC.
            if (request.mid(5, 2) == QByteArray::fromHex("2101"))
                written << request.size() - 19;
        }
        QCOMPARE(written, blocks);

        const QByteArray expected = expectedUpload(image, regions);
        // Checks the helper itself: the bytes beside the mark must be unchanged in what the flash
        // is compared with.
        QCOMPARE(expected.mid(13, 3), image.mid(13, 3));
        for (const RegionLayout &region : regions)
            QCOMPARE(loader->flash(region.offsetWord, region.size),
                     expected.mid(int(region.offsetWord & 0xFFFFFF), region.size));
    }

    void upgradeReportsFailure_data()
    {
        QTest::addColumn<quint16>("command"); // 0: no fault
        QTest::addColumn<LoaderFault>("fault");
        QTest::addColumn<int>("after");
        QTest::addColumn<QByteArray>("image"); // empty: no file
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("rebooted");
        // Regions written when the command nothing answers goes out; -1: every command sent is answered.
        QTest::addColumn<int>("quietAfter");
        const QByteArray good = makeOtaImage(GLOB_ThreeRegions);
        QTest::newRow("no file") << quint16(0) << LoaderFault::None << 0 << QByteArray() << -30 << "无法打开文件 ：%1"
                                 << false << -1;
        QByteArray five = good;
        putWord(five, 28, 5);
        QTest::newRow("bad image") << quint16(0) << LoaderFault::None << 0 << five << -41 << "解析bin文件失败" << false
                                   << -1;
        QTest::newRow("write area unanswered")
            << quint16(0x120) << LoaderFault::Silent << 0 << good << -13 << "设置flash写入区域失败" << false << 0;
        // The fault starts after one good block, so it hits the first block of the last region.
        // The reboot command is still expected after a failed write, but not when the write area
        // was never set.
        QTest::newRow("second block refused")
            << quint16(0x121) << LoaderFault::WriteStatus << 1 << good << -1 << "写入flash数据失败" << true << -1;
        QTest::newRow("reboot unanswered")
            << quint16(0x124) << LoaderFault::Silent << 0 << good << -1 << "重启设备失败" << true << 2;
    }

    void upgradeReportsFailure()
    {
        QFETCH(quint16, command);
        QFETCH(LoaderFault, fault);
        QFETCH(int, after);
        QFETCH(QByteArray, image);
        QFETCH(int, result);
        QFETCH(QString, error);
        // Tells whether the reboot command reached the loader, not whether it was answered.
        QFETCH(bool, rebooted);
        QFETCH(int, quietAfter);
        auto loader = std::make_shared<SimOtaLoader>();
        loader->setFault(command, fault, after);
        SimHidBus::instance().plug(loader);
        Wendmoor2Ota ota;
        ota.setReplyTimeout(quietAfter == 0 ? QUIET_REPLY_MS : SHORT_REPLY_MS);
        int regionsWritten = 0;
        connect(&ota, &Wendmoor2Ota::progressUpdated, [&](int done, int total) {
            // Done equals total once for each region that has data, so for the reboot row the
            // short limit starts after the second such region, just before the unanswered command
            // goes out.
            if (done == total && ++regionsWritten == quietAfter)
                ota.setReplyTimeout(QUIET_REPLY_MS);
        });
        ota.setSettleMs(0);
        QSignalSpy errors(&ota, &Wendmoor2Ota::errorOccurred);
        QSignalSpy finished(&ota, &Wendmoor2Ota::upgradeFinished);

        const QString path = image.isEmpty() ? m_dir.filePath(QStringLiteral("absent.bin")) : writeFile(image);
        QCOMPARE(ota.upgrade(path.toStdWString()), result);
        QCOMPARE(errors.count(), 1);
        // Only the text for the missing file has a %1 for the path.
        QCOMPARE(errors.first().at(0).toString(), error.arg(path));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(loader->commands().contains(0x124), rebooted);
    }
};

HALVORIS_TEST_CLASS(TestWendmoor2Ota)
#include "tst_wendmoor2ota.moc"
