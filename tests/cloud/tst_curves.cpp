#include "CloudAccount.h"
#include "CloudListContext.h"
#include "CloudPages.h"
#include "CloudTestSupport.h"
#include "CommunityEqLists.h"
#include "CurveInfo.h"
#include "CurveLibrary.h"
#include "CurvePickers.h"
#include "CustomCurveMenu.h"
#include "DatabaseManager.h"
#include "EqListView.h"
#include "FakeAppShell.h"
#include "FakeCloud.h"
#include "FakeCloudCurves.h"
#include "FakeCloudService.h"
#include "FileDropArea.h"
#include "Globals.h"
#include "Monitor/UsbDeviceInfo.h"
#include "PagedWidget.h"
#include "ReferenceCurve.h"
#include "SupportedEarList.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "UploadFileDialog.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// A measurement text with a header line; levels follow level(f).
QByteArray curveFile(const QVector<double> &freqs, const std::function<double(double)> &level)
{
    QByteArray text = "Freq(Hz) SPL(dB) Phase(degrees)\n";
    for (double f : freqs)
        text += QByteArray::number(f, 'g', 10) + ' ' + QByteArray::number(level(f), 'g', 10) + " 0\n";
    return text;
}

QVector<double> logFreqs(int count, double from, double to)
{
    QVector<double> freqs;
    for (int i = 0; i < count; ++i)
        freqs.append(from * std::pow(to / from, double(i) / (count - 1)));
    return freqs;
}

QString pointsText(const QVector<QPointF> &points)
{
    QStringList parts;
    for (const QPointF &point : points)
        parts << QStringLiteral("%1:%2").arg(point.x()).arg(point.y());
    return parts.join(QLatin1Char(' '));
}

// The sound-effect area's curve pickers as the cloud area sees them: two real curve menus whose row signals
// go to the cloud port, pickers and graphs recorded.
class CurveEffects : public FakeSoundEffectPort
{
public:
    CurveEffects()
    {
        menus[0].addNavs({ QStringLiteral("HALVORIS"), QStringLiteral("My Curve") });
        menus[1].addNavs({ QStringLiteral("Popular"), QStringLiteral("HALVORIS"), QStringLiteral("My Curve") });
        // As the editor builds them: only "My Curve" uploads and deletes.
        menus[0].setEditable(0, false);
        menus[1].setEditable(0, false);
        menus[1].setEditable(1, false);
        for (int side = 0; side < 2; ++side) {
            QObject::connect(&menus[side], &CustomCurveMenu::curveItemClicked,
                             [this, side](int nav, int row, const QString &text, const QVariant &data) {
                                 if (cloud)
                                     cloud->onCurveItemClicked(side, nav, row, text, data);
                             });
        }
    }
    void addCurveRow(int side, int tab, const QString &text, const QVariant &userData) override
    {
        menus[side].addCurve(tab, text, userData);
    }
    void clearCurveRows(int side, int tab) override { menus[side].clearCurves(tab); }
    void clearCurveMenus() override
    {
        for (int side = 0; side < 2; ++side) {
            for (int tab = 0; tab < menus[side].navCount(); ++tab)
                menus[side].clearCurves(tab);
        }
    }
    void removeCurveRow(int side, int tab, int row) override { menus[side].removeCurve(tab, row); }
    QStringList curveRowTexts(int side, int tab) const override { return menus[side].curveTexts(tab); }
    QVariant curveRowData(int side, int tab, int row) const override { return menus[side].curveUserData(tab, row); }
    void selectCurveRow(int side, int tab, int row, bool emitSignals) override
    {
        menus[side].setCurrentCurveIndex(tab, row, emitSignals);
    }
    void setCurvePicker(int side, const QString &caption, int curveId) override
    {
        captions[side] = caption;
        ids[side] = curveId;
        events << QStringLiteral("pick%1").arg(side);
    }
    int curvePickerId(int side) const override { return ids[side].toInt(); }
    void setCurveGraph(int side, const QVector<QPointF> &points) override
    {
        graphs[side] = points;
        events << QStringLiteral("draw%1").arg(side);
    }
    void slotReplotEQ(int) override { events << QStringLiteral("replot"); }
    void setSortLabelText(const QString &text) override { sortLabel = text; }
    void setEarModelSelectorItems(const QStringList &names) override { earItems = names; }
    QString librarySearchText() const override { return searchText; }

    QStringList rows(int side, int tab) const { return menus[side].curveTexts(tab); }

    CloudPort *cloud = nullptr;
    CustomCurveMenu menus[2];
    QString captions[2];
    QVariant ids[2];
    QVector<QPointF> graphs[2];
    QStringList events;
    QString sortLabel;
    QStringList earItems;
    QString searchText;
};

