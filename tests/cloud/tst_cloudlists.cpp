/*
 * Tests the cloud EQ lists from the text of a band string up to finished card pages, against a
 * fake cloud and fake ports that record what they are given. Conversion and paging are called
 * directly with hand-made replies. The page tests go through CloudPages, which sends list requests
 * to the fake cloud, turns the replies into cards and files the items under a page key. Tests then
 * compare three sides: the requests the cloud logged, the widgets shown, and the items handed to
 * the ports. The cloud lives for the whole run, while pages, shell, store and globals are set up
 * anew for each test row.
 */
#include "AsyncImageLoader.h"
#include "ClickableLabel.h"
#include "CloudListContext.h"
#include "CloudPages.h"
#include "CloudTestSupport.h"
#include "CustomPlot.h"
#include "DatabaseManager.h"
#include "EqCardBuilder.h"
#include "EqItemConversion.h"
#include "FakeAppShell.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
#include "FavoriteEQPaginator.h"
#include "Globals.h"
#include "Monitor/UsbDeviceInfo.h"
#include "MultiLineLabel.h"
#include "OfficialEqList.h"
#include "PagedWidget.h"
#include "SelectableRoundedWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TextContrast.h"

#include <QFile>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

// Texts are derived from the id, so id "7" is expected back as "名7" or "Name 7". No Japanese text
// is set, which conversionOfTexts() relies on for its fallback. The point count and iirStr stay
// fixed whatever eqData holds.
EQListItem record(const QString &id, const QString &eqData)
{
    EQListItem item;
    item.id = id;
    item.eqName = QStringLiteral("名") + id;
    item.eqNameEn = QStringLiteral("Name ") + id;
    item.eqDetail = QStringLiteral("说明") + id;
    item.eqData = eqData;
    item.iirStr = QStringLiteral("0 0");
    item.eqPointNum = 2;
    item.memberName = QStringLiteral("Ann");
    item.memberAvatar = QStringLiteral("img/ann.png");
    return item;
}

// The total equals the number of records, so a reply is complete in itself. The code keeps its
// default; a test that wants a failed reply sets it afterwards.
ApiResponse reply(const QList<EQListItem> &content)
{
    ApiResponse response;
    response.content = content;
    response.total = content.size();
    return response;
}

// Sets nothing but the name, since the paginator tests identify records by it. An empty name gives
// the unnamed record that paginatorEdges() expects to be dropped.
FavoriteEQData favourite(const QString &name)
{
    FavoriteEQData data;
    data.name = name;
    return data;
}

// Flattens a page to "name/source" strings, such as "n9/0" from the network and "l1/1" from the
// local store, so that order and origin can be compared in one go.
QStringList names(const FavoritePageResult &page)
{
    QStringList list;
    for (const FavoriteEQItem &item : page.items)
        list << item.name + QLatin1Char('/') + QString::number(item.source);
    return list;
}

// Receives pictures; counts calls through a flag that outlives it.
class PictureReceiver : public QObject
{
    Q_OBJECT
public:
    // The counter belongs to the caller and must outlive this object, because it is read after the
    // receiver has been deleted.
    explicit PictureReceiver(int *calls)
        : m_calls(calls)
    {
    }
    // Picture and error hold the latest delivery; both are overwritten on each call, so a failure
    // also replaces the picture of an earlier success.
    QPixmap pixmap;
    QString error;
public slots:
    // The loader is given this slot by name, as the string "take". The compiler does not check
    // that string, so a rename here must be repeated in the getImageAsync() calls.
    void take(const QPixmap &picture, const QString &text)
    {
        ++*m_calls;
        pixmap = picture;
        error = text;
    }

private:
    int *m_calls;
};

} // namespace

// QtTest runs init() and cleanup() around every data row, not just around every function, so rows
// of one table do not share pages or store. The cloud is started once in initTestCase() and only
// has its faults and request log cleared in between.
class TestCloudLists : public QObject
{
    Q_OBJECT

    FakeCloud m_cloud;
    std::unique_ptr<FakeCloudService> m_service;
    std::unique_ptr<TestHelpers::ScopedWorkDir> m_dir;
    std::unique_ptr<FakeAppShell> m_shell;
    // The shell keeps plain pointers to the two fake ports. They are members reset by assignment,
    // so they stay at the same address and outlive the shell that points to them.
    FakeSoundEffectPort m_sound;
    FakeDevicePagesPort m_devices;
    std::unique_ptr<CloudPages> m_pages;

    EqConversionContext context(int family = 0, int bands = 5) const
    {
        EqConversionContext c;
        c.family = family;
        c.bandCount = bands;
        c.storageBase = QStringLiteral("https://files.example/");
        return c;
    }
    // The library list and the device presets are both fetched from this one path, so a test that
    // triggers both has to tell them apart by their bodies.
    QList<FakeCloudRequest> listRequests() const
    {
        return m_cloud.requests(QStringLiteral("/api/v1/eqManage/getHalvorisEqList"));
    }
    // Presets are numbered from 0 in each call. The number is also the gain of the first band:
    // preset 3 is named "官方3" and starts with "3 100 0.7". Each has five bands, the point count
    // the list asks for.
    void addOfficial(int count, const QString &device = QStringLiteral("GERVA DSP"))
    {
        for (int i = 0; i < count; ++i) {
            FakeCloudService::Preset preset;
            preset.deviceName = device;
            preset.eqName = QStringLiteral("官方%1").arg(i);
            preset.eqData = QStringLiteral("%1 100 0.7 0 1000 1 0 2000 1 0 4000 1 0 8000 1").arg(i);
            preset.iirStr = QStringLiteral("0 0 0 0 0");
            m_service->addOfficialPreset(preset);
        }
    }
    // A missing page gives -1 rather than 0, so "no page yet" differs from "page without cards".
    // Wait conditions can therefore poll a stack index that is still empty.
    static int cardsOn(QWidget *page) { return page ? page->findChildren<SelectableRoundedWidget *>().size() : -1; }

private slots:
    // When a check fails here, QtTest skips the test functions, so they can count on a running
    // cloud.
    void initTestCase()
    {
        QVERIFY(CloudTestSupport::startListCloud(m_cloud));
    }

