/*
 * Runs firmware downloads from start to end against a simulated card and checks the bar values and
 * texts they report. useCard comes first in each test: it writes the card description and the
 * image, points the environment at them and loads the driver API. The download then advances by
 * polling, so the tests wait with waitUntil and afterwards compare what signal spies, or a sound
 * card port, have collected. The driver API object and the environment belong to the whole
 * process, which is why cleanup resets both after each row.
 */
#include "FakeAppShell.h"
#include "FirmwarePages.h"
#include "LogCapture.h"
#include "SoundCardDfu.h"
#include "TUsbAudioApiDll.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace TestHelpers;

namespace {

const QString GLOB_Guid = QStringLiteral("{3A1B7C52-9E64-4F0D-8C21-5D7E9A0B4F16}");
const char *const GLOB_SimVariable = "HALVORIS_TUSBAUDIO_SIM";

// Takes the first argument of each recorded signal in order, repeats included, so a test can
// compare the whole course of the bar.
QList<int> ints(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &args : spy)
        values << args.at(0).toInt();
    return values;
}

} // namespace

// The sound card's firmware download against the USB audio driver's stand-in and its simulated card.
class TestSoundCardDfu : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Loads the stand-in with the fixture card plus these [Dfu] lines; returns a 65536-byte image.
    QString useCard(const QByteArray &dfuLines)
    {
        // An empty return stands for a failure in any step here, so callers check it before they
        // go on.
        QFile fixture(dataPath("tusbaudio/card.ini"));
        if (!fixture.open(QIODevice::ReadOnly))
            return QString();
        const QString card = m_dir.filePath("card.ini");
        QFile out(card);
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        // The added lines bring no section header, so they fall into the section the fixture ends
        // with, which has to be [Dfu].
        out.write(fixture.readAll() + "\n" + dfuLines + "\n");
        // Closing writes the buffered text to disk before the library is loaded and the file is
        // needed.
        out.close();
        qputenv(TUsbAudioApiDll::LibraryPathVariable, TUSBAUDIO_STANDIN_LIBRARY);
        qputenv(GLOB_SimVariable, QFile::encodeName(card));
        if (GLOB_TUsbAudioApiDll.LoadByGUID(GLOB_Guid, true, 5, 16) != TUSBAUDIO_STATUS_SUCCESS)
            return QString();
        const QString image = m_dir.filePath("card.bin");
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(QByteArray(65536, '\x42'));
        return image;
    }

