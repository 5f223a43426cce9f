/*
 * Runs the flash sequencer against a simulated chip and checks what ends up in flash, which
 * requests were sent and what the user is told. A test builds a rig, sets flash contents or faults
 * on the simulator, calls a step, then reads the simulator's state and the texts kept by the sink.
 * The tests open the device themselves before ProgramFlash, VerifyFlash and ReadBackFlash, while
 * Erase, AutoRun and OneButtonUpdate are called without that.
 */
#include "ChipRig.h"
#include "FirmwareImage.h"
#include "FlashSequencer.h"
#include "TColor.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QFile>
#include <QTest>
#include <map>

namespace {

class RecordingSink : public IspUiSink
{
public:
    void showText(Place place, const QString &text) override { texts[place].append(text); }
    void setProgressStyle(int pointSize, uint32_t colour) override
    {
        size = pointSize;
        this->colour = colour;
    }
    void processEvents() override { ++pumps; }
    QString askDumpFileName() override { return dumpName; }

    QString last(Place place) const
    {
        // A place enters the map together with its first text, so a list found here has at least
        // one entry. A place without text gives a null string, which compares equal to an empty
        // one.
        const auto found = texts.find(place);
        return found == texts.end() ? QString() : found->second.last();
    }
    int count(Place place, const QString &text) const
    {
        const auto found = texts.find(place);
        return found == texts.end() ? 0 : int(found->second.count(text));
    }

    std::map<Place, QStringList> texts;
    int size = 0;
    uint32_t colour = 0;
    int pumps = 0;
    QString dumpName;
};

struct SequenceRig : ChipRig
{
    explicit SequenceRig(int imageLength)
    {
        for (int i = 0; i < imageLength; ++i) {
            // Every 256-byte page from 0x1000 to 0x1FFF stays erased.
            image.data()[i] = i >= 0x1000 && i < 0x2000 ? 0xFF : uint8_t(i * 13 + 1);
        }
        // The buffer has to be filled first, because setLength copies it to a file and reads that
        // back to give the image its length.
        setLength(imageLength);
        sim.setBusyTime(3);
    }
    void setLength(int length)
    {
        TestHelpers::ScopedWorkDir dir;
        QFile file(dir.filePath("i.bin"));
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char *>(image.data()), length);
        file.close();
        image.ReadBinFile(dir.filePath("i.bin"));
    }
    int reads() const
    {
        int n = 0;
        for (const auto &r : sim.requests()) {
            n += r.request == Rv5920::ReqSpiCommand && r.data.startsWith(char(Rv5920::OpRead)) ? 1 : 0;
        }
        return n;
    }
    QVector<SimRv5920::Request> programRequests(uint8_t opcode) const
    {
        QVector<SimRv5920::Request> found;
        for (const auto &r : sim.requests()) {
            if (r.request == Rv5920::ReqSpiWrite && r.data.startsWith(char(opcode))) {
                found.append(r);
            }
        }
        return found;
    }
    bool flashHoldsImage()
    {
        return sim.flash().left(image.length())
            == QByteArray(reinterpret_cast<const char *>(image.data()), image.length());
    }

    FirmwareImage image;
    RecordingSink sink;
    // Declared last because members are built in order of declaration and this one takes the image
    // and the sink.
    FlashSequencer sequencer { chip, image, sink };
};

// The one-button update reports on Panel; the single steps and AutoRun report on Info.
constexpr auto Panel = IspUiSink::Place::PanelProgress;
constexpr auto Info = IspUiSink::Place::ProcessInfo;

} // namespace

class TestFlashSequencer : public QObject
{
    Q_OBJECT

private slots:
    void updateProgramsAndReportsSuccess()
    {
        SequenceRig rig(0x4F01);
        // Zeros in flash make the erase visible: the 0xFF pages from 0x1000 are not programmed, so
        // they match the image only if the erase reached them.
        rig.sim.flash().fill('\0');
        QVERIFY(rig.sequencer.OneButtonUpdate());
        QVERIFY(rig.flashHoldsImage());
        QCOMPARE(rig.sim.flash().at(0x4F01), char(0xFF)); // the last page takes 0xFF past the image
        // 0x4F01 is 20225 bytes, or 316 chunks of 64 and one byte more, which makes 317 reads for
        // each of the two passes.
        QCOMPARE(rig.reads(), 2 * 317); // blank check and verify
        // 0x4F01 bytes are 80 pages; the 16 erased ones are skipped.
        QCOMPARE(rig.programRequests(Rv5920::OpPageProgram).size(), 80 - 16);
        QCOMPARE(rig.sink.last(Panel), QStringLiteral("Firmware update success!"));
        QCOMPARE(rig.sink.colour, TColor::Blue);
        QCOMPARE(rig.sink.size, 16);
        QCOMPARE(rig.sim.flashStatus(), uint8_t(0xFC));
        QVERIFY(!rig.sim.inIsp());
        QVERIFY(!rig.usb.isOpen());
        QCOMPARE(rig.sim.openHandles(), 0);
    }

