/*
 * Checks how Intel-HEX and raw files become a firmware image: the checksum and result returned,
 * the image length and the bytes held. The helpers build records with a correct checksum, and a
 * test writes them to a file in its own scratch directory for a fresh image to read. Slots ending
 * in _data supply the rows that Qt Test feeds to the slot of the same name without that ending, so
 * rename both together.
 */
#include "FirmwareImage.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QFile>
#include <QTest>

namespace {

// The file is closed when the QFile leaves scope, so a caller can read it at once. QVERIFY returns
// from this helper alone: after a failed open the calling test runs on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// One Intel-HEX record line with its checksum.
QByteArray record(int type, int address, const QByteArray &data)
{
    QByteArray bytes;
    bytes.append(char(data.size()));
    bytes.append(char(address >> 8));
    bytes.append(char(address));
    bytes.append(char(type));
    bytes.append(data);
    uint8_t sum = 0;
    for (char c : bytes) {
        sum = uint8_t(sum + uint8_t(c));
    }
    // The checksum brings the sum of the record's bytes to zero modulo 256. Data 01 02 at address
    // 0 sums to 02 + 01 + 02 = 05, so FB is added and the line reads :020000000102FB.
    bytes.append(char(uint8_t(-sum)));
    return ":" + bytes.toHex().toUpper() + "\r\n";
}

QByteArray endRecord()
{
    return record(1, 0, {});
}

} // namespace

// Lets the enum travel through a test data table, where QFETCH takes it from a QVariant. The macro
// has to stand at global scope.
Q_DECLARE_METATYPE(FirmwareImage::ReadResult)

class TestFirmwareImage : public QObject
{
    Q_OBJECT

private slots:
    void hexRecordFillsFromItsAddress()
    {
        TestHelpers::ScopedWorkDir dir;
        writeFile(dir.filePath("a.hex"), record(0, 0x10, QByteArray::fromHex("010203")) + endRecord());
        FirmwareImage image;
        FirmwareImage::ReadResult result {};
        // The 16 bytes below address 0x10 stay 0xFF and count in both length and checksum: 16 *
        // 0xFF = 0x0FF0, plus 1 + 2 + 3 gives 0x0FF6.
        QCOMPARE(image.ReadHexFile(dir.filePath("a.hex"), &result), uint16_t(0x0FF6));
        QCOMPARE(result, FirmwareImage::ReadResult::Ok);
        QCOMPARE(image.length(), 0x13);
        QCOMPARE(image.data()[0x0F], uint8_t(0xFF));
        QCOMPARE(image.data()[0x12], uint8_t(0x03));
        QCOMPARE(FirmwareImage::checksumText(0x0FF6), QStringLiteral("Checksum : 0x0FF6"));
    }

    void endOnlyFileIsEmpty()
    {
        TestHelpers::ScopedWorkDir dir;
        writeFile(dir.filePath("e.hex"), endRecord());
        FirmwareImage image;
        QCOMPARE(image.ReadHexFile(dir.filePath("e.hex")), uint16_t(0));
        QCOMPARE(image.length(), 0);
    }

