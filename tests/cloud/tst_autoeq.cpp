/*
 * Tests the automatic EQ in two layers: the mapping of a cloud reply onto the editor's bands, and
 * the whole path from the button press to the editor. In the second layer CloudPages reads the
 * chosen curves from m_curves, sends a request to the fake cloud, maps the reply and hands bands
 * and curve to EditorPort, which records them. FakeAppShell records the toasts and display
 * changes. The reply arrives through the event loop, so cases wait for a recorded effect before
 * they compare values.
 */
#include "AutoEq.h"
#include "AutoEqMapping.h"
#include "CloudPages.h"
#include "CloudTestSupport.h"
#include "DatabaseManager.h"
#include "FakeAppShell.h"
#include "FakeCloud.h"
#include "FakeCloudEqMatch.h"
#include "Globals.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

namespace {

// The editor as the automatic EQ sees it: its limits, and what it is given.
class EditorPort : public FakeSoundEffectPort
{
public:
    // The same gain and Q limits as in limits() below, so both layers expect the same clamping.
    // They also turn up in the request as gain_range and q_range.
    bool firstBandLimits(double &gainLow, double &gainHigh, double &qLow, double &qHigh) const override
    {
        gainLow = -12;
        gainHigh = 12;
        qLow = 0.2;
        qHigh = 10;
        return true;
    }
    void applyComputedBands(const QVector<int> &t, const QVector<double> &f, const QVector<double> &g,
                            const QVector<double> &q) override
    {
        // Counts the calls, so a case can wait for the first one and also notice a second.
        ++applied;
        types = t;
        freqs = f;
        gains = g;
        qs = q;
    }
    void showComputedCurve(const QVector<double> &x, const QVector<double> &y) override
    {
        xs = x;
        ys = y;
    }
    void clearOtherEQItemSelectedStatus(int pageindex, bool isVscp, bool isTc) override
    {
        // A bool prints as 0 or 1, so the call (-1, false, false) is recorded as "-1 0 0".
        clears.append(QStringLiteral("%1 %2 %3").arg(pageindex).arg(isVscp).arg(isTc));
    }

    int applied = 0;
    QVector<int> types;
    QVector<double> freqs, gains, qs, xs, ys;
    QStringList clears;
};

AutoEqReply::Range range(double low, double high)
{
    return { low, high, true };
}

// A valid reply with one filter: the announced count matches the lists and all three ranges are
// usable. Its Q range starts at 0.1, lower than the 0.2 of limits().
AutoEqReply oneFilter(const QString &type, int fc, double gain, double q)
{
    AutoEqReply reply;
    reply.maxFilters = 1;
    reply.gain = range(-12, 12);
    reply.freq = range(20, 20000);
    reply.q = range(0.1, 10);
    reply.types = { type };
    reply.fcs = { fc };
    reply.gains = { gain };
    reply.qs = { q };
    return reply;
}

AutoEqLimits limits(int bands = 3)
{
    AutoEqLimits l;
    l.bandCount = bands;
    l.gainLow = -12;
    l.gainHigh = 12;
    l.qLow = 0.2;
    l.qHigh = 10;
    return l;
}

// Zero everywhere, so a curve computed from it shows nothing but the filters and the
// pre-amplifier.
QVector<QPointF> flatCurve()
{
    return { { 20, 0 }, { 100, 0 }, { 1000, 0 }, { 10000, 0 }, { 20000, 0 } };
}

} // namespace