    void pageSizeAndModeFollowTheFlashId_data()
    {
        QTest::addColumn<int>("maker");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("programRequests");
        QTest::addColumn<int>("dataLength");
        QTest::addColumn<int>("protectStatus");
        // 0x600 bytes: 48 pages of 32 bytes or 6 of 256.
        QTest::newRow("32-byte pages") << 0xC2 << 0x22 << 48 << 32 << 0xFC;
        QTest::newRow("256-byte pages") << 0xC2 << 0x20 << 6 << 256 << 0xFC;
        QTest::newRow("AAI words") << 0xBF << 0x25 << 6 << 6 << 0x7C;
    }

    void pageSizeAndModeFollowTheFlashId()
    {
        QFETCH(int, maker);
        QFETCH(int, type);
        QFETCH(int, programRequests);
        QFETCH(int, dataLength);
        QFETCH(int, protectStatus);
        SequenceRig rig(0x600);
        rig.sim.setFlashId(uint8_t(maker), uint8_t(type), 0x13);
        QVERIFY(rig.sequencer.OneButtonUpdate());
        QVERIFY(rig.flashHoldsImage());
        const bool aai = maker == 0xBF;
        const auto starts = rig.programRequests(aai ? Rv5920::OpAaiProgram : Rv5920::OpPageProgram);
        // Page programs start with a header request, AAI pages with the 6-byte first word.
        const auto longOnes = std::count_if(starts.begin(), starts.end(), [aai](const SimRv5920::Request &r) {
            // An AAI start carries the opcode, three address bytes and two data bytes, 6 in all;
            // the words after it need no address and are shorter. For page programs index 0 picks
            // out the header.
            return aai ? r.data.size() == 6 : r.index == 0;
        });
        QCOMPARE(int(longOnes), programRequests);
        if (aai) {
            // Write-disable after every page.
            QCOMPARE(rig.programRequests(Rv5920::OpWriteDisable).size(), programRequests);
        } else {
            // The data request follows each header request.
            const auto &all = rig.sim.requests();
            const auto header = std::find_if(all.begin(), all.end(), [](const SimRv5920::Request &r) {
                return r.request == Rv5920::ReqSpiWrite && r.index == 0;
            });
            QVERIFY(header != all.end() && header + 1 != all.end());
            QCOMPARE((header + 1)->data.size(), dataLength);
        }
        QCOMPARE(int(rig.sim.flashStatus()), protectStatus);
    }

    void verifyFailsAfterThreeMismatchesOfOneChunk_data()
    {
        QTest::addColumn<int>("mismatches");
        QTest::addColumn<bool>("passes");
        QTest::newRow("once") << 1 << true;
        QTest::newRow("twice") << 2 << true;
        QTest::newRow("three times") << 3 << false;
    }

    void verifyFailsAfterThreeMismatchesOfOneChunk()
    {
        QFETCH(int, mismatches);
        QFETCH(bool, passes);
        SequenceRig rig(0x400);
        rig.usb.Open();
        rig.sim.flash().replace(0, 0x400, QByteArray(reinterpret_cast<const char *>(rig.image.data()), 0x400));
        rig.sim.corruptReads(0x2C5, mismatches);
        // A mismatch makes the chunk be read again: two bad reads are made good by a third, while
        // a third bad one ends the verify. The message names the exact byte, 0x2C5, not the start
        // of its chunk.
        QCOMPARE(rig.sequencer.VerifyFlash(0, 0x400), passes);
        QCOMPARE(rig.sink.last(Info), passes ? QString() : QStringLiteral("Verifying Fail at 0x0002C5"));
    }

    void threeFailedTriesStillProtectAndLeaveIsp()
    {
        SequenceRig rig(0x300);
        rig.sim.setFlashId(0xBF, 0x25, 0x8D);
        // 1000 bad reads outlast the retries, so each of the three tries stops at the blank check.
        rig.sim.corruptReads(0x123, 1000);
        QVERIFY(!rig.sequencer.OneButtonUpdate());
        QCOMPARE(rig.sink.count(Panel, QStringLiteral("ISP Fail and retry")), 3);
        QCOMPARE(rig.sink.count(Panel, QStringLiteral("Blanking Fail at 0x000123")), 3);
        QCOMPARE(rig.sink.last(Panel), QStringLiteral("Firmware update Fail!"));
        QCOMPARE(rig.sink.colour, TColor::Red);
        // Reaching the protected status after three failures shows that it is set on the failure
        // path too. For maker 0xBF the value is 0x7C, not 0xFC.
        QCOMPARE(rig.sim.flashStatus(), uint8_t(0x7C));
        QVERIFY(!rig.sim.inIsp());
        QCOMPARE(rig.sim.openHandles(), 0);
        QVERIFY(rig.waitedMs >= 3000);
    }

