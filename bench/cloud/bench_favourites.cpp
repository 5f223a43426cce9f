// The favourites list with 1,000 entries (400 in the fake cloud, 600 in the local table): the time from a
// reply's arrival to its page shown (local read, paginator, conversion, nine cards, layout), for the group
// click and for page changes. Run by hand, not by CI:  QT_QPA_PLATFORM=offscreen bench_favourites
#include "CloudListContext.h"
#include "CloudPages.h"
#include "DatabaseManager.h"
#include "DevicePagesPort.h"
#include "EqListView.h"
#include "FakeAppShell.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
#include "FavoriteEqList.h"
#include "Globals.h"
#include "HttpMgr.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kModel = QStringLiteral("GERVA DSP");

class BenchDevicePages : public NullDevicePagesPort
{
public:
    int getCurrEarDeviceEQPointCount() const override { return 5; }
    QString getCurrEarDeviceName() const override { return kModel; }
};

struct Rig
{
    QTemporaryDir dir;
    FakeCloud cloud;
    FakeCloudService service { cloud };
    BenchDevicePages devices;
    FakeAppShell shell;
    std::unique_ptr<CloudPages> pages;
    QWidget *view = nullptr;

    Rig()
    {
        QDir::setCurrent(dir.path());
        DatabaseManager *store = DatabaseManager::instance();
        store->initDatabase();
        cloud.start();
        GLOB_ApiBaseUrl = cloud.url(QStringLiteral("/api/")).toString();
        GLOB_FileBaseUrl = cloud.url(QStringLiteral("/files/")).toString();
        CloudListContext::setStorageBase(GLOB_FileBaseUrl);
        GLOB_DevicePixelRatio = 1.0;
        GLOB_CurrDeviceFamily = 0;

        const FakeCloudService::Member me
            = service.addMember(QStringLiteral("13900000000"), QStringLiteral("pw"), QStringLiteral("Bea"));
        UserInfo user;
        user.userId = me.id;
        user.username = me.name;
        user.phoneNumber = me.account;
        store->saveUserInfo(user);
        store->setCurrentUser(me.id);
        GLOB_CurrUserInfo = user;
        GLOB_LoginAuthorization = service.issueToken(me.id, QDateTime::currentDateTime().addDays(1));
        GLOB_IsLogged = true;

        for (int i = 0; i < 400; ++i) {
            FakeCloudService::Preset preset;
            preset.deviceName = kModel;
            preset.eqName = QStringLiteral("网络收藏 %1").arg(i);
            preset.eqData = QStringLiteral("3 60 0.7 -2 250 1 1 1000 1 2 4000 1 -1 12000 0.7");
            preset.iirStr = QStringLiteral("3 0 0 0 4");
            preset.author = me.account;
            preset.likedBy.insert(me.id);
            service.addMemberPreset(preset);
        }
        for (int i = 0; i < 600; ++i) {
            FavoriteEQData row;
            row.name = QStringLiteral("本地收藏 %1").arg(i, 3, 10, QLatin1Char('0'));
            row.userId = me.id;
            row.deviceName = kModel;
            row.filterTypes = { 3, 0, 0, 0, 4 };
            row.frequencies = { 60, 250, 1000, 4000, 12000 };
            row.gains = { 3, -2, 1, 2, -1 };
            row.qValues = { 0.7, 1, 1, 1, 0.7 };
            row.eqData = QStringLiteral("3 60 0.7 -2 250 1 1 1000 1 2 4000 1 -1 12000 0.7 0.0");
            store->insertOrUpdateFavoriteEQData(row);
        }
        shell.devicePagesPort = &devices;
        pages = std::make_unique<CloudPages>(shell);
        view = pages->libraryListView(4);
        view->resize(960, 700);
        view->show();
    }

    // The cloud's reply to a favourites page, fetched once outside the measurement.
    ApiResponse reply(int page) const
    {
        const QJsonObject body { { QStringLiteral("page"), page },
                                 { QStringLiteral("pageSize"), 9 },
                                 { QStringLiteral("deviceName"), kModel },
                                 { QStringLiteral("eqPointNum"), 5 } };
        const auto http = Singleton<HttpMgr>::getInstance();
        return http->parseEQListResponse(http->syncHttpReqWithAuth(
            QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/getCollectEq")), body, GLOB_LoginAuthorization,
            false, 5000));
    }
};

Rig &rig()
{
    static Rig instance;
    return instance;
}

// Lets the shown page lay out and paint, and the replaced one go.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_GroupClickReply(benchmark::State &state)
{
    Rig &r = rig();
    const ApiResponse first = r.reply(1);
    for (auto _ : state) {
        r.pages->favorites().onCollectEqListReply(first, true);
        settle();
    }
    state.counters["pages"] = r.pages->favorites().view().stack()->count();
}
BENCHMARK(BM_GroupClickReply)->Unit(benchmark::kMillisecond);

// Page 1 (cloud only), 45 (the last four cloud favourites and five local ones), 100 and 112 (local only).
void BM_PageChangeReply(benchmark::State &state)
{
    Rig &r = rig();
    const int page = int(state.range(0));
    const ApiResponse reply = r.reply(page);
    for (auto _ : state) {
        r.pages->favorites().onCollectEqPageReply(reply, true, page - 1);
        settle();
    }
}
BENCHMARK(BM_PageChangeReply)->Arg(1)->Arg(45)->Arg(100)->Arg(112)->Unit(benchmark::kMillisecond);

// The handler alone for a local page: the page is built and placed, not yet laid out or painted.
void BM_PageChangeHandlerOnly(benchmark::State &state)
{
    Rig &r = rig();
    const ApiResponse reply = r.reply(100);
    for (auto _ : state) {
        r.pages->favorites().onCollectEqPageReply(reply, true, 99);
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PageChangeHandlerOnly)->Unit(benchmark::kMillisecond);

// The local share of every reply: the 600 rows of the device read from the table.
void BM_LocalFavouritesRead(benchmark::State &state)
{
    rig();
    DatabaseManager *store = DatabaseManager::instance();
    int count = 0;
    for (auto _ : state) {
        const QList<FavoriteEQData> rows = store->getUserFavoriteEQData(kModel, store->getCurrentUser().userId);
        count = rows.size();
    }
    state.counters["rows"] = count;
}
BENCHMARK(BM_LocalFavouritesRead)->Unit(benchmark::kMillisecond);

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The product's step logs go to its log file; here they would only time the terminal.
    qInstallMessageHandler(quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
