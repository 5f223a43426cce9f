#include "CloudAccount.h"
#include "CloudPages.h"
#include "DeviceFamily.h"
#include "EndToEndKit.h"
#include "EqEditorColumn.h"
#include "EqSubmission.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
#include "Globals.h"
#include "GradientButton.h"
#include "LibraryColumn.h"
#include "LinearGradientButton.h"
#include "RegisterAndLoginWindow.h"
#include "SelectableRoundedWidget.h"
#include "SideBar.h"
#include "SimDspDongle.h"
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

using namespace EndToEnd;

namespace {

const QString kAccount = QStringLiteral("13812345678");
const QString kPassword = QStringLiteral("pw-1");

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
    std::unique_ptr<FakeCloudService> m_service;

    QList<FakeCloudRequest> requests(const char *path) const
    {
        return m_cloud.requests(QStringLiteral("/api/") + QLatin1String(path));
    }

    // The library's checked tab, the group its stack shows and the cloud area's current group agree on group.
    static bool libraryShows(const Window &shell, int group)
    {
        const LibraryColumn *library = shell.soundEffects().library();
        return library->m_group_buttons->checkedId() == group && library->m_stacked_se_groups->currentIndex() == group
            && shell.cloud().currentGroup() == group;
    }


private slots:
    void initTestCase() { QVERIFY(m_cloud.start()); }

    void init()
    {
        m_service = std::make_unique<FakeCloudService>(m_cloud);
        m_service->addMember(kAccount, kPassword, QStringLiteral("Ann"), solidPicture(Qt::red));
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
        CleanState state;
        CloudLineAt line(m_cloud);
        const QDateTime expiry = QDateTime::currentDateTime().addDays(daysLeft);
        storeLogin(QStringLiteral("m1"), kAccount, QStringLiteral("Ann"), tokenExpiringAt(expiry), expiry,
                   solidPicture(Qt::red));

        Window shell;
        QCOMPARE(GLOB_IsLogged, resumed);
        for (int key = 0; key < 4; ++key) {
            const SideBar *bar = shell.window().familySideBar(key);
            const int item = bar->itemCount() - 1;
            QCOMPARE(bar->itemText(item) == QLatin1String("Ann"), resumed);
            QCOMPARE(reddish(middleColour(bar->itemPixmap(item))), resumed);
        }
        // Resumed from the store alone.
        QVERIFY(requests("v1/members/info").isEmpty());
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
        QVERIFY(requests("v1/eqManage/getMyEqList").isEmpty());

        login->findChild<QCheckBox *>(QStringLiteral("QCheckBox_agreen"))->setChecked(true);
        login->findChild<QLineEdit *>(QStringLiteral("login_phone_email_edit"))->setText(kAccount);
        login->findChild<QLineEdit *>(QStringLiteral("login_pwd_vcode_edit"))->setText(kPassword);
        login->findChild<QPushButton *>(QStringLiteral("btn_rl_loginOregister"))->click();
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
        QVERIFY(libraryShows(shell, EqCardBuilder::Excellent));

        shell.cloud().submission().setDialogRunner([](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("submitdialog_se_name_lineedit"))
                ->setText(QStringLiteral("我的调音"));
            return int(QDialog::Accepted);
        });
        shell.soundEffects().editorColumn()->m_lgbtn_submit->click();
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
        addWarmPreset(*m_service, shell.window().devicePages().getCurrEarDeviceName(), kAccount);

        LibraryColumn *library = shell.soundEffects().library();
        library->m_gbtn_submit_eq->click();
        QWidget *list = shell.cloud().libraryListView(EqCardBuilder::Excellent);
        QVERIFY(TestHelpers::waitUntil([&] { return !list->findChildren<SelectableRoundedWidget *>().isEmpty(); }));
        QVERIFY(!reddish(middleColour(library->m_label_curr_showeq_icon->pixmap(Qt::ReturnByValue))));

        emit list->findChildren<SelectableRoundedWidget *>().first()->clicked();
        QVERIFY(TestHelpers::waitUntil(
            [&] { return reddish(middleColour(library->m_label_curr_showeq_icon->pixmap(Qt::ReturnByValue))); }));
        QCOMPARE(library->m_label_curr_showeq_icon->pixmap(Qt::ReturnByValue).size(), QSize(80, 80));
    }
};

HALVORIS_TEST_CLASS(TestCloudFlows)
#include "tst_cloudflows.moc"
