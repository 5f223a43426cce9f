#include "CloudAccount.h"
#include "CloudPages.h"
#include "CommunityEqLists.h"
#include "CustomToolButton.h"
#include "DacDevicePage.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "DevicePresetList.h"
#include "DongleEqChecks.h"
#include "EndToEndKit.h"
#include "EqCardBuilder.h"
#include "EqEditorColumn.h"
#include "EqItemConversion.h"
#include "EqListView.h"
#include "EqModel.h"
#include "FakeCloud.h"
#include "FakeCloudGames.h"
#include "FakeCloudService.h"
#include "Globals.h"
#include "GradientButton.h"
#include "HomePage.h"
#include "LibraryColumn.h"
#include "LinearGradientButton.h"
#include "MarqueeLabel.h"
#include "OfficialEqList.h"
#include "PagedWidget.h"
#include "PeqBandPanel.h"
#include "RegisterAndLoginWindow.h"
#include "SearchLineEdit.h"
#include "SelectableRoundedWidget.h"
#include "ShownProductChecks.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SoundEffectPages.h"
#include "StyledListWidget.h"
#include "TestRegistry.h"
#include "ValidatingLineEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>

using namespace EndToEnd;

namespace {

constexpr int kDevicePage = 1;
constexpr int kSoundEffectPage = 2;
constexpr int kGamePage = 3;
constexpr int kPcGames = 2002;
const QString kPresetRoute = QStringLiteral("/api/v1/eqManage/getHalvorisEqList");
const QString kMember = QStringLiteral("13812345678");

// The model's presets "<prefix>流行" and "<prefix>摇滚": every band of each at its own frequency, gain and Q.
void addPresets(FakeCloudService &service, const QString &model, const QString &prefix, int bands)
{
    const QString names[] = { prefix + QStringLiteral("流行"), prefix + QStringLiteral("摇滚") };
    for (int row = 0; row < 2; ++row) {
        FakeCloudService::Preset preset;
        preset.deviceName = model;
        preset.eqPointNum = bands;
        preset.eqName = names[row];
        QStringList words;
        for (int band = 0; band < bands; ++band) {
            words << QString::number(row == 0 ? band + 1 : -band - 1) << QString::number(100 * (band + 1) + 50 * row)
                  << QString::number(row == 0 ? 1.0 : 1.5);
        }
        preset.eqData = words.join(QLatin1Char(' '));
        service.addOfficialPreset(preset);
    }
}

// The device page's preset request for a model (the library's lists ask for nine a page).
bool asksDevicePresetsOf(const FakeCloudRequest &request, const QString &model)
{
    const QJsonObject body = request.json();
    return body.value(QStringLiteral("deviceName")).toString() == model
        && body.value(QStringLiteral("pageSize")).toInt() == 20;
}

int devicePresetRequests(const FakeCloud &cloud, const QString &model)
{
    const QList<FakeCloudRequest> requests = cloud.requests(kPresetRoute);
    return int(std::count_if(requests.cbegin(), requests.cend(),
                             [&](const FakeCloudRequest &request) { return asksDevicePresetsOf(request, model); }));
}

QStringList rowNames(const DevicePresetList &presets)
{
    QStringList names;
    for (int row = 0; row < presets.count(); ++row)
        names << (presets.radio(row) ? presets.radio(row)->text() : QString());
    return names;
}

constexpr quint16 kGerva = 0x1112;
constexpr quint16 kWendmoor = 0x43D4;
constexpr quint16 kKyralProZy = 0x4307; // a DSP dongle with quick presets beside its settings

// A dongle of either family on the bus, with what the tests ask of it.
struct PluggedDongle
{
    static PluggedDongle plug(quint16 productId)
    {
        PluggedDongle plugged;
        plugged.productId = productId;
        if (productId == kGerva) {
            plugged.registers = std::make_shared<SimRegisterDongle>(productId, 2);
            plugged.device = plugged.registers;
        } else {
            plugged.dsp = std::make_shared<SimDspDongle>(productId, productId == kKyralProZy ? 1 : 3);
            plugged.device = plugged.dsp;
        }
        SimHidBus::instance().plug(plugged.device);
        return plugged;
    }

    static QString modelOf(quint16 productId)
    {
        return productId == kGerva   ? QStringLiteral("GERVA")
            : productId == kWendmoor ? QStringLiteral("WENDMOOR II")
                                     : QStringLiteral("KYRAL PRO ZY");
    }
    int family() const { return registers ? int(DeviceFamily::RegisterDongle) : int(DeviceFamily::DspDongle); }
    int flashStores() const
    {
        if (registers)
            return registers->flashStores();
        const QList<QByteArray> writes = dsp->settingWrites();
        return int(std::count_if(writes.cbegin(), writes.cend(),
                                 [](const QByteArray &write) { return quint8(write.at(2)) == 0x01; }));
    }

    quint16 productId = 0;
    std::shared_ptr<SimHidDevice> device;
    std::shared_ptr<SimRegisterDongle> registers;
    std::shared_ptr<SimDspDongle> dsp;
};

QString listedIdOf(DevicePages &pages, quint16 productId)
{
    const auto &products = pages.productList();
    for (int i = 0; i < products.size(); ++i) {
        if (products.at(i).pid == productId)
            return products.at(i).deviceId;
    }
    return QString();
}

// Both captions of the current effect: the home page's and the sound-effect page's.
QStringList captions(Window &shell)
{
    return { shell.window().homePage()->effectName()->text(),
             shell.soundEffects().editorColumn()->m_label_curr_sename->text() };
}

// The model's official presets "<model>1" to "<model><count>", in the order the cloud lists them; favourites of
// the member of that id when one is given.
QStringList addNumberedPresets(FakeCloudService &service, const QString &model, int count,
                               const QString &likedBy = QString())
{
    QStringList names;
    for (int i = 1; i <= count; ++i) {
        FakeCloudService::Preset preset;
        if (!likedBy.isEmpty())
            preset.likedBy = { likedBy };
        preset.deviceName = model;
        preset.eqName = model + QString::number(i);
        preset.eqData = QStringLiteral("1 100 1 2 300 1 3 1000 1 4 3000 1 5 9000 1");
        service.addOfficialPreset(preset);
        names << preset.eqName;
    }
    return names;
}

// The simulated DSP dongle's model, and an eight-band preset for it.
const QString kGrelo = QStringLiteral("GRELO");

FakeCloudService::Preset greloPreset(const QString &name)
{
    FakeCloudService::Preset preset;
    preset.deviceName = kGrelo;
    preset.eqPointNum = 8;
    preset.eqName = name;
    preset.eqData = QStringLiteral("1 100 1 1 200 1 1 400 1 1 800 1 1 1600 1 1 3200 1 1 6400 1 1 12800 1");
    return preset;
}

// Members' presets "<prefix>1" to "<prefix><count>" in review, found by a search only; their names as the
// search lists them, newest first.
QStringList addSearchablePresets(FakeCloudService &service, const QString &prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i) {
        FakeCloudService::Preset preset = greloPreset(prefix + QString::number(i));
        preset.status = 1;
        service.addMemberPreset(preset);
        names.prepend(preset.eqName);
    }
    return names;
}

