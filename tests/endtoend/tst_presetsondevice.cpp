#include "CloudPages.h"
#include "DacDevicePage.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "DevicePresetList.h"
#include "DongleEqChecks.h"
#include "EndToEndKit.h"
#include "EqCardBuilder.h"
#include "EqEditorColumn.h"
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
#include "PeqBandPanel.h"
#include "SelectableRoundedWidget.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SoundEffectPages.h"
#include "StyledListWidget.h"
#include "TestRegistry.h"
#include "ValidatingLineEdit.h"

#include <QButtonGroup>
#include <QLabel>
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
};

namespace {

// How a preset reaches the device in the rows below.
enum Route { Row, Card, Game, Reset, Quick };

// A dongle on its second preset "<prefix>摇滚", chosen on its device page, with a cloud card "卡片" and a game
// "试玩" at hand; the sound-effect page open.
struct DongleOnItsSecondPreset
{
    bool open(quint16 productId)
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
        match = GLOB_CurrMatchEqID;
        shown = captions(*shell);
        eq = shell->soundEffects().eq();
        words = deviceWords(*dongle.device, dongle.family());
        return shell->toastCount(QStringLiteral("实时应用音效成功")) == 1
            && shown.at(0).contains(QStringLiteral("P摇滚"));
    }

    // The library's cloud card of that name, on the page shown now.
    SelectableRoundedWidget *card(const QString &name) const
    {
        const QStackedWidget *pages
            = shell->cloud().libraryListView(EqCardBuilder::Official)->findChild<QStackedWidget *>();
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
        if (route == Card) {
            FakeCloudService::Preset preset;
            preset.deviceName = shell->devicePages().getCurrEarDeviceName();
            preset.eqPointNum = shell->devicePages().getCurrEarDeviceEQPointCount();
            preset.eqName = QStringLiteral("卡片");
            preset.eqData = QStringLiteral("3 100 1 -2 1000 1 1 3000 1 4 6000 2 -1 9000 1 2 12000 1 0 14000 1 1 "
                                           "16000 1")
                                .split(QLatin1Char(' '))
                                .mid(0, 3 * preset.eqPointNum)
                                .join(QLatin1Char(' '));
            service->addOfficialPreset(preset);
            effects.library()->m_gbtn_office_eq->click();
            return TestHelpers::waitUntil([&] { return card(QStringLiteral("卡片")); }) ? card(QStringLiteral("卡片"))
                                                                                        : nullptr;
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
        QVERIFY(fixture.open(quint16(product)));
        const bool registers = product == kGerva;
        Window &shell = *fixture.shell;
        PluggedDongle &dongle = fixture.dongle;
        SoundEffectPages &effects = shell.soundEffects();
        DevicePresetList &presets = shell.devicePages().devicePresetList();
        SelectableRoundedWidget *card = fixture.prepare(route);
        QVERIFY(route == Row || route == Reset || route == Quick || card);
        const int stores = dongle.flashStores();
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
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效失败-1")), refusal ? 0 : 1);
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效成功")), 1);
        QCOMPARE(captions(shell), fixture.shown);
        QCOMPARE(GLOB_CurrMatchEqID, fixture.match);
        QCOMPARE(presets.checkedId(), 1);
        if (card)
            QVERIFY(!card->isSelected());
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

        // The next one goes through and is shown as the dongle's.
        if (card)
            card->setSelectedSilently(false);
        fixture.apply(route, card);
        const QString taken = route == Reset ? QStringLiteral("重置设备音效成功") : QStringLiteral("实时应用音效成功");
        QVERIFY(TestHelpers::waitUntil([&] { return shell.toastCount(taken) == (route == Reset ? 1 : 2); }));
        const QString name = route == Card ? QStringLiteral("卡片")
            : route == Game                ? QStringLiteral("试玩")
                                           : QStringLiteral("P流行");
        QVERIFY2(captions(shell).at(0).contains(name), qPrintable(captions(shell).at(0)));
        QCOMPARE(captions(shell).at(1), captions(shell).at(0));
        if (card)
            QVERIFY(card->isSelected());
        else if (route == Quick)
            QVERIFY(quick->isChecked());
        else
            QCOMPARE(presets.checkedId(), 0);
        QCOMPARE(dongle.flashStores(), stores + (route == Reset ? 1 : 0));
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

HALVORIS_TEST_CLASS(TestPresetLists)
HALVORIS_TEST_CLASS(TestUntakenPresets)
#include "tst_presetsondevice.moc"
