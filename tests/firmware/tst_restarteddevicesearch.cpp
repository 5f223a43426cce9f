#include "RestartedDeviceSearch.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimUsbPlaces.h"
#include "TestRegistry.h"

#include <QTest>

#include <memory>

// The device a run restarted is looked for where it was plugged in, among what came after the restart, once its own
// running node has gone.
class TestRestartedDeviceSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UsbPlaces::install(&SimUsbPlaces::instance()); }
    void cleanupTestCase() { UsbPlaces::install(nullptr); }
    void cleanup()
    {
        SimHidBus::instance().reset();
        SimUsbPlaces::instance().forgetPort(QStringLiteral("/dev/ttyACM0"));
        SimUsbPlaces::instance().forgetPort(QStringLiteral("/dev/ttyACM1"));
    }

    void onlyWhatCameWhereItIs_data()
    {
        QTest::addColumn<QString>("place"); // the device's; empty: cannot be told
        QTest::addColumn<bool>("stays"); // its running node is still there
        QTest::addColumn<bool>("otherBefore"); // ttyACM1 was listed before the restart
        QTest::addColumn<QString>("otherPlace");
        QTest::addColumn<QStringList>("expected");
        const QStringList both { "/dev/ttyACM0", "/dev/ttyACM1" };
        QTest::newRow("its own alone") << "1-2" << false << true << "1-3" << QStringList { "/dev/ttyACM0" };
        QTest::newRow("another came elsewhere") << "1-2" << false << false << "1-3" << QStringList { "/dev/ttyACM0" };
        QTest::newRow("another came where it is") << "1-2" << false << false << "1-2" << both;
        QTest::newRow("another there before where it is")
            << "1-2" << false << true << "1-2" << QStringList { "/dev/ttyACM0" };
        QTest::newRow("its running node still there") << "1-2" << true << false << "1-3" << QStringList();
        QTest::newRow("places unknown, another came") << "" << false << false << "" << both;
        QTest::newRow("places unknown, another there before")
            << "" << false << true << "" << QStringList { "/dev/ttyACM0" };
    }

    void onlyWhatCameWhereItIs()
    {
        QFETCH(QString, place);
        QFETCH(bool, stays);
        QFETCH(bool, otherBefore);
        QFETCH(QString, otherPlace);
        QFETCH(QStringList, expected);
        auto running = std::make_shared<SimRegisterDongle>(0x0111, 2);
        running->setPlace(place);
        const QString node = SimHidBus::instance().plug(running);
        SimUsbPlaces &places = SimUsbPlaces::instance();
        places.setPortPlace(QStringLiteral("/dev/ttyACM1"), otherPlace);
        RestartedDeviceSearch search(otherBefore ? QStringList { "/dev/ttyACM1" } : QStringList(),
                                     { node.toLocal8Bit(), 0x31B2, 0x0111 });
        QCOMPARE(search.place(), place);
        if (!stays)
            SimHidBus::instance().unplug(running);
        places.setPortPlace(QStringLiteral("/dev/ttyACM0"), place);
        QCOMPARE(search.candidates({ "/dev/ttyACM0", "/dev/ttyACM1" }), expected);
        // Gone once, it is taken as gone: a node coming back at its place is the device restarted.
        if (!stays)
            SimHidBus::instance().plug(running);
        QCOMPARE(search.candidates({ "/dev/ttyACM0", "/dev/ttyACM1" }), expected);
    }
};

HALVORIS_TEST_CLASS(TestRestartedDeviceSearch)
#include "tst_restarteddevicesearch.moc"