// The name labels of the cards on the page shown of a library list (EqCardBuilder's group).
QList<QLabel *> cardNameLabels(Window &shell, int list)
{
    const auto *pages = shell.cloud().libraryListView(list)->findChild<QStackedWidget *>();
    const QWidget *page = pages ? pages->currentWidget() : nullptr;
    return page ? page->findChildren<QLabel *>(QStringLiteral("label_se_name_sepage_sublayout")) : QList<QLabel *>();
}

QStringList cardNamesShown(Window &shell, int list)
{
    QStringList names;
    for (const QLabel *label : cardNameLabels(shell, list))
        names << label->text();
    return names;
}

// The list's pager counts the pages of its presets, nine a page, and the page shown is the one the pager names.
bool showsThePageCounted(Window &shell, int list, const QStringList &presets)
{
    const auto *pager = shell.cloud().libraryListView(list)->findChild<PagedWidget *>();
    const int page = pager->currentPage();
    return pager->totalPages() == (presets.size() + 8) / 9 && page >= 1 && page <= pager->totalPages()
        && cardNamesShown(shell, list) == presets.mid(9 * (page - 1), 9);
}

} // namespace

// The device page's presets and the reset offer only the current product's own: another product's are dropped as
// soon as its own are asked for, and until they come "重置" says that it failed and stores nothing.
class TestPresetLists : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { GLOB_CurrMatchEqID.clear(); }

    void resetOffersOnlyTheCurrentProductsPresets_data()
    {
        QTest::addColumn<bool>("gervaFirst");
        QTest::addColumn<bool>("held"); // the second product's answer comes after the clicks, else HTTP 500
        QTest::addColumn<bool>("again"); // the same dongle plugged again instead of another product
        QTest::newRow("GERVA, then the DSP dongle answering HTTP 500") << true << false << false;
        QTest::newRow("GERVA, then the DSP dongle answering after the resets") << true << true << false;
        QTest::newRow("the DSP dongle, then GERVA answering HTTP 500") << false << false << false;
        QTest::newRow("the DSP dongle, then GERVA answering after the resets") << false << true << false;
        // Its own list stays: the reset puts it on its own first preset.
        QTest::newRow("GERVA plugged again, answering HTTP 500") << true << false << true;
    }

    void resetOffersOnlyTheCurrentProductsPresets()
    {
        QFETCH(bool, gervaFirst);
        QFETCH(bool, held);
        QFETCH(bool, again);
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudService service(cloud);
        addPresets(service, QStringLiteral("GERVA"), QStringLiteral("G"), 5);
        addPresets(service, QStringLiteral("WENDMOOR II"), QStringLiteral("W"), 8);
        CloudLineAt line(cloud);
        Window shell;
        MainWindow &window = shell.window();
        QVERIFY(showOnScreen(window));
        DevicePages &pages = shell.devicePages();
        DevicePresetList &presets = pages.devicePresetList();
        SoundEffectPages &effects = shell.soundEffects();
        effects.setResetReadDelay(10);

        PluggedDongle first = PluggedDongle::plug(gervaFirst ? kGerva : kWendmoor);
        const QString firstPrefix = gervaFirst ? QStringLiteral("G") : QStringLiteral("W");
        QVERIFY(waitForFamily(first.family()));
        QVERIFY(TestHelpers::waitUntil([&] {
            return rowNames(presets) == QStringList { firstPrefix + QStringLiteral("流行"), firstPrefix + "摇滚" };
        }));

        const bool secondGerva = again ? gervaFirst : !gervaFirst;
        const QString secondModel = secondGerva ? QStringLiteral("GERVA") : QStringLiteral("WENDMOOR II");
        const QString secondPrefix = secondGerva ? QStringLiteral("G") : QStringLiteral("W");
        FakeCloud::Fault fault;
        fault.held = held;
        fault.status = held ? 0 : 500;
        cloud.setFault(kPresetRoute, fault, [secondModel](const FakeCloudRequest &request) {
            return asksDevicePresetsOf(request, secondModel);
        });
        const int asked = devicePresetRequests(cloud, secondModel);
        PluggedDongle second;
        if (again) {
            SimHidBus::instance().unplug(first.device);
            QVERIFY(waitForFamily(DeviceFamily::None));
            second = PluggedDongle::plug(first.productId);
        } else {
            second = PluggedDongle::plug(secondGerva ? kGerva : kWendmoor);
            QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().size() == 2; }));
            chooseProduct(pages, listedIdOf(pages, second.productId));
        }
        QVERIFY(waitForFamily(second.family()));
        QVERIFY(TestHelpers::waitUntil([&] { return devicePresetRequests(cloud, secondModel) > asked; }));
        window.navigateTo(kSoundEffectPage);
        const QStringList shown = captions(shell);
        const int stores = second.flashStores();

        if (again) {
            QCOMPARE(presets.count(), 2);
            effects.editorColumn()->m_lgbtn_reset->click();
            QVERIFY(TestHelpers::waitUntil([&] { return shell.toastCount(QStringLiteral("重置设备音效成功")) == 1; }));
            QCOMPARE(second.flashStores(), stores + 1);
            QVERIFY(captions(shell).at(0).contains(QStringLiteral("G流行")));
            return;
        }
        // Nothing of the first product's is offered, and two resets store nothing.
        QCOMPARE(presets.count(), 0);
        QVERIFY(effects.soundEffectItems(1000).isEmpty());
        for (int reset = 1; reset <= 2; ++reset) {
            effects.editorColumn()->m_lgbtn_reset->click();
            QVERIFY(TestHelpers::waitUntil(
                [&] { return shell.toastCount(QStringLiteral("重置设备音效失败 -1")) == reset; }));
        }
        QCOMPARE(shell.toastCount(QStringLiteral("重置设备音效成功")), 0);
        QCOMPARE(second.flashStores(), stores);
        QCOMPARE(captions(shell), shown);

        // Its own list comes: the next reset puts it on its own first preset.
        if (held) {
            cloud.releaseHeld();
        } else {
            cloud.clearFaults();
            chooseProduct(pages, listedIdOf(pages, first.productId));
            QVERIFY(waitForFamily(first.family()));
            chooseProduct(pages, listedIdOf(pages, second.productId));
            QVERIFY(waitForFamily(second.family()));
        }
        QVERIFY(TestHelpers::waitUntil([&] {
            return rowNames(presets) == QStringList { secondPrefix + QStringLiteral("流行"), secondPrefix + "摇滚" };
        }));
        window.navigateTo(kSoundEffectPage);
        effects.editorColumn()->m_lgbtn_reset->click();
        QVERIFY(TestHelpers::waitUntil([&] { return shell.toastCount(QStringLiteral("重置设备音效成功")) == 1; }));
        QCOMPARE(second.flashStores(), stores + 1);
        QCOMPARE(presets.checkedId(), 0);
        QVERIFY(captions(shell).at(0).contains(secondPrefix + QStringLiteral("流行")));
        QCOMPARE(effects.eq().m_vec_dynamic_gain.at(0), 1.0);
    }

    // A 官方 page's answer that comes after another model was chosen answers no request of the list any more: the
    // list and the pager stay the chosen model's.
    void officialPageAnswerOfTheModelBeforeIsDropped()
    {
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudService service(cloud);
        addNumberedPresets(service, QStringLiteral("GERVA"), 12);
        const QStringList olva = addNumberedPresets(service, QStringLiteral("OLVA"), 3);
        CloudLineAt line(cloud);
        Window shell;
        QVERIFY(showOnScreen(shell.window()));
        CustomToolButton *selector = shell.soundEffects().library()->m_customtool_btn_earname;
        OfficialEqList &official = shell.cloud().officialList();
        const auto shownNames = [&] { return cardNamesShown(shell, EqCardBuilder::Official); };
        selector->setCurrentIndex(selector->itemTexts().indexOf(QStringLiteral("GERVA")));
        QVERIFY(
            TestHelpers::waitUntil([&] { return official.pager()->totalPages() == 2 && shownNames().size() == 9; }));

        FakeCloud::Fault held;
        held.held = true;
        cloud.setFault(kPresetRoute, held, [](const FakeCloudRequest &request) {
            return request.json().value(QStringLiteral("page")).toInt() == 2;
        });
        official.pager()->setCurrentPage(2);
        QVERIFY(TestHelpers::waitUntil([&] {
            const QList<FakeCloudRequest> asked = cloud.requests(kPresetRoute);
            return !asked.isEmpty() && asked.last().json().value(QStringLiteral("page")).toInt() == 2;
        }));
        selector->setCurrentIndex(selector->itemTexts().indexOf(QStringLiteral("OLVA")));
        QVERIFY(TestHelpers::waitUntil([&] { return shownNames() == olva; }));

        LogLineCount answered("m_page_widget_office_eq pageChanged asyncHttpPostReqEQList");
        cloud.releaseHeld();
        QVERIFY(TestHelpers::waitUntil([&] { return answered.count() == 1; }));
        QCOMPARE(shownNames(), olva);
        QCOMPARE(official.stack()->currentIndex(), 0);
        QCOMPARE(official.pager()->totalPages(), 1);
        QCOMPARE(official.pager()->currentPage(), 1);
        QCOMPARE(shell.cloud().items().value(EqItemConversion::OfficialPage).size(), olva.size());
    }

    void pagePressedBeforeTheModelsAnswer_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("presets");
        for (const int list : { int(EqCardBuilder::Official), int(EqCardBuilder::Favorites) }) {
            const char *name = list == EqCardBuilder::Official ? "官方" : "收藏";
            QTest::addRow("%s, a one-page model", name) << list << QStringLiteral("OLVA") << 3;
            // The model has a page 2.
            QTest::addRow("%s, a two-page model", name) << list << QStringLiteral("YEKO") << 11;
        }
    }

    // Page 2 of the model before, pressed while the chosen model's first answer is on its way: once the answers are
    // in, the list shows the chosen model's page that the pager names, and the pager counts that model's pages.
    void pagePressedBeforeTheModelsAnswer()
    {
        QFETCH(int, list);
        QFETCH(QString, model);
        QFETCH(int, presets);
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudService service(cloud);
        const QString liker = service.addMember(kMember, QStringLiteral("pw-1"), QStringLiteral("Ann")).id;
        storeMemberLogin(service, kMember);
        QStringList gerva = addNumberedPresets(service, QStringLiteral("GERVA"), 12, liker);
        QStringList names = addNumberedPresets(service, model, presets, liker);
        // The member's favourites come newest first.
        if (list == EqCardBuilder::Favorites) {
            std::reverse(gerva.begin(), gerva.end());
            std::reverse(names.begin(), names.end());
        }
        CloudLineAt line(cloud);
        Window shell;
        QVERIFY(showOnScreen(shell.window()));
        QVERIFY(TestHelpers::waitUntil([] { return GLOB_IsLogged; }));
        LibraryColumn *library = shell.soundEffects().library();
        CustomToolButton *selector = library->m_customtool_btn_earname;
        selector->setCurrentIndex(selector->itemTexts().indexOf(QStringLiteral("GERVA")));
        library->groupButton(list)->click();
        QVERIFY(TestHelpers::waitUntil([&] { return showsThePageCounted(shell, list, gerva); }));

        const QString route
            = list == EqCardBuilder::Official ? kPresetRoute : QStringLiteral("/api/v1/eqManage/getCollectEq");
        FakeCloud::Fault held;
        held.held = true;
        const auto asksForTheModel = [model](const FakeCloudRequest &request) {
            return request.json().value(QStringLiteral("deviceName")).toString() == model;
        };
        cloud.setFault(route, held, asksForTheModel);
        const auto askedForTheModel = [&] {
            const QList<FakeCloudRequest> asked = cloud.requests(route);
            return std::count_if(asked.cbegin(), asked.cend(), asksForTheModel);
        };
        selector->setCurrentIndex(selector->itemTexts().indexOf(model));
        QVERIFY(TestHelpers::waitUntil([&] { return askedForTheModel() == 1; }));
        shell.cloud().libraryListView(list)->findChild<PagedWidget *>()->setCurrentPage(2);
        QVERIFY(TestHelpers::waitUntil([&] { return askedForTheModel() == 2; }));
        LogLineCount answered("asyncHttpPostReqEQList");
        cloud.releaseHeld();
        QVERIFY(TestHelpers::waitUntil([&] { return answered.count() == 2; }));
        QVERIFY(showsThePageCounted(shell, list, names));
    }

    void searchAnswerAfterATabPress_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("reloads"); // a second press asks for the list again (精选 keeps its loaded page)
        QTest::addColumn<bool>("searchFirst"); // else the tab is pressed before the search is sent
        QTest::newRow("官方") << int(LibraryColumn::Official) << true << true;
        QTest::newRow("精选") << int(LibraryColumn::Excellent) << false << true;
        QTest::newRow("我的") << int(LibraryColumn::Mine) << true << true;
        QTest::newRow("收藏") << int(LibraryColumn::Favourites) << true << true;
        // The look-alike: the search is the latest request, and its results show.
        QTest::newRow("精选, the search sent after the press") << int(LibraryColumn::Excellent) << false << false;
    }

    // A search answer that arrives after the user pressed the tab of the group it was sent on answers nothing asked
    // for any more: the tab's list stays shown, under the empty search field.
    void searchAnswerAfterATabPress()
    {
        QFETCH(int, group);
        QFETCH(bool, reloads);
        QFETCH(bool, searchFirst);
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudService service(cloud);
        const FakeCloudService::Member member
            = service.addMember(kMember, QStringLiteral("pw-1"), QStringLiteral("Ann"));
        storeMemberLogin(service, kMember);
        // "Warm" is in every tab's list (the maker's, and the member's own, excellent and favourite preset); the
        // search finds only "Cool1".
        FakeCloudService::Preset warm = greloPreset(QStringLiteral("Warm"));
        service.addOfficialPreset(warm);
        warm.author = kMember;
        warm.likedBy = { member.id };
        service.addMemberPreset(warm);
        const QStringList found = addSearchablePresets(service, QStringLiteral("Cool"), 1);
        CloudLineAt line(cloud);
        Window shell;
        QVERIFY(showOnScreen(shell.window()));
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        QVERIFY(TestHelpers::waitUntil([] { return GLOB_IsLogged; }));
        shell.window().navigateTo(kSoundEffectPage);
        LibraryColumn *library = shell.soundEffects().library();
        const QStringList listed { QStringLiteral("Warm") };
        library->groupButton(group)->click();
        QVERIFY(TestHelpers::waitUntil([&] { return cardNamesShown(shell, group) == listed; }));

        const QString searchRoute = QStringLiteral("/api/v1/eqManage/searchEqList");
        FakeCloud::Fault held;
        held.held = true;
        cloud.setFault(searchRoute, held);
        const auto search = [&] {
            library->m_searchedit_se->setText(QStringLiteral("Cool"));
            QTest::keyClick(library->m_searchedit_se, Qt::Key_Return);
            return TestHelpers::waitUntil([&] { return !cloud.requests(searchRoute).isEmpty(); });
        };
        // Pressed, and the list it asks for again shown, before the search's answer comes.
        const auto pressTheTab = [&] {
            QLabel *const before = cardNameLabels(shell, group).value(0);
            library->groupButton(group)->click();
            return TestHelpers::waitUntil([&] {
                const QList<QLabel *> shown = cardNameLabels(shell, group);
                return (!reloads || !shown.contains(before)) && cardNamesShown(shell, group) == listed;
            });
        };
        LogLineCount answered("searchTriggered asyncHttpPostReqEQList");
        if (searchFirst) {
            QVERIFY(search());
            QVERIFY(pressTheTab());
        } else {
            QVERIFY(pressTheTab());
            QVERIFY(search());
        }
        cloud.releaseHeld();
        QVERIFY(TestHelpers::waitUntil([&] { return answered.count() == 1; }));
        if (!searchFirst) {
            QCOMPARE(library->m_stacked_se_groups->currentIndex(), int(LibraryColumn::Search));
            QCOMPARE(cardNamesShown(shell, EqCardBuilder::Search), found);
            return;
        }
        QCOMPARE(library->m_stacked_se_groups->currentIndex(), group);
        QCOMPARE(library->m_group_buttons->checkedId(), group);
        QCOMPARE(cardNamesShown(shell, group), listed);
        QVERIFY(library->m_searchedit_se->text().isEmpty());
    }

    void searchPagePressedBeforeTheSearchsAnswer_data()
    {
        QTest::addColumn<int>("found"); // the presets the second search finds
        QTest::newRow("a one-page search") << 3;
        // The look-alike: the second search has a page 2.
        QTest::newRow("a two-page search") << 11;
    }

    // Page 2 of the results before, pressed while a new search's first answer is on its way: once the answers are
    // in, the results show the new search's page that the pager names, and the pager counts its pages.
    void searchPagePressedBeforeTheSearchsAnswer()
    {
        QFETCH(int, found);
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudService service(cloud);
        const QStringList alpha = addSearchablePresets(service, QStringLiteral("Alpha"), 12);
        const QStringList beta = addSearchablePresets(service, QStringLiteral("Beta"), found);
        CloudLineAt line(cloud);
        Window shell;
        QVERIFY(showOnScreen(shell.window()));
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        shell.window().navigateTo(kSoundEffectPage);
        LibraryColumn *library = shell.soundEffects().library();
        const auto search = [&](const QString &text) {
            library->m_searchedit_se->setText(text);
            QTest::keyClick(library->m_searchedit_se, Qt::Key_Return);
        };
        search(QStringLiteral("Alpha"));
        QVERIFY(TestHelpers::waitUntil([&] { return showsThePageCounted(shell, EqCardBuilder::Search, alpha); }));

        const QString searchRoute = QStringLiteral("/api/v1/eqManage/searchEqList");
        const auto askedForBeta = [&] {
            const QList<FakeCloudRequest> asked = cloud.requests(searchRoute);
            return std::count_if(asked.cbegin(), asked.cend(), [](const FakeCloudRequest &request) {
                return request.json().value(QStringLiteral("searchValue")).toString() == QLatin1String("Beta");
            });
        };
        FakeCloud::Fault held;
        held.held = true;
        cloud.setFault(searchRoute, held);
        search(QStringLiteral("Beta"));
        shell.cloud().communityLists().results().pager()->setCurrentPage(2);
        QVERIFY(TestHelpers::waitUntil([&] { return askedForBeta() == 2; }));
        LogLineCount answered("asyncHttpPostReqEQList");
        cloud.releaseHeld();
        QVERIFY(TestHelpers::waitUntil([&] { return answered.count() == 2; }));
        QVERIFY(showsThePageCounted(shell, EqCardBuilder::Search, beta));
    }
};

