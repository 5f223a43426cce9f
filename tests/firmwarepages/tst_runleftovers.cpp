#include "RunLeftovers.h"
#include "TestRegistry.h"
#include "UsbPlaces.h"
#include "WaitingDevices.h"

#include <QHash>
#include <QTest>

#include <iterator>

namespace {

// Places the test sets, by node.
class TablePlaces : public UsbPlaces
{
public:
    QString placeOf(const QString &node) const override { return places.value(node); }
    QHash<QString, QString> places;
};

// A case: steps on the bus and of the user, and what each arrival asked about is. Steps: "+p:A@1-1" a bootloader port
// (l: a loader) at node A comes in socket 1-1; "-p:A" it goes; "found:A" the run has found its device there; "look";
// "away" the user leaves the page of the run; "?p:A" a port at A is reported: is it news?
struct Case
{
    const char *name;
    const char *restartedAt; // where the product the run restarted is plugged in; "" when none is awaited
    FirmwareTarget::Kind restartKind; // where the run sends it
    QStringList steps;
    const char *news; // per arrival: 'n' news, '-' not
};

constexpr auto Port = FirmwareTarget::SerialBootloader;
constexpr auto Loader = FirmwareTarget::OtaLoader;

const Case Cases[] = {
    { "left waiting, still there", "", Port, { "+p:A@1-1", "away", "?p:A" }, "-" },
    { "left waiting, replugged into another socket", "", Port, { "+p:A@1-1", "away", "+p:A@1-2", "?p:A" }, "n" },
    { "left waiting, seen gone, back at its node in its socket",
      "",
      Loader,
      { "+l:A@1-1", "away", "-l:A", "look", "+l:A@1-1", "?l:A" },
      "n" },
    { "not there when the user left, beside one that was",
      "",
      Port,
      { "+l:B@1-2", "away", "+p:A@1-3", "?p:A", "?l:B" },
      "n-" },
    { "the restarted earphone's port coming late, and once seen gone",
      "1-1",
      Port,
      { "away", "+p:A@1-1", "?p:A", "-p:A", "look", "+p:A@1-1", "?p:A" },
      "-n" },
    { "coming late while the user looks on, and once seen gone",
      "1-1",
      Port,
      { "+p:A@1-1", "?p:A", "away", "-p:A", "look", "+p:A@1-1", "?p:A" },
      "-n" },
    { "the restarted dongle's loader found by its run, and once seen gone",
      "1-1",
      Loader,
      { "away", "+l:A@1-1", "found:A", "look", "?l:A", "-l:A", "look", "+l:A@1-1", "?l:A" },
      "-n" },
    { "a loader in the restarted earphone's socket", "1-1", Port, { "away", "+l:A@1-1", "?l:A" }, "n" },
    { "a port elsewhere while the restarted earphone is awaited", "1-1", Port, { "away", "+p:A@1-2", "?p:A" }, "n" },
    { "none awaited: the socket tells nothing", "", Port, { "away", "+p:A@1-1", "?p:A" }, "n" },
};

} // namespace

// What a run the user walked away from leaves behind, by node and USB place: the devices waiting when they left, and
// the restarted product's own device, the first to come in its socket; anything whose visit begins otherwise is news.
class TestRunLeftovers : public QObject
{
    Q_OBJECT

    QStringList m_loaders;
    QStringList m_ports;
    TablePlaces m_places;

private slots:
    void init()
    {
        m_loaders.clear();
        m_ports.clear();
        m_places.places.clear();
        UsbPlaces::install(&m_places);
    }

    void cleanup() { UsbPlaces::install(nullptr); }

    void whatTheRunLeftIsNoNews_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(Cases)); ++row)
            QTest::newRow(Cases[row].name) << row;
    }

    void whatTheRunLeftIsNoNews()
    {
        QFETCH(int, row);
        const Case &c = Cases[row];
        WaitingDevices waiting([this] { return m_loaders; }, [this] { return m_ports; },
                               [](const QString &) { return false; });
        RunLeftovers leftovers(waiting);
        RunLeftovers::Restart restart;
        restart.place = QLatin1String(c.restartedAt);
        restart.product = restart.place.isEmpty() ? QString() : QStringLiteral("USB_31B2_1112_2_5");
        restart.wroteAt = FirmwareTarget::waiting(c.restartKind, QString());
        QString news;
        for (const QString &step : c.steps) {
            const auto kind = step.section(':', 0, 0).endsWith('l') ? Loader : Port;
            QStringList &bus = kind == Loader ? m_loaders : m_ports;
            const QString node = step.section(':', 1).section('@', 0, 0);
            if (step.startsWith('+')) {
                bus.removeAll(node);
                bus << node;
                m_places.places.insert(node, step.section('@', 1));
            } else if (step.startsWith('-')) {
                bus.removeAll(node);
            } else if (step.startsWith(QLatin1String("found"))) {
                restart.wroteAt.node = node;
            } else if (step == QLatin1String("look")) {
                leftovers.look(restart);
            } else if (step == QLatin1String("away")) {
                leftovers.walkAway(restart);
            } else {
                news += leftovers.anyNews(kind, { node }, restart) ? 'n' : '-';
            }
        }
        QCOMPARE(news, QLatin1String(c.news));
    }
};

HALVORIS_TEST_CLASS(TestRunLeftovers)
#include "tst_runleftovers.moc"
