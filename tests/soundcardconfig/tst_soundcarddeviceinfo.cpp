/*
 * Checks how SoundCardDeviceInfo::fromReplyData turns a reply of NUL-separated texts into five
 * string fields. The data rows pair raw reply bytes with five expected strings, and a single test
 * body parses the bytes and compares the fields in a fixed order. A separate case checks that a
 * default-constructed object has five empty fields.
 */
#include "SoundCardDeviceInfo.h"
#include "TestRegistry.h"

#include <QTest>

namespace {

// The literal's bytes with its embedded NULs, without the terminating one.
template<std::size_t N> QByteArray bytes(const char (&text)[N])
{
    // N counts the terminating NUL, so N - 1 drops that one alone. The explicit length is needed
    // because a QByteArray built from the pointer alone would end at the first NUL, leaving just
    // "1.2.0".
    return QByteArray(text, int(N - 1));
}

} // namespace

class TestSoundCardDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void defaultIsEmpty()
    {
        const SoundCardDeviceInfo info;
        QVERIFY(info.controllerFirmwareVersion.isEmpty() && info.decoderFirmwareVersion.isEmpty()
                && info.hardwareVersion.isEmpty() && info.deviceModel.isEmpty() && info.serialNumber.isEmpty());
    }

    void replyTextsFillFieldsInOrder_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("fields");

        // The order must match the list built in the test body: controller firmware, decoder
        // firmware, hardware version, model, serial number.
        const QStringList all { "1.2.0", "3.4", "HW2", "A9", "SN0001" };
        // The literal is split after "\0" because a following digit would join the octal escape:
        // "\03.4" would hold byte 3, not a NUL and "3.4".
        QTest::newRow("five texts") << bytes("1.2.0\0"
                                             "3.4\0"
                                             "HW2\0"
                                             "A9\0"
                                             "SN0001")
                                    << all;
        QTest::newRow("five texts, final NUL") << bytes("1.2.0\0"
                                                        "3.4\0"
                                                        "HW2\0"
                                                        "A9\0"
                                                        "SN0001\0")
                                               << all;
        // A sixth text must be dropped without disturbing the serial number.
        QTest::newRow("more than five") << bytes("1.2.0\0"
                                                 "3.4\0"
                                                 "HW2\0"
                                                 "A9\0"
                                                 "SN0001\0"
                                                 "x")
                                        << all;
        QTest::newRow("three texts") << bytes("1.2.0\0"
                                              "3.4\0"
                                              "HW2")
                                     << QStringList { "1.2.0", "3.4", "HW2", "", "" };
        // Two NULs in a row enclose an empty second text. Skipping it would move "HW2" into
        // decoderFirmwareVersion.
        QTest::newRow("empty text keeps positions") << bytes("1.2.0\0\0"
                                                             "HW2\0"
                                                             "A9\0"
                                                             "SN0001")
                                                    << QStringList { "1.2.0", "", "HW2", "A9", "SN0001" };
        QTest::newRow("no data") << QByteArray() << QStringList { "", "", "", "", "" };
    }

    void replyTextsFillFieldsInOrder()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, fields);
        const SoundCardDeviceInfo info = SoundCardDeviceInfo::fromReplyData(data);
        QCOMPARE(QStringList({ info.controllerFirmwareVersion, info.decoderFirmwareVersion, info.hardwareVersion,
                               info.deviceModel, info.serialNumber }),
                 fields);
    }
};

HALVORIS_TEST_CLASS(TestSoundCardDeviceInfo)
#include "tst_soundcarddeviceinfo.moc"