namespace {

// How a preset reaches the device in the rows below: ApplyIcon is the apply icon of the community card the dongle
// already plays.
enum Route { Row, Card, Game, Reset, Quick, ApplyIcon };

// A dongle on its second preset "<prefix>摇滚", chosen on its device page, with a cloud card "卡片" and a game
// "试玩" at hand; the sound-effect page open. A member may be logged in.
struct DongleOnItsSecondPreset
{
    bool open(quint16 productId, bool member = false)
    {
        const bool registers = productId == kGerva;
        if (!cloud.start())
            return false;
        service = std::make_unique<FakeCloudService>(cloud);
        games = std::make_unique<FakeCloudGames>(cloud, QStringLiteral("/api/"));
        games->addRecord(
            2, FakeCloudGames::game(42, QStringLiteral("试玩"), QStringLiteral("4 100 1 -3 1000 2 5 8000 0.7")));
        addPresets(*service, PluggedDongle::modelOf(productId), QStringLiteral("P"),
                   registers ? 5 : (productId == kKyralProZy ? 10 : 8));
        if (member) {
            service->addMember(kMember, QStringLiteral("pw-1"), QStringLiteral("Ann"));
            storeMemberLogin(*service, kMember);
        }
        line = std::make_unique<CloudLineAt>(cloud);
        shell = std::make_unique<Window>();
        MainWindow &window = shell->window();
        if (!showOnScreen(window))
            return false;
        dongle = PluggedDongle::plug(productId);
        if (!waitForFamily(dongle.family()))
            return false;
        DevicePresetList &presets = shell->devicePages().devicePresetList();
        if (!TestHelpers::waitUntil([&] { return presets.count() == 2; }))
            return false;
        window.navigateTo(kDevicePage);
        presets.list()->setCurrentRow(1);
        window.navigateTo(kSoundEffectPage);
        shell->soundEffects().setResetReadDelay(10);
        noteWhatTheDonglePlays();
        return shell->toastCount(QStringLiteral("实时应用音效成功")) == 1
            && shown.at(0).contains(QStringLiteral("P摇滚"));
    }

