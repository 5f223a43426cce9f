#include "DatabaseManager.h"
#include "Globals.h"
#include "Monitor/UsbDeviceInfo.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "UpgradeRecords.h"
#include "UsbPlaces.h"
#include "WaitingDevices.h"

#include <QHash>
#include <QTest>

namespace {

using Kind = FirmwareTarget::Kind;

FirmwareTarget loader(const QString &node)
{
    return FirmwareTarget::waiting(FirmwareTarget::OtaLoader, node);
}

FirmwareTarget port(const QString &node)
{
    return FirmwareTarget::waiting(FirmwareTarget::SerialBootloader, node);
}

// Places the test sets, by node.
class TablePlaces : public UsbPlaces
{
public:
    QString placeOf(const QString &node) const override { return places.value(node); }
    QHash<QString, QString> places;
};

// One case of telling the earphone at a bootloader port: the ports listed, what the program knows, and the model.
struct SerialCase
{
    const char *name;
    QStringList ports; // the first is asked about
    QStringList records; // "key:model"
    QStringList placed; // "key:place": where a product was seen running
    QStringList portPlaces; // the ports' places, in order
    QString ruledOut; // the product a run found the first port not to be
    QString running; // a product seen running again after its record
    QString known; // the model a run sent there
    QString model; // expected: empty when it cannot be told
    bool guessed;
};

const SerialCase SerialCases[] = {
    { "alone, nothing recorded", { "/dev/ttyACM0" }, {}, {}, { "1-1" }, {}, {}, {}, "TELRUNE", true },
    { "alone, a record", { "/dev/ttyACM0" }, { "G:GERVA" }, {}, { "1-1" }, {}, {}, {}, "GERVA", false },
    { "alone, its product seen elsewhere",
      { "/dev/ttyACM0" },
      { "G:GERVA" },
      { "G:1-2" },
      { "1-1" },
      {},
      {},
      {},
      "TELRUNE",
      true },
    { "alone, its product seen here",
      { "/dev/ttyACM0" },
      { "G:GERVA" },
      { "G:1-1" },
      { "1-1" },
      {},
      {},
      {},
      "GERVA",
      false },
    { "alone, found not its product's by a run",
      { "/dev/ttyACM0" },
      { "G:GERVA" },
      {},
      {},
      "G",
      {},
      {},
      "TELRUNE",
      true },
    { "alone, its product running again", { "/dev/ttyACM0" }, { "G:GERVA" }, {}, {}, {}, "G", {}, "TELRUNE", true },
    { "alone, a placed record before an unplaced one",
      { "/dev/ttyACM0" },
      { "G:GERVA", "M:MIREH" },
      { "G:1-1" },
      { "1-1" },
      {},
      {},
      {},
      "GERVA",
      false },
    { "beside another, nothing recorded",
      { "/dev/ttyACM0", "/dev/ttyACM1" },
      {},
      {},
      { "1-1", "1-2" },
      {},
      {},
      {},
      {},
      false },
    { "beside another, a record of a product not seen",
      { "/dev/ttyACM0", "/dev/ttyACM1" },
      { "G:GERVA" },
      {},
      { "1-1", "1-2" },
      {},
      {},
      {},
      {},
      false },
    { "beside another, its product seen here",
      { "/dev/ttyACM0", "/dev/ttyACM1" },
      { "G:GERVA" },
      { "G:1-1" },
      { "1-1", "1-2" },
      {},
      {},
      {},
      "GERVA",
      false },
    { "beside another, its product seen at the other",
      { "/dev/ttyACM0", "/dev/ttyACM1" },
      { "G:GERVA" },
      { "G:1-2" },
      { "1-1", "1-2" },
      {},
      {},
      {},
      {},
      false },
    { "beside another, sent there by a run",
      { "/dev/ttyACM0", "/dev/ttyACM1" },
      { "M:MIREH" },
      {},
      { "1-1", "1-2" },
      {},
      {},
      "GERVA",
      "GERVA",
      false },
};

} // namespace

// The devices waiting for their image, each by its node, over lists the test changes.
class TestWaitingDevices : public QObject
{
    Q_OBJECT

    QStringList m_loaders;
    QStringList m_ports;
    WaitingDevices m_waiting { [this] { return m_loaders; }, [this] { return m_ports; } };

private slots:
    void init()
    {
        m_loaders.clear();
        m_ports.clear();
        m_waiting = WaitingDevices([this] { return m_loaders; }, [this] { return m_ports; });
        GLOB_is_dsp_ear_on_upgrade_state = false;
        GLOB_is_wendmoor2_on_upgrade_state = false;
    }

    void cleanup()
    {
        GLOB_is_dsp_ear_on_upgrade_state = false;
        GLOB_is_wendmoor2_on_upgrade_state = false;
    }

