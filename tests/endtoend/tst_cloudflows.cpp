/*
 * Runs the application window against an in-process fake cloud server and simulated USB devices,
 * then checks what a user would see and what went over each wire. The server starts once, while
 * the service with its member and presets is rebuilt before each test row, so rows share no cloud
 * data. A test first sets up clean state, the cloud address and any stored login, then builds the
 * window, plugs devices, and adds presets once the current device's name is known. It then presses
 * real widgets and judges the result by recorded cloud requests, device writes, toasts and widget
 * state.
 */
#include "CardActions.h"
#include "CloudAccount.h"
#include "CloudPages.h"
#include "CustomPlot.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "EqEditorColumn.h"
#include "EqSubmission.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
#include "Globals.h"
#include "GradientButton.h"
#include "HomePage.h"
#include "LibraryColumn.h"
#include "LinearGradientButton.h"
#include "MarqueeLabel.h"
#include "ProductSelector.h"
#include "RegisterAndLoginWindow.h"
#include "SelectableRoundedWidget.h"
#include "SideBar.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SoundEffectPages.h"
#include "TestRegistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace EndToEnd;

namespace {

// Serves both as login name and as preset author, so the red picture that init gives this member
// marks its login in the side bar and its presets in the library.
const QString kAccount = QStringLiteral("13812345678");
const QString kPassword = QStringLiteral("pw-1");

// Accepts a range rather than pure red, so small colour shifts from scaling or drawing a picture
// don't matter. Qt::red (255, 0, 0) passes; white (255, 255, 255) fails on green and blue.
bool reddish(const QColor &colour)
{
    return colour.red() > 200 && colour.green() < 80 && colour.blue() < 80;
}

} // namespace

// Flows between the cloud area and its neighbours, in the whole window against the fake cloud.
class TestCloudFlows : public QObject
{
    Q_OBJECT

    FakeCloud m_cloud;
    // Built on m_cloud and declared after it, so it is destroyed first and never outlives the
    // server it refers to.
    std::unique_ptr<FakeCloudService> m_service;

    // Takes the path without its "/api/" prefix, which is added here. Setting a fault on the
    // server directly needs the full path instead.
    QList<FakeCloudRequest> requests(const char *path) const
    {
        return m_cloud.requests(QStringLiteral("/api/") + QLatin1String(path));
    }

    // The library's checked tab, the group its stack shows and the cloud area's current group agree on group.
    static bool libraryShows(const Window &shell, int group)
    {
        // The button ids, the stack's page indexes and the EqCardBuilder groups share one
        // numbering, which is what lets a single number be compared with all three.
        const LibraryColumn *library = shell.soundEffects().library();
        return library->m_group_buttons->checkedId() == group && library->m_stacked_se_groups->currentIndex() == group
            && shell.cloud().currentGroup() == group;
    }

private slots:
    // A failure here makes Qt Test skip the test functions, none of which can work without the
    // server.
    void initTestCase() { QVERIFY(m_cloud.start()); }

    // Qt Test calls this before each test function and again before each data row.
    void init()
    {
        m_service = std::make_unique<FakeCloudService>(m_cloud);
        m_service->addMember(kAccount, kPassword, QStringLiteral("Ann"), solidPicture(Qt::red));
        // The tests assert on empty or non-empty request lists, so requests left by the previous
        // row must go.
        m_cloud.clearRequests();
    }

    void storedLoginResumesAtStart_data()
    {
        QTest::addColumn<int>("daysLeft");
        QTest::addColumn<bool>("resumed");
        QTest::newRow("token valid") << 1 << true;
        QTest::newRow("token expired") << -1 << false;
    }