    void noteWhatTheDonglePlays()
    {
        match = GLOB_CurrMatchEqID;
        shown = captions(*shell);
        eq = shell->soundEffects().eq();
        words = deviceWords(*dongle.device, dongle.family());
    }

    // The library's cloud card of that name, on the page of the group shown now.
    SelectableRoundedWidget *card(const QString &name, int group) const
    {
        const QStackedWidget *pages = shell->cloud().libraryListView(group)->findChild<QStackedWidget *>();
        const QWidget *page = pages ? pages->currentWidget() : nullptr;
        for (SelectableRoundedWidget *each :
             page ? page->findChildren<SelectableRoundedWidget *>() : QList<SelectableRoundedWidget *>()) {
            const auto *label = each->findChild<QLabel *>(QStringLiteral("label_se_name_sepage_sublayout"));
            if (label && label->text() == name)
                return each;
        }
        return nullptr;
    }

    // The card or game the route applies, shown; nullptr for the device page's row and the reset.
    SelectableRoundedWidget *prepare(int route)
    {
        SoundEffectPages &effects = shell->soundEffects();
        if (route == Card || route == ApplyIcon) {
            FakeCloudService::Preset preset;
            preset.deviceName = shell->devicePages().getCurrEarDeviceName();
            preset.eqPointNum = shell->devicePages().getCurrEarDeviceEQPointCount();
            preset.eqName = QStringLiteral("卡片");
            preset.eqData = QStringLiteral("3 100 1 -2 1000 1 1 3000 1 4 6000 2 -1 9000 1 2 12000 1 0 14000 1 1 "
                                           "16000 1")
                                .split(QLatin1Char(' '))
                                .mid(0, 3 * preset.eqPointNum)
                                .join(QLatin1Char(' '));
            const int group = route == Card ? EqCardBuilder::Official : EqCardBuilder::Excellent;
            const auto listed = [&] { return card(QStringLiteral("卡片"), group); };
            if (route == Card) {
                service->addOfficialPreset(preset);
                effects.library()->m_gbtn_office_eq->click();
                return TestHelpers::waitUntil(listed) ? listed() : nullptr;
            }
            // A member's preset, applied and marked first.
            preset.author = kMember;
            service->addMemberPreset(preset);
            effects.library()->m_gbtn_submit_eq->click();
            if (!TestHelpers::waitUntil(listed))
                return nullptr;
            QTest::mouseClick(listed(), Qt::LeftButton);
            if (shell->toastCount(QStringLiteral("实时应用音效成功")) != 2 || !listed()->isSelected())
                return nullptr;
            noteWhatTheDonglePlays();
            return listed();
        }
        if (route == Game) {
            shell->window().navigateTo(kGamePage);
            if (!TestHelpers::waitUntil([&] { return effects.soundEffectItems(kPcGames).size() == 1; }))
                return nullptr;
            return effects.soundEffectItems(kPcGames).value(0).card;
        }
        return nullptr;
    }

