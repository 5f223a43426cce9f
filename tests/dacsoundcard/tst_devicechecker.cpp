/*
 * Polls a DeviceChecker against simulated USB and HID devices and compares the signals it emits
 * with expected values. A test first calls useDacAmp or useDspDongle, which plugs in a simulated
 * device, opens a driver object on it, enters that object in a global map and makes the device
 * current; checkDeviceStatus then works from those globals. The last two tests run the checker in
 * a second thread, so there the order in which threads, map entries and objects are taken down
 * matters. cleanup restores the globals after each test, including one that failed.
 */
#include "Globals.h"
#include "Monitor/DeviceChecker.h"
#include "Monitor/UsbDeviceInfo.h"
#include "SimDacAmp.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimUsbBus.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "USBDevice/DACAMPDevice.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <future>
#include <memory>

namespace {

// The same key goes to setDeviceId and to both global maps. The checker finds its driver object
// through it, so the three uses must agree.
const QString DEVICE_ID = QStringLiteral("USB_CHECKED_DEVICE");
const QString API_GUID = QStringLiteral("{3A1B7C52-9E64-4F0D-8C21-5D7E9A0B4F16}");
constexpr quint16 DAC_PRODUCT = 0xF0A1;

// Sets the two globals that tell the checker what kind of device is connected. It has to match the
// object entered in the map, so the use... helpers call it with the ids they opened.
void makeCurrent(int family, quint16 vendorId, quint16 productId)
{
    GLOB_CurrDeviceFamily = family;
    GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>::create(vendorId, productId, 0, 5);
}

// The values of one statusChecked, statusDACAMPDeviceFLLD and statusGainLevel, as bytes in signal order.
QByteArray reported(const QSignalSpy &checked, const QSignalSpy &flld, const QSignalSpy &gain)
{
    // Each value is cut to its low byte, so -1 and 0xFF both show as ff. A signal that never came
    // leaves its bytes out, because value(0) on an empty spy yields an empty list.
    QByteArray bytes;
    for (const QVariant &value : checked.value(0))
        bytes.append(char(value.toInt()));
    for (const QVariant &value : flld.value(0))
        bytes.append(char(value.toInt()));
    // Without a statusGainLevel this byte is 00, since an invalid QVariant converts to 0. An
    // expected ff or 01 therefore also proves that the signal was sent.
    bytes.append(char(gain.value(0).value(0).toInt()));
    return bytes;
}

// Ends the thread on every way out of a test, so a failed check does not leave it running.
struct ThreadStopper
{
    // Only a reference, so the stopper must be declared after the thread. It is then destroyed
    // first, while the thread object still exists.
    QThread &thread;
    // After a successful stopThread the thread has already ended; quit then does nothing and wait
    // returns at once.
    ~ThreadStopper()
    {
        thread.quit();
        thread.wait();
    }
};

} // namespace

class TestDeviceChecker : public QObject
{
    Q_OBJECT

    std::shared_ptr<SimDacAmp> m_amp;
    // The map gets a raw pointer to this object, so the map entry has to be nulled before the
    // object is deleted. The same goes for m_dsp.
    std::unique_ptr<DACAMPDevice> m_dac;
    std::shared_ptr<SimDspDongle> m_dongle;
    std::unique_ptr<Wendmoor2Hid> m_dsp;
    std::unique_ptr<DeviceChecker> m_checker;

    void useDacAmp()
    {
        // The simulated device has to be on the bus before openDacAmpDevice looks for it with the
        // same product id.
        m_amp = std::make_shared<SimDacAmp>(DAC_PRODUCT);
        SimUsbBus::instance().plug(m_amp);
        m_dac = std::make_unique<DACAMPDevice>();
        m_dac->setMaxPause(0);
        QCOMPARE(m_dac->openDacAmpDevice(0x2FC6, DAC_PRODUCT, 0), 0);
        GLOB_map_ruz_libusb.assign(DEVICE_ID, m_dac.get());
        makeCurrent(DeviceFamily::DacAmp, 0x2FC6, DAC_PRODUCT);
        // These values return in dacAmpPollReportsEveryValue: 0x03, 0x20 and the balance pair in
        // statusChecked, then 4, 1, 2, 1 in statusDACAMPDeviceFLLD. Changing one here means
        // changing the bytes expected there.
        m_amp->setValue(SimDacAmp::SAMPLE_RATE, 0x03);
        m_amp->setValue(0x04, 0x20);
        m_amp->setBalance(1, 2);
        m_amp->setValue(0x01, 4);
        m_amp->setValue(0x02, 1);
        m_amp->setValue(0x06, 2);
        m_amp->setValue(SimDacAmp::DEPOP, 1);
    }