// The mapping of the cloud's filters onto the editor's bands, widget-free.
class TestAutoEqMapping : public QObject
{
    Q_OBJECT

private slots:
    void mappingOfOneFilter_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("fc");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("q");
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<double>("bandFreq");
        QTest::addColumn<double>("bandGain");
        QTest::addColumn<double>("bandQ");
        // 12.46 is rounded to 12.5, which is above the range, and ends at 12.0.
        QTest::newRow("gain rounded, then limited") << "PEAKING" << 1000 << 12.46 << 1.0 << 0 << 0 << 1000.0 << 12.0
                                                    << 1.0;
        QTest::newRow("gain rounded down") << "PEAK" << 1000 << -3.04 << 1.0 << 0 << 0 << 1000.0 << -3.0 << 1.0;
        // -0.25 lies halfway between two steps of 0.1 and goes to -0.3.
        QTest::newRow("half away from zero") << "peaking" << 1000 << -0.25 << 1.0 << 0 << 0 << 1000.0 << -0.3 << 1.0;
        // The family decides how finely Q is rounded: 0.707 becomes 0.71 for family 1 and 0.7 for
        // family 0 in the next row. The underscore in a type name is optional: HIGHSHELF there and
        // HIGH_SHELF further down both give code 4.
        QTest::newRow("Q two decimals on DSP") << "LOW_SHELF" << 80 << 3.0 << 0.707 << 1 << 3 << 80.0 << 3.0 << 0.71;
        QTest::newRow("Q one decimal elsewhere") << "HIGHSHELF" << 8000 << 3.0 << 0.707 << 0 << 4 << 8000.0 << 3.0
                                                 << 0.7;
        // An unknown type is not a failure: the reply still maps with ok set, and the band gets
        // type code -1.
        QTest::newRow("unknown type") << "NOTCH" << 1000 << 1.0 << 1.0 << 0 << -1 << 1000.0 << 1.0 << 1.0;
        // Both values exceed the reply's own ranges: 25000 goes to 20000 and Q 20 to 10.
        QTest::newRow("frequency limited") << "PEAKING" << 25000 << 1.0 << 20.0 << 0 << 0 << 20000.0 << 1.0 << 10.0;
    }

    void mappingOfOneFilter()
    {
        QFETCH(QString, type);
        QFETCH(int, fc);
        QFETCH(double, gain);
        QFETCH(double, q);
        QFETCH(int, family);
        const AutoEqBands bands = AutoEqMapping::mapReply(oneFilter(type, fc, gain, q), limits(), family);
        QVERIFY(bands.ok);
        QFETCH(int, typeCode);
        // One type code for each editor band: the filter's own, then 0 for the two bands without a
        // filter.
        QCOMPARE(bands.types, (QVector<int> { typeCode, 0, 0 }));
        // value(0) yields 0 for an empty list, so a missing band fails the comparison instead of
        // reading out of range.
        QTEST(bands.freqs.value(0), "bandFreq");
        QTEST(bands.gains.value(0), "bandGain");
        QTEST(bands.qs.value(0), "bandQ");
        // The curve draws what was received.
        QCOMPARE(bands.curveBands.size(), 1);
        // 12.46 must stay 12.46 here although the band itself got 12.0.
        QCOMPARE(bands.curveBands.first().gain, gain);
        QCOMPARE(bands.curveBands.first().q, q);
    }

    void unusableRangesFallBackToTheRequest_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        // If this range were used, it would clamp every value to 0.
        QTest::newRow("missing") << false << 0.0 << 0.0;
        QTest::newRow("inverted") << true << 5.0 << -5.0;
        QTest::newRow("not finite") << true << -qInf() << 5.0;
    }

    void unusableRangesFallBackToTheRequest()
    {
        QFETCH(bool, present);
        QFETCH(double, low);
        QFETCH(double, high);
        AutoEqReply reply = oneFilter(QStringLiteral("PEAKING"), 5, 20.0, 0.0);
        // One bad range for all three quantities. Gain 20, frequency 5 and Q 0 all lie outside the
        // fallback limits, so each of them must be clamped.
        reply.gain = reply.freq = reply.q = { low, high, present };
        const AutoEqBands bands = AutoEqMapping::mapReply(reply, limits(), 0);
        QCOMPARE(bands.gains.value(0), 12.0);
        // limits() sets no frequency bounds, yet 5 is still raised to 20.
        QCOMPARE(bands.freqs.value(0), 20.0);
        QCOMPARE(bands.qs.value(0), 0.2);
    }

    void fewerFiltersThanAnnouncedFail()
    {
        AutoEqReply reply = oneFilter(QStringLiteral("PEAKING"), 100, 1.0, 1.0);
        // Two filters announced but one in the lists: the whole reply is refused rather than
        // mapped in part.
        reply.maxFilters = 2;
        QVERIFY(!AutoEqMapping::mapReply(reply, limits(), 0).ok);
    }

    void bandsBeyondTheFiltersBecomePeaking()
    {
        AutoEqReply reply;
        // Fewer than the three entries in the lists, so the third type must be ignored while its
        // frequency, gain and Q still count.
        reply.maxFilters = 2;
        reply.types = { QStringLiteral("LOW_SHELF"), QStringLiteral("HIGH_SHELF"), QStringLiteral("LOW_SHELF") };
        reply.fcs = { 100, 5000, 200 };
        reply.gains = { 1, 2, 3 };
        reply.qs = { 1, 1, 1 };
        const AutoEqBands wider = AutoEqMapping::mapReply(reply, limits(4), 0);
        // The third filter has no type of its own: it is a peaking band.
        QCOMPARE(wider.types, (QVector<int> { 3, 4, 0, 0 }));
        // Three entries against four type codes: a band without a filter gets a type but no
        // frequency.
        QCOMPARE(wider.freqs, (QVector<double> { 100, 5000, 200 }));
        QCOMPARE(wider.curveBands.at(2).filterType, QStringLiteral("Peaking"));
        // Filters beyond the editor's bands go nowhere.
        const AutoEqBands narrower = AutoEqMapping::mapReply(reply, limits(2), 0);
        // With two bands the types, the frequencies and the curve's bands are all cut to two
        // entries, so the curve does not show a filter that the editor lacks.
        QCOMPARE(narrower.types, (QVector<int> { 3, 4 }));
        QCOMPARE(narrower.freqs.size(), 2);
        QCOMPARE(narrower.curveBands.size(), 2);
    }
};