    void apply(int route, SelectableRoundedWidget *card) const
    {
        switch (route) {
        default:
            shell->devicePages().devicePresetList().list()->setCurrentRow(0);
            break;
        case Card:
        case Game:
            QTest::mouseClick(card, Qt::LeftButton);
            break;
        case ApplyIcon: {
            // The icon just before the apply count.
            const auto *count = card->findChild<QLabel *>(QStringLiteral("label_apply_count_sepage_sublayout"));
            QLayout *row = count->parentWidget()->layout();
            QTest::mouseClick(row->itemAt(row->indexOf(const_cast<QLabel *>(count)) - 1)->widget(), Qt::LeftButton);
            break;
        }
        case Reset:
            shell->soundEffects().editorColumn()->m_lgbtn_reset->click();
            break;
        case Quick:
            shell->devicePages().dacPage()->eqFilterTypeGroup->button(0)->click();
            break;
        }
    }

    CleanState state;
    FakeCloud cloud;
    std::unique_ptr<FakeCloudService> service;
    std::unique_ptr<FakeCloudGames> games;
    std::unique_ptr<CloudLineAt> line;
    PluggedDongle dongle;
    std::unique_ptr<Window> shell;
    QString match;
    QStringList shown;
    EqModel eq;
    QByteArray words;
};

} // namespace