    void stuckEraseFails()
    {
        SequenceRig rig(0x100);
        rig.sim.setEraseStuck(true);
        rig.sequencer.Erase();
        QVERIFY(rig.sequencer.failed());
        QCOMPARE(rig.sink.last(Info), QStringLiteral("Erase Flash Fail"));
        // Bit 0 of a SPI flash status register is the busy flag, so 0x01 is a chip that has not
        // finished its erase.
        QCOMPARE(rig.sink.last(IspUiSink::Place::StatusRegister), QStringLiteral("Status Register: 0x01"));
    }

    void ispPageStepsReportOnThePageAfterAnUpdate()
    {
        SequenceRig rig(0x100);
        QVERIFY(rig.sequencer.OneButtonUpdate());
        // The update leaves its own texts on Panel. They have to go first, or the check for an
        // empty Panel below could not tell them from a text sent by Erase.
        rig.sink.texts.clear();
        rig.sim.setDead(true); // every status read fails and counts as busy
        rig.sequencer.Erase();
        QCOMPARE(rig.sink.last(Info), QStringLiteral("Erase Flash Fail"));
        QCOMPARE(rig.sink.last(Panel), QString());
    }

    void sectorEraseCoversTheAssignedRange()
    {
        SequenceRig rig(0x100);
        rig.sim.flash().fill('\0');
        // The range is given in KB: start 4 is 0x1000 and length 8 is 0x2000, so 0x1000 to 0x2FFF
        // is erased and the neighbours 0xFFF and 0x3000 keep their zeros.
        rig.sequencer.setRange(false, 4, 8);
        rig.sequencer.Erase();
        QVERIFY(!rig.sequencer.failed());
        QCOMPARE(rig.sim.flash().mid(0x1000, 0x2000), QByteArray(0x2000, char(0xFF)));
        QCOMPARE(rig.sim.flash().at(0xFFF), '\0');
        QCOMPARE(rig.sim.flash().at(0x3000), '\0');
    }

    void autoRunWorksOnTheAssignedRange()
    {
        SequenceRig rig(0x200);
        rig.sequencer.setRange(false, 8, 4);
        rig.sequencer.AutoRun(FlashSequencer::AutoOptions {});
        QVERIFY(!rig.sequencer.failed());
        QCOMPARE(rig.sink.last(Info), QStringLiteral("Verifying Success"));
        QCOMPARE(rig.sim.flash().mid(0x2000, 0x200),
                 QByteArray(reinterpret_cast<const char *>(rig.image.data()), 0x200));
        QVERIFY(!rig.sim.inIsp());
    }

    void singleStepsTakeTheImageFromTheAssignedRangeStart()
    {
        SequenceRig rig(0x200);
        rig.sequencer.setRange(false, 8, 4);
        rig.usb.Open();
        // The arguments are flash addresses, the end excluded. The image offset is the address
        // less the range start of 8 KB, so 0x2000 takes image byte 0 and 0x21FF takes byte 0x1FF.
        QVERIFY(rig.sequencer.ProgramFlash(0x2000, 0x2200));
        QCOMPARE(rig.sim.flash().mid(0x2000, 0x200),
                 QByteArray(reinterpret_cast<const char *>(rig.image.data()), 0x200));
        QVERIFY(rig.sequencer.VerifyFlash(0x2000, 0x2200));
        rig.usb.Close();
        // The one-button update still programs from address 0 and leaves the range as it was.
        QVERIFY(rig.sequencer.OneButtonUpdate());
        QVERIFY(rig.flashHoldsImage());
        // With the image put at 0x2000, the verify below passes only if the range start is still 8
        // KB. A start of 0 would compare against image offset 0x2000 instead.
        rig.sim.flash().replace(0x2000, 0x200, QByteArray(reinterpret_cast<const char *>(rig.image.data()), 0x200));
        rig.usb.Open();
        QVERIFY(rig.sequencer.VerifyFlash(0x2000, 0x2200));
    }

    void readBackDumpHas2048Lines()
    {
        SequenceRig rig(0);
        TestHelpers::ScopedWorkDir dir;
        rig.sim.flash()[0x11] = char(0xAB);
        // The sequencer gets the file name by asking the sink, so it has to be set before the
        // read-back.
        rig.sink.dumpName = dir.filePath("dump.bin");
        rig.usb.Open();
        QVERIFY(rig.sequencer.ReadBackFlash(0, FlashSequencer::ReadBackEnd));
        QFile dump(rig.sink.dumpName);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QByteArray text = dump.readAll();
        QCOMPARE(text.count('\r'), 2048);
        QVERIFY(!text.contains('\n'));
        QVERIFY(text.startsWith("0xFF, 0xFF, "));
        // A line is 16 entries of 6 characters plus one CR, 97 in all. Byte 0x11 is the second
        // entry of the second line, so its text begins 6 characters after offset 97.
        QCOMPARE(text.mid(96 + 1, 12), QByteArray("0xFF, 0xAB, "));
    }
};

HALVORIS_TEST_CLASS(TestFlashSequencer)
#include "tst_flashsequencer.moc"