    // The order matters: the work directory comes before the store, the service before the pages,
    // and the ports and globals are in place before CloudPages is built on the shell.
    void init()
    {
        m_dir = std::make_unique<TestHelpers::ScopedWorkDir>();
        QVERIFY(CloudTestSupport::openScratchStore());
        m_service = std::make_unique<FakeCloudService>(m_cloud);
        // The cloud survives from test to test. A fault left over would break the next test's
        // replies, and old entries in the log would upset the exact request counts.
        m_cloud.clearFaults();
        m_cloud.clearRequests();
        m_sound = FakeSoundEffectPort();
        m_devices = FakeDevicePagesPort();
        m_shell = std::make_unique<FakeAppShell>();
        m_shell->soundEffectPort = &m_sound;
        m_shell->devicePagesPort = &m_devices;
        // These globals outlive a test. officialModelNames(), for one, leaves a connected device
        // and a login token behind, which would change the names and headers that later tests
        // check.
        GLOB_CurrDeviceFamily = 0;
        GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
        GLOB_CurrMatchEqID.clear();
        GLOB_EQData4Device.clear();
        GLOB_LoginAuthorization.clear();
        m_pages = std::make_unique<CloudPages>(*m_shell);
    }

    // Takes things down in reverse: the pages refer to the shell and go first, and the store is
    // deleted before the work directory is removed.
    void cleanup()
    {
        m_pages.reset();
        m_shell.reset();
        delete DatabaseManager::instance();
        m_dir.reset();
    }

    // A band string is a run of gain, frequency and Q triples. One value left over after the last
    // full triple is reported separately as the trailing value.
    void conversionOfBands_data()
    {
        QTest::addColumn<QString>("eqData");
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<QVector<double>>("gains");
        QTest::addColumn<QVector<double>>("freqs");
        QTest::addColumn<QVector<double>>("qs");
        QTest::addColumn<double>("trailing");
        // "3 100 0.7" and "-2 1000 1.2" are the two bands and 4.5 is left over. The three missing
        // bands are filled with gain 0, 20 Hz and Q 0.7.
        QTest::newRow("two bands and a trailing value")
            << "3 100 0.7 -2 1000 1.2 4.5" << 0 << true << QVector<double> { 3, -2, 0, 0, 0 }
            << QVector<double> { 100, 1000, 20, 20, 20 } << QVector<double> { 0.7, 1.2, 0.7, 0.7, 0.7 } << 4.5;
        // Same string as above; the family changes only the Q of the padding, while the Q values
        // that were read stay as they are.
        QTest::newRow("family 1 pads with Q 0.75")
            << "3 100 0.7 -2 1000 1.2 4.5" << 1 << true << QVector<double> { 3, -2, 0, 0, 0 }
            << QVector<double> { 100, 1000, 20, 20, 20 } << QVector<double> { 0.7, 1.2, 0.75, 0.75, 0.75 } << 4.5;
        // Leading, trailing and repeated blanks do not count as values: this is the single band 1,
        // 50, 2, and without a leftover the trailing value is 0.
        QTest::newRow("runs of blanks") << "  1   50    2  " << 0 << true << QVector<double> { 1, 0, 0, 0, 0 }
                                        << QVector<double> { 50, 20, 20, 20, 20 }
                                        << QVector<double> { 2, 0.7, 0.7, 0.7, 0.7 } << 0.0;
        // Bands that cannot be read give an item without bands, not a flat EQ.
        QTest::newRow("not a number: no bands")
            << "1 x 2" << 0 << false << QVector<double>() << QVector<double>() << QVector<double>() << 0.0;
        // Values no device word holds are refused like text that is no number.
        const struct
        {
            const char *name;
            const char *eqData;
        } refused[] = {
            { "nan gain", "3 100 0.7 nan 1000 1.2" },
            { "inf frequency", "3 inf 0.7" },
            { "nan trailing value", "3 100 0.7 nan" },
            { "gain 1e20", "1e20 100 0.7" },
            { "gain -200", "-200 100 0.7" },
            { "70000 Hz", "3 70000 0.7" },
            { "0 Hz", "3 0 0.7" },
            { "Q 0", "3 100 0" },
            { "Q 100", "3 100 100" },
        };
        // One bad value refuses the whole string, even when a valid band precedes it, as in "3 100
        // 0.7 nan". The trailing 0.0 is only a filler here, since it is not compared for refused
        // rows.
        for (const auto &row : refused) {
            QTest::newRow(row.name) << row.eqData << 1 << false << QVector<double>() << QVector<double>()
                                    << QVector<double>() << 0.0;
        }
        // Both ends of each range in one string: gain -128 and 127.99, frequency 20 and 22050, Q
        // 0.01 and 65.535. Tightening a limit check to exclude its own bound makes this row fail.
        QTest::newRow("limits themselves convert")
            << "-128 22050 65.535 127.99 20 0.01" << 0 << true << QVector<double> { -128, 127.99, 0, 0, 0 }
            << QVector<double> { 22050, 20, 20, 20, 20 } << QVector<double> { 65.535, 0.01, 0.7, 0.7, 0.7 } << 0.0;
    }