// Presets the dongle did not take, by every way one reaches it: no caption names them, no card or row marks them,
// nothing is stored, and the editor shows what the dongle plays; the next apply it takes is shown as before.
class TestUntakenPresets : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { GLOB_CurrMatchEqID.clear(); }

    void failedApplyShowsWhatTheDevicePlays_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("route");
        // Writes that go through before the failing one, and how it fails: lost on the way (-1), or a register
        // dongle's refusal of one write while it takes the others.
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("refusal");
        QTest::newRow("GERVA, device-page row") << int(kGerva) << int(Row) << 0 << false;
        QTest::newRow("GERVA, game card") << int(kGerva) << int(Game) << 0 << false;
        QTest::newRow("GERVA, reset") << int(kGerva) << int(Reset) << 0 << false;
        QTest::newRow("GERVA, device-page row, band 3's gain refused") << int(kGerva) << int(Row) << 5 << true;
        QTest::newRow("GERVA, device-page row, lost at band 3") << int(kGerva) << int(Row) << 4 << false;
        QTest::newRow("DSP dongle, device-page row") << int(kWendmoor) << int(Row) << 0 << false;
        QTest::newRow("DSP dongle, cloud card") << int(kWendmoor) << int(Card) << 0 << false;
        QTest::newRow("DSP dongle, the marked card's apply icon") << int(kWendmoor) << int(ApplyIcon) << 0 << false;
        QTest::newRow("DSP dongle, reset") << int(kWendmoor) << int(Reset) << 0 << false;
        QTest::newRow("DSP dongle, device-page row, its apply lost") << int(kWendmoor) << int(Row) << -1 << false;
        QTest::newRow("DSP dongle, quick preset") << int(kKyralProZy) << int(Quick) << 0 << false;
    }

    void failedApplyShowsWhatTheDevicePlays()
    {
        QFETCH(int, product);
        QFETCH(int, route);
        QFETCH(int, after);
        QFETCH(bool, refusal);
        DongleOnItsSecondPreset fixture;
        QVERIFY(fixture.open(quint16(product), route == ApplyIcon));
        const bool registers = product == kGerva;
        Window &shell = *fixture.shell;
        PluggedDongle &dongle = fixture.dongle;
        SoundEffectPages &effects = shell.soundEffects();
        DevicePresetList &presets = shell.devicePages().devicePresetList();
        SelectableRoundedWidget *card = fixture.prepare(route);
        QVERIFY(route == Row || route == Reset || route == Quick || card);
        const int stores = dongle.flashStores();
        const int applied = shell.toastCount(QStringLiteral("实时应用音效成功"));
        const int checkedRow = presets.checkedId();
        const bool marked = card && card->isSelected();
        const int n = shell.devicePages().getCurrEarDeviceEQPointCount();
        if (after < 0)
            after = n; // every band written, the apply lost
        const QByteArray played = registers ? QByteArray() : dongle.dsp->playedBand(0);

        if (refusal)
            dongle.registers->setFault(SimHidDongle::Fault::FailureCode, 1, after);
        else
            dongle.device->failNextWrites(1, after);
        fixture.apply(route, card);
        if (route == Reset)
            QVERIFY(
                TestHelpers::waitUntil([&] { return shell.toastCount(QStringLiteral("重置设备音效失败 -1")) == 1; }));
        if (route == ApplyIcon)
            QVERIFY(
                TestHelpers::waitUntil([&] { return shell.toastCount(QStringLiteral("实时应用音效失败-1")) == 1; }));
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效失败-1")), refusal ? 0 : 1);
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效成功")), applied);
        QCOMPARE(captions(shell), fixture.shown);
        QCOMPARE(GLOB_CurrMatchEqID, fixture.match);
        QCOMPARE(presets.checkedId(), checkedRow);
        if (card)
            QCOMPARE(card->isSelected(), marked);
        QAbstractButton *quick = shell.devicePages().dacPage()->eqFilterTypeGroup->button(0);
        if (route == Quick)
            QVERIFY(!quick->isChecked());
        QCOMPARE(dongle.flashStores(), stores);
        // The editor shows what the dongle plays: all it held, or with a register dongle what it took of the
        // preset's bands before and after the one it refused.
        const EqModel held = deviceEq(shell.devicePages());
        if (after == 0 || !registers)
            QCOMPARE(deviceWords(*dongle.device, dongle.family()), fixture.words);
        else
            QVERIFY(deviceWords(*dongle.device, dongle.family()) != fixture.words);
        if (!registers)
            QCOMPARE(dongle.dsp->playedBand(0), played);
        for (int band = 0; band < n; ++band) {
            QCOMPARE(effects.eq().m_vec_dynamic_gain.at(band), held.m_vec_dynamic_gain.at(band));
            QCOMPARE(effects.eq().m_vec_dynamic_freq.at(band), held.m_vec_dynamic_freq.at(band));
            QCOMPARE(effects.eq().m_vec_dynamic_q.at(band), held.m_vec_dynamic_q.at(band));
        }

        // The next one goes through and is shown as the dongle's; the apply icon stores it.
        if (card && route != ApplyIcon)
            card->setSelectedSilently(false);
        fixture.apply(route, card);
        const QString taken = route == Reset ? QStringLiteral("重置设备音效成功") : QStringLiteral("实时应用音效成功");
        QVERIFY(TestHelpers::waitUntil([&] { return shell.toastCount(taken) == (route == Reset ? 1 : applied + 1); }));
        const QString name = route == Card || route == ApplyIcon ? QStringLiteral("卡片")
            : route == Game                                      ? QStringLiteral("试玩")
                                                                 : QStringLiteral("P流行");
        QVERIFY2(captions(shell).at(0).contains(name), qPrintable(captions(shell).at(0)));
        QCOMPARE(captions(shell).at(1), captions(shell).at(0));
        if (card)
            QVERIFY(card->isSelected());
        else if (route == Quick)
            QVERIFY(quick->isChecked());
        else
            QCOMPARE(presets.checkedId(), 0);
        const int stored = stores + (route == Reset || route == ApplyIcon ? 1 : 0);
        QVERIFY(TestHelpers::waitUntil([&] { return dongle.flashStores() == stored; }));
        const EqModel now = deviceEq(shell.devicePages());
        QCOMPARE(effects.eq().m_vec_dynamic_gain.mid(0, n), now.m_vec_dynamic_gain.mid(0, n));
    }

    // A GERVA preset with a band at 20 Hz, which the dongle holds though the row's frequency field starts higher:
    // the preset is taken and the row shows the band; a gain past the row's slider is still refused.
    void presetBandsAtTheDevicesFrequenciesApply_data()
    {
        QTest::addColumn<QString>("bands");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a band at 20 Hz") << "2 20 1 -1 250 1 3 1000 1.5 -2 3000 1 1 9000 1" << true;
        QTest::newRow("a band at 20 Hz and +12.5 dB") << "12.5 20 1 -1 250 1 3 1000 1.5 -2 3000 1 1 9000 1" << false;
    }

    void presetBandsAtTheDevicesFrequenciesApply()
    {
        QFETCH(QString, bands);
        QFETCH(bool, taken);
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudService service(cloud);
        FakeCloudService::Preset preset;
        preset.deviceName = QStringLiteral("GERVA");
        preset.eqPointNum = 5;
        preset.eqName = QStringLiteral("低频");
        preset.eqData = bands;
        service.addOfficialPreset(preset);
        CloudLineAt line(cloud);
        Window shell;
        QVERIFY(showOnScreen(shell.window()));
        PluggedDongle dongle = PluggedDongle::plug(kGerva);
        QVERIFY(waitForFamily(DeviceFamily::RegisterDongle));
        DevicePresetList &presets = shell.devicePages().devicePresetList();
        QVERIFY(TestHelpers::waitUntil([&] { return presets.count() == 1; }));
        shell.window().navigateTo(kDevicePage);
        const QByteArray words = deviceWords(*dongle.device, DeviceFamily::RegisterDongle);
        const int checked = presets.checkedId();
        if (!taken)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside the editor's ranges"));
        presets.list()->setCurrentRow(0);
        if (!taken) {
            QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效失败-8")), 1);
            QCOMPARE(deviceWords(*dongle.device, DeviceFamily::RegisterDongle), words);
            QCOMPARE(presets.checkedId(), checked);
            return;
        }
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效成功")), 1);
        QCOMPARE(dongle.registers->registerWords(0x26), SimRegisterDongle::Words(20, 20));
        QCOMPARE(deviceEq(shell.devicePages()).m_vec_dynamic_freq.at(0), 20.0);
        SoundEffectPages &effects = shell.soundEffects();
        QCOMPARE(effects.eq().m_vec_dynamic_freq.at(0), 20.0);
        QCOMPARE(effects.bandPanel()->m_map_edit_freq.value(0)->text(), QStringLiteral("20"));
        QCOMPARE(presets.checkedId(), 0);
        QVERIFY(shell.window().homePage()->effectName()->text().contains(QStringLiteral("低频")));
    }
};

