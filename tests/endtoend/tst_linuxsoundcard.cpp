#include "ClickableLabel.h"
#include "CustomMenu.h"
#include "DeviceCheckerControl.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "Globals.h"
#include "RoundedProgressBar.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimSoundCard.h"
#include "SoundCardConsole.h"
#include "SoundCardDevicePage.h"
#include "SwitchButton.h"
#include "TUsbAudioApiDll.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace EndToEnd;

using TestHelpers::readFile;

namespace {

const char *const kRootVariable = "HALVORIS_TUSBAUDIO_ROOT";
const char *const kSimVariable = "HALVORIS_TUSBAUDIO_SIM";

// The driver API stand-in as the program loads it, over the fixture machine's sysfs and procfs instead of a
// simulated driver card; the HID side is the simulated card's. Made before the window, so that it is unloaded
// only once the window's status checker, which calls it, has stopped.
class LinuxDriverAt
{
public:
    explicit LinuxDriverAt(const QString &root)
        : m_root(qgetenv(kRootVariable))
    {
        qunsetenv(kSimVariable);
        qputenv(kRootVariable, QFile::encodeName(root));
        qputenv(TUsbAudioApiDll::LibraryPathVariable, TUSBAUDIO_STANDIN_LIBRARY);
    }
    ~LinuxDriverAt()
    {
        GLOB_TUsbAudioApiDll.unload();
        qunsetenv(TUsbAudioApiDll::LibraryPathVariable);
        qputenv(kRootVariable, m_root);
    }
    LinuxDriverAt(const LinuxDriverAt &) = delete;
    LinuxDriverAt &operator=(const LinuxDriverAt &) = delete;

    // After the window, which loads the driver named by its own (here absent) configuration.
    bool load() const
    {
        return GLOB_TUsbAudioApiDll.LoadByGUID(QStringLiteral("{3A1B7C52-9E64-4F0D-8C21-5D7E9A0B4F16}"), true, 5, 16)
            == TUSBAUDIO_STATUS_SUCCESS;
    }

private:
    // The suites' own root, a machine without cards.
    const QByteArray m_root;
};

QStringList rows(const CustomMenu *menu)
{
    QStringList texts;
    for (int i = 0; i < menu->count(); ++i)
        texts << menu->itemText(i);
    return texts;
}

// Notes a menu's showing and closes it again, so that the loop an opened menu runs ends.
class OpenWatch : public QObject
{
public:
    explicit OpenWatch(CustomMenu *menu)
        : m_menu(menu)
    {
        menu->installEventFilter(this);
    }
    bool opened = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            opened = true;
            QTimer::singleShot(0, m_menu, &QWidget::hide);
        }
        return false;
    }

private:
    CustomMenu *m_menu;
};

// As the kernel changes a file: whoever reads it sees the old or the new text, never a mix.
bool replaceFile(const QString &path, const QByteArray &text)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

// Whether a click on the value label or on its icon opens the menu.
bool clickOpens(ClickableLabel *label, CustomMenu *menu)
{
    OpenWatch watch(menu);
    QTest::mouseClick(label, Qt::LeftButton);
    const QString iconName = label->objectName() + QStringLiteral("_icon");
    QTest::mouseClick(label->parentWidget()->findChild<ClickableLabel *>(iconName), Qt::LeftButton);
    return watch.opened;
}

} // namespace

// A real sound card on Linux: its HID side and what the kernel shows of it make the whole console.
class TestLinuxSoundCard : public QObject
{
    Q_OBJECT

