#include "CloudPages.h"
#include "CustomMenu.h"
#include "CustomToolButton.h"
#include "DeviceFamily.h"
#include "EndToEndKit.h"
#include "FakeCloud.h"
#include "FakeCloudFirmware.h"
#include "FakeCloudService.h"
#include "FirmwarePages.h"
#include "FirmwareUpgradePage.h"
#include "GradientButton.h"
#include "LibraryColumn.h"
#include "SearchLineEdit.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SoundEffectPages.h"
#include "TestRegistry.h"

#include <QButtonGroup>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using namespace EndToEnd;

namespace {

const QString kAccount = QStringLiteral("13812345678");
// The model of the simulated DSP dongle.
const QString kDongleModel = QStringLiteral("GRELO");

} // namespace

// What the window says after flows that cross its areas is what happened: the firmware page's word on
// the current device's versions, and the library's lists after a search.
class TestHonestStatuses : public QObject
{
    Q_OBJECT

    FakeCloud m_cloud;
    std::unique_ptr<FakeCloudService> m_service;
    // Its route stays on the cloud for every case, so it lives as long.
    std::unique_ptr<FakeCloudFirmware> m_firmware;

    int requestCount(const char *path) const
    {
        return int(m_cloud.requests(QStringLiteral("/api/") + QLatin1String(path)).size());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_cloud.start());
        m_firmware = std::make_unique<FakeCloudFirmware>(m_cloud, QStringLiteral("/api/"));
    }

    void init()
    {
        m_firmware->removeVersion(kDongleModel);
        m_service = std::make_unique<FakeCloudService>(m_cloud);
        m_cloud.clearFaults();
        m_cloud.clearRequests();
    }

    void firmwareStateLineFollowsTheDevice()
    {
        CleanState state;
        CloudLineAt line(m_cloud);
        m_firmware->setVersion(kDongleModel, QJsonObject { { "version", "1.0.9" }, { "url", "fw/grelo.bin" } });
        Window shell;
        // The line waits for the cloud's answer, not for a time.
        patientVersionQueries(shell.window());
        const FirmwareUpgradePage *page = dynamic_cast<FirmwarePages &>(shell.window().firmware()).page();
        // Nothing compared, nothing claimed.
        QVERIFY(page->stateLabel()->text().isEmpty());

        // The dongle reports "101", older than a dotted "1.0.9".
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        QVERIFY(TestHelpers::waitUntil(
            [&] { return page->stateLabel()->text().startsWith(QStringLiteral("有新固件版本(V1.0.9)")); }));
        QCOMPARE(page->currentVersionLabel()->text(), QStringLiteral("101"));

        // The next device's versions cannot be asked for: the dongle's offer does not stay beside it.
        FakeCloud::Fault noAnswer;
        noAnswer.closeConnection = true;
        m_cloud.setFault(m_firmware->versionPath(), noAnswer);
        SimHidBus::instance().unplug(dongle);
        QVERIFY(waitForFamily(DeviceFamily::None));
        PluggedDacAmp dac(1);
        QVERIFY(waitForFamily(DeviceFamily::DacAmp));
        QVERIFY(TestHelpers::waitUntil([&] { return page->stateLabel()->text().isEmpty(); }));
    }

    void searchResultsGiveWayToTheGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("listPath");
        QTest::addColumn<bool>("bySort"); // else by the earphone model
        QTest::newRow("official, earphone model")
            << int(LibraryColumn::Official) << "v1/eqManage/getHalvorisEqList" << false;
        QTest::newRow("own presets, earphone model") << int(LibraryColumn::Mine) << "v1/eqManage/getMyEqList" << false;
        QTest::newRow("excellent, sort order")
            << int(LibraryColumn::Excellent) << "v1/eqManage/getExcellentEqList" << true;
    }

    void searchResultsGiveWayToTheGroup()
    {
        QFETCH(int, group);
        QFETCH(QString, listPath);
        QFETCH(bool, bySort);
        CleanState state;
        CloudLineAt line(m_cloud);
        m_service->addMember(kAccount, QStringLiteral("pw-1"), QStringLiteral("Ann"), solidPicture(Qt::red));
        storeMemberLogin(*m_service, kAccount);
        addWarmPreset(*m_service, kDongleModel, kAccount);

        Window shell;
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        LibraryColumn *library = shell.soundEffects().library();
        library->groupButton(group)->click();
        const QString listRoute = QStringLiteral("/api/") + listPath;
        QVERIFY(TestHelpers::waitUntil([&] { return !m_cloud.requests(listRoute).isEmpty(); }));

        library->m_searchedit_se->setText(QStringLiteral("Warm"));
        QTest::keyClick(library->m_searchedit_se, Qt::Key_Return);
        QVERIFY(TestHelpers::waitUntil([&] { return requestCount("v1/eqManage/searchEqList") == 1; }));
        QVERIFY(TestHelpers::waitUntil(
            [&] { return library->m_stacked_se_groups->currentIndex() == LibraryColumn::Search; }));

        m_cloud.clearRequests();
        if (bySort) {
            // With search text the search would repeat; without it the sort reloads the group.
            library->m_searchedit_se->clear();
            library->m_custommenu_sorteqgroup->setCurrentIndex(2);
        } else {
            CustomToolButton *earphones = library->m_customtool_btn_earname;
            if (earphones->itemTexts().size() < 2)
                earphones->addItems({ QStringLiteral("ORAN"), QStringLiteral("KAI") });
            earphones->setCurrentIndex(earphones->currentIndex() == 0 ? 1 : 0);
        }
        // The group's own list shows again, reloaded, and no search text is left.
        QCOMPARE(library->m_stacked_se_groups->currentIndex(), group);
        QCOMPARE(library->m_group_buttons->checkedId(), group);
        QCOMPARE(shell.cloud().currentGroup(), group);
        QVERIFY(library->m_searchedit_se->text().isEmpty());
        QVERIFY(TestHelpers::waitUntil([&] { return !m_cloud.requests(listRoute).isEmpty(); }));
        QCOMPARE(requestCount("v1/eqManage/searchEqList"), 0);
    }
};

HALVORIS_TEST_CLASS(TestHonestStatuses)
#include "tst_honeststatuses.moc"