    // A bootloader does not say whose it is: the run that sent the earphone there tells, else a pending record of a
    // product not seen elsewhere, and only where nothing else waits, the records without a place, else TELRUNE.
    void theEarphoneInTheBootloaderIsToldOnlyByWhatKnowsIt_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(SerialCases)); ++row)
            QTest::newRow(SerialCases[row].name) << row;
    }

    void theEarphoneInTheBootloaderIsToldOnlyByWhatKnowsIt()
    {
        QFETCH(int, row);
        const SerialCase &c = SerialCases[row];
        TestHelpers::ScopedWorkDir dir;
        QVERIFY(DatabaseManager::instance()->initDatabase());
        TablePlaces places;
        UsbPlaces::install(&places);
        m_ports = c.ports;
        for (int i = 0; i < c.portPlaces.size(); ++i)
            places.places.insert(c.ports[i], c.portPlaces[i]);
        for (const QString &record : c.records) {
            UsbDeviceInfo product(0x31B2, 0x0111, 2, 5);
            product.modelName = record.section(':', 1);
            UpgradeRecords::writePending(record.section(':', 0, 0), product, "1.0");
        }
        for (const QString &seen : c.placed) {
            const QString node = "/dev/hidraw-" + seen.section(':', 0, 0);
            places.places.insert(node, seen.section(':', 1));
            m_waiting.productSeen(seen.section(':', 0, 0), node.toLocal8Bit());
        }
        const FirmwareTarget asked = port(c.ports.first());
        if (!c.ruledOut.isEmpty())
            m_waiting.ruleOut(asked, c.ruledOut);
        if (!c.running.isEmpty())
            m_waiting.productRunning(c.running, QByteArray());
        m_waiting.setModel(asked, c.known);
        const WaitingDevices::SerialModel told = m_waiting.serialModel(asked);
        UsbPlaces::install(nullptr);
        delete DatabaseManager::instance();
        QCOMPARE(told.model, c.model);
        QCOMPARE(told.guessed, c.guessed);
    }

    // The serial bootloader first, then the loader, then the product; a kind whose nodes are all gone or dismissed
    // has nothing waiting, whatever its flag says.
    void resolveNamesWhatWaits()
    {
        QCOMPARE(m_waiting.resolve("P"), FirmwareTarget::product("P"));
        GLOB_is_wendmoor2_on_upgrade_state = true;
        QCOMPARE(m_waiting.resolve("P"), FirmwareTarget::product("P"));
        m_loaders = QStringList { "/dev/hidraw4" };
        FirmwareTarget expected = loader("/dev/hidraw4");
        expected.productKey = "P";
        QCOMPARE(m_waiting.resolve("P"), expected);
        GLOB_is_dsp_ear_on_upgrade_state = true;
        m_ports = QStringList { "/dev/ttyACM0" };
        expected = port("/dev/ttyACM0");
        expected.productKey = "P";
        QCOMPARE(m_waiting.resolve("P"), expected);
        m_waiting.dismiss(port("/dev/ttyACM0"));
        QCOMPARE(m_waiting.resolve("P").node, QStringLiteral("/dev/hidraw4"));
    }

    // The page names the same device while it is there, though another comes before it in the list; gone, the first
    // there is named, and what was known of the gone one is forgotten, so one coming at its node later is new.
    void theNamedDeviceStaysNamed()
    {
        m_loaders = QStringList { "/dev/hidraw4" };
        m_waiting.setModel(loader("/dev/hidraw4"), "GRELO");
        QCOMPARE(m_waiting.named(Kind::OtaLoader), loader("/dev/hidraw4"));
        m_loaders.prepend("/dev/hidraw2");
        QCOMPARE(m_waiting.named(Kind::OtaLoader), loader("/dev/hidraw4"));
        m_waiting.choose(loader("/dev/hidraw2"));
        QCOMPARE(m_waiting.named(Kind::OtaLoader), loader("/dev/hidraw2"));
        m_loaders.removeAll("/dev/hidraw2");
        QCOMPARE(m_waiting.named(Kind::OtaLoader), loader("/dev/hidraw4"));
        QCOMPARE(m_waiting.model(loader("/dev/hidraw4")), QStringLiteral("GRELO"));
        m_loaders.clear();
        QCOMPARE(m_waiting.named(Kind::OtaLoader), loader(QString()));
        m_loaders = QStringList { "/dev/hidraw4" };
        QCOMPARE(m_waiting.model(loader("/dev/hidraw4")), QString());
    }

    // A dismissed device is not named while it stays; come again (or seen gone and back), it is.
    void aDismissedDeviceWaitsNoMoreUntilItComesAgain()
    {
        m_ports = QStringList { "/dev/ttyACM0", "/dev/ttyACM1" };
        m_waiting.dismiss(port("/dev/ttyACM0"));
        QCOMPARE(m_waiting.nodes(Kind::SerialBootloader), QStringList { "/dev/ttyACM1" });
        QCOMPARE(m_waiting.listed(Kind::SerialBootloader), m_ports);
        QVERIFY(m_waiting.arrived(port("/dev/ttyACM0")));
        QVERIFY(!m_waiting.arrived(port("/dev/ttyACM0")));
        QCOMPARE(m_waiting.nodes(Kind::SerialBootloader), m_ports);
        m_waiting.dismiss(port("/dev/ttyACM1"));
        m_ports.removeAll("/dev/ttyACM1");
        m_waiting.look();
        m_ports << "/dev/ttyACM1";
        QCOMPARE(m_waiting.nodes(Kind::SerialBootloader), m_ports);
    }
};

HALVORIS_TEST_CLASS(TestWaitingDevices)
#include "tst_waitingdevices.moc"