    void damagedHexIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray good = record(0, 0, QByteArray::fromHex("0102"));
        QByteArray badSum = good;
        // Index size - 3 is the last checksum digit, just before CR LF, so FB becomes F0 here.
        badSum[badSum.size() - 3] = badSum[badSum.size() - 3] == '0' ? '1' : '0';
        QTest::newRow("checksum") << badSum + endRecord();
        QTest::newRow("short record") << QByteArray(":0300000001021F\r\n") + endRecord();
        // HexValue would take G1 as 01, and with that value the checksum FB still fits. Only a
        // check of the characters themselves refuses this line.
        QTest::newRow("not hex") << QByteArray(":02000000G102FB\r\n") + endRecord();
        QTest::newRow("odd digits") << QByteArray(":0100000001FE0\r\n");
        QTest::newRow("linear base beyond 64 KB") << record(4, 0, QByteArray::fromHex("0001")) + good + endRecord();
        // A segment base counts in units of 16 bytes, so 0x1000 means address 0x10000, the same
        // place as linear base 0001 above.
        QTest::newRow("segment base") << record(2, 0, QByteArray::fromHex("1000")) + good + endRecord();
        // The second line is a correct record but for its first character. Skipping it as plain
        // text would lose four bytes unnoticed.
        QTest::newRow("colon damaged") << QByteArray(":0400000001020304F2\n;0400040005060708DE\n:00000001FF\n");
        QTest::newRow("text before the colon") << "x" + good + endRecord();
        QTest::newRow("no end record") << QByteArray(":0400000001020304F2\n");
        // Both records are whole and their checksums fit, so the absent end record is the sole
        // sign of lost data.
        QTest::newRow("cut at a line end") << good + record(0, 2, QByteArray::fromHex("0304"));
        QTest::newRow("cut within a line") << good + record(0, 2, QByteArray::fromHex("0304")).left(9);
        QTest::newRow("record type 07") << good + record(7, 0, QByteArray::fromHex("00")) + endRecord();
        QTest::newRow("record type FF") << good + record(0xFF, 0, {}) + endRecord();
    }

    void damagedHexIsRefused()
    {
        QFETCH(QByteArray, content);
        TestHelpers::ScopedWorkDir dir;
        writeFile(dir.filePath("bad.hex"), content);
        FirmwareImage image;
        FirmwareImage::ReadResult result {};
        QCOMPARE(image.ReadHexFile(dir.filePath("bad.hex"), &result), uint16_t(0));
        QCOMPARE(result, FirmwareImage::ReadResult::Malformed);
        QCOMPARE(image.length(), 0);
        QCOMPARE(image.data()[0], uint8_t(0xFF));
    }

    void anyLineBreakReadsTheSame_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("CR") << QByteArray("\r");
    }

    void anyLineBreakReadsTheSame()
    {
        QFETCH(QByteArray, lineEnd);
        TestHelpers::ScopedWorkDir dir;
        // A blank line, blanks around a record, start-address records and text after the end record are all fine.
        QByteArray text = record(0, 0, QByteArray::fromHex("01020304")) + "\r\n  "
            + record(0, 4, QByteArray::fromHex("05060708")).trimmed() + " \t\r\n"
            + record(3, 0, QByteArray::fromHex("00001000")) + record(5, 0, QByteArray::fromHex("00001000"))
            + endRecord() + "not read\r\n";
        text.replace("\r\n", lineEnd);
        writeFile(dir.filePath("f.hex"), text);
        FirmwareImage image;
        FirmwareImage::ReadResult result {};
        QCOMPARE(image.ReadHexFile(dir.filePath("f.hex"), &result), uint16_t(36));
        QCOMPARE(result, FirmwareImage::ReadResult::Ok);
        QCOMPARE(image.length(), 8);
        QCOMPARE(image.data()[7], uint8_t(8));
    }

    void refusalReplacesTheWholePreviousImage()
    {
        TestHelpers::ScopedWorkDir dir;
        writeFile(dir.filePath("good.hex"), record(0, 0, QByteArray::fromHex("0102")) + endRecord());
        writeFile(dir.filePath("cut.hex"), record(0, 0, QByteArray::fromHex("0304")));
        FirmwareImage image;
        image.ReadHexFile(dir.filePath("good.hex"));
        FirmwareImage::ReadResult result {};
        // The cut file holds a sound data record but no end record. Neither its 03 04 nor the
        // earlier 01 02 may survive.
        QCOMPARE(image.ReadHexFile(dir.filePath("cut.hex"), &result), uint16_t(0));
        QCOMPARE(result, FirmwareImage::ReadResult::Malformed);
        QCOMPARE(image.length(), 0);
        QCOMPARE(image.data()[0], uint8_t(0xFF));
        QCOMPARE(image.data()[1], uint8_t(0xFF));
    }

    void hexReadsLikeTheBinaryItEncodes()
    {
        TestHelpers::ScopedWorkDir dir;
        QByteArray binary(0x1234, '\0');
        for (int i = 0; i < binary.size(); ++i) {
            // As 31 is odd, 256 bytes in a row hold 256 different values, so data placed a few
            // bytes off shows in the comparison below.
            binary[i] = char((i * 31 + 7) & 0xFF);
        }
        writeFile(dir.filePath("fw.bin"), binary);
        // Records of 16 and 32 bytes, written back to front, a zero linear base, lower-case digits in one.
        QByteArray hex = record(4, 0, QByteArray(2, '\0'));
        for (int at = binary.size(); at > 0;) {
            const int size = qMin(at % 32 == 0 ? 32 : 16, at);
            at -= size;
            QByteArray line = record(0, at, binary.mid(at, size));
            hex += at == 0x100 ? line.toLower() : line;
        }
        writeFile(dir.filePath("fw.hex"), hex + endRecord() + ":garbage after the end\n");
        FirmwareImage fromBin;
        FirmwareImage fromHex;
        const uint16_t binSum = fromBin.ReadBinFile(dir.filePath("fw.bin"));
        QCOMPARE(fromHex.ReadHexFile(dir.filePath("fw.hex")), binSum);
        QCOMPARE(fromHex.length(), binary.size());
        QVERIFY(std::equal(fromBin.data(), fromBin.data() + FirmwareImage::Size, fromHex.data()));
    }

    void rawFileIsCutAt256K()
    {
        TestHelpers::ScopedWorkDir dir;
        writeFile(dir.filePath("big.bin"), QByteArray(300000, '\x01'));
        FirmwareImage image;
        // The sum of 262144 ones is 0x40000, whose low 16 bits are 0. A failed read returns 0 as
        // well, so the length below is the real proof.
        QCOMPARE(image.ReadBinFile(dir.filePath("big.bin")), uint16_t(262144 & 0xFFFF));
        QCOMPARE(image.length(), 262144);
    }

    void missingFileKeepsLength()
    {
        TestHelpers::ScopedWorkDir dir;
        writeFile(dir.filePath("one.bin"), QByteArray(10, '\0'));
        FirmwareImage image;
        image.ReadBinFile(dir.filePath("one.bin"));
        FirmwareImage::ReadResult result {};
        // Unlike a malformed file, one that cannot be opened leaves the old length of 10 in place,
        // although the bytes go back to 0xFF. A caller therefore has to look at the result, not
        // the length.
        QCOMPARE(image.ReadBinFile(dir.filePath("none.bin"), &result), uint16_t(0));
        QCOMPARE(result, FirmwareImage::ReadResult::OpenFailed);
        QCOMPARE(image.length(), 10);
        QCOMPARE(image.data()[0], uint8_t(0xFF));
    }

    void readerChosenByName_data()
    {
        // The same text is one 2-byte record as HEX and 30 bytes raw.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("length");
        QTest::addColumn<FirmwareImage::ReadResult>("result");
        // With CR LF the data record has 17 characters and the end record 13, which makes 30.
        // Upper-case and lower-case extensions both have to be recognised.
        QTest::newRow("bin") << "x.BIN" << 30 << FirmwareImage::ReadResult::Ok;
        QTest::newRow("hex") << "x.hex" << 2 << FirmwareImage::ReadResult::Ok;
        QTest::newRow("h00") << "x.H00" << 2 << FirmwareImage::ReadResult::Ok;
        QTest::newRow("other") << "x.txt" << 0 << FirmwareImage::ReadResult::UnknownKind;
    }

    void readerChosenByName()
    {
        QFETCH(QString, name);
        QFETCH(int, length);
        QFETCH(FirmwareImage::ReadResult, result);
        TestHelpers::ScopedWorkDir dir;
        writeFile(dir.filePath(name), record(0, 0, QByteArray::fromHex("0102")) + endRecord());
        FirmwareImage image;
        FirmwareImage::ReadResult got {};
        image.readByName(dir.filePath(name), &got);
        QCOMPARE(got, result);
        QCOMPARE(image.length(), length);
    }

    void hexValueTakesOtherCharactersAsZero_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("upper") << QByteArray("AF") << 0xAF;
        QTest::newRow("lower") << QByteArray("af") << 0xAF;
        // A bad character keeps its place as a zero digit: G1 gives 0 * 16 + 1, and the line end
        // row gives 1 * 16 + 0 = 0x10.
        QTest::newRow("bad digit") << QByteArray("G1") << 0x01;
        QTest::newRow("line end") << QByteArray("1\n") << 0x10;
    }

    void hexValueTakesOtherCharactersAsZero()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, value);
        QCOMPARE(FirmwareImage::HexValue(text.constData(), 2), value);
    }
};

HALVORIS_TEST_CLASS(TestFirmwareImage)
#include "tst_firmwareimage.moc"