    // How the card became the current product.
    enum BecameCurrent { CurrentSinceArrival, ChosenAgain, FallenBackTo };

private slots:
    void consoleShowsOverWhatLinuxKnowsOfTheCard()
    {
        CleanState state;
        LinuxDriverAt driver(TestHelpers::dataPath(QStringLiteral("tusbaudio/linux")));
        Window shell;
        MainWindow &window = shell.window();
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        QVERIFY(driver.load());
        SoundCardConsole &console = shell.soundCard();
        SoundCardDevicePage &page = *console.devicePage();

        auto card = std::make_unique<SimSoundCard>();
        card->control().useModel(true);
        QVERIFY(TestHelpers::waitUntil([&] { return window.shownFamilySideBar() == 3; }, 10000));
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::SoundCard));
        // Read in from the card: its scheme is listed, its status reports reach the pages.
        QVERIFY(TestHelpers::waitUntil([&] { return console.state().m_config_schemes.size() == 1; }));
        card->control().model().temperature = 33;
        card->startReports(20);
        QVERIFY(
            TestHelpers::waitUntil([&] { return page.m_label_scdevice_temperature->text() == QStringLiteral("33°"); }));
        card->stopReports();
        window.switchCurrDisplayWidget(8); // the sound card's device page, stack page 9

        // The revision comes from sysfs, the rates from ALSA: the running stream's, shown but not offered.
        QCOMPARE(page.m_label_scdevice_fw_version->text(), QStringLiteral("vA.05"));
        const QStringList rates { "44100", "48000", "88200", "96000", "192000" };
        QCOMPARE(rows(page.m_menu_asio_sample_rate), rates);
        QCOMPARE(page.m_menu_asio_sample_rate->currentIndex(), 3);
        QCOMPARE(page.m_cklabel_asio_sample_rate->text(), QStringLiteral("96000 Hz"));
        QVERIFY(!clickOpens(page.m_cklabel_asio_sample_rate, page.m_menu_asio_sample_rate));
        // No ASIO on Linux: no buffer sizes, and the controls that set them are disabled.
        QCOMPARE(page.m_menu_asio_bufer_size->count(), 0);
        QVERIFY(!page.m_cklabel_asio_bufer_size->isEnabled());
        QVERIFY(!clickOpens(page.m_cklabel_asio_bufer_size, page.m_menu_asio_bufer_size));
        QVERIFY(!page.m_swbtn_scdev_safe_mode->isEnabled());
        QTest::mouseClick(page.m_swbtn_scdev_safe_mode, Qt::LeftButton);
        QVERIFY(!page.m_swbtn_scdev_safe_mode->isChecked());
        // The card's own settings still open as they do.
        QVERIFY(clickOpens(page.m_cklabel_close_display_time, page.m_menu_close_display_time));
        for (int theme : { 0, 1 }) {
            window.switchTheme(theme);
            QVERIFY(!TestHelpers::saveLook(&window, QStringLiteral("soundcard-device-linux-%1").arg(theme)).isEmpty());
        }

        // The driver's firmware download is refused before anything is sent, and the page says so.
        QTemporaryDir folder;
        QFile image(folder.filePath(QStringLiteral("card.bin")));
        QVERIFY(image.open(QIODevice::WriteOnly) && image.write(QByteArray(4096, '\x42')) == 4096);
        image.close();
        page.m_progressbar_upgrade_progress->setValue(50);
        page.m_lineedit_upgrade_file_path->setText(image.fileName());
        QTest::mouseClick(page.m_pbtn_scdev_ota, Qt::LeftButton);
        QCOMPARE(page.m_plaintextedit_suggest->toPlainText(),
                 QStringLiteral("Download failed, completionStatus=0xEE000030"));
        QCOMPARE(page.m_progressbar_upgrade_progress->value(), 0);

        // Plugged again: the menus hold the card's rates once, not once per arrival.
        card->unplug();
        QVERIFY(waitForFamily(DeviceFamily::None));
        card = std::make_unique<SimSoundCard>();
        card->control().useModel(true);
        QVERIFY(waitForFamily(DeviceFamily::SoundCard));
        QCOMPARE(rows(page.m_menu_asio_sample_rate), rates);
    }

    // The card's rate is the rate it plays at: the page shows none while it plays nothing and follows it within a
    // poll of the status checker, also once the card is current again after another product. Without ASIO there
    // is no buffer size either.
    void rateFollowsTheCard_data()
    {
        QTest::addColumn<int>("becameCurrent");
        QTest::addRow("current since its arrival") << int(CurrentSinceArrival);
        QTest::addRow("chosen again after a DSP dongle") << int(ChosenAgain);
        QTest::addRow("current again when the DSP dongle chosen meanwhile left") << int(FallenBackTo);
    }

    void rateFollowsTheCard()
    {
        QFETCH(int, becameCurrent);
        CleanState state;
        QTemporaryDir machine;
        QVERIFY(TestHelpers::copyTree(TestHelpers::dataPath(QStringLiteral("tusbaudio/linux")), machine.path()));
        const QString stream = machine.filePath(QStringLiteral("proc/asound/card1/stream0"));
        const QByteArray playing = readFile(stream);
        const QByteArray stopped = readFile(TestHelpers::dataPath(QStringLiteral("tusbaudio/stream0-stopped")));
        QVERIFY(replaceFile(stream, stopped));
        LinuxDriverAt driver(machine.path());
        Window shell;
        MainWindow &window = shell.window();
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        QVERIFY(driver.load());
        SoundCardDevicePage &page = *shell.soundCard().devicePage();
        DevicePages &pages = shell.devicePages();
        pages.checker().setInterval(50);

        SimSoundCard card;
        card.control().useModel(true);
        QVERIFY(TestHelpers::waitUntil([&] { return window.shownFamilySideBar() == 3; }, 10000));
        if (becameCurrent != CurrentSinceArrival) {
            const QString cardId = pages.currentDeviceId();
            const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
            QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().size() == 2; }));
            chooseProduct(pages, pages.productList().at(1).deviceId);
            QVERIFY(waitForFamily(DeviceFamily::DspDongle));
            if (becameCurrent == ChosenAgain)
                chooseProduct(pages, cardId);
            else
                SimHidBus::instance().unplug(dongle);
            QVERIFY(waitForFamily(DeviceFamily::SoundCard));
            QCOMPARE(pages.currentDeviceId(), cardId);
        }
        window.switchCurrDisplayWidget(8);
        QCOMPARE(rows(page.m_menu_asio_sample_rate), QStringList({ "44100", "48000", "88200", "96000", "192000" }));
        QCOMPARE(page.m_cklabel_asio_sample_rate->text(), QString());
        QCOMPARE(page.m_menu_asio_sample_rate->currentIndex(), -1);
        QCOMPARE(page.m_cklabel_asio_bufer_size->text(), QString());

        QVERIFY(replaceFile(stream, playing));
        QVERIFY(TestHelpers::waitUntil(
            [&] { return page.m_cklabel_asio_sample_rate->text() == QStringLiteral("96000 Hz"); }, 10000));
        QCOMPARE(page.m_menu_asio_sample_rate->currentIndex(), 3);
        QCOMPARE(page.m_cklabel_asio_bufer_size->text(), QString());

        QByteArray slower = playing;
        slower.replace("Momentary freq = 96002 Hz (0xc.0010)", "Momentary freq = 48001 Hz (0x6.0008)");
        QVERIFY(replaceFile(stream, slower));
        QVERIFY(TestHelpers::waitUntil(
            [&] { return page.m_cklabel_asio_sample_rate->text() == QStringLiteral("48000 Hz"); }, 10000));
        QCOMPARE(page.m_menu_asio_sample_rate->currentIndex(), 1);

        QVERIFY(replaceFile(stream, stopped));
        QVERIFY(TestHelpers::waitUntil([&] { return page.m_cklabel_asio_sample_rate->text().isEmpty(); }, 10000));
        QCOMPARE(page.m_menu_asio_sample_rate->currentIndex(), -1);
    }
};

HALVORIS_TEST_CLASS(TestLinuxSoundCard)
#include "tst_linuxsoundcard.moc"