    void useDspDongle(quint16 productId)
    {
        m_dongle = std::make_shared<SimDspDongle>(productId, 3);
        SimHidBus::instance().plug(m_dongle);
        m_dsp = std::make_unique<Wendmoor2Hid>();
        QCOMPARE(m_dsp->openHidDevice(0x3302, productId, 3), 0);
        m_dsp->setMaxTimeout(200);
        m_dsp->setMaxPause(0);
        GLOB_map_zove_hid.assign(DEVICE_ID, m_dsp.get());
        makeCurrent(DeviceFamily::DspDongle, 0x3302, productId);
        // Setting 0x85 comes back as the volume in statusChecked and 0x19 as the value of
        // statusGainLevel.
        m_dongle->setSetting(0x85, 0x30);
        m_dongle->setSetting(0x19, 1);
    }

    void loadDriverApi()
    {
        // Both variables must be in place before LoadByGUID, which is where the library is loaded.
        // cleanup removes them again so that later tests do not inherit them.
        qputenv(TUsbAudioApiDll::LibraryPathVariable, TUSBAUDIO_STANDIN_LIBRARY);
        qputenv("HALVORIS_TUSBAUDIO_SIM", QFile::encodeName(TestHelpers::dataPath("tusbaudio/card.ini")));
        QCOMPARE(GLOB_TUsbAudioApiDll.LoadByGUID(API_GUID, false, 0, 0), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(GLOB_TUsbAudioApiDll.TUSBAUDIO_EnumerateDevices(), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
    }

    // Hands the checker back to the test's thread, then ends its thread.
    void stopThread(QThread &thread)
    {
        // Taken before the call, because inside the lambda the current thread is already the
        // worker.
        QThread *const home = QThread::currentThread();
        // An object can only be moved away by the thread it lives in, so the move runs there. The
        // blocking call returns once it is done; it needs that thread's event loop running and
        // would deadlock if called from the same thread.
        QMetaObject::invokeMethod(
            m_checker.get(), [this, home] { m_checker->moveToThread(home); }, Qt::BlockingQueuedConnection);
        thread.quit();
        QVERIFY(thread.wait(5000));
    }

private slots:
    // QSignalSpy can record the argument of statusAsioSampleAndBufferSizeChanged only if its type
    // is known to the meta-type system.
    void initTestCase() { qRegisterMetaType<TUsbAudioASIOInstanceInfo>("TUsbAudioASIOInstanceInfo"); }

    void init()
    {
        SimUsbBus::instance().reset();
        SimHidBus::instance().reset();
        m_checker = std::make_unique<DeviceChecker>();
        m_checker->setDeviceId(DEVICE_ID);
    }

    void cleanup()
    {
        // The checker goes first, so nothing can poll while the map entries, the current device
        // and the driver objects are taken away below.
        m_checker.reset();
        GLOB_map_ruz_libusb.setNull(DEVICE_ID);
        GLOB_map_zove_hid.setNull(DEVICE_ID);
        GLOB_CurrDeviceFamily = int(DeviceFamily::None);
        GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
        GLOB_is_dacamp_on_operate_state = false;
        GLOB_TUsbAudioApiDll.unload();
        qunsetenv(TUsbAudioApiDll::LibraryPathVariable);
        qunsetenv("HALVORIS_TUSBAUDIO_SIM");
        // By now the maps no longer point to the driver objects, so deleting them leaves no
        // dangling entry.
        m_dac.reset();
        m_dsp.reset();
        SimUsbBus::instance().reset();
        SimHidBus::instance().reset();
    }

    void dacAmpPollReportsEveryValue()
    {
        useDacAmp();
        QSignalSpy checked(m_checker.get(), &DeviceChecker::statusChecked);
        QSignalSpy flld(m_checker.get(), &DeviceChecker::statusDACAMPDeviceFLLD);
        QSignalSpy gain(m_checker.get(), &DeviceChecker::statusGainLevel);
        m_checker->checkDeviceStatus();
        // In statusChecked, byte 1 is the sample rate value, byte 3 the 0x20 of 0x04, and bytes 4
        // and 5 the balance pair. The ff at the end is a gain level that was sent, not a missing
        // signal.
        QCOMPARE(reported(checked, flld, gain),
                 QByteArray::fromHex("000300200102" // statusChecked
                                     "0004010201" // statusDACAMPDeviceFLLD
                                     "ff"));
        // One fetch plus one for each of the two readings that the next test makes repeat.
        QCOMPARE(m_amp->fetchCount(), 3);
    }

    void dacAmpAnsweringFFIsAskedFourTimes()
    {
        useDacAmp();
        // Only 0x04 and the balance answer 0xFF; the other values stay as useDacAmp set them.
        m_amp->setValue(0x04, 0xFF);
        m_amp->setBalance(0xFF, 0xFF);
        QSignalSpy checked(m_checker.get(), &DeviceChecker::statusChecked);
        m_checker->checkDeviceStatus();
        // Nine fetches: one that is not repeated, and two readings asked four times each. After
        // the fourth 0xFF the checker gives up retrying but still reports, with 0xFF in place of
        // the value.
        QCOMPARE(m_amp->fetchCount(), 1 + 4 * 2);
        QCOMPARE(checked.size(), 1);
        QCOMPARE(checked[0][3].toInt(), 0xFF);
        QCOMPARE(checked[0][5].toInt(), 0xFF);
    }

    // Polls that end without signals: a failed read, an object gone from its map, a family not polled.
    void pollsThatReportNothing_data()
    {
        QTest::addColumn<int>("situation");
        QTest::newRow("dac read fails") << 0;
        QTest::newRow("dac gone from its map") << 1;
        QTest::newRow("dsp gain level fails") << 2;
        QTest::newRow("dsp 0x43D4 not polled") << 3;
        QTest::newRow("register dongle family") << 4;
    }

    void pollsThatReportNothing()
    {
        QFETCH(int, situation);
        switch (situation) {
        case 0:
            useDacAmp();
            m_amp->setAnswerLength(0);
            break;
        case 1:
            useDacAmp();
            // The driver object itself stays open in m_dac; only the checker's way to it is gone.
            GLOB_map_ruz_libusb.setNull(DEVICE_ID);
            break;
        case 2:
            useDspDongle(0x4307);
            m_dongle->setFault(SimHidDongle::Fault::BadTag, 1, 1);
            break;
        case 3:
            useDspDongle(0x43D4);
            break;
        default:
            useDspDongle(0x4381);
            // useDspDongle has just set the family to DspDongle, so the override has to come after
            // it.
            GLOB_CurrDeviceFamily = int(DeviceFamily::RegisterDongle);
            break;
        }
        QSignalSpy checked(m_checker.get(), &DeviceChecker::statusChecked);
        QSignalSpy flld(m_checker.get(), &DeviceChecker::statusDACAMPDeviceFLLD);
        QSignalSpy gain(m_checker.get(), &DeviceChecker::statusGainLevel);
        m_checker->checkDeviceStatus();
        // Sizes cannot be negative, so a sum of 0 means that each of the three signals stayed out.
        QCOMPARE(checked.size() + flld.size() + gain.size(), 0);
        // The write counts tell apart two kinds of silence: a poll that broke off after its second
        // request, and one that never addressed the dongle.
        if (situation == 2)
            QCOMPARE(m_dongle->writeCount(), 2); // the volume was read, then the gain level
        if (situation >= 3)
            QCOMPARE(m_dongle->writeCount(), 0);
    }

    void dspDonglePollReadsVolumeAndGainLevel()
    {
        useDspDongle(0x4367);
        QSignalSpy checked(m_checker.get(), &DeviceChecker::statusChecked);
        QSignalSpy flld(m_checker.get(), &DeviceChecker::statusDACAMPDeviceFLLD);
        QSignalSpy gain(m_checker.get(), &DeviceChecker::statusGainLevel);
        m_checker->checkDeviceStatus();
        // Only the volume 0x30 and the gain level 01 are read from this device. The remaining
        // bytes are ff or 00, which shows what the signals carry for values it does not supply.
        QCOMPARE(reported(checked, flld, gain),
                 QByteArray::fromHex("00ff0030ffff" // statusChecked
                                     "00ffffffff" // statusDACAMPDeviceFLLD
                                     "01"));
        QCOMPARE(m_dongle->writeCount(), 2);
    }

    // The operate flag leaves only the sound card's driver query.
    void operateFlagLeavesOnlyTheDriverQuery()
    {
        useDacAmp();
        GLOB_is_dacamp_on_operate_state = true;
        QSignalSpy checked(m_checker.get(), &DeviceChecker::statusChecked);
        QSignalSpy asio(m_checker.get(), &DeviceChecker::statusAsioSampleAndBufferSizeChanged);
        m_checker->checkDeviceStatus();
        QCOMPARE(checked.size() + asio.size(), 0);
        // No request at all reached the device, so the flag stops the poll before any traffic and
        // does not merely hold back the signals.
        QCOMPARE(m_amp->requestCount(), 0);

        // Without the driver's API the sound card reports nothing.
        makeCurrent(DeviceFamily::SoundCard, 0x152A, 0x8979);
        m_checker->checkDeviceStatus();
        QCOMPARE(asio.size(), 0);

        loadDriverApi();
        // The second argument selects the ASIO instance: 0 gives an answer here, 7 further down
        // does not.
        m_checker->setDeviceHandle(1, 0);
        m_checker->checkDeviceStatus();
        QCOMPARE(asio.size(), 1);
        const auto info = asio[0][0].value<TUsbAudioASIOInstanceInfo>();
        QCOMPARE(info.currentSampleRate, 48000u);
        QCOMPARE(info.preferredSize, 256u);
        QCOMPARE(checked.size(), 0);

        // An unknown ASIO instance is a failed query.
        m_checker->setDeviceHandle(1, 7);
        m_checker->checkDeviceStatus();
        // Still the one signal from the successful query above.
        QCOMPARE(asio.size(), 1);
    }

    // Ticks that queue up behind a running poll are dropped; the next tick after it polls again.
    void ticksDuringAPollAreSkipped()
    {
        useDacAmp();
        QThread thread;
        QObject blocker;
        m_checker->moveToThread(&thread);
        blocker.moveToThread(&thread);
        std::atomic_int polls { 0 };
        // A direct connection runs the lambda in the polling thread, at the moment of the signal.
        // The counter is read from the test's thread, hence the atomic.
        connect(
            m_checker.get(), &DeviceChecker::statusChecked, m_checker.get(), [&] { ++polls; }, Qt::DirectConnection);
        thread.start();
        // Declared after thread, blocker and polls, so on an early return the thread ends before
        // any of these is destroyed.
        ThreadStopper stopper { thread };

        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();
        std::atomic_bool fenced { false };
        QMetaObject::invokeMethod(
            &blocker, [opened] { opened.wait(); }, Qt::QueuedConnection);
        // The thread is held in the blocker's wait, so all five ticks are queued before the first
        // can run. Once the gate opens the first one polls and the other four are dropped, which
        // gives a count of 1.
        for (int i = 0; i < 5; ++i)
            QMetaObject::invokeMethod(m_checker.get(), "checkDeviceStatus", Qt::QueuedConnection);
        // Events posted by one thread at equal priority run in posting order, so this flag is set
        // only after all five ticks were handled. Reading the count earlier could miss a surplus
        // poll.
        QMetaObject::invokeMethod(
            &blocker, [&] { fenced = true; }, Qt::QueuedConnection);
        gate.set_value();
        QVERIFY(TestHelpers::waitUntil([&] { return fenced.load(); }));
        QCOMPARE(polls.load(), 1);

        QMetaObject::invokeMethod(m_checker.get(), "checkDeviceStatus", Qt::QueuedConnection);
        QVERIFY(TestHelpers::waitUntil([&] { return polls.load() == 2; }));
        stopThread(thread);
    }

    // The GUI thread swaps and deletes DAC/amplifier objects while a timer keeps the checker polling.
    void mapChangesWhilePollingCannotCrash()
    {
        useDacAmp();
        QThread thread;
        m_checker->moveToThread(&thread);
        std::atomic_int polls { 0 };
        connect(
            m_checker.get(), &DeviceChecker::statusChecked, m_checker.get(), [&] { ++polls; }, Qt::DirectConnection);
        thread.start();
        ThreadStopper stopper { thread };
        QTimer timer;
        timer.setInterval(1);
        // The checker lives in the other thread, so each timeout becomes a queued call there. The
        // timer itself fires only while this thread processes events.
        connect(&timer, &QTimer::timeout, m_checker.get(), &DeviceChecker::checkDeviceStatus);
        timer.start();

        for (int round = 0; round < 30 || polls < 3; ++round) {
            auto dac = std::make_unique<DACAMPDevice>();
            dac->setMaxPause(0);
            QCOMPARE(dac->openDacAmpDevice(0x2FC6, DAC_PRODUCT, 0), 0);
            GLOB_map_ruz_libusb.assign(DEVICE_ID, dac.get());
            const int seen = polls;
            // Rounds 0, 3, 6 and so on wait for a further poll to report before the object is
            // taken away. The other rounds go straight on, so removal also falls at arbitrary
            // moments of a poll.
            QVERIFY(TestHelpers::waitUntil([&] { return round % 3 != 0 || polls > seen; }));
            {
                // The entry is nulled under the poll mutex and the object deleted only afterwards.
                // A poll holding the mutex is finished with the object by then, and a later one
                // finds null in the map.
                QMutexLocker locker(&DeviceChecker::pollMutex());
                GLOB_map_ruz_libusb.setNull(DEVICE_ID);
            }
            dac.reset();
            if (round % 5 == 0)
                GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>::create(0x2FC6, DAC_PRODUCT, 0, 5);
            QVERIFY(round < 200);
        }
        // No new ticks may be queued while stopThread hands the checker back.
        timer.stop();
        stopThread(thread);
        QVERIFY(polls >= 3);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below
// it.
HALVORIS_TEST_CLASS(TestDeviceChecker)
#include "tst_devicechecker.moc"