private slots:
    // Runs after failed rows too, so a card or variable from one row cannot reach the next.
    void cleanup()
    {
        GLOB_TUsbAudioApiDll.unload();
        qunsetenv(TUsbAudioApiDll::LibraryPathVariable);
        qunsetenv(GLOB_SimVariable);
    }

    void downloadsToTheEnd_data()
    {
        QTest::addColumn<QByteArray>("dfuLines");
        QTest::addColumn<QList<int>>("bars");
        QTest::addColumn<QString>("lastText");
        // The bar shows 5 for initializing and 10 for entering DFU mode, then 10, 50 and 90 for 0,
        // 32768 and 65536 bytes, then 95 and 100.
        QTest::newRow("finished")
            << QByteArray("BytesPerPoll=32768") << QList<int> { 5, 10, 10, 50, 90, 95, 100 }
            << "Firmware download succeeded.";
        // One poll brings 16384 of 65536 bytes, 10 + 80 / 4 = 30. The failure at 32768 arrives in
        // place of 50 and sets the bar to 0.
        QTest::newRow("failed at half")
            << QByteArray("BytesPerPoll=16384\nFailAtByte=32768\nFailStatus=0x1234ABCD") << QList<int> { 5, 10, 10, 30, 0 }
            << "Download failed, completionStatus=0x1234ABCD";
        // The failure comes before any byte count is reported, so there is only one 10. With no
        // completion code filled in, the text carries 0xEE000009.
        QTest::newRow("failed without a code")
            << QByteArray("BytesPerPoll=65536\nFailAtByte=0\nCompletionUnfilled=1") << QList<int> { 5, 10, 0 }
            << "Download failed, completionStatus=0xEE000009";
    }
    void downloadsToTheEnd()
    {
        QFETCH(QByteArray, dfuLines);
        QFETCH(QList<int>, bars);
        QFETCH(QString, lastText);
        const QString image = useCard(dfuLines);
        QVERIFY(!image.isEmpty());
        SoundCardDfu dfu;
        dfu.setPollInterval(1);
        QSignalSpy bar(&dfu, &SoundCardDfu::progressChanged);
        QSignalSpy text(&dfu, &SoundCardDfu::textChanged);
        dfu.startSoundCardFirmwareDownload(image);
        // The start returns with the download still under way; the remaining steps need the event
        // loop, which waitUntil keeps running.
        QVERIFY(dfu.isPolling());
        QVERIFY(waitUntil([&] { return !dfu.isPolling(); }));
        QCOMPARE(ints(bar), bars);
        QCOMPARE(text.last().at(0).toString(), lastText);
        // Only rows that reach the byte count have more than four bar values, and only they begin
        // with this progress text.
        if (bars.size() > 4)
            QCOMPARE(text.first().at(0).toString(), QStringLiteral("3 (InProgress), 0 of 65536 bytes downloaded ...\r"));
        // The process was ended and the image unloaded: a new download starts afresh.
        uint32_t state = 9, done = 0, total = 0, completion = 0;
        QCOMPARE(GLOB_TUsbAudioApiDll.TUSBAUDIO_GetDfuStatus(&state, &done, &total, &completion),
                 uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        // state was preset to 9, so idle can only have come from the call.
        QCOMPARE(state, uint32_t(TUSBAUDIO_DFU_IDLE));
        // The same object must be able to start again, after a failure as well as after a success.
        dfu.startSoundCardFirmwareDownload(image);
        QVERIFY(dfu.isPolling());
        QVERIFY(waitUntil([&] { return !dfu.isPolling(); }));
    }

    void reachesTheSoundCardPageThroughItsPort()
    {
        struct SoundCardPage : NullSoundCardPort
        {
            void showFirmwareDownloadProgress(int value) override { bars << value; }
            void showFirmwareDownloadText(const QString &text) override { texts << text; }
            QList<int> bars;
            QStringList texts;
        } soundCard;
        // The port and the shell are declared before the area, so they are destroyed after it and
        // its pointers to them stay valid.
        FakeAppShell shell;
        shell.soundCardPort = &soundCard;
        FirmwarePages area(shell);
        FirmwareTimings timings;
        timings.dfuPollMs = 1;
        area.setTimings(timings);
        const QString image = useCard("BytesPerPoll=65536");
        QVERIFY(!image.isEmpty());
        static_cast<FirmwarePort &>(area).startSoundCardFirmwareDownload(image);
        // Until the first value arrives the index is -1, for which value() returns 0, whereas
        // last() must not be called on an empty list.
        QVERIFY(waitUntil([&] { return soundCard.bars.value(soundCard.bars.size() - 1) == 100; }));
        QCOMPARE(soundCard.texts.last(), QStringLiteral("Firmware download succeeded."));
    }

    void refusalsShowTheFailureMessage_data()
    {
        QTest::addColumn<bool>("apiLoaded");
        QTest::addColumn<bool>("simulated");
        QTest::addColumn<bool>("emptyPath");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("text");
        QTest::newRow("no driver API") << false << true << false << "TUSBAUDIO_EnumerateDevices failed, st=0xEE000030"
                                       << "Download failed, completionStatus=0xEE000030";
        // The logged code is left open here; the exact one is checked in the text shown to the
        // user.
        QTest::newRow("empty path") << true << true << true << "TUSBAUDIO_LoadFirmwareImageFromFile() failed, st=0x"
                                    << "Download failed, completionStatus=0xEE000006";
        // Linux's own driver has no firmware download: refused before any image is loaded.
        QTest::newRow("Linux driver") << true << false << false << ".bin) failed, st=0xEE000030"
                                      << "Download failed, completionStatus=0xEE000030";
    }
    void refusalsShowTheFailureMessage()
    {
        QFETCH(bool, apiLoaded);
        QFETCH(bool, simulated);
        QFETCH(bool, emptyPath);
        QFETCH(QString, logLine);
        QFETCH(QString, text);
        const QString image = useCard("BytesPerPoll=4096");
        QVERIFY(!image.isEmpty());
        // This has to follow useCard, which loads the API as part of its setup.
        if (!apiLoaded)
            GLOB_TUsbAudioApiDll.unload();
        // The library stays loaded and only the simulated card is taken away, so the refusal comes
        // from the download itself.
        if (!simulated)
            qunsetenv(GLOB_SimVariable);
        LogCapture log;
        SoundCardDfu dfu;
        QSignalSpy bar(&dfu, &SoundCardDfu::progressChanged);
        QSignalSpy texts(&dfu, &SoundCardDfu::textChanged);
        dfu.startSoundCardFirmwareDownload(emptyPath ? QString() : image);
        // A refusal is complete when the start returns, so the signals are checked without
        // waiting.
        QVERIFY(!dfu.isPolling());
        QVERIFY2(log.detailLines().join('\n').contains(logLine), qPrintable(log.detailLines().join('\n')));
        // A refused download never shows a starting value: the bar goes straight to 0, with
        // exactly one text.
        QCOMPARE(ints(bar), QList<int> { 0 });
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first().at(0).toString(), text);
    }
};

HALVORIS_TEST_CLASS(TestSoundCardDfu)
#include "tst_soundcarddfu.moc"