namespace {

// The community lists of the library, as a user opens them on the sound-effect page.
enum CommunityList { Excellent, Mine, Search };

// What a demo product's library lists are asked by: the DSP dongle's by the earphone chosen for it, OLVA here.
struct ListedAs
{
    QString model;
    int bands;
};

ListedAs listedAs(int product)
{
    switch (product) {
    case DemoRig::DspDongle:
        return { QStringLiteral("OLVA"), 8 };
    case DemoRig::RegisterDongle:
        return { QStringLiteral("GERVA"), 5 };
    default:
        return { QStringLiteral("TAVI"), 10 };
    }
}

QString routeOf(int list)
{
    static const char *const paths[] = { "getExcellentEqList", "getMyEqList", "searchEqList" };
    return QStringLiteral("/api/v1/eqManage/") + QLatin1String(paths[list]);
}

// The log line of each answer to one of the list's page requests (a search's first page).
const char *answerLineOf(int list)
{
    static const char *const lines[]
        = { "m_page_widget_submit_eq pageChanged asyncHttpPostReqEQList",
            "pagedwidget_my_se pageChanged asyncHttpPostReqEQList", "searchTriggered asyncHttpPostReqEQList" };
    return lines[list];
}

// A page of the list asked for as the product's (the excellent and my lists first ask for a count, page 0).
bool asksPageFor(const FakeCloudRequest &request, const ListedAs &listed)
{
    const QJsonObject body = request.json();
    return body.value(QStringLiteral("deviceName")).toString() == listed.model
        && body.value(QStringLiteral("eqPointNum")).toInt() == listed.bands
        && body.value(QStringLiteral("page")).toInt() >= 1;
}

// The demo window, its user logged in and the DSP dongle's earphone chosen, with one community list at hand.
struct CommunityListAtHand
{
    explicit CommunityListAtHand(int shownList)
        : list(shownList)
    {
    }

    bool open()
    {
        if (!demo.open())
            return false;
        checks = std::make_unique<ShownProductChecks>(demo);
        if (!demo.logIn() || !show(DemoRig::DspDongle))
            return false;
        CustomToolButton *selector = demo.effects().library()->m_customtool_btn_earname;
        if (!TestHelpers::waitUntil([&] { return selector->itemTexts().contains(listedAs(DemoRig::DspDongle).model); }))
            return false;
        selector->setCurrentIndex(selector->itemTexts().indexOf(listedAs(DemoRig::DspDongle).model));
        return demo.pages().chosenEarModel() == listedAs(DemoRig::DspDongle).model;
    }

    CloudPages &cloud() { return dynamic_cast<CloudPages &>(demo.window().cloud()); }
    FakeCloud &server() { return demo.rig().cloud().server(); }

    // The product made current through the home page's menu, then the sound-effect page opened.
    bool show(int product)
    {
        checks->choose(product, true);
        const bool shown = TestHelpers::waitUntil([&] {
            return demo.pages().currentDeviceId() == ShownProductChecks::productId(product)
                && GLOB_CurrDeviceFamily != DeviceFamily::None;
        });
        demo.window().navigateTo(kSoundEffectPage);
        return shown;
    }

    // Presses the list's tab, or searches for "影院".
    void load()
    {
        LibraryColumn *library = demo.effects().library();
        if (list == Excellent) {
            library->m_gbtn_submit_eq->click();
        } else if (list == Mine) {
            library->m_gbtn_my_eq->click();
        } else {
            library->m_searchedit_se->setText(QStringLiteral("影院"));
            QTest::keyClick(library->m_searchedit_se, Qt::Key_Return);
        }
    }

    EqListView &view()
    {
        CommunityEqLists &lists = cloud().communityLists();
        return list == Excellent ? lists.excellent() : list == Mine ? lists.mine() : lists.results();
    }

    bool listShown()
    {
        const int group = list == Excellent ? LibraryColumn::Excellent
            : list == Mine                  ? LibraryColumn::Mine
                                            : LibraryColumn::Search;
        return demo.effects().library()->m_stacked_se_groups->currentIndex() == group;
    }