    void storedLoginResumesAtStart()
    {
        QFETCH(int, daysLeft);
        QFETCH(bool, resumed);
        // Locals are destroyed in reverse order: the window goes first, while the cloud address
        // and the clean state set up here still hold.
        CleanState state;
        CloudLineAt line(m_cloud);
        // One expiry goes into both the token and the stored record, so the two can't disagree.
        // With daysLeft 1 it lies a day ahead, with -1 it passed yesterday.
        const QDateTime expiry = QDateTime::currentDateTime().addDays(daysLeft);
        storeLogin(QStringLiteral("m1"), kAccount, QStringLiteral("Ann"), tokenExpiringAt(expiry), expiry,
                   solidPicture(Qt::red));

        // The login has to be stored before the window is built, because the outcome is checked
        // right after construction, with no waiting.
        Window shell;
        QCOMPARE(GLOB_IsLogged, resumed);
        // Each of the four family side bars has its own account entry, the last item, and all must
        // agree with the login state.
        for (int key = 0; key < 4; ++key) {
            const SideBar *bar = shell.window().familySideBar(key);
            const int item = bar->itemCount() - 1;
            // Comparing the match with resumed covers both rows: the name must appear for a valid
            // token and must be absent for an expired one.
            QCOMPARE(bar->itemText(item) == QLatin1String("Ann"), resumed);
            QCOMPARE(reddish(middleColour(bar->itemPixmap(item))), resumed);
        }
        // Resumed from the store alone.
        QVERIFY(requests("v1/members/info").isEmpty());
        // This holds for the expired row too: a stale token must not set off a new login by
        // itself.
        QVERIFY(requests("v1/members/login").isEmpty());
    }

    void loginReloadsTheLibraryGroupShown()
    {
        CleanState state;
        CloudLineAt line(m_cloud);
        Window shell;
        // Logged out, the my tab asks for a login and opens the login window.
        shell.soundEffects().library()->m_gbtn_my_eq->click();
        RegisterAndLoginWindow *login = shell.cloud().account().loginWindow();
        QVERIFY(login->isVisible());
        // Shows that the logged-out click fetched nothing, so a request seen after the login must
        // come from the login.
        QVERIFY(requests("v1/eqManage/getMyEqList").isEmpty());

        login->findChild<QCheckBox *>(QStringLiteral("QCheckBox_agreen"))->setChecked(true);
        login->findChild<QLineEdit *>(QStringLiteral("login_phone_email_edit"))->setText(kAccount);
        login->findChild<QLineEdit *>(QStringLiteral("login_pwd_vcode_edit"))->setText(kPassword);
        login->findChild<QPushButton *>(QStringLiteral("btn_rl_loginOregister"))->click();
        // The server's answer arrives through the event loop, so the login state can't be checked
        // straight after the click.
        QVERIFY(TestHelpers::waitUntil([] { return GLOB_IsLogged; }));
        // The group shown loads again for the user.
        QVERIFY(TestHelpers::waitUntil([&] { return !requests("v1/eqManage/getMyEqList").isEmpty(); }));
        QVERIFY(libraryShows(shell, EqCardBuilder::Mine));
    }