// Drives the button through a fresh CloudPages for each case. The fake cloud is started once and
// shared, so init() clears its faults and its record of requests.
class TestAutoEq : public QObject
{
    Q_OBJECT

    FakeCloud m_cloud;
    std::unique_ptr<FakeCloudEqMatch> m_service;
    std::unique_ptr<TestHelpers::ScopedWorkDir> m_dir;
    std::unique_ptr<FakeAppShell> m_shell;
    EditorPort m_editor;
    FakeDevicePagesPort m_devices;
    std::unique_ptr<CloudPages> m_pages;
    // Read through a lambda that captures this, so a change made in a case counts from the next
    // press.
    AutoEq::Curves m_curves;

    // Leaves out requests to other paths, so counts taken from it are about the automatic EQ
    // alone.
    QList<FakeCloudRequest> requests() const { return m_cloud.requests(m_service->autoEqPath()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_cloud.start());
        GLOB_ApiBaseUrl = m_cloud.url(QStringLiteral("/api/")).toString();
    }

    void init()
    {
        // The folder comes first because the store is opened in the working folder. CloudPages
        // comes last because it is built on the shell, whose ports are set by then.
        m_dir = std::make_unique<TestHelpers::ScopedWorkDir>();
        QVERIFY(CloudTestSupport::openScratchStore());
        m_service = std::make_unique<FakeCloudEqMatch>(m_cloud, QStringLiteral("/api/"));
        m_cloud.clearFaults();
        m_cloud.clearRequests();
        // Assigning a new object resets the counters and lists that the case before has filled.
        m_editor = EditorPort();
        m_devices = FakeDevicePagesPort();
        // Shows up in the request as max_filters 10 and config 10_PEAKING.
        m_devices.bandCount = 10;
        m_shell = std::make_unique<FakeAppShell>();
        m_shell->soundEffectPort = &m_editor;
        m_shell->devicePagesPort = &m_devices;
        GLOB_CurrDeviceFamily = 0;
        GLOB_LoginAuthorization.clear();
        m_curves = AutoEq::Curves();
        m_pages = std::make_unique<CloudPages>(*m_shell);
        m_pages->setAutoEqCurveSource([this] { return m_curves; });
    }

    void cleanup()
    {
        // The pages go while the shell they were built on still exists, and the store is deleted
        // before its folder is given up.
        m_pages.reset();
        m_shell.reset();
        delete DatabaseManager::instance();
        m_dir.reset();
    }

    // ---- the button and the reply against the fake cloud