    // Checks two layers with one string: convertEqData() for acceptance and the trailing value,
    // then the reply conversion for the padded bands that a card gets.
    void conversionOfBands()
    {
        QFETCH(QString, eqData);
        QFETCH(int, family);
        QFETCH(bool, converts);
        QFETCH(QVector<double>, gains);
        QFETCH(QVector<double>, freqs);
        QFETCH(QVector<double>, qs);
        QFETCH(double, trailing);
        QVector<double> f, g, q;
        // Starts at a value no row expects, so a conversion that succeeds without writing the
        // trailing value is noticed even where 0 is expected.
        double rest = -1;
        QCOMPARE(EqItemConversion::convertEqData(eqData, f, g, q, rest), converts);
        if (converts)
            QCOMPARE(rest, trailing);
        else
            QVERIFY(f.isEmpty() && g.isEmpty() && q.isEmpty());
        QMap<int, QMap<int, SoundEffectItem>> map;
        QVector<SoundEffectItem> out;
        EqItemConversion::parseEQData2SoundEffectItem(reply({ record(QStringLiteral("7"), eqData) }), 1,
                                                      context(family), map, out);
        // A refused string still yields an item; it merely has no bands. Items therefore keep
        // their positions relative to the records of the reply.
        QCOMPARE(out.size(), 1);
        QCOMPARE(out.first().gains, gains);
        QCOMPARE(out.first().freqs, freqs);
        QCOMPARE(out.first().qs, qs);
        // The item is filed under page key 1, index 0, with its original text, also when that text
        // could not be converted.
        QCOMPARE(map.value(1).value(0).eqData, eqData);
    }

    // The page key decides the wording: 0 and 1000 give an official title, 20000 a community one.
    // A model name is put in front only for a model group; key 1000 takes the display name there,
    // the other keys the ear model name.
    void conversionOfTexts_data()
    {
        QTest::addColumn<int>("pageKey");
        QTest::addColumn<bool>("modelGroup");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("official, model group") << 0 << true << 0 << "EAR-1官方配置 - 名7";
        QTest::newRow("official, other device") << 0 << false << 0 << "官方配置 - 名7";
        QTest::newRow("device presets use the display name") << 1000 << true << 1 << "GERVA DSP X官方配置 - Name 7";
        QTest::newRow("search results") << 20000 << true << 2 << "EAR-1音效社区 - 名7";
        QTest::newRow("community, other device") << 20000 << false << 3 << "音效社区 - 名7";
    }

    void conversionOfTexts()
    {
        QFETCH(int, pageKey);
        QFETCH(bool, modelGroup);
        QFETCH(int, language);
        QFETCH(QString, title);
        EqConversionContext c = context();
        c.modelGroup = modelGroup;
        c.language = language;
        c.earModelName = QStringLiteral("EAR-1");
        c.displayModelName = QStringLiteral("GERVA DSP X");
        // Takes away the avatar to reach the default picture, and uses an id with leading zeros,
        // which must come out as "42" in the favourite.
        EQListItem withoutAvatar = record(QStringLiteral("7"), QStringLiteral("1 100 1"));
        withoutAvatar.memberAvatar.clear();
        withoutAvatar.userId = QStringLiteral("0042");
        QMap<int, QMap<int, SoundEffectItem>> map;
        QVector<SoundEffectItem> out;
        QList<FavoriteEQData> favourites;
        EqItemConversion::parseEQData2SoundEffectItem(reply({ withoutAvatar }), pageKey, c, map, out, favourites);
        const SoundEffectItem &item = out.first();
        QCOMPARE(item.title, title);
        // Missing translations fall back to the Chinese texts.
        QCOMPARE(item.effectNameJa, QStringLiteral("名7"));
        QCOMPARE(item.effectDescriptionJa, QStringLiteral("说明7"));
        QCOMPARE(item.userIconPath, QStringLiteral("https://files.example/img/2025-11-06/halvoris_icon.png"));
        QCOMPARE(favourites.size(), 1);
        QCOMPARE(favourites.first().userId, QStringLiteral("42"));
        // The record has a single band, yet five filter types are expected: the favourite is
        // padded to the band count as well.
        QCOMPARE(favourites.first().filterTypes, QVector<int>(5, 0));
        // The favourite's device name follows the model group flag alone. For key 1000 it is
        // therefore "EAR-1" although the title shows the display name.
        QCOMPARE(favourites.first().deviceName, modelGroup ? QStringLiteral("EAR-1") : QStringLiteral("GERVA DSP X"));
    }

    // A reply that failed or has no records must leave both the filed items and the output list as
    // they were.
    void failedOrEmptyRepliesChangeNothing()
    {
        QMap<int, QMap<int, SoundEffectItem>> map;
        // Filed at index 3, out of reach of the one-record replies below, so it disappears only if
        // the page's map is cleared.
        map[0][3].eqData = QStringLiteral("kept");
        QVector<SoundEffectItem> out;
        ApiResponse failed = reply({ record(QStringLiteral("1"), QStringLiteral("1 2 3")) });
        // The failed reply does carry a valid record, so the test shows that the code is looked at
        // and not just the content.
        failed.code = -1;
        EqItemConversion::parseEQData2SoundEffectItem(failed, 0, context(), map, out);
        EqItemConversion::parseEQData2SoundEffectItem(reply({}), 0, context(), map, out);
        QVERIFY(out.isEmpty());
        QCOMPARE(map.value(0).size(), 1);
        // A conversion by itself leaves entries beyond the reply's length.
        EqItemConversion::parseEQData2SoundEffectItem(reply({ record(QStringLiteral("1"), QStringLiteral("1 2 3")) }),
                                                      0, context(), map, out);
        // Index 0 is new and index 3 is still there. Removing such leftovers is up to the caller;
        // officialListPages() checks that the list does it.
        QCOMPARE(map.value(0).size(), 2);
    }