    // The items of the cards on the list's page shown.
    QList<SoundEffectItem> shownItems()
    {
        QList<SoundEffectItem> shown;
        const QWidget *page = view().stack()->currentWidget();
        if (!listShown() || !page)
            return shown;
        for (const QMap<int, SoundEffectItem> &items : cloud().items()) {
            for (const SoundEffectItem &item : items) {
                if (item.card && item.card->parentWidget() == page)
                    shown << item;
            }
        }
        return shown;
    }

    // Cards are shown, every one with the product's bands.
    bool showsListOf(int product)
    {
        const QList<SoundEffectItem> shown = shownItems();
        return !shown.isEmpty() && std::all_of(shown.cbegin(), shown.cend(), [&](const SoundEffectItem &item) {
            return item.eqPointNum == listedAs(product).bands && item.gains.size() == listedAs(product).bands;
        });
    }

    int pageRequests(int product)
    {
        const QList<FakeCloudRequest> requests = server().requests(routeOf(list));
        return int(std::count_if(requests.cbegin(), requests.cend(), [&](const FakeCloudRequest &request) {
            return asksPageFor(request, listedAs(product));
        }));
    }

    // A click on the card "影院 · 玩家版" shown sends its bands to the product and to no other.
    void verifyCardReaches(int product)
    {
        const QList<SoundEffectItem> shown = shownItems();
        const auto chosen = std::find_if(shown.cbegin(), shown.cend(), [](const SoundEffectItem &item) {
            return item.effectName == QStringLiteral("影院 · 玩家版");
        });
        QVERIFY(chosen != shown.cend());
        const SoundEffectItem item = *chosen;
        const int taken = demo.notices().toasts.count(QStringLiteral("实时应用音效成功"));
        demo.rig().clearSent();
        QTest::mouseClick(item.card, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil(
            [&] { return demo.notices().toasts.count(QStringLiteral("实时应用音效成功")) == taken + 1; }));
        QVERIFY(item.card->isSelected());
        const EqModel held = deviceEq(demo.pages());
        // As closely as the device's words hold them.
        for (int band = 0; band < listedAs(product).bands; ++band) {
            QVERIFY(qAbs(held.m_vec_dynamic_gain.at(band) - item.gains.at(band)) < 0.05);
            QVERIFY(qAbs(held.m_vec_dynamic_freq.at(band) - item.freqs.at(band)) <= 0.01 * item.freqs.at(band));
        }
        checks->verifyNothingSentBut(product, QStringLiteral("the card applied"));
        QVERIFY(checks->passed());
    }

    int list;
    DemoWindow demo;
    std::unique_ptr<ShownProductChecks> checks;
};

} // namespace

// The community lists show the presets of the product shown, whichever way it became the one shown: a list loaded
// for another product, or its answer arriving after the switch, is never shown for it, and a card click sends the
// product its own preset.
class TestListsOfTheShownProduct : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { GLOB_CurrMatchEqID.clear(); }

    void listFollowsTheProductShown_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // The list's answer for the first product is held until the second product's list is shown.
        QTest::addColumn<bool>("late");
        using P = DemoRig::Product;
        const struct
        {
            int from;
            int to;
        } switches[] = { { P::RegisterDongle, P::Earphone },
                         { P::DspDongle, P::Earphone },
                         { P::Earphone, P::RegisterDongle },
                         { P::Earphone, P::DspDongle },
                         { P::RegisterDongle, P::DspDongle } };
        const char *const names[] = { "精选", "我的", "search" };
        for (int list : { Excellent, Mine, Search }) {
            for (const auto &each : switches) {
                QTest::addRow("%s, %s to %s", names[list], qPrintable(ShownProductChecks::productName(each.from)),
                              qPrintable(ShownProductChecks::productName(each.to)))
                    << list << each.from << each.to << false;
            }
            QTest::addRow("%s, its answer late, register dongle to earphone", names[list])
                << list << int(P::RegisterDongle) << int(P::Earphone) << true;
        }
        // The look-alike: nothing new is shown, and nothing is asked for again.
        QTest::newRow("精选, the register dongle shown again")
            << int(Excellent) << int(P::RegisterDongle) << int(P::RegisterDongle) << false;
    }

    void listFollowsTheProductShown()
    {
        QFETCH(int, list);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, late);
        CommunityListAtHand hand(list);
        QVERIFY(hand.open());
        FakeCloud &server = hand.server();
        if (late) {
            FakeCloud::Fault held;
            held.held = true;
            const ListedAs first = listedAs(from);
            server.setFault(routeOf(list), held,
                            [first](const FakeCloudRequest &request) { return asksPageFor(request, first); });
        }
        QVERIFY(hand.show(from));
        const int askedFirst = hand.pageRequests(from);
        hand.load();
        QVERIFY(TestHelpers::waitUntil([&] { return hand.pageRequests(from) > askedFirst; }));
        if (!late)
            QVERIFY(TestHelpers::waitUntil([&] { return hand.showsListOf(from); }));

        const int asked = server.requests(routeOf(list)).size();
        QVERIFY(hand.show(to));
        if (from == to) {
            hand.load();
            QVERIFY(hand.showsListOf(to));
            QCOMPARE(server.requests(routeOf(list)).size(), asked);
            hand.verifyCardReaches(to);
            return;
        }
        // Every answer held is the first product's.
        const int held = hand.pageRequests(from);
        const auto releaseHeld = [&] {
            LogLineCount answered(answerLineOf(list));
            server.releaseHeld();
            return TestHelpers::waitUntil([&] { return answered.count() == held; });
        };
        if (late && list == Search) {
            // The search's answer comes while the product's excellent list shows.
            hand.demo.effects().library()->m_gbtn_submit_eq->click();
            QVERIFY(releaseHeld());
            QVERIFY(!hand.listShown());
        }
        const int askedSecond = hand.pageRequests(to);
        hand.load();
        QVERIFY(TestHelpers::waitUntil([&] { return hand.pageRequests(to) > askedSecond; }));
        QVERIFY(TestHelpers::waitUntil([&] { return hand.showsListOf(to); }));
        if (late && list != Search) {
            QVERIFY(releaseHeld());
            QVERIFY(hand.showsListOf(to));
        }
        hand.verifyCardReaches(to);
    }
};

HALVORIS_TEST_CLASS(TestPresetLists)
HALVORIS_TEST_CLASS(TestUntakenPresets)
HALVORIS_TEST_CLASS(TestListsOfTheShownProduct)
#include "tst_presetsondevice.moc"
