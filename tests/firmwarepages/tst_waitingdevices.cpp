#include "DatabaseManager.h"
#include "Globals.h"
#include "Monitor/UsbDeviceInfo.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "UpgradeRecords.h"
#include "UsbPlaces.h"
#include "WaitingDevices.h"

#include <QHash>
#include <QScopeGuard>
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

using Untold = WaitingDeviceNames::Untold;

// One case of telling the earphone at a bootloader port: the ports listed, what the program knows, and the model.
struct SerialCase
{
    const char *name;
    QStringList ports; // the first is asked about
    QStringList portPlaces; // the ports' places, in order; "" cannot be told
    QStringList
        records; // "key:model:place" of presses whose upgrade failed, oldest first; the place "" where not stored
    QStringList running; // "key:model:place" of products seen running since
    QString known; // the model a run sent there
    QString model; // expected: empty when it cannot be told
    Untold untold;
    QStringList units = {}; // expected: the records that tell it, "key@place", newest first
    QStringList ended = {}; // "key@place" of records whose press ended without a run
};

const SerialCase SerialCases[] = {
    { "alone, nothing recorded", { "/dev/ttyACM0" }, { "1-1" }, {}, {}, {}, {}, Untold::FirmwareDamaged },
    { "alone, a record made at its place",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "G:GERVA:1-1" },
      {},
      {},
      "GERVA",
      Untold::No,
      { "G@1-1" } },
    { "alone, a record made elsewhere",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "G:GERVA:1-2" },
      {},
      {},
      {},
      Untold::PlugBack },
    { "alone, a record of an older store, without a place",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "G:GERVA:" },
      {},
      {},
      {},
      Untold::FirmwareDamaged },
    { "alone, its place cannot be told",
      { "/dev/ttyACM0" },
      { "" },
      { "G:GERVA:" },
      {},
      {},
      {},
      Untold::FirmwareDamaged },
    { "alone, its place cannot be told, a record made at a socket",
      { "/dev/ttyACM0" },
      { "" },
      { "G:GERVA:1-2" },
      {},
      {},
      {},
      Untold::PlugBack },
    { "alone, records of two models made at its place",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "G:GERVA:1-1", "T:TELRUNE:1-1" },
      {},
      {},
      {},
      Untold::FirmwareDamaged },
    { "alone, records of two models at its place and one at a free socket",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "G:GERVA:1-1", "T:TELRUNE:1-1", "M:MIREH:1-3" },
      {},
      {},
      {},
      Untold::PlugBack },
    { "alone, records of two models at a free socket",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "G:GERVA:1-3", "T:TELRUNE:1-3" },
      {},
      {},
      {},
      Untold::FirmwareDamaged },
    { "alone, two units' records of its model made at its place",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "G:GERVA:1-1", "H:GERVA:1-1" },
      {},
      {},
      "GERVA",
      Untold::No,
      { "H@1-1", "G@1-1" } },
    { "alone, its unit's record beside another unit's of its model, made elsewhere",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "G:GERVA:1-1", "G:GERVA:1-2" },
      {},
      {},
      "GERVA",
      Untold::No,
      { "G@1-1" } },
    { "alone, the other unit's press ended without a run",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "G:GERVA:1-1", "G:GERVA:1-2" },
      {},
      {},
      "GERVA",
      Untold::No,
      { "G@1-1" },
      { "G@1-2" } },
    { "alone, the other unit seen running at its own socket",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "G:GERVA:1-1", "G:GERVA:1-2" },
      { "G:GERVA:1-2" },
      {},
      "GERVA",
      Untold::No,
      { "G@1-1" } },
    { "alone, its own press ended without a run, the other unit's on record elsewhere",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "G:GERVA:1-1", "G:GERVA:1-2" },
      {},
      {},
      {},
      Untold::PlugBack,
      {},
      { "G@1-1" } },
    { "alone, its record's product seen running there since",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "G:GERVA:1-1" },
      { "G:GERVA:1-1" },
      {},
      {},
      Untold::FirmwareDamaged },
    { "alone, another unit of its model seen running elsewhere",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "G:GERVA:1-1" },
      { "G:GERVA:1-2" },
      {},
      "GERVA",
      Untold::No,
      { "G@1-1" } },
    { "alone, an older store's record under another key, its model seen running",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "T:GERVA:" },
      { "G:GERVA:1-2" },
      {},
      {},
      Untold::FirmwareDamaged },
    { "alone, an older store's record, another model seen running",
      { "/dev/ttyACM0" },
      { "1-1" },
      { "T:GERVA:" },
      { "D:DRAVOM:1-2" },
      {},
      {},
      Untold::FirmwareDamaged },
    { "beside another, nothing recorded",
      { "/dev/ttyACM0", "/dev/ttyACM1" },
      { "1-1", "1-2" },
      {},
      {},
      {},
      {},
      Untold::FirmwareDamaged },
    { "beside another, only a record without a place",
      { "/dev/ttyACM0", "/dev/ttyACM1" },
      { "1-1", "1-2" },
      { "G:GERVA:" },
      {},
      {},
      {},
      Untold::FirmwareDamaged },
    { "beside another that cannot be told, a record at a free socket",
      { "/dev/ttyACM0", "/dev/ttyACM1" },
      { "1-1", "1-2" },
      { "G:GERVA:1-3" },
      {},
      {},
      {},
      Untold::UnplugOthers },
    { "beside another told by its record, none here",
      { "/dev/ttyACM0", "/dev/ttyACM1" },
      { "1-1", "1-2" },
      { "G:GERVA:1-2" },
      {},
      {},
      {},
      Untold::FirmwareDamaged },
    { "beside another told by its record, another record at a free socket",
      { "/dev/ttyACM0", "/dev/ttyACM1" },
      { "1-1", "1-2" },
      { "G:GERVA:1-2", "T:TELRUNE:1-3" },
      {},
      {},
      {},
      Untold::PlugBack },
    { "beside another, each with its own record",
      { "/dev/ttyACM0", "/dev/ttyACM1" },
      { "1-1", "1-2" },
      { "G:GERVA:1-1", "T:TELRUNE:1-2" },
      {},
      {},
      "GERVA",
      Untold::No,
      { "G@1-1" } },
    { "beside another, sent there by a run",
      { "/dev/ttyACM0", "/dev/ttyACM1" },
      { "1-1", "1-2" },
      { "M:MIREH:1-1" },
      {},
      "GERVA",
      "GERVA",
      Untold::No },
};