    void paginatorPages_data()
    {
        QTest::addColumn<int>("network");
        QTest::addColumn<int>("local");
        QTest::addColumn<QStringList>("pages"); // "n0..n8" style summaries: first/last name and source counts
        // Nine items to a page, network first: page 0 is n0 to n8, page 1 takes the remaining n9
        // to n11 and fills up with l0 to l5, and page 2 holds l6 to l9.
        QTest::newRow("12 + 10") << 12 << 10 << QStringList { "n0-n8:9/0", "n9-l5:3/6", "l6-l9:0/4" };
        QTest::newRow("0 + 12") << 0 << 12 << QStringList { "l0-l8:0/9", "l9-l11:0/3" };
        // The network records end exactly at a page border here, so no page is mixed and the local
        // items start at l0 on a page of their own.
        QTest::newRow("18 + 5") << 18 << 5 << QStringList { "n0-n8:9/0", "n9-n17:9/0", "l0-l4:0/5" };
        QTest::newRow("18 + 12") << 18 << 12 << QStringList { "n0-n8:9/0", "n9-n17:9/0", "l0-l8:0/9", "l9-l11:0/3" };
    }

    // Fills the paginator completely before reading, so every page can be served from what was set
    // and compared with its summary.
    void paginatorPages()
    {
        QFETCH(int, network);
        QFETCH(int, local);
        QFETCH(QStringList, pages);
        FavoriteEQPaginator paginator;
        paginator.setTotalNetwork(network);
        paginator.setTotalLocal(local);
        // Network records are handed over by zero-based page of nine, local ones by their start
        // index. For 12 records this sets n0 to n8 and then n9 to n11; for 0 records the loop does
        // not run.
        for (int page = 0; page * 9 < network; ++page) {
            QList<FavoriteEQData> records;
            for (int i = page * 9; i < qMin(network, page * 9 + 9); ++i)
                records << favourite(QStringLiteral("n%1").arg(i));
            paginator.setNetworkPage(page, records);
        }
        QList<FavoriteEQData> locals;
        for (int i = 0; i < local; ++i)
            locals << favourite(QStringLiteral("l%1").arg(i));
        // The return value is the number of local items taken over.
        QCOMPARE(paginator.setLocalItems(0, locals), local);
        QCOMPARE(paginator.getTotalPages(), pages.size());
        for (int k = 0; k < pages.size(); ++k) {
            const FavoritePageResult result = paginator.page(k);
            const QStringList shown = names(result);
            // Counts network items by the "/0" ending, which works because the names contain no
            // slash and local items end in "/1".
            const int fromNetwork = shown.filter(QStringLiteral("/0")).size();
            const QString summary = shown.first().section('/', 0, 0) + QLatin1Char('-')
                + shown.last().section('/', 0, 0) + QLatin1Char(':') + QString::number(fromNetwork) + QLatin1Char('/')
                + QString::number(shown.size() - fromNetwork);
            QCOMPARE(summary, pages.at(k));
            QCOMPARE(result.hasMore, k < pages.size() - 1);
            QCOMPARE(result.totalItems, network + local);
        }
    }

    // Covers what a paginator does without data, with page numbers out of range and with a cache
    // that is only partly filled.
    void paginatorEdges()
    {
        FavoriteEQPaginator paginator;
        QVERIFY(paginator.page(0).items.isEmpty());
        paginator.setTotalNetwork(12);
        paginator.setTotalLocal(3);
        // A negative total is ignored. 12 + 3 still makes 15 items on two pages, whereas treating
        // -3 as 0 would leave a single page.
        paginator.setTotalNetwork(-3);
        paginator.setTotalLocal(3);
        QCOMPARE(paginator.getTotalPages(), 2);
        // With two pages, -1 and 2 lie just outside on either side. The result is empty but echoes
        // the number that was asked for.
        for (int k : { -1, 2 }) {
            const FavoritePageResult result = paginator.page(k);
            QVERIFY(result.items.isEmpty());
            QCOMPARE(result.currentPage, k);
            QVERIFY(!result.hasMore);
        }
        QSignalSpy network(&paginator, &FavoriteEQPaginator::requestNetworkPage);
        QSignalSpy local(&paginator, &FavoriteEQPaginator::requestLocalRange);
        QVERIFY(paginator.page(0).items.isEmpty());
        // Nothing is cached, so each of the nine missing records asks for network page 0. A
        // receiver has to expect repeated requests for the same page.
        QCOMPARE(network.size(), 9);
        QCOMPARE(network.first().first().toInt(), 0);
        // A cached page shorter than expected and an unnamed record: fewer items, no signal.
        paginator.setNetworkPage(1, { favourite(QStringLiteral("n9")), favourite(QString()) });
        paginator.setLocalItems(1, { favourite(QStringLiteral("l1")) });
        // Only the network spy needs clearing: page 0 consists of network positions alone, so it
        // made no local request.
        network.clear();
        const FavoritePageResult boundary = paginator.page(1);
        // Page 1 spans n9 to n11 and l0 to l2. n10 is unnamed, n11 lies beyond the cached page,
        // and l0 and l2 are not loaded, which leaves two of the six.
        QCOMPARE(names(boundary), QStringList({ "n9/0", "l1/1" }));
        QCOMPARE(network.size(), 0);
        QCOMPARE(local.size(), 2); // local 0 and 2 are missing
        QCOMPARE(local.first(), QList<QVariant>({ 0, 1 }));
    }