    void choicesThatSendNothing_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("toast");
        // 0 means no choice. Two missing choices are also equal, and the check for equal curves
        // wins over those for a missing one.
        QTest::newRow("neither") << 0 << 0 << "产品曲线和目标曲线不能相同，请重新选择";
        QTest::newRow("same") << 4 << 4 << "产品曲线和目标曲线不能相同，请重新选择";
        QTest::newRow("no product") << 0 << 4 << "请先选择产品曲线";
        QTest::newRow("no target") << 4 << 0 << "请先选择目标曲线";
    }

    void choicesThatSendNothing()
    {
        QFETCH(int, product);
        QFETCH(int, target);
        m_curves.productId = product;
        m_curves.targetId = target;
        m_pages->onAutoEqClicked();
        // A press that starts a request shows a toast of its own at once, so a single error toast
        // also tells that none was started.
        QCOMPARE(m_shell->toasts.size(), 1);
        QTEST(m_shell->toasts.first().text, "toast");
        QCOMPARE(m_shell->toasts.first().durationMs, 2500);
        QCOMPARE(m_shell->toasts.first().status, Toast::Error);
        QVERIFY(requests().isEmpty());
    }

    void aReplyIsAppliedToTheEditor()
    {
        m_curves = { 3, 9, flatCurve() };
        m_editor.preamp = 3.0;
        // Family 1 keeps two decimals of Q, hence 1.41 from 1.414 below.
        GLOB_CurrDeviceFamily = 1;
        GLOB_LoginAuthorization = QStringLiteral("tok");
        m_service->setAutoEq(3, 9,
                             QJsonArray { FakeCloudEqMatch::filter(QStringLiteral("PEAKING"), 1000, 6.04, 1.414),
                                          FakeCloudEqMatch::filter(QStringLiteral("LOW_SHELF"), 100, -2.0, 0.7) });
        m_pages->onAutoEqClicked();
        // Checked before the case waits for the reply, so this toast comes from the press itself.
        QCOMPARE(m_shell->lastToast(), QStringLiteral("数据处理中"));
        QVERIFY(TestHelpers::waitUntil([&] { return m_editor.applied == 1; }));

        const FakeCloudRequest request = requests().value(0);
        QCOMPARE(request.header("Authorization"), QByteArray("tok"));
        const QJsonObject body = request.json();
        QCOMPARE(body.value(QStringLiteral("selectId")).toInt(), 3);
        QCOMPARE(body.value(QStringLiteral("targetId")).toInt(), 9);
        QCOMPARE(body.value(QStringLiteral("config")).toString(), QStringLiteral("10_PEAKING"));
        QCOMPARE(body.value(QStringLiteral("max_filters")).toInt(), 10);
        QCOMPARE(body.value(QStringLiteral("fs")).toInt(), 44100);
        // The cloud is asked for a result without pre-amplifier although the editor has 3.0; that
        // gain is added to the finished curve on this side.
        QCOMPARE(body.value(QStringLiteral("preamp")).toInt(), 0);
        QCOMPARE(body.value(QStringLiteral("eq_range")).toObject().value(QStringLiteral("high")).toInt(), 20000);
        QCOMPARE(body.value(QStringLiteral("gain_range")).toObject().value(QStringLiteral("low")).toDouble(), -12.0);
        QCOMPARE(body.value(QStringLiteral("q_range")).toObject().value(QStringLiteral("high")).toDouble(), 10.0);

        // Ten codes for ten bands but two gains: the editor is handed values just for the filters
        // that came.
        QCOMPARE(m_editor.types, (QVector<int> { 0, 3, 0, 0, 0, 0, 0, 0, 0, 0 }));
        QCOMPARE(m_editor.gains, (QVector<double> { 6.0, -2.0 }));
        QCOMPARE(m_editor.qs, (QVector<double> { 1.41, 0.7 }));
        // The curve: the received filters on the product curve, raised by the pre-amplifier.
        const CurveResult expected = applyEQBandsToCurve(
            flatCurve(), { { 1000, 6.04, 1.414, QStringLiteral("Peaking"), true }, { 100, -2.0, 0.7, QStringLiteral("LowShelf"), true } },
            0, 44100.0);
        QCOMPARE(m_editor.xs, expected.first);
        QCOMPARE(m_editor.ys.size(), expected.second.size());
        // Each point lies 3.0 above the computed curve, which uses the received 6.04 and 1.414 and
        // not the rounded 6.0 and 1.41.
        for (int i = 0; i < expected.second.size(); ++i)
            QCOMPARE(m_editor.ys.at(i), expected.second.at(i) + 3.0);
        QCOMPARE(m_shell->lastToast(), QStringLiteral("数据处理完成"));
        QCOMPARE(m_shell->effectDisplays, QStringList { QStringLiteral("自定义音效|") });
        QCOMPARE(m_editor.clears, QStringList { QStringLiteral("-1 0 0") });
        // The result goes to the editor without a save to the device's flash being asked for.
        QCOMPARE(m_editor.flashSaves, 0);
    }

    void tooFewFiltersChangeNothing()
    {
        m_curves = { 3, 9, flatCurve() };
        // The last argument announces ten filters while one is sent, the mismatch that mapReply()
        // refuses.
        m_service->setAutoEq(3, 9, QJsonArray { FakeCloudEqMatch::filter(QStringLiteral("PEAKING"), 1000, 1, 1) }, 10);
        m_pages->onAutoEqClicked();
        QVERIFY(TestHelpers::waitUntil([&] { return m_shell->lastToast() == QStringLiteral("计算失败"); }));
        QCOMPARE(m_editor.applied, 0);
        QVERIFY(m_shell->effectDisplays.isEmpty());
    }

    void rangesLeftOutUseTheRequestLimits()
    {
        m_curves = { 3, 9, {} };
        m_service->setRangesOmitted(true);
        // Gain 30 and Q 0 lie outside the limits of the request and must come out as 12 and 0.2.
        m_service->setAutoEq(3, 9, QJsonArray { FakeCloudEqMatch::filter(QStringLiteral("PEAKING"), 1000, 30, 0) });
        m_pages->onAutoEqClicked();
        QVERIFY(TestHelpers::waitUntil([&] { return m_editor.applied == 1; }));
        QCOMPARE(m_editor.gains, QVector<double> { 12.0 });
        QCOMPARE(m_editor.freqs, QVector<double> { 1000.0 });
        QCOMPARE(m_editor.qs, QVector<double> { 0.2 });
        // Without product points there is no curve.
        QVERIFY(m_editor.xs.isEmpty());
    }

    void onlyTheLatestRequestIsApplied()
    {
        FakeCloud::Fault slow;
        // Held replies wait for releaseHeld(), so the case sets the order of the answers without
        // relying on timing.
        slow.held = true;
        m_cloud.setFault(m_service->autoEqPath(), slow);
        // The two targets get different frequencies, which tells later whose answer was applied.
        m_service->setAutoEq(1, 2, QJsonArray { FakeCloudEqMatch::filter(QStringLiteral("PEAKING"), 500, 1, 1) });
        m_service->setAutoEq(1, 3, QJsonArray { FakeCloudEqMatch::filter(QStringLiteral("PEAKING"), 700, 1, 1) });
        // A dropped answer leaves no trace in the editor, so its log line is what the case waits
        // for. The capture has to exist before the first release.
        CloudTestSupport::LogCapture log;
        m_curves = { 1, 2, flatCurve() };
        m_pages->onAutoEqClicked();
        // The first request must have arrived before the second press, so that releaseHeld(1)
        // frees the older one.
        QVERIFY(TestHelpers::waitUntil([&] { return requests().size() == 1; }));
        m_curves = { 1, 3, flatCurve() };
        m_pages->onAutoEqClicked();
        QVERIFY(TestHelpers::waitUntil([&] { return requests().size() == 2; }));
        // The first answer comes back first.
        m_cloud.releaseHeld(1);
        QVERIFY(TestHelpers::waitUntil([&] { return log.holds(QStringLiteral("superseded")); }));
        QCOMPARE(m_editor.applied, 0);
        m_cloud.releaseHeld();
        QVERIFY(TestHelpers::waitUntil([&] { return m_editor.applied > 0; }));
        QCOMPARE(m_editor.freqs, QVector<double> { 700.0 });
        QCOMPARE(m_editor.applied, 1);
    }
};

HALVORIS_TEST_CLASS(TestAutoEqMapping)
HALVORIS_TEST_CLASS(TestAutoEq)
#include "tst_autoeq.moc"