    void submissionShowsTheOwnPresets()
    {
        CleanState state;
        CloudLineAt line(m_cloud);
        storeMemberLogin(*m_service, kAccount);
        Window shell;
        QVERIFY(GLOB_IsLogged);
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        LibraryColumn *library = shell.soundEffects().library();
        library->m_gbtn_submit_eq->click();
        // Starting on the community group gives the final check its meaning: ending on the user's
        // own group proves that the submission switched it.
        QVERIFY(libraryShows(shell, EqCardBuilder::Excellent));

        // Replaces the running of the modal dialog, which would otherwise wait for a user. The
        // runner fills in the name and reports acceptance, and must be set before the submit
        // button is clicked.
        shell.cloud().submission().setDialogRunner([](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("submitdialog_se_name_lineedit"))
                ->setText(QStringLiteral("我的调音"));
            return int(QDialog::Accepted);
        });
        shell.soundEffects().editorColumn()->m_lgbtn_submit->click();
        // Checked without waiting, so the submission has to be complete by the time click()
        // returns.
        QCOMPARE(shell.toastCount(QStringLiteral("投稿成功")), 1);
        QVERIFY(TestHelpers::waitUntil([&] { return !requests("v1/eqManage/getMyEqList").isEmpty(); }));
        QVERIFY(libraryShows(shell, EqCardBuilder::Mine));
    }

    void applyingAPresetShowsItsAuthor()
    {
        CleanState state;
        CloudLineAt line(m_cloud);
        Window shell;
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        // The preset is filed under the current device's name, so the device must already be
        // current. Its author is the member with the red picture.
        addWarmPreset(*m_service, shell.window().devicePages().getCurrEarDeviceName(), kAccount);

        LibraryColumn *library = shell.soundEffects().library();
        library->m_gbtn_submit_eq->click();
        QWidget *list = shell.cloud().libraryListView(EqCardBuilder::Excellent);
        QVERIFY(TestHelpers::waitUntil([&] { return !list->findChildren<SelectableRoundedWidget *>().isEmpty(); }));
        // The icon must not be red beforehand, or the wait below would succeed without the preset
        // being applied.
        QVERIFY(!reddish(middleColour(library->m_label_curr_showeq_icon->pixmap(Qt::ReturnByValue))));

        // Emits the card's signal directly instead of sending a mouse press, as this test never
        // puts the window on screen.
        emit list->findChildren<SelectableRoundedWidget *>().first()->clicked();
        QVERIFY(TestHelpers::waitUntil(
            [&] { return reddish(middleColour(library->m_label_curr_showeq_icon->pixmap(Qt::ReturnByValue))); }));
        QCOMPARE(library->m_label_curr_showeq_icon->pixmap(Qt::ReturnByValue).size(), QSize(80, 80));
    }

    // ---- cloud presets the device cannot hold

    // An official or community preset with a band the device cannot hold, or whose bands cannot be read, is refused
    // whole when chosen: nothing is sent, its card is not marked, and the match and the captions stay on the preset
    // the device has; its apply icon counts no download. Its card shows no curve, unless its bands are ones another
    // device could hold.
    void aPresetTheDeviceCannotHoldIsRefusedWhole_data()
    {
        QTest::addColumn<bool>("official");
        QTest::addColumn<QString>("eqData");
        QTest::addColumn<QString>("iirStr");
        QTest::addColumn<bool>("applyIcon"); // else the card itself is clicked
        QTest::addColumn<bool>("curveShown");
        // One type number per band, eight in all. Only the shelf rows use another list, which
        // differs in the third place.
        const QString peaking = QStringLiteral("2 2 2 2 2 2 2 2");
        // Each band is three numbers, gain first and frequency second. The third group, "200 500
        // 1", asks for +200 dB at 500 Hz, while the other seven are ordinary.
        const QString thirdAt200
            = QStringLiteral("2 100 1 1 200 1 200 500 1 -1 1000 1 2 2000 1 1 4000 1 0 8000 1 -2 12000 1");
        // Commas within the groups and spaces between them, the reverse of a plain space-separated
        // list, and only three groups where the preset announces eight points.
        const QString unreadable = QStringLiteral("2,100,1 1,200,1 0,500,1");
        // The third band a +6 dB high shelf at 1 kHz, which no DSP word holds.
        const QString shelf
            = QStringLiteral("1 100 1 1 200 1 6 1000 0.75 1 2000 1 1 4000 1 1 6000 1 1 8000 1 1 12000 1");
        const QString thirdShelf = QStringLiteral("2 2 3 2 2 2 2 2");
        QTest::newRow("official, a band at +200 dB") << true << thirdAt200 << peaking << false << false;
        QTest::newRow("community, a band at +200 dB") << false << thirdAt200 << peaking << false << false;
        QTest::newRow("community, bands that cannot be read") << false << unreadable << peaking << false << false;
        QTest::newRow("community, a band at +200 dB, apply icon") << false << thirdAt200 << peaking << true << false;
        QTest::newRow("community, bands that cannot be read, apply icon")
            << false << unreadable << peaking << true << false;
        // The only kind of row that expects a curve: the bands can be read and drawn, yet this
        // device still can't take them.
        QTest::newRow("community, a band no DSP word holds") << false << shelf << thirdShelf << false << true;
        QTest::newRow("community, a band no DSP word holds, apply icon")
            << false << shelf << thirdShelf << true << true;
    }

    void aPresetTheDeviceCannotHoldIsRefusedWhole()
    {
        QFETCH(bool, official);
        QFETCH(QString, eqData);
        QFETCH(QString, iirStr);
        QFETCH(bool, applyIcon);
        QFETCH(bool, curveShown);
        CleanState state;
        CloudLineAt line(m_cloud);
        // The apply icon counts for a logged-in user only.
        if (applyIcon)
            storeMemberLogin(*m_service, kAccount);
        Window shell;
        // With no delay, a flash store started by mistake would run at the next event processing,
        // inside the test's view, rather than after it has ended.
        shell.cloud().cardActions().setFlashDelayMs(0);
        MainWindow &window = shell.window();
        QVERIFY(showOnScreen(window));
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        // Two presets are added. The first differs from the +200 dB one only in its third gain, 0
        // instead of 200, so that band alone decides the refusal there.
        for (const QString &bands :
             { QStringLiteral("2 100 1 1 200 1 0 500 1 -1 1000 1 2 2000 1 1 4000 1 0 8000 1 -2 12000 1"), eqData }) {
            FakeCloudService::Preset preset;
            preset.deviceName = window.devicePages().getCurrEarDeviceName();
            preset.eqPointNum = 8;
            preset.eqName = bands == eqData ? QStringLiteral("refused") : QStringLiteral("held");
            preset.eqData = bands;
            preset.iirStr = bands == eqData ? iirStr : QStringLiteral("2 2 2 2 2 2 2 2");
            // Official presets carry no author; community ones belong to the member.
            preset.author = official ? QString() : kAccount;
            official ? m_service->addOfficialPreset(preset) : m_service->addMemberPreset(preset);
        }
        LibraryColumn *library = shell.soundEffects().library();
        (official ? library->m_gbtn_office_eq : library->m_gbtn_submit_eq)->click();
        const QStackedWidget *pages
            = shell.cloud()
                  .libraryListView(official ? EqCardBuilder::Official : EqCardBuilder::Excellent)
                  ->findChild<QStackedWidget *>();
        // The card on the page shown now: a list may build its page again when a later answer comes.
        const auto card = [pages](const char *name) -> SelectableRoundedWidget * {
            // Looked up afresh on every call, so callers should ask for a card by name again
            // rather than keep the pointer. Before a page exists the result is null, which the
            // wait below relies on.
            const QWidget *shown = pages->currentWidget();
            const QList<SelectableRoundedWidget *> cards
                = shown ? shown->findChildren<SelectableRoundedWidget *>() : QList<SelectableRoundedWidget *>();
            for (SelectableRoundedWidget *each : cards) {
                const auto *label = each->findChild<QLabel *>(QStringLiteral("label_se_name_sepage_sublayout"));
                if (label && label->text() == QLatin1String(name))
                    return each;
            }
            return nullptr;
        };
        QVERIFY(TestHelpers::waitUntil([&] { return card("held") && card("refused"); }));
        // A missing plot, a plot without graphs and an empty graph all count as 0 points, meaning
        // no curve.
        const auto curvePoints = [](SelectableRoundedWidget *each) {
            const CustomPlot *preview = each->findChild<CustomPlot *>();
            return preview && preview->graphCount() > 0 ? preview->graph(0)->dataCount() : 0;
        };
        // Proves that a drawn curve is detected at all, so a zero for the refused card means
        // something.
        QVERIFY(curvePoints(card("held")) > 0);
        QCOMPARE(curvePoints(card("refused")) > 0, curveShown);

        // Applying the good preset first gives the device, the match and the captions a known
        // state that the refusal must leave alone.
        QTest::mouseClick(card("held"), Qt::LeftButton);
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效成功")), 1);
        QVERIFY(card("held")->isSelected());
        const QString heldMatch = GLOB_CurrMatchEqID;
        const QString heldCaption = window.homePage()->effectName()->text();
        QVERIFY(heldCaption.contains(QStringLiteral("held")));
        // Drops the writes of the good preset, so that any write found later was caused by the
        // refused one.
        dongle->clearWrites();

        // Must be registered before the press. Qt Test also fails the row if the message never
        // comes, so this both silences the warning and demands it.
        if (curveShown)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no DSP coefficient words"));
        if (applyIcon) {
            // Leaves only requests made from the press onwards to be checked.
            m_cloud.clearRequests();
            const QLabel *count
                = card("refused")->findChild<QLabel *>(QStringLiteral("label_apply_count_sepage_sublayout"));
            const QString counted = count->text();
            QTest::mouseClick(applyIconOf(card("refused")), Qt::LeftButton);
            // The flash store would follow at once.
            QCoreApplication::processEvents();
            QVERIFY(requests("v1/eqManage/setCntById").isEmpty());
            QCOMPARE(count->text(), counted);
        } else {
            QTest::mouseClick(card("refused"), Qt::LeftButton);
        }
        // Clicking the card and pressing its apply icon must end in the same single failure toast.
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效失败-8")), 1);
        QCOMPARE(dongle->settingWrites(), QList<QByteArray>());
        QVERIFY(!card("refused")->isSelected());
        QVERIFY(card("held")->isSelected());
        QCOMPARE(GLOB_CurrMatchEqID, heldMatch);
        QCOMPARE(window.homePage()->effectName()->text(), heldCaption);
        QCOMPARE(shell.soundEffects().editorColumn()->m_label_curr_sename->text(), heldCaption);
        // Still 1, from the good preset: the refusal must not also report success.
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效成功")), 1);
    }

    // The apply icon waits for the cloud's count of the download: the product it was pressed for leaves meanwhile
    // and another becomes current, which gets nothing of the press (no preset, no flash store and its restart).
    void anApplyOutlivedByItsProductSendsNothing()
    {
        CleanState state;
        CloudLineAt line(m_cloud);
        storeMemberLogin(*m_service, kAccount);
        Window shell;
        QVERIFY(showOnScreen(shell.window()));
        shell.cloud().cardActions().setFlashDelayMs(0);
        auto registerDongle = std::make_shared<SimRegisterDongle>(0x1112, 2);
        SimHidBus::instance().plug(registerDongle);
        QVERIFY(waitForFamily(DeviceFamily::RegisterDongle));
        const std::shared_ptr<SimDspDongle> dspDongle = plugDspDongle();
        DevicePages &pages = shell.devicePages();
        // Both products must be listed before one is chosen; finding the second may take a while,
        // hence the longer limit of 10 seconds.
        QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().size() == 2; }, 10000));
        // The order of the list isn't assumed, so the DSP product is found by the prefix of its
        // device id.
        int dsp = 0;
        while (!pages.productList().at(dsp).deviceId.startsWith(QLatin1String("USB_3302_")))
            ++dsp;
        pages.selector(DevicePages::SelectorHome)->menu()->setCurrentIndex(dsp);
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        // Done after the switch, so that the preset is filed under the DSP product's name and
        // appears in its library.
        addWarmPreset(*m_service, pages.getCurrEarDeviceName(), kAccount);
        shell.soundEffects().library()->m_gbtn_submit_eq->click();
        QWidget *list = shell.cloud().libraryListView(EqCardBuilder::Excellent);
        QVERIFY(TestHelpers::waitUntil([&] { return !list->findChildren<SelectableRoundedWidget *>().isEmpty(); }));

        FakeCloud::Fault slow;
        // Sets the timeline: the press at 0, the product unplugged at about 300 ms, the cloud's
        // answer not before 1500 ms. The unplugging therefore falls inside the wait.
        slow.delayMs = 1500;
        m_cloud.setFault(QStringLiteral("/api/v1/eqManage/setCntById"), slow);
        // Armed before the press so it can fire during the wait. The lambda keeps its own
        // reference to the dongle, and the window as context cancels the timer if the window goes
        // first.
        QTimer::singleShot(300, &shell.window(), [dspDongle] { SimHidBus::instance().unplug(dspDongle); });
        // The remaining product was set up earlier, so its writes up to now don't count.
        registerDongle->clearWrites();
        QTest::mouseClick(applyIconOf(list->findChildren<SelectableRoundedWidget *>().first()), Qt::LeftButton);
        QVERIFY(waitForFamily(DeviceFamily::RegisterDongle));
        // Lets work already queued run, including a flash store with its delay of 0, before the
        // writes are checked.
        QCoreApplication::processEvents();
        QCOMPARE(registerDongle->settingWrites(), QList<QByteArray>());
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效成功")), 0);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file
// rather than a header.
HALVORIS_TEST_CLASS(TestCloudFlows)
#include "tst_cloudflows.moc"