    // Each group is recognised by labels it must have and labels it must not have. The object
    // names have to match the builder letter for letter, including the spelling "delelte".
    void cardPages_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("eqId");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("official") << 0 << "1" << QStringList { "label_like_count_sepage_sublayout" }
                                  << QStringList { "label_apply_count_sepage_sublayout",
                                                   "label_submit_name_sepage_sublayout" };
        QTest::newRow("excellent") << 1 << "1"
                                   << QStringList { "label_submit_name_sepage_sublayout",
                                                    "label_apply_count_sepage_sublayout" }
                                   << QStringList { "cklabel_delete_name" };
        QTest::newRow("my") << 3 << "1" << QStringList { "cklabel_delete_name", "cklabel_delelte_pix" }
                            << QStringList { "label_submit_name_sepage_sublayout" };
        QTest::newRow("local favourite") << 4 << "" << QStringList { "label_submit_name_sepage_sublayout" }
                                         << QStringList { "label_like_count_sepage_sublayout" };
    }

    // Four items leave a second row partly filled, which shows both the order of the cards and
    // what happens to the unused cells.
    void cardPages()
    {
        QFETCH(int, group);
        QFETCH(QString, eqId);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QVector<SoundEffectItem> items(4);
        for (int i = 0; i < 4; ++i) {
            items[i].eqId = eqId;
            items[i].effectName = QStringLiteral("卡%1").arg(i);
            items[i].freqs = { 100, 1000 };
            items[i].gains = { 3, -3 };
            items[i].qs = { 1, 1 };
            items[i].filterTypes = { 7, 0 };
            items[i].eqPointNum = 2;
        }
        // The caller owns the returned page. It has to stay alive while the test uses the card
        // widgets that the filed items point to.
        std::unique_ptr<QWidget> page(m_pages->cards().createEQDisplayWidget(30000, group, items, EqCardContext()));
        auto *grid = qobject_cast<QGridLayout *>(page->layout());
        // All nine cells are occupied even with four cards. The other five hold plain widgets,
        // which is why the cell at (1, 1) can be dereferenced below.
        QCOMPARE(grid->count(), 9);
        QCOMPARE(cardsOn(page.get()), 4);
        // Three on the first row, one on the second.
        QVERIFY(qobject_cast<SelectableRoundedWidget *>(grid->itemAtPosition(0, 2)->widget()));
        QVERIFY(qobject_cast<SelectableRoundedWidget *>(grid->itemAtPosition(1, 0)->widget()));
        QVERIFY(!qobject_cast<SelectableRoundedWidget *>(grid->itemAtPosition(1, 1)->widget()));
        for (const QString &name : present)
            QVERIFY2(page->findChild<QWidget *>(name), qPrintable(name));
        for (const QString &name : absent)
            QVERIFY2(!page->findChild<QWidget *>(name), qPrintable(name));
        // Type 7 is drawn and applied as peaking; the sound-effect area gets the page.
        QCOMPARE(m_pages->items().value(30000).value(0).filterTypes, QVector<int>({ 0, 0 }));
        // The sound-effect port gets the items under the same key, 30000, under which the pages
        // file them.
        QCOMPARE(m_sound.pages.value(30000).size(), 4);
        QVERIFY(!m_pages->items().value(30000).value(0).previewPlot->graph(0)->data()->isEmpty());
    }

    void cardAvatarsHeartsAndClicks()
    {
        QVector<SoundEffectItem> items(1);
        items[0].eqId = QStringLiteral("9");
        items[0].liked = true;
        EqCardContext dark;
        dark.theme = 1;
        dark.storageBase = QStringLiteral("https://files.example/");
        std::unique_ptr<QWidget> page(m_pages->cards().createEQDisplayWidget(1, EqCardBuilder::Excellent, items, dark));
        // value() returns a copy, kept alive by the const reference. Its widget pointers still
        // lead to the real card on the page.
        const SoundEffectItem &filed = m_pages->items().value(1).value(0);
        QCOMPARE(filed.userIconPath, QStringLiteral("https://files.example/img/2025-11-06/halvoris_icon.png"));
        const QImage heart = filed.favoriteLabel->pixmap(Qt::ReturnByValue).toImage();
        // The heart is compared pixel by pixel, so the size of 18 and the smooth scaling have to
        // be the same as those used for the card's label.
        const QImage blackHeart = QPixmap(QStringLiteral(":/icons/halvoris_res_icon/ic_favorites_black.png"))
                                      .scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                      .toImage();
        QCOMPARE(heart, blackHeart);
        page->resize(900, 700);
        // The page must be exposed before the click, so that the mouse event meets a laid-out plot
        // of real size.
        page->show();
        QVERIFY(TestHelpers::waitExposed(page.get()));
        // The click lands on the curve preview, not on the card's border, and must still be
        // reported as a selection of page 1, index 0.
        QTest::mouseClick(filed.previewPlot, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return !m_sound.selected.isEmpty(); }));
        QCOMPARE(m_sound.selected.first(), qMakePair(1, 0));
    }

    void cardPageLooks_data()
    {
        CloudTestSupport::addThemeRows();
    }

    // Renders one page of five cards per theme row, saves a picture of it and measures whether
    // every curve can be told from its background.
    void cardPageLooks()
    {
        QFETCH(QString, sheet);
        QFETCH(int, theme);
        QVERIFY(CloudTestSupport::useSheet(sheet));
        QVector<SoundEffectItem> items(5);
        for (int i = 0; i < items.size(); ++i) {
            SoundEffectItem &item = items[i];
            item.eqId = QString::number(i + 1);
            item.effectName = QStringLiteral("人声增强 %1").arg(i + 1);
            item.effectDescription = QStringLiteral("适合流行与人声，中频清晰，低频饱满而不浑浊，长时间聆听不疲劳。");
            item.userName = QStringLiteral("用户%1").arg(i + 1);
            item.freqs = { 60, 250, 1000, 4000, 12000 };
            // The outer gains depend on the index so that the curves differ: the first card runs
            // from 4 to -1, the last from 0 to 3.
            item.gains = { 4.0 - i, -2, 1.5, 3, i - 1.0 };
            item.qs = { 0.7, 1, 1.2, 1, 0.7 };
            item.filterTypes = { 3, 0, 0, 0, 4 };
            item.eqPointNum = 5;
            item.downloadCnt = 120 * i;
            item.likeCnt = 7 * i;
            item.liked = i % 2;
        }
        EqCardContext context;
        context.theme = theme;
        std::unique_ptr<QWidget> page(m_pages->cards().createEQDisplayWidget(3, EqCardBuilder::Mine, items, context));
        page->resize(960, 640);
        page->show();
        QVERIFY(TestHelpers::waitExposed(page.get()));
        // The second card selected, as a click leaves it: its curve on the accent.
        m_pages->items().value(3).value(1).card->setSelectedSilently(true);
        // Lets pending repaints run, so that the saved picture already shows the second card as
        // selected.
        QCoreApplication::processEvents();
        TestHelpers::saveLook(page.get(), QStringLiteral("CloudCardPage-") + QTest::currentDataTag());
        // Every card's curve stands out from its card, selected or not.
        for (const SoundEffectItem &item : m_pages->items().value(3)) {
            CustomPlot *plot = item.previewPlot;
            // Replots at once instead of queueing, because the contrast is measured from what is
            // drawn right after each switch.
            const auto curveShown = [plot](bool shown) {
                plot->graph(0)->setVisible(shown);
                plot->replot(QCustomPlot::rpImmediateRefresh);
            };
            // Compares the plot without and with its curve, so the contrast is taken where the
            // curve really lies, against whatever background that card has.
            const double contrast = TextContrast::lowestUnderInk(
                plot, plot->gradientColor0(), [&] { curveShown(false); }, [&] { curveShown(true); });
            QVERIFY2(contrast >= TextContrast::kDiscernible,
                     qPrintable(QStringLiteral("%1: %2").arg(item.effectName).arg(contrast, 0, 'f', 2)));
        }
        // The style sheet belongs to the application and init() does not reset it, so it is
        // removed here before the next row or test.
        qApp->setStyleSheet(QString());
    }

    // Two pages contain the EQ that matches the device. Building the second must select its card
    // and take the selection from the first.
    void onlyTheNewestMatchingCardStaysSelected()
    {
        EqCardContext matching;
        matching.matchEqId = QStringLiteral("m1");
        // The device's data is longer than the card's "1 100 1" and merely begins with it; the
        // card still has to be selected.
        matching.deviceEqData = QStringLiteral("1 100 1 2 200 1");
        QVector<SoundEffectItem> official(1);
        official[0].eqId = QStringLiteral("m1");
        official[0].eqData = QStringLiteral("1 100 1");
        std::unique_ptr<QWidget> first(
            m_pages->cards().createEQDisplayWidget(0, EqCardBuilder::Official, official, matching));
        QVERIFY(m_pages->items().value(0).value(0).card->isSelected());
        QVector<SoundEffectItem> excellent = official;
        std::unique_ptr<QWidget> second(
            m_pages->cards().createEQDisplayWidget(1, EqCardBuilder::Excellent, excellent, matching));
        QVERIFY(m_pages->items().value(1).value(0).card->isSelected());
        QVERIFY(!m_pages->items().value(0).value(0).card->isSelected());
        // Each of the two builds clears pages 2001 to 2003 in that order, hence the same three
        // numbers twice.
        QCOMPARE(m_sound.clearedPages, QVector<int>({ 2001, 2002, 2003, 2001, 2002, 2003 }));
    }

    // Ten presets at nine to a page give one full page and one with a single card.
    void officialListPages()
    {
        addOfficial(10);
        GLOB_LoginAuthorization = QStringLiteral("tok");
        OfficialEqList &list = m_pages->officialList();
        // The list's view is created before the group is pressed, in the same order as in the
        // other library tests.
        QWidget *view = m_pages->libraryListView(0);
        QVERIFY(view);
        m_pages->onLibraryGroupPressed(0);
        QVERIFY(TestHelpers::waitUntil([&] { return cardsOn(list.stack()->widget(0)) == 9; }));
        QCOMPARE(list.stack()->count(), 2);
        QCOMPARE(m_sound.bars.last(), -1);
        const FakeCloudRequest first = listRequests().first();
        // Page numbers count from 1 in the request and in the pager, while the widgets in the
        // stack count from 0.
        QCOMPARE(first.json().value(QStringLiteral("page")).toInt(), 1);
        QCOMPARE(first.json().value(QStringLiteral("pageSize")).toInt(), 9);
        QCOMPARE(first.json().value(QStringLiteral("deviceName")).toString(), QStringLiteral("GERVA DSP"));
        QCOMPARE(first.json().value(QStringLiteral("eqPointNum")).toInt(), 5);
        QVERIFY(!first.json().contains(QStringLiteral("currentDeviceName")));
        QCOMPARE(first.header("Authorization"), QByteArray("tok"));

        // Going to page 2 a second time must fetch it again: the widget at index 1 is replaced in
        // both rounds instead of being reused.
        for (int round = 0; round < 2; ++round) {
            QWidget *before = list.stack()->widget(1);
            list.pager()->setCurrentPage(2);
            QVERIFY(TestHelpers::waitUntil([&] { return list.stack()->widget(1) != before; }));
            QCOMPARE(cardsOn(list.stack()->widget(1)), 1);
            QCOMPARE(list.stack()->currentIndex(), 1);
        }
        // One request for the first page and one for each of the two rounds.
        QCOMPARE(listRequests().size(), 3);
        QCOMPARE(listRequests().last().json().value(QStringLiteral("page")).toInt(), 2);
        // The nine items of the first page are gone and only the single one of page 2 is filed, so
        // no stale entries remain beyond the reply's length.
        QCOMPARE(m_pages->items().value(0).size(), 1);
    }

    void officialModelNames_data()
    {
        QTest::addColumn<QString>("earName");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("libraryName");
        QTest::addColumn<bool>("color");
        QTest::newRow("OTHER becomes the display name") << "OTHER"
                                                        << "GERVA DSP X"
                                                        << "GERVA DSP X" << false;
        QTest::newRow("OTHER without a record") << "OTHER"
                                                << ""
                                                << "OTHER" << false;
        QTest::newRow("coloured OLVA") << "OLVA"
                                       << "OLVA DSP Pro"
                                       << "OLVA" << true;
    }

    // The same ear model name goes into two queries. The library list may replace it by the
    // display name, while the device query sends it unchanged.
    void officialModelNames()
    {
        QFETCH(QString, earName);
        QFETCH(QString, display);
        QFETCH(QString, libraryName);
        QFETCH(bool, color);
        m_devices.earName = earName;
        // Without a display name no device is connected at all; the global stays the null pointer
        // set by init().
        if (!display.isEmpty()) {
            auto device = QSharedPointer<UsbDeviceInfo>::create();
            device->modelName = display;
            GLOB_CurrConnDeviceInfo = device;
        }
        GLOB_LoginAuthorization = QStringLiteral("tok");
        m_pages->libraryListView(0);
        m_pages->onLibraryGroupPressed(0);
        m_pages->initOrQueryOfficialDefaultEQData(earName);
        QVERIFY(TestHelpers::waitUntil([&] { return listRequests().size() == 2; }));
        QList<FakeCloudRequest> sent = listRequests();
        // The requests may arrive in either order, so they are told apart by page size: 9 for the
        // library list, 20 for the device presets.
        const FakeCloudRequest library
            = sent.at(0).json().value(QStringLiteral("pageSize")).toInt() == 9 ? sent.at(0) : sent.at(1);
        const FakeCloudRequest device = library.body == sent.at(0).body ? sent.at(1) : sent.at(0);
        QCOMPARE(library.json().value(QStringLiteral("deviceName")).toString(), libraryName);
        QVERIFY(!library.json().contains(QStringLiteral("color")));
        QCOMPARE(device.json().value(QStringLiteral("deviceName")).toString(), earName);
        QCOMPARE(device.json().value(QStringLiteral("pageSize")).toInt(), 20);
        QCOMPARE(device.json().contains(QStringLiteral("color")), color);
        // A missing key also reads as an empty string, so the row without a device accepts the
        // field being empty or left out.
        QCOMPARE(device.json().value(QStringLiteral("currentDeviceName")).toString(), display);
        // The device presets are requested without authorisation even though a login token is set.
        QVERIFY(device.header("Authorization").isEmpty());
    }

    // Presets asked for by a model name bypass the library list: they are filed under page key
    // 1000 and go to both the device page and the sound-effect area.
    void devicePresetsGoToTheDevicePage()
    {
        addOfficial(3, QStringLiteral("EAR-9"));
        m_pages->initOrQueryOfficialDefaultEQData(QStringLiteral("EAR-9"));
        QVERIFY(TestHelpers::waitUntil([&] { return !m_devices.presetItems.isEmpty(); }));
        QCOMPARE(m_devices.presetModel, QStringLiteral("EAR-9"));
        QCOMPARE(m_devices.presetItems.size(), 3);
        QCOMPARE(m_sound.pages.value(1000).size(), 3);
        QCOMPARE(m_devices.presetItems.first().title, QStringLiteral("官方配置 - 官方0"));
    }

    // Each row switches on one kind of fault, so a failure points to the kind of reply that was
    // mishandled.
    void failedOfficialRepliesChangeNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("held");
        QTest::newRow("500") << 500 << false << false << false;
        QTest::newRow("cut body") << 0 << true << false << false;
        QTest::newRow("closed") << 0 << false << true << false;
        QTest::newRow("after the time-out") << 0 << false << false << true;
    }

    void failedOfficialRepliesChangeNothing()
    {
        QFETCH(int, status);
        QFETCH(bool, cut);
        QFETCH(bool, close);
        QFETCH(bool, held);
        addOfficial(10);
        OfficialEqList &list = m_pages->officialList();
        m_pages->libraryListView(0);
        m_pages->onLibraryGroupPressed(0);
        // Both pages are loaded without faults first, so that there is something for the failing
        // replies to damage.
        QVERIFY(TestHelpers::waitUntil([&] { return list.stack()->count() == 2; }));
        // The widget pointer is remembered, not just the count, because a rebuilt page would leave
        // the count unchanged.
        QWidget *shown = list.stack()->widget(0);
        const int itemsBefore = m_pages->items().value(0).size();
        // Held, the replies come only after the time-out, which leaves the requests time to reach the cloud.
        CloudTestSupport::TimeoutCap cap(held ? 300 : 0);
        FakeCloud::Fault fault;
        fault.status = status;
        fault.malformedBody = cut;
        fault.closeConnection = close;
        fault.held = held;
        m_cloud.setFault(QStringLiteral("/api/v1/eqManage/getHalvorisEqList"), fault);
        // Forgets the requests of the successful load, so that the wait below counts only those
        // sent under the fault.
        m_cloud.clearRequests();
        // Capturing starts before the requests go out; otherwise the line of a quick answer could
        // be missed and the wait would never see two.
        CloudTestSupport::LogCapture log;
        m_pages->onLibraryGroupPressed(0);
        list.pager()->setCurrentPage(2);
        // At least: a request whose kept-alive connection closes unanswered is sent once more.
        QVERIFY(TestHelpers::waitUntil([&] { return listRequests().size() >= 2; }));
        // Both requests have been answered (each answer logs its time), failed or timed out.
        QVERIFY(TestHelpers::waitUntil([&] { return log.count(QStringLiteral("asyncHttpPostReqEQList")) == 2; }));
        QCOMPARE(list.stack()->count(), 2);
        QCOMPARE(list.stack()->widget(0), shown);
        QCOMPARE(m_pages->items().value(0).size(), itemsBefore);
    }

    // A newly shown device fills only the cache's gaps from the store; curves fetched since stay.
    void curveCacheFillsItsGaps()
    {
        DatabaseManager *store = DatabaseManager::instance();
        const QVector<QPointF> stored { { 20, 1 }, { 20000, -1 } };
        QVERIFY(store->insertOrUpdateFrequencyResponse(QStringLiteral("KEPT"), stored, 1));
        QVERIFY(store->insertOrUpdateFrequencyResponse(QStringLiteral("EMPTY"), stored, 2));
        QVERIFY(store->insertOrUpdateFrequencyResponse(QStringLiteral("NEW"), stored, 3));
        const QVector<QPointF> fetched { { 100, 5 } };
        m_pages->deviceCurvePoints().insert(QStringLiteral("KEPT"), fetched);
        // An entry without points counts as a gap, so looking merely at whether the key exists
        // would not be enough.
        m_pages->deviceCurvePoints().insert(QStringLiteral("EMPTY"), {});
        m_pages->loadMissingDeviceCurves();
        QCOMPARE(m_pages->deviceCurvePoints().value(QStringLiteral("KEPT")), fetched);
        QCOMPARE(m_pages->deviceCurvePoints().value(QStringLiteral("EMPTY")), stored);
        QCOMPARE(m_pages->deviceCurvePoints().value(QStringLiteral("NEW")), stored);
    }

    // Runs one receiver through success, a missing file and an unusable address, then deletes it
    // while a reply is pending. The counter must rise for the first three and stay at 3 after
    // that.
    void imagesReachTheirReceiverOnly()
    {
        int calls = 0;
        auto *receiver = new PictureReceiver(&calls);
        AsyncImageLoader &loader = m_pages->imageLoader();
        loader.getImageAsync(GLOB_FileBaseUrl + QStringLiteral("img/2025-11-06/halvoris_icon.png"), ImageViewer::Circle,
                             10, receiver, "take");
        QVERIFY(TestHelpers::waitUntil([&] { return calls == 1; }));
        QVERIFY(receiver->error.isEmpty());
        QCOMPARE(receiver->pixmap.size(), QSize(8, 8));
        // The corner is transparent because the picture is cut to a circle.
        QCOMPARE(receiver->pixmap.toImage().pixelColor(0, 0).alpha(), 0);

        // A failed download still calls the receiver, with a null picture and an error text, so
        // callers can rely on getting an answer.
        loader.getImageAsync(GLOB_FileBaseUrl + QStringLiteral("missing.png"), ImageViewer::Circle, 10, receiver,
                             "take");
        QVERIFY(TestHelpers::waitUntil([&] { return calls == 2; }));
        QVERIFY(receiver->error.startsWith(QStringLiteral("Network error: ")));
        QVERIFY(receiver->pixmap.isNull());

        loader.getImageAsync(QStringLiteral("ftp://files.example/a.png"), ImageViewer::Circle, 10, receiver, "take");
        QVERIFY(TestHelpers::waitUntil([&] { return calls == 3; }));
        QVERIFY(!receiver->error.isEmpty());

        // A receiver gone before the reply is not called.
        FakeCloud::Fault held;
        // Holding the reply guarantees that the receiver is gone before the answer can arrive.
        held.held = true;
        m_cloud.setFault(QStringLiteral("/files/*"), held);
        loader.getImageAsync(GLOB_FileBaseUrl + QStringLiteral("img/2025-11-06/halvoris_icon.png"), ImageViewer::Circle,
                             10, receiver, "take");
        // The request is not cancelled with its receiver; the wait below sees it reach the cloud.
        // The count of 2 includes the successful fetch at the start.
        delete receiver;
        QVERIFY(TestHelpers::waitUntil(
            [&] { return m_cloud.requests(QStringLiteral("/files/img/2025-11-06/halvoris_icon.png")).size() == 2; }));
        m_cloud.releaseHeld();
        // The reply is read and its picture decoded once the loader holds neither any more.
        QVERIFY(TestHelpers::waitUntil([&] {
            // Objects passed to deleteLater() vanish only once their DeferredDelete event is
            // delivered. Sending these events here keeps finished replies and watchers from
            // lingering as children of the loader.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return loader.findChildren<QNetworkReply *>().isEmpty()
                && loader.findChildren<QFutureWatcherBase *>().isEmpty();
        }));
        // Checked only after the loader has finished, since a late call could otherwise still come
        // after the comparison.
        QCOMPARE(calls, 3);
    }

    // The pages object is itself the receiver, through its slot named by string. When the download
    // fails, it passes the built-in picture on to the sound-effect area instead of an empty one.
    void failedAuthorPictureShowsTheMascot()
    {
        m_pages->getImageAsync(GLOB_FileBaseUrl + QStringLiteral("missing.png"), 0, 10, m_pages.get(),
                               "onASyncImageLoaded");
        QVERIFY(TestHelpers::waitUntil([&] { return !m_sound.avatars.isEmpty(); }));
        // Compared as images, since QPixmap offers no comparison by content.
        QCOMPARE(m_sound.avatars.first().toImage(),
                 QPixmap(QStringLiteral(":/icons/halvoris_res_logo/ELVAN-HALVO-HEAD.png")).toImage());
    }
};

HALVORIS_TEST_CLASS(TestCloudLists)
#include "tst_cloudlists.moc"