// Collects the debug lines written while it lives.
class LogCatcher
{
public:
    LogCatcher()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(&LogCatcher::handle);
    }
    ~LogCatcher() { qInstallMessageHandler(s_previous); }
    int count(const char *text) const { return s_lines.filter(QLatin1String(text)).size(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        s_lines << message;
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

class TestCurves : public QObject
{
    Q_OBJECT

    FakeCloud m_cloud;
    std::unique_ptr<FakeCloudService> m_service;
    std::unique_ptr<FakeCloudCurves> m_curves;
    std::unique_ptr<TestHelpers::ScopedWorkDir> m_dir;
    std::unique_ptr<FakeAppShell> m_shell;
    std::unique_ptr<CurveEffects> m_effects;
    FakeDevicePagesPort m_devices;
    std::unique_ptr<CloudPages> m_pages;

    QList<FakeCloudRequest> requests(const char *path) const
    {
        return m_cloud.requests(QStringLiteral("/api/v1/eqManage/") + QLatin1String(path));
    }
    int fileRequests(int id) const { return m_cloud.requests(QStringLiteral("/files/curves/%1.txt").arg(id)).size(); }
    static QByteArray flatFile(double level = 80.0)
    {
        return curveFile({ 20, 100, 1000, 5000, 20000 }, [level](double) { return level; });
    }
    int addCurve(const QString &name, const QString &category, const QString &owner = QString(),
                 const QString &device = QString(), const QByteArray &file = flatFile())
    {
        FakeCloudCurves::Curve curve;
        curve.nickname = name;
        curve.category = category;
        curve.owner = owner;
        curve.deviceName = device;
        return m_curves->addCurve(curve, file);
    }
    static QVariant rowData(int id, const QString &name = QStringLiteral("c"), const QString &url = QString())
    {
        CurveInfo curve;
        curve.id = id;
        curve.nickname = name;
        curve.fileUrl = url;
        return QVariant::fromValue(curve);
    }
    QString fileUrl(int id) const { return CloudListContext::storageBase() + QStringLiteral("curves/%1.txt").arg(id); }
    static void connectDevice(const QString &name)
    {
        auto device = QSharedPointer<UsbDeviceInfo>::create();
        device->deviceName = name;
        device->modelName = name;
        GLOB_CurrConnDeviceInfo = device;
    }
    QString logIn()
    {
        const FakeCloudService::Member me = m_service->member(QStringLiteral("13900000000"));
        GLOB_LoginAuthorization = m_service->issueToken(me.id, QDateTime::currentDateTime().addDays(1));
        GLOB_IsLogged = true;
        return GLOB_LoginAuthorization;
    }
    QStringList toasts() const
    {
        QStringList texts;
        for (const FakeAppShell::ToastRecord &toast : m_shell->toasts)
            texts << toast.text;
        return texts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_cloud.start());
        GLOB_ApiBaseUrl = m_cloud.url(QStringLiteral("/api/")).toString();
        GLOB_FileBaseUrl = m_cloud.url(QStringLiteral("/files/")).toString();
        CloudListContext::setStorageBase(GLOB_FileBaseUrl);
    }

    void init()
    {
        m_dir = std::make_unique<TestHelpers::ScopedWorkDir>();
        QVERIFY(CloudTestSupport::openScratchStore());
        m_service = std::make_unique<FakeCloudService>(m_cloud);
        m_service->addMember(QStringLiteral("13900000000"), QStringLiteral("pw"), QStringLiteral("Bea"));
        m_curves = std::make_unique<FakeCloudCurves>(m_cloud);
        m_cloud.clearFaults();
        m_cloud.clearRequests();
        m_effects = std::make_unique<CurveEffects>();
        m_devices = FakeDevicePagesPort();
        m_shell = std::make_unique<FakeAppShell>();
        m_shell->soundEffectPort = m_effects.get();
        m_shell->devicePagesPort = &m_devices;
        GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
        GLOB_IsLogged = false;
        GLOB_LoginAuthorization.clear();
        m_pages = std::make_unique<CloudPages>(*m_shell);
        m_effects->cloud = m_pages.get();
    }

    void cleanup()
    {
        m_pages.reset();
        m_effects.reset();
        m_shell.reset();
        m_curves.reset();
        delete DatabaseManager::instance();
        m_dir.reset();
    }

    void normaliser_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("head");
        QTest::newRow("96 dB at 1 kHz, 20 kHz left out")
            << curveFile({ 10, 20, 1000, 20000 }, [](double f) { return f == 1000 ? 96.0 : 95.0; }) << true << 2
            << QStringLiteral("20:-1 1000:0");
        QTest::newRow("600 kept points unchanged")
            << curveFile(logFreqs(601, 20, 20000), [](double f) { return std::log10(f); }) << true << 600
            << QStringLiteral("20:");
        QTest::newRow("2000 points reduced by bucket")
            << curveFile(logFreqs(2001, 20, 20000), [](double f) { return std::log10(f); }) << true << -1
            << QStringLiteral("20:");
        QTest::newRow("all below 20 Hz") << curveFile({ 2, 5, 8 }, [](double) { return 1.0; }) << true << 0
                                         << QString();
        QTest::newRow("header only") << QByteArray("Freq(Hz) SPL(dB) Phase(degrees)\n") << false << 0 << QString();
    }

    void normaliser()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, parsed);
        QFETCH(int, count);
        QFETCH(QString, head);
        NormalisedCurve curve;
        QCOMPARE(normaliseCurveFile(file, curve), parsed);
        if (count >= 0) {
            QCOMPARE(curve.points.size(), count);
        } else {
            QCOMPARE(curve.keptCount, 2000);
            QVERIFY(curve.points.size() > 600 && curve.points.size() <= 1800);
        }
        QVERIFY(pointsText(curve.points).startsWith(head));
        if (!curve.points.isEmpty())
            QVERIFY(curve.points.last().x() < 20000.0);
    }

    void placementAndDongleTables()
    {
        // (allCurves, array) -> tab of a product curve / of a target curve.
        const int expected[2][4][2] = { { { 1, -1 }, { 0, -1 }, { 1, -1 }, { 1, -1 } },
                                        { { -1, 2 }, { 1, 2 }, { -1, 2 }, { -1, 0 } } };
        for (int all = 0; all < 2; ++all) {
            for (int array = 0; array < 4; ++array) {
                QCOMPARE(curveMenuTab(all, array, true), expected[all][array][0]);
                QCOMPARE(curveMenuTab(all, array, false), expected[all][array][1]);
            }
        }
        QVERIFY(isEarListDongle(0x31B2, QStringLiteral("Halvoris tnml s dongle")));
        QVERIFY(!isEarListDongle(0x31B2, QStringLiteral("TNML M")));
        QVERIFY(isEarListDongle(0x3302, QStringLiteral("KYRAL PRO ZY")));
        QVERIFY(!isEarListDongle(0x1234, QStringLiteral("TNML S")));
    }

    void startupCachesWhatIsNotStored()
    {
        const int both = addCurve(QStringLiteral("GERVA DSP"), QStringLiteral("test_curve"));
        const int nameOnly = addCurve(QStringLiteral("ORAN"), QStringLiteral("test_curve"));
        const int idOnly = addCurve(QStringLiteral("Harman"), QStringLiteral("target"));
        const int failing = addCurve(QStringLiteral("Broken"), QStringLiteral("target"));
        addCurve(QStringLiteral("Mine"), QStringLiteral("target"), QStringLiteral("tok"));
        DatabaseManager *store = DatabaseManager::instance();
        store->insertOrUpdateFrequencyResponse(QStringLiteral("gerva dsp"), { { 1, 1 } }, both);
        store->insertOrUpdateFrequencyResponse(QStringLiteral("ORAN"), { { 1, 1 } }, 7);
        store->insertOrUpdateFrequencyResponse(QStringLiteral("Other"), { { 1, 1 } }, idOnly);
        FakeCloud::Fault fault;
        fault.status = 500;
        m_cloud.setFault(QStringLiteral("/files/curves/%1.txt").arg(failing), fault);
        logIn();
        m_pages->start();
        QVERIFY(TestHelpers::waitUntil([&] {
            return !store->getFrequencyResponse(QStringLiteral("Harman")).isEmpty()
                && store->getFrequencyResponse(QStringLiteral("ORAN")).size() == 4 && fileRequests(failing) == 1;
        }));
        QVERIFY(requests("getEqFileGrouped").first().header("Authorization").isEmpty());
        QCOMPARE(fileRequests(both), 0);
        QCOMPARE(fileRequests(nameOnly), 1);
        QCOMPARE(store->getFrequencyResponseByCurveId(nameOnly).size(), 4);
        QVERIFY(!store->getFrequencyResponseDeviceList().contains(QStringLiteral("Broken")));
        QVERIFY(!store->getFrequencyResponseDeviceList().contains(QStringLiteral("Mine")));
        // The failed one is tried again at the next start.
        m_cloud.clearFaults();
        m_pages->start();
        QVERIFY(TestHelpers::waitUntil(
            [&] { return store->getFrequencyResponseDeviceList().contains(QStringLiteral("Broken")); }));
        QCOMPARE(fileRequests(both), 0);
    }

    // Each login refills the menus from empty pages; the answers to a refill asked again before they came add
    // nothing.
    void menusFillOnceAcrossLoginCycles_data()
    {
        QTest::addColumn<bool>("late");
        QTest::addRow("each refill answered before the next") << false;
        QTest::addRow("the first refill answered after the second was asked") << true;
    }

    void menusFillOnceAcrossLoginCycles()
    {
        QFETCH(bool, late);
        addCurve(QStringLiteral("GERVA DSP"), QStringLiteral("test_curve"), QString(), QStringLiteral("GERVA DSP Pro"));
        addCurve(QStringLiteral("ORAN"), QStringLiteral("test_curve"), QString(), QStringLiteral("ORAN Box"));
        addCurve(QStringLiteral("Harman"), QStringLiteral("target"));
        const QString token = logIn();
        const int own = addCurve(QStringLiteral("My IEM"), QStringLiteral("test_curve"), token);
        addCurve(QStringLiteral("My Target"), QStringLiteral("target"), token);
        LogCatcher log;
        FakeCloud::Fault held;
        held.held = true;
        if (late)
            m_cloud.setFault(QStringLiteral("/api/v1/eqManage/getEqFileGrouped"), held);
        const auto filled = [&] { return m_effects->rows(1, 0).size() == 1 && m_effects->rows(0, 0).size() == 2; };
        for (int round = 0; round < 2; ++round) {
            emit m_pages->account().loginFinished(true);
            if (!late)
                QVERIFY(TestHelpers::waitUntil(filled));
        }
        if (late) {
            QVERIFY(TestHelpers::waitUntil([&] { return requests("getEqFileGrouped").size() == 4; }));
            m_cloud.releaseHeld();
            QVERIFY(TestHelpers::waitUntil([&] { return log.count("dropped") == 2 && filled(); }));
        }
        QCOMPARE(m_effects->rows(1, 0), QStringList { QStringLiteral("Harman") });
        QCOMPARE(m_effects->rows(1, 1), (QStringList { QStringLiteral("GERVA DSP"), QStringLiteral("ORAN") }));
        QCOMPARE(m_effects->rows(1, 2), QStringList { QStringLiteral("My Target") });
        // Without a device: no "currentDeviceName", every product curve on tab 0, nothing chosen.
        QCOMPARE(m_effects->rows(0, 0), (QStringList { QStringLiteral("GERVA DSP"), QStringLiteral("ORAN") }));
        QCOMPARE(m_effects->rows(0, 1), QStringList { QStringLiteral("My IEM") });
        QVERIFY(!requests("getEqFileGrouped").last().json().contains(QStringLiteral("currentDeviceName")));
        QVERIFY(m_effects->captions[0].isEmpty());
        QVERIFY(TestHelpers::waitUntil([&] { return !DatabaseManager::instance()->getFrequencyResponseByCurveId(own).isEmpty(); }));
        // Logging out empties only the "My Curve" pages.
        emit m_pages->account().loggedOut(-1);
        QVERIFY(m_effects->rows(0, 1).isEmpty() && m_effects->rows(1, 2).isEmpty());
        QCOMPARE(m_effects->rows(1, 0).size(), 1);
    }

    void filledMenusLook()
    {
        m_effects->addCurveRow(0, 0, QStringLiteral("GERVA DSP"), rowData(1));
        m_effects->addCurveRow(0, 0, QStringLiteral("ORAN"), rowData(2));
        m_effects->addCurveRow(1, 2, QStringLiteral("我的目标曲线"), rowData(3));
        m_effects->selectCurveRow(0, 0, 1, false);
        for (const char *theme : { "white", "black" }) {
            QFile sheet(QStringLiteral(":/styles/stylesheet-normal-%1.qss").arg(QLatin1String(theme)));
            QVERIFY(sheet.open(QIODevice::ReadOnly));
            qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
            for (int side = 0; side < 2; ++side) {
                CustomCurveMenu &menu = m_effects->menus[side];
                menu.setMenuWidth(320);
                menu.setCurrentNavIndex(side == 0 ? 0 : 2);
                menu.show();
                QVERIFY(TestHelpers::waitExposed(&menu));
                TestHelpers::saveLook(&menu, QStringLiteral("curves_menu%1_%2").arg(side).arg(QLatin1String(theme)));
                menu.hide();
            }
        }
        qApp->setStyleSheet(QString());
    }

    void defaultProductCurveIsTheExactName()
    {
        // The display name contains both curve names; the exact model name wins at the end.
        addCurve(QStringLiteral("GERVA"), QStringLiteral("test_curve"), QString(), QStringLiteral("GERVA DSP Pro"));
        addCurve(QStringLiteral("GERVA DSP"), QStringLiteral("test_curve"), QString(), QStringLiteral("GERVA DSP Pro"));
        addCurve(QStringLiteral("gerva dsp"), QStringLiteral("test_curve"), QString(), QStringLiteral("GERVA DSP Pro"));
        connectDevice(QStringLiteral("GERVA DSP Pro"));
        m_devices.earName = QStringLiteral("GERVA DSP");
        // A device shown later also picks up curves cached since the start.
        DatabaseManager::instance()->insertOrUpdateFrequencyResponse(QStringLiteral("Late"), { { 1, 2 } }, 40);
        m_pages->loadMissingDeviceCurves();
        QCOMPARE(pointsText(m_pages->deviceCurvePoints().value(QStringLiteral("Late"))), QStringLiteral("1:2"));
        m_pages->queryEarCurves();
        QVERIFY(TestHelpers::waitUntil([&] { return m_effects->captions[0] == QLatin1String("GERVA DSP"); }));
        // The two lists are asked for at once, so the cloud may receive them in either order.
        QStringList namesSent;
        for (const FakeCloudRequest &request : requests("getEqFileGrouped"))
            if (request.json().contains(QStringLiteral("currentDeviceName")))
                namesSent << request.json().value(QStringLiteral("currentDeviceName")).toString();
        QCOMPARE(namesSent, QStringList { QStringLiteral("GERVA DSP Pro") });
        QCOMPARE(m_effects->menus[0].currentCurveIndex(0), 1);
    }

    void choosingCurves()
    {
        DatabaseManager *store = DatabaseManager::instance();
        store->insertOrUpdateFrequencyResponse(QStringLiteral("Cached"), { { 100, 3 }, { 50, 1 } }, 5);
        const int good = addCurve(QStringLiteral("Good"), QStringLiteral("target"), QString(), QString(),
                                  curveFile({ 20, 1000, 20000 }, [](double f) { return f / 1000.0 + 80; }));
        CurvePickers &pickers = m_pages->curvePickers();
        // A cache hit: stored points as they are, no request, no toast.
        pickers.curveItemClicked(0, 0, 0, QStringLiteral("Cached"), rowData(5));
        QCOMPARE(m_effects->events, (QStringList { "replot", "pick0", "draw0" }));
        QCOMPARE(pointsText(m_effects->graphs[0]), QStringLiteral("100:3 50:1"));
        QVERIFY(m_shell->toasts.isEmpty());
        // The other side's curve: refused, caption and id taken, nothing drawn.
        pickers.curveItemClicked(1, 0, 0, QStringLiteral("Cached"), rowData(5));
        QCOMPARE(m_shell->lastToast(), QStringLiteral("产品曲线和目标曲线不能相同，请重新选择"));
        QCOMPARE(m_effects->captions[1], QStringLiteral("Cached"));
        QCOMPARE(m_effects->ids[1].toInt(), 5);
        QVERIFY(m_effects->graphs[1].isEmpty());
        // A download on the target side: normalised, drawn, no completion toast, no replot.
        m_effects->events.clear();
        m_shell->toasts.clear();
        pickers.curveItemClicked(1, 1, 0, QStringLiteral("Good"), rowData(good, "Good", fileUrl(good)));
        QCOMPARE(m_effects->events, (QStringList { "pick1", "draw1" }));
        QCOMPARE(pointsText(m_effects->graphs[1]), QStringLiteral("20:-0.98 1000:0"));
        QCOMPARE(toasts(), QStringList { QStringLiteral("下载曲线数据中...") });
        QVERIFY(store->getFrequencyResponseByCurveId(good).isEmpty());
        // A failed download keeps the previous curve.
        pickers.curveItemClicked(1, 1, 1, QStringLiteral("Gone"), rowData(77, "Gone", fileUrl(77)));
        QCOMPARE(m_shell->lastToast(), QStringLiteral("下载曲线数据失败"));
        QCOMPARE(pointsText(m_effects->graphs[1]), QStringLiteral("20:-0.98 1000:0"));
        // Only the product side reports the finished processing.
        pickers.curveItemClicked(0, 0, 0, QStringLiteral("Good"), rowData(good, "Good", fileUrl(good)));
        QCOMPARE(m_shell->lastToast(), QStringLiteral("数据处理完成"));
        QCOMPARE(pickers.sourcePoints().size(), 2);
        // A file with no point between 20 Hz and 20 kHz is refused like a failed download; the curve stays.
        const int outside = addCurve(QStringLiteral("Ultrasonic"), QStringLiteral("test_curve"), QString(), QString(),
                                     curveFile({ 25000, 30000 }, [](double) { return 80.0; }));
        pickers.curveItemClicked(0, 0, 1, QStringLiteral("Ultrasonic"),
                                 rowData(outside, "Ultrasonic", fileUrl(outside)));
        QCOMPARE(m_shell->lastToast(), QStringLiteral("下载曲线数据失败"));
        QCOMPARE(pickers.sourcePoints().size(), 2);
        QCOMPARE(pointsText(m_effects->graphs[0]), QStringLiteral("20:-0.98 1000:0"));
        // No CurveInfo: ignored.
        m_effects->events.clear();
        pickers.curveItemClicked(0, 0, 0, QStringLiteral("x"), QVariant(3));
        QVERIFY(m_effects->events.isEmpty());
    }

    void unsetOtherSideRefusesIdZero()
    {
        m_pages->curvePickers().curveItemClicked(0, 0, 0, QStringLiteral("Zero"), rowData(0));
        QCOMPARE(m_shell->lastToast(), QStringLiteral("产品曲线和目标曲线不能相同，请重新选择"));
    }

    void staleDownloadDrawsNothing()
    {
        DatabaseManager::instance()->insertOrUpdateFrequencyResponse(QStringLiteral("Cached"), { { 100, 3 } }, 5);
        const int slow = addCurve(QStringLiteral("Slow"), QStringLiteral("target"));
        FakeCloud::Fault fault;
        fault.held = true;
        m_cloud.setFault(QStringLiteral("/files/curves/%1.txt").arg(slow), fault);
        CurvePickers &pickers = m_pages->curvePickers();
        // A newer choice on the same side arrives while the download waits; then the download's answer comes.
        QTimer::singleShot(0, this, [&] {
            pickers.curveItemClicked(1, 0, 0, QStringLiteral("Cached"), rowData(5));
            if (TestHelpers::waitUntil([&] { return fileRequests(slow) == 1; }))
                m_cloud.releaseHeld();
        });
        pickers.curveItemClicked(1, 0, 1, QStringLiteral("Slow"), rowData(slow, "Slow", fileUrl(slow)));
        QCOMPARE(m_effects->captions[1], QStringLiteral("Cached"));
        QCOMPARE(pointsText(m_effects->graphs[1]), QStringLiteral("100:3"));
        QCOMPARE(m_effects->events.count(QStringLiteral("draw1")), 1);
    }

    // The product side is the current product's: a product that becomes current finds it naming, holding and
    // drawing nothing; a download still waiting for the old choice draws nothing; the curves answered for a
    // product that is no longer current are neither listed nor chosen.
    void anotherProductsCurveIsForgotten()
    {
        DatabaseManager::instance()->insertOrUpdateFrequencyResponse(QStringLiteral("Cached"), { { 100, 3 } }, 5);
        CurvePickers &pickers = m_pages->curvePickers();
        pickers.curveItemClicked(0, 0, 0, QStringLiteral("Cached"), rowData(5));
        m_pages->forgetProductCurve();
        QCOMPARE(m_effects->captions[0], QString());
        QCOMPARE(m_effects->ids[0].toInt(), 0);
        QVERIFY(m_effects->graphs[0].isEmpty());
        QVERIFY(pickers.sourcePoints().isEmpty());

        const int slow = addCurve(QStringLiteral("Slow"), QStringLiteral("test_curve"));
        FakeCloud::Fault held;
        held.held = true;
        m_cloud.setFault(QStringLiteral("/files/curves/%1.txt").arg(slow), held);
        QTimer::singleShot(0, this, [&] {
            if (TestHelpers::waitUntil([&] { return fileRequests(slow) == 1; })) {
                m_pages->forgetProductCurve();
                m_cloud.releaseHeld();
            }
        });
        pickers.curveItemClicked(0, 0, 1, QStringLiteral("Slow"), rowData(slow, "Slow", fileUrl(slow)));
        QCOMPARE(m_effects->captions[0], QString());
        QVERIFY(m_effects->graphs[0].isEmpty());

        addCurve(QStringLiteral("GERVA"), QStringLiteral("test_curve"), QString(), QStringLiteral("GERVA"));
        connectDevice(QStringLiteral("HALVORIS-GERVA"));
        m_devices.earName = QStringLiteral("GERVA");
        LogCatcher log;
        m_cloud.setFault(QStringLiteral("/api/v1/eqManage/getEqFileGrouped"), held);
        m_pages->queryEarCurves();
        QVERIFY(TestHelpers::waitUntil([&] { return requests("getEqFileGrouped").size() == 2; }));
        connectDevice(QStringLiteral("HALVORIS-KYRAL"));
        m_devices.earName.clear();
        m_pages->forgetProductCurve();
        m_cloud.releaseHeld();
        QVERIFY(TestHelpers::waitUntil([&] { return log.count("dropped: no longer current") == 1; }));
        QVERIFY(m_effects->rows(0, 0).isEmpty());
        QCOMPARE(m_effects->captions[0], QString());
    }

    void upload_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("tab");
        QTest::newRow("product") << 0 << QStringLiteral("test_curve") << 1;
        QTest::newRow("target") << 1 << QStringLiteral("target") << 2;
    }

    void upload()
    {
        QFETCH(int, side);
        QFETCH(QString, category);
        QFETCH(int, tab);
        const QString path = m_dir->filePath(QStringLiteral("iem.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(flatFile());
        file.close();
        bool accept = false;
        m_pages->curvePickers().setDialogRunner([&](UploadFileDialog *dialog) {
            if (!accept)
                return int(QDialog::Rejected);
            auto *area = dialog->findChild<FileDropArea *>();
            area->setFileChooser([&](QWidget *, const QString &, const QString &) { return path; });
            area->browseFile();
            return int(QDialog::Accepted);
        });
        // A cancelled dialog sends nothing.
        m_pages->onCurveUploadClicked(side, tab);
        QCOMPARE(m_shell->lastToast(), QStringLiteral("未选择文件"));
        // Without a login the server refuses and says why.
        accept = true;
        m_pages->onCurveUploadClicked(side, tab);
        QVERIFY(TestHelpers::waitUntil([&] { return m_shell->lastToast().startsWith(QStringLiteral("上传曲线数据失败")); }));
        QCOMPARE(m_shell->lastToast(), QStringLiteral("上传曲线数据失败，失败原因:请先登录"));
        logIn();
        m_pages->onCurveUploadClicked(side, tab);
        QVERIFY(TestHelpers::waitUntil([&] { return m_shell->lastToast() == QStringLiteral("上传曲线数据成功"); }));
        const FakeCloudRequest sent = requests("uploadEqFile").last();
        QCOMPARE(QString::fromUtf8(sent.part(QStringLiteral("category")).data), category);
        QCOMPARE(sent.part(QStringLiteral("file")).fileName, QStringLiteral("iem.txt"));
        QCOMPARE(m_effects->rows(side, tab), QStringList { QStringLiteral("iem") });
        const CurveInfo row = m_effects->menus[side].curveUserData(tab, 0).value<CurveInfo>();
        QVERIFY(row.isMine && row.isTestCurve == (side == 0) && row.isTarget == (side == 1));
        QCOMPARE(row.id, m_curves->curves().last().id);
        QVERIFY(m_effects->events.isEmpty());
    }

    void uploadReplyWithoutFileUrlStillAddsARow()
    {
        m_cloud.on("POST", QStringLiteral("/api/v1/eqManage/uploadEqFile"), [](const FakeCloudRequest &) {
            return FakeCloudResponse::ok(QJsonObject { { "id", 9.0 }, { "nickname", "N" } });
        });
        const QString path = m_dir->filePath(QStringLiteral("n.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(flatFile());
        file.close();
        m_pages->curvePickers().setDialogRunner([&](UploadFileDialog *dialog) {
            auto *area = dialog->findChild<FileDropArea *>();
            area->setFileChooser([&](QWidget *, const QString &, const QString &) { return path; });
            area->browseFile();
            return int(QDialog::Accepted);
        });
        m_pages->onCurveUploadClicked(0, 1);
        QVERIFY(TestHelpers::waitUntil([&] { return m_effects->rows(0, 1).size() == 1; }));
        const CurveInfo row = m_effects->menus[0].curveUserData(1, 0).value<CurveInfo>();
        QCOMPARE(row.id, 9);
        QCOMPARE(row.fileUrl, CloudListContext::storageBase());
    }

    void deleteFindsTheRowById()
    {
        const QString token = logIn();
        const int mine = addCurve(QStringLiteral("Mine"), QStringLiteral("target"), token);
        DatabaseManager::instance()->insertOrUpdateFrequencyResponse(QStringLiteral("Mine"), { { 1, 1 } }, mine);
        m_effects->addCurveRow(1, 2, QStringLiteral("Mine"), rowData(mine, "Mine"));
        m_pages->onCurveDeleteClicked(1, 2, 0, QStringLiteral("Mine"), rowData(mine, "Mine"));
        // A row comes in before the clicked one while the request runs.
        m_effects->menus[1].clearCurves(2);
        m_effects->addCurveRow(1, 2, QStringLiteral("New"), rowData(3, "New"));
        m_effects->addCurveRow(1, 2, QStringLiteral("Mine"), rowData(mine, "Mine"));
        QVERIFY(TestHelpers::waitUntil([&] { return m_shell->lastToast() == QStringLiteral("删除成功"); }));
        QCOMPARE(m_effects->rows(1, 2), QStringList { QStringLiteral("New") });
        QVERIFY(DatabaseManager::instance()->getFrequencyResponseByCurveId(mine).isEmpty());
        QVERIFY(m_curves->curves().isEmpty());
    }

    void deleteFailuresKeepRowAndCache_data()
    {
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QString>("toast");
        QTest::newRow("reply lost") << true << QStringLiteral("删除失败或超时");
        QTest::newRow("refused") << false << QStringLiteral("删除失败:无权删除");
    }

    void deleteFailuresKeepRowAndCache()
    {
        QFETCH(bool, lost);
        QFETCH(QString, toast);
        const int other = addCurve(QStringLiteral("Theirs"), QStringLiteral("target"), QStringLiteral("x"));
        DatabaseManager::instance()->insertOrUpdateFrequencyResponse(QStringLiteral("Theirs"), { { 1, 1 } }, other);
        m_effects->addCurveRow(1, 2, QStringLiteral("Theirs"), rowData(other));
        if (lost) {
            FakeCloud::Fault fault;
            fault.closeConnection = true;
            m_cloud.setFault(QStringLiteral("/api/v1/eqManage/deleteEqFileById/*"), fault);
        }
        logIn();
        m_pages->onCurveDeleteClicked(1, 2, 0, QStringLiteral("Theirs"), rowData(other));
        QVERIFY(TestHelpers::waitUntil([&] { return m_shell->lastToast() == toast; }));
        QCOMPARE(m_effects->rows(1, 2).size(), 1);
        QVERIFY(!DatabaseManager::instance()->getFrequencyResponseByCurveId(other).isEmpty());
    }

    void curveByName_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("header");
        QTest::newRow("English") << 1 << QStringLiteral("en");
        QTest::newRow("Traditional Chinese") << 3 << QStringLiteral("zh-hant");
    }

    void curveByName()
    {
        QFETCH(int, language);
        QFETCH(QString, header);
        m_shell->language = language;
        const int plus = addCurve(QStringLiteral("GERVA DSP+"), QStringLiteral("test_curve"), QString(), QString(),
                                  curveFile({ 20, 1000, 20000 }, [](double f) { return f == 20 ? 70.0 : 75.0; }));
        m_pages->curveLibrary().getEqFileByName(QStringLiteral("GERVA DSP+"));
        QVERIFY(TestHelpers::waitUntil([&] { return !m_pages->deviceCurvePoints().value("GERVA DSP+").isEmpty(); }));
        QCOMPARE(pointsText(m_pages->deviceCurvePoints().value("GERVA DSP+")), QStringLiteral("20:-5 1000:0"));
        const FakeCloudRequest sent = requests("getEqFileByName").last();
        QCOMPARE(sent.queryValue(QStringLiteral("name")), QStringLiteral("GERVA DSP+"));
        QCOMPARE(QString::fromUtf8(sent.header("language")), header);
        QVERIFY(DatabaseManager::instance()->getFrequencyResponseByCurveId(plus).isEmpty());
        // An unknown name answers an error code: no file is fetched and the entry stays as it was.
        m_cloud.clearRequests();
        m_pages->curveLibrary().getEqFileByName(QStringLiteral("Nope"));
        QVERIFY(TestHelpers::waitUntil([&] { return requests("getEqFileByName").size() == 1; }));
        m_pages->curveLibrary().getEqFileByName(QStringLiteral("GERVA DSP+"));
        QVERIFY(TestHelpers::waitUntil([&] { return fileRequests(plus) == 1; }));
        QCOMPARE(m_cloud.requests().size(), 3);
        QVERIFY(!m_pages->deviceCurvePoints().contains(QStringLiteral("Nope")));
    }

    void supportedEarphones()
    {
        m_curves->setSupportedModels(QStringLiteral("TNML S"), { QStringLiteral("HALVORIS-ORAN"), QStringLiteral("KAI") });
        m_curves->setSupportedModels(QStringLiteral("KYRAL II"), { QStringLiteral("HALVORIS-LUNE") });
        const QString route = QStringLiteral("/api/v1/eqManage/getSupportDeviceListByDeviceName");
        logIn();
        FakeCloud::Fault slow;
        slow.held = true;
        LogCatcher log;
        // The first answer arrives last and is ignored.
        m_cloud.setFault(route, slow);
        m_pages->requestSupportedEarList(QStringLiteral("TNML S"), 0x31B2, QStringLiteral("TNML S"));
        QVERIFY(TestHelpers::waitUntil([&] { return m_cloud.requests(route).size() == 1; }));
        m_cloud.clearFaults();
        m_pages->requestSupportedEarList(QStringLiteral("KYRAL II"), 0x3302, QStringLiteral("Kyral II"));
        QVERIFY(TestHelpers::waitUntil([&] { return !m_effects->earItems.isEmpty(); }));
        m_cloud.releaseHeld();
        QVERIFY(TestHelpers::waitUntil([&] { return log.count("stale response ignored") == 1; }));
        QCOMPARE(m_effects->earItems, QStringList { QStringLiteral("LUNE") });
        QVERIFY(m_cloud.requests(route).first().header("Authorization").isEmpty());
        // An unsupported product sends nothing yet makes the pending answer stale.
        m_cloud.setFault(route, slow);
        m_pages->requestSupportedEarList(QStringLiteral("TNML S"), 0x31B2, QStringLiteral("TNML S"));
        m_pages->requestSupportedEarList(QStringLiteral("Other"), 0x1234, QStringLiteral("Other"));
        QVERIFY(TestHelpers::waitUntil([&] { return m_cloud.requests(route).size() == 3; }));
        m_cloud.releaseHeld();
        QVERIFY(TestHelpers::waitUntil([&] { return log.count("stale response ignored") == 2; }));
        QCOMPARE(m_cloud.requests(route).size(), 3);
        QCOMPARE(m_effects->earItems, QStringList { QStringLiteral("LUNE") });
        // The applied answer strips the maker's prefix.
        m_cloud.clearFaults();
        m_pages->requestSupportedEarList(QStringLiteral("TNML S"), 0x31B2, QStringLiteral("TNML S"));
        QVERIFY(TestHelpers::waitUntil([&] { return m_effects->earItems.size() == 2; }));
        QCOMPARE(m_effects->earItems, (QStringList { QStringLiteral("ORAN"), QStringLiteral("KAI") }));
        QCOMPARE(GLOB_SupportedEarModels, m_effects->earItems);
    }

    void sortMenu()
    {
        DatabaseManager::instance()->insertOrUpdateFrequencyResponse(QStringLiteral("GERVA DSP"), { { 1, 1 } }, 5);
        m_effects->addCurveRow(0, 0, QStringLiteral("GERVA DSP"), rowData(5, "GERVA DSP"));
        m_pages->deviceCurvePoints()[QStringLiteral("GERVA DSP")] = { { 1, 1 } };
        // The game group: label and curve only.
        m_pages->onLibraryGroupPressed(2);
        m_pages->onSortEqGroupSelected(1, QStringLiteral("最热"));
        QCOMPARE(m_effects->sortLabel, QStringLiteral("最热"));
        QCOMPARE(m_effects->captions[0], QStringLiteral("GERVA DSP"));
        QVERIFY(requests("getEqFileByName").isEmpty());
        // The excellent group: same sort and earphone as the last load, empty search: no reload.
        m_pages->onLibraryGroupPressed(1);
        QVERIFY(TestHelpers::waitUntil([&] { return requests("getExcellentEqList").size() == 1; }));
        m_cloud.clearRequests();
        m_pages->onSortEqGroupSelected(1, QStringLiteral("最热"));
        // With search text a sort change repeats the search.
        m_effects->searchText = QStringLiteral("bass");
        m_pages->onSortEqGroupSelected(0, QStringLiteral("综合"));
        QVERIFY(TestHelpers::waitUntil([&] { return !requests("searchEqList").isEmpty(); }));
        QVERIFY(requests("getExcellentEqList").isEmpty());
        // Another sort presses the excellent tab, which reloads the page and shows it.
        m_effects->searchText.clear();
        QVERIFY(m_effects->clickedTabs.isEmpty());
        m_pages->onSortEqGroupSelected(2, QStringLiteral("最新"));
        QCOMPARE(m_effects->clickedTabs, QVector<int> { 1 });
    }
};

HALVORIS_TEST_CLASS(TestCurves)

#include "tst_curves.moc"