// One case of what the page and the button name: the ports (told by a record at their place, "told", or not,
// "untold"), the loader, the current product, and the device named.
struct NamingCase
{
    const char *name;
    QStringList ports; // "node:told|untold", in the order listed
    bool loader; // a dongle waits in its loader
    QString product; // the current product's key; "" for none; "P" is offered an upgrade of its own, "B" is not
    QString chosen; // the port the page named before; "" for none
    QString named; // expected: a port's node, the loader's "loader", or "product"
};

const NamingCase NamingCases[] = {
    { "a told port listed after an untold one", { "A:untold", "B:told" }, false, "P", {}, "B" },
    { "the same, no product current", { "A:untold", "B:told" }, false, {}, {}, "B" },
    { "an untold port named before, a told one comes", { "A:untold", "B:told" }, false, {}, "A", "B" },
    { "a told port named before stays, another told listed first", { "A:told", "B:told" }, false, "P", "B", "B" },
    { "an untold port named before stays while none is told", { "A:untold", "B:untold" }, false, {}, "B", "B" },
    { "an untold port, a product current with its own upgrade", { "A:untold" }, false, "P", {}, "product" },
    { "an untold port, a product current without one", { "A:untold" }, false, "B", {}, "A" },
    { "an untold port, a loader waiting", { "A:untold" }, true, "B", {}, "loader" },
    { "an untold port alone, no product current", { "A:untold" }, false, {}, {}, "A" },
    { "a told port before the loader", { "A:told" }, true, "P", {}, "A" },
};

} // namespace

// The devices waiting for their image, each by its node, over lists the test changes.
class TestWaitingDevices : public QObject
{
    Q_OBJECT

    QStringList m_loaders;
    QStringList m_ports;
    // Only the product "P" is offered an upgrade of its own.
    static bool offered(const QString &key) { return key == QLatin1String("P"); }
    WaitingDevices m_waiting { [this] { return m_loaders; }, [this] { return m_ports; }, offered };

private slots:
    void init()
    {
        m_loaders.clear();
        m_ports.clear();
        m_waiting = WaitingDevices([this] { return m_loaders; }, [this] { return m_ports; }, offered);
        GLOB_is_dsp_ear_on_upgrade_state = false;
        GLOB_is_wendmoor2_on_upgrade_state = false;
    }

    void cleanup()
    {
        GLOB_is_dsp_ear_on_upgrade_state = false;
        GLOB_is_wendmoor2_on_upgrade_state = false;
    }

    // A bootloader does not say whose it is: the run that sent the earphone there tells, else the one pending record
    // made at its USB place; nothing else does, and why is said.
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
        const auto product = [](const QString &row) {
            UsbDeviceInfo usb(0x31B2, 0x0111, 2, 5);
            usb.modelName = row.section(':', 1, 1);
            return usb;
        };
        for (const QString &record : c.records)
            UpgradeRecords::writePending(record.section(':', 0, 0), product(record), "1.0", record.section(':', 2));
        for (const QString &unit : c.ended)
            UpgradeRecords::end({ unit.section('@', 0, 0), unit.section('@', 1) });
        for (const QString &seen : c.running) {
            const QString node = "/dev/hidraw-" + seen;
            places.places.insert(node, seen.section(':', 2));
            m_waiting.productRunning(seen.section(':', 0, 0), product(seen).modelName, node.toLocal8Bit());
        }
        const FirmwareTarget asked = port(c.ports.first());
        m_waiting.setModel(asked, c.known);
        const WaitingDevices::SerialModel told = m_waiting.serialModel(asked);
        UsbPlaces::install(nullptr);
        delete DatabaseManager::instance();
        QCOMPARE(told.model, c.model);
        QCOMPARE(int(told.untold), int(c.untold));
        QStringList units;
        for (const UpgradeRecords::Unit &unit : told.records)
            units << unit.productKey + '@' + unit.place;
        QCOMPARE(units, c.units);
    }

    // A node seen gone, or at another USB place than before, holds another device from then on: nothing known of the
    // one before passes to it, and the area is told, once. A place that cannot be told changes nothing. A device a run
    // knew before any look is known at the place where it was then.
    void aNodeGoneOrElsewhereHoldsANewDevice()
    {
        TablePlaces places;
        UsbPlaces::install(&places);
        QStringList forgotten;
        m_waiting.setForgottenHandler([&forgotten](const FirmwareTarget &device) { forgotten << device.node; });
        m_ports = QStringList { "/dev/ttyACM0", "/dev/ttyACM1" };
        places.places = { { "/dev/ttyACM0", "1-1" }, { "/dev/ttyACM1", "1-2" }, { "/dev/ttyACM2", "1-4" } };
        QCOMPARE(m_waiting.listed(Kind::SerialBootloader), m_ports);
        m_waiting.setModel(port("/dev/ttyACM0"), "GERVA");
        m_waiting.setModel(port("/dev/ttyACM1"), "TELRUNE");
        m_waiting.dismiss(port("/dev/ttyACM1"));
        places.places["/dev/ttyACM0"] = QString();
        places.places["/dev/ttyACM1"] = "1-2";
        m_waiting.look();
        QCOMPARE(m_waiting.model(port("/dev/ttyACM0")), QStringLiteral("GERVA"));
        places.places["/dev/ttyACM0"] = "1-1";
        places.places["/dev/ttyACM1"] = "1-3";
        m_waiting.look();
        QCOMPARE(forgotten, QStringList { "/dev/ttyACM1" });
        QCOMPARE(m_waiting.model(port("/dev/ttyACM1")), QString());
        QCOMPARE(m_waiting.nodes(Kind::SerialBootloader), m_ports);

        // Gone: told once, however often it is looked for.
        m_ports.removeLast();
        m_waiting.look();
        m_waiting.look();
        // Known before any look, at its place then, or where a run found it before it moved; then seen elsewhere.
        m_waiting.setModel(port("/dev/ttyACM2"), "GERVA");
        places.places["/dev/ttyACM2"] = "1-5";
        places.places["/dev/ttyACM3"] = "1-7";
        m_waiting.setModel(port("/dev/ttyACM3"), "TELRUNE", "1-6");
        m_ports << "/dev/ttyACM2"
                << "/dev/ttyACM3";
        m_waiting.look();
        UsbPlaces::install(nullptr);
        m_waiting.setForgottenHandler(nullptr);
        QCOMPARE(forgotten, (QStringList { "/dev/ttyACM1", "/dev/ttyACM1", "/dev/ttyACM2", "/dev/ttyACM3" }));
        QCOMPARE(m_waiting.model(port("/dev/ttyACM0")), QStringLiteral("GERVA"));
        QCOMPARE(m_waiting.model(port("/dev/ttyACM2")), QString());
        QCOMPARE(m_waiting.model(port("/dev/ttyACM3")), QString());
    }

    // Of the ports, one that can be told before one that cannot; the one named stays while it stays of its kind. A port
    // that cannot be told gives way to a loader and to the current product: it is named only when nothing else is.
    void theNamedDeviceIsOneTheUserCanWrite_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(NamingCases)); ++row)
            QTest::newRow(NamingCases[row].name) << row;
    }

    void theNamedDeviceIsOneTheUserCanWrite()
    {
        QFETCH(int, row);
        const NamingCase &c = NamingCases[row];
        TestHelpers::ScopedWorkDir dir;
        QVERIFY(DatabaseManager::instance()->initDatabase());
        TablePlaces places;
        UsbPlaces::install(&places);
        GLOB_is_dsp_ear_on_upgrade_state = true;
        GLOB_is_wendmoor2_on_upgrade_state = c.loader;
        if (c.loader)
            m_loaders = QStringList { "/dev/hidraw4" };
        for (const QString &entry : c.ports) {
            const QString node = entry.section(':', 0, 0);
            const QString place = "1-" + node;
            m_ports << node;
            places.places.insert(node, place);
            if (entry.section(':', 1) == QLatin1String("told")) {
                UsbDeviceInfo gerva(0x31B2, 0x0111, 2, 5);
                gerva.modelName = "GERVA";
                UpgradeRecords::writePending("G" + node, gerva, "1.0", place);
            }
        }
        if (!c.chosen.isEmpty())
            m_waiting.choose(port(c.chosen));
        const FirmwareTarget named = m_waiting.resolve(c.product);
        UsbPlaces::install(nullptr);
        delete DatabaseManager::instance();
        FirmwareTarget expected = c.named == QLatin1String("product") ? FirmwareTarget()
            : c.named == QLatin1String("loader")                      ? loader("/dev/hidraw4")
                                                                      : port(c.named);
        expected.productKey = c.product;
        QCOMPARE(named, expected);
    }

    // The serial bootloader first, then the loader, then the product; a kind whose nodes are all gone or dismissed
    // has nothing waiting, whatever its flag says.
    void resolveNamesWhatWaits()
    {
        TestHelpers::ScopedWorkDir dir;
        QVERIFY(DatabaseManager::instance()->initDatabase());
        const auto closeStore = qScopeGuard([] { delete DatabaseManager::instance(); });
        QCOMPARE(m_waiting.resolve("P"), FirmwareTarget::product("P"));
        GLOB_is_wendmoor2_on_upgrade_state = true;
        QCOMPARE(m_waiting.resolve("P"), FirmwareTarget::product("P"));
        m_loaders = QStringList { "/dev/hidraw4" };
        FirmwareTarget expected = loader("/dev/hidraw4");
        expected.productKey = "P";
        QCOMPARE(m_waiting.resolve("P"), expected);
        GLOB_is_dsp_ear_on_upgrade_state = true;
        m_ports = QStringList { "/dev/ttyACM0" };
        // Told by the run that sent it there.
        m_waiting.setModel(port("/dev/ttyACM0"), "GERVA");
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
