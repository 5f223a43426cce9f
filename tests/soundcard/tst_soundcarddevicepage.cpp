/*
 * Checks the sound card's device page by working its controls and comparing the command bytes the
 * rig recorded, the label texts and the settings the ASIO driver reports. A new rig, console and
 * page are built before each test, so recorded commands and menu positions do not carry over. A
 * control is changed or its signal emitted, the page's handler runs at once, and the recorded
 * commands are compared as a whole list, order included. The ASIO test also goes through the
 * process-wide GLOB_TUsbAudioApiDll, which has to be loaded first and is unloaded during cleanup.
 */
#include "ClickableLabel.h"
#include "ConsoleRig.h"
#include "CustomMenu.h"
#include "DeviceSettingsMath.h"
#include "ProductLook.h"
#include "SoundCardConsole.h"
#include "SoundCardDeviceInfo.h"
#include "SoundCardDevicePage.h"
#include "SoundCardDialogs.h"
#include "StyledListWidget.h"
#include "SwitchButton.h"
#include "TUsbAudioApiDll.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QButtonGroup>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

// Lets QVariant hold the enum, which addColumn and QFETCH need for the look column. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(ProductLook::Look)

namespace {

// Answers the console's dialogs from a script.
class ScriptedDialogs : public SoundCardDialogs
{
public:
    QString getOpenFileName(QWidget *, const QString &, const QString &) override { return openFile; }
    QColor getColor(const QColor &, QWidget *, const QString &, QColorDialog::ColorDialogOptions) override
    {
        ++colorRequests;
        // A default-constructed QColor is invalid, which is also what QColorDialog returns on
        // cancel, so an unset color scripts a cancelled dialog.
        return color;
    }

    QString openFile;
    QColor color;
    int colorRequests = 0;
};

const char *const ApiGuid = "{3A1B7C52-9E64-4F0D-8C21-5D7E9A0B4F16}";

} // namespace

class TestSoundCardDevicePage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConsoleRig> m_rig;
    // Declared after the rig so that it is destroyed before it, the same order cleanup() follows.
    std::unique_ptr<QWidget> m_widget;
    SoundCardDevicePage *m_page = nullptr;
    // Not owned here: the console takes the object in init(), so the pointer is good only while
    // m_rig lives.
    ScriptedDialogs *m_dialogs = nullptr;

    QList<QByteArray> commands() const { return m_rig->commands(); }
    // The third argument is there for the colour command 0xDD, which carries red, green and blue.
    static QByteArray cmd(int c, int a1 = 0, int a2 = 0, int a3 = 0) { return ConsoleRig::cmd(c, a1, a2, a3); }

    // Reads the settings back from the driver rather than from the page, so a test sees what
    // really arrived there. The struct is zeroed first, so a field the driver leaves alone reads
    // 0.
    TUsbAudioASIOInstanceInfo asioInfo() const
    {
        TUsbAudioASIOInstanceInfo info {};
        GLOB_TUsbAudioApiDll.TUSBAUDIO_GetASIOInstanceInfo(0, &info);
        return info;
    }

private slots:
    // Qt Test calls this before every test function and data row. The raw dialogs pointer has to
    // be taken before the move, because the unique_ptr is null afterwards.
    void init()
    {
        m_rig = std::make_unique<ConsoleRig>();
        auto dialogs = std::make_unique<ScriptedDialogs>();
        m_dialogs = dialogs.get();
        m_rig->console->setDialogs(std::move(dialogs));
        m_widget.reset(m_rig->console->createSoundCardDevicePage());
        m_page = m_rig->console->devicePage();
    }

    // The driver library and the environment are shared by the whole process. Without unloading
    // and unsetting them, a later test would start with the driver of asio() still in place.
    void cleanup()
    {
        m_widget.reset();
        m_rig.reset();
        GLOB_TUsbAudioApiDll.unload();
        qunsetenv(TUsbAudioApiDll::LibraryPathVariable);
        qunsetenv("HALVORIS_TUSBAUDIO_SIM");
    }

    void building()
    {
        QVERIFY(commands().isEmpty());
        // Both ASIO menus stay empty until showAsioChoices() fills them.
        QCOMPARE(m_page->m_menu_asio_sample_rate->count(), 0);
        QCOMPARE(m_page->m_menu_asio_bufer_size->count(), 0);
        QCOMPARE(m_page->m_slider_display_brightness->value(), 8);
        QCOMPARE(m_page->m_slider_rgb_brightness->value(), 10);
        QCOMPARE(m_page->m_stylelwd_scdev_col1_row2->height(), 230);
        QCOMPARE(m_page->m_stylelwd_scdev_col2_row1->height(), 362);
        QCOMPARE(m_page->m_stylelwd_scdev_col2_row2->height(), 164);

        m_rig->removeCard();
        // Emitting pressed() does not change a button's check state by itself, so the check seen
        // here is set by the page's own handler, even without a card.
        emit m_page->m_pbtn_scdevice_color[2]->pressed();
        QVERIFY(m_page->m_pbtn_scdevice_color[2]->isChecked());
        emit m_page->m_pbtn_scdevice_color[4]->pressed();
        // The colour buttons are exclusive: pressing button 4 takes the check away from button 2.
        QVERIFY(!m_page->m_pbtn_scdevice_color[2]->isChecked());
        QVERIFY(commands().isEmpty());

        m_widget->resize(1500, 900);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(m_widget.get(), QStringLiteral("soundcard_device_page"), {},
                                                    QStringLiteral("normal-quarnel")));
        QListWidget *list = m_page->m_stylelwd_scdev_col2_row1;
        QCOMPARE(list->visualItemRect(list->item(0)).height(), 66);
    }

    // The rows run in order on one page and build on each other. The reset comes first because it
    // changes the values the later rows start from.
    void commandTable()
    {
        const struct
        {
            const char *name;
            std::function<void()> act;
            // The exact list of commands in order; an empty list means that the action must send
            // nothing.
            QList<QByteArray> sent;
        } rows[] = {
            // What the card then stores, and then plays (names and status), is read back; the page then
            // shows the card's defaults, which the rows below change.
            { "factory reset",
              [this] { emit m_page->m_pbtn_scdev_reset->pressed(); },
              { cmd(0xD9), cmd(0xE9, 10), cmd(0xE9, 11), cmd(0xB3, 10), cmd(0xB3, 11), cmd(0xB3, 12), cmd(0xB3, 12),
                cmd(0xA9) } },
            { "RGB 1 / 10",
              [this] {
                  // A slider reports only real changes. Going to 1 first makes sure that 10 counts
                  // as a change, even if the slider already stood at 10. The value goes out times
                  // ten: 1 gives 10 and 10 gives 100.
                  m_page->m_slider_rgb_brightness->setValue(1);
                  m_page->m_slider_rgb_brightness->setValue(10);
              },
              { cmd(0xDC, 10), cmd(0xDC, 100) } },
            { "LCD 5 / 10",
              [this] {
                  // The display step is not sent as it stands: 5 goes out as 6, and 10 as 16.
                  m_page->m_slider_display_brightness->setValue(5);
                  m_page->m_slider_display_brightness->setValue(10);
              },
              { cmd(0xDE, 6), cmd(0xDE, 16) } },
            { "screen off never", [this] { m_page->m_menu_close_display_time->setCurrentIndex(0); }, { cmd(0xDF, 0) } },
            { "screen off 60S", [this] { m_page->m_menu_close_display_time->setCurrentIndex(3); }, { cmd(0xDF, 3) } },
            { "flashing 2", [this] { m_page->m_menu_rgb_flashing_mode->setCurrentIndex(2); }, { cmd(0xDB, 2) } },
            { "key B 15", [this] { m_page->m_menu_button_B_function->setCurrentIndex(15); }, { cmd(0xE0, 11, 15) } },
            { "key A 0", [this] { m_page->m_menu_button_A_function->setCurrentIndex(0); }, { cmd(0xE0, 10, 0) } },
            { "preset 4", [this] { emit m_page->m_pbtn_scdevice_color[3]->pressed(); }, { cmd(0xDD, 254, 68, 24) } },
            { "dialog white",
              [this] {
                  // The chosen colour is adjusted before it is sent. White is 255, 255, 255, yet
                  // 255, 178, 76 goes out: red is kept, while green and blue fit factors of 0.7
                  // and 0.3 cut to whole numbers (178.5 and 76.5).
                  m_dialogs->color = Qt::white;
                  emit m_page->m_pbtn_scdevice_color[6]->pressed();
              },
              { cmd(0xDD, 255, 178, 76) } },
            { "dialog cancelled",
              [this] {
                  m_dialogs->color = QColor();
                  emit m_page->m_pbtn_scdevice_color[6]->pressed();
              },
              {} },
        };
        for (const auto &row : rows) {
            // Clearing before the action keeps the previous row's commands out of this comparison.
            m_rig->clearCommands();
            row.act();
            QVERIFY2(commands() == row.sent, row.name);
        }
        // The tooltip is used when it is set, otherwise the visible text. The expected 60S was
        // left by the row that chose index 3, the last one to touch this menu.
        QCOMPARE(m_page->m_cklabel_close_display_time->toolTip().isEmpty()
                     ? m_page->m_cklabel_close_display_time->text()
                     : m_page->m_cklabel_close_display_time->toolTip(),
                 QStringLiteral("60S"));
        QCOMPARE(m_page->m_cklabel_button_B_function->text().isEmpty(), false);

        // A failing command keeps the label; without a card nothing is sent.
        m_rig->control().setCommandStatus(0xDF, -1, 0x0101);
        // The menu stands at 3, so choosing 1 is a real change and does send. The second parameter
        // of setCommandStatus is the command's first argument in other tests (38 or 2); -1 makes
        // the failure cover index 1 as well.
        m_page->m_menu_close_display_time->setCurrentIndex(1);
        QCOMPARE(m_page->m_cklabel_close_display_time->text(), QStringLiteral("60S"));
        m_rig->removeCard();
        m_rig->clearCommands();
        m_page->m_menu_rgb_flashing_mode->setCurrentIndex(0);
        m_page->m_slider_rgb_brightness->setValue(3);
        emit m_page->m_pbtn_scdevice_color[0]->pressed();
        QVERIFY(commands().isEmpty());
        // Unlike a failed command, a missing card does not hold the label back: it follows the
        // menu to index 0.
        QCOMPARE(m_page->m_cklabel_rgb_flashing_mode->text(), QStringLiteral("常亮"));
        // The reverse direction, from an LED colour to its preset index.
        QCOMPARE(DeviceSettingsMath::presetForLedColor(1, 139, 75), 0);
    }

    void asio()
    {
        // Empty menus: no driver call, nothing breaks.
        m_page->m_swbtn_scdev_safe_mode->setChecked(true);
        // With no entries in the menu there is nothing to select, so the signal is emitted by
        // hand. The label takes the given text and appends the unit.
        emit m_page->m_menu_asio_sample_rate->itemClicked(0, QStringLiteral("48000"), QVariant());
        QCOMPARE(m_page->m_cklabel_asio_sample_rate->text(), QStringLiteral("48000 Hz"));
        m_page->m_swbtn_scdev_safe_mode->setChecked(false);

        // Both variables must be set before LoadByGUID(): one gives the library to load, the other
        // the file that describes the simulated card.
        qputenv(TUsbAudioApiDll::LibraryPathVariable, TUSBAUDIO_STANDIN_LIBRARY);
        qputenv("HALVORIS_TUSBAUDIO_SIM", QFile::encodeName(TestHelpers::dataPath("tusbaudio/card.ini")));
        QCOMPARE(GLOB_TUsbAudioApiDll.LoadByGUID(QString::fromLatin1(ApiGuid), false, 0, 0),
                 uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(GLOB_TUsbAudioApiDll.TUSBAUDIO_EnumerateDevices(), uint32_t(TUSBAUDIO_STATUS_SUCCESS));

        // The choices are passed unsorted on purpose, each list followed by its current value. The
        // menus sort them upwards: 44100, 48000, 96000 puts 48000 at index 1, and 64, 128, 256,
        // 1024 puts 256 at index 2.
        m_rig->console->showAsioChoices({ 96000, 44100, 48000 }, 48000, { 1024, 64, 128, 256 }, 256);
        QCOMPARE(m_page->m_menu_asio_sample_rate->itemText(0), QStringLiteral("44100"));
        QCOMPARE(m_page->m_menu_asio_sample_rate->currentIndex(), 1);
        QCOMPARE(m_page->m_menu_asio_bufer_size->currentIndex(), 2);
        QCOMPARE(m_page->m_cklabel_asio_sample_rate->text(), QStringLiteral("48000 Hz"));
        QCOMPARE(m_page->m_cklabel_asio_bufer_size->text(), QStringLiteral("256"));

        // The driver handle was never opened: SetSampleRate fails, the buffer size still follows the new rate.
        m_rig->console->setAsioTargets(12345, 0);
        // Index 2 is 96000 in the sorted menu, not the third rate passed in.
        m_page->m_menu_asio_sample_rate->setCurrentIndex(2);
        QCOMPARE(m_page->m_cklabel_asio_sample_rate->text(), QStringLiteral("96000 Hz"));
        QCOMPARE(asioInfo().referenceSampleRate, 96000u);
        QCOMPARE(asioInfo().preferredSize, 256u);

        m_page->m_swbtn_scdev_safe_mode->setChecked(true);
        // 65537 is 0x10001, so safe mode sets bits 0 and 16 together; switching it off clears
        // both.
        QCOMPARE(asioInfo().options, 65537u);
        m_page->m_swbtn_scdev_safe_mode->setChecked(false);
        QCOMPARE(asioInfo().options, 0u);
        m_page->m_menu_asio_bufer_size->setCurrentIndex(0);
        QCOMPARE(asioInfo().preferredSize, 64u);

        // An unlisted current rate selects no row.
        m_rig->console->showAsioChoices({ 44100 }, 48000, { 64 }, 64);
        // 48000 is missing from the one-entry list, so the menu reports -1 instead of falling back
        // to 44100.
        QCOMPARE(m_page->m_menu_asio_sample_rate->currentIndex(), -1);

        // A driver without the function: no call, the status is the documented one.
        GLOB_TUsbAudioApiDll.unload();
        QCOMPARE(GLOB_TUsbAudioApiDll.TUSBAUDIO_SetSampleRate(0, 48000), uint32_t(TUSBAUDIO_STATUS_NOT_AVAILABLE));
        // Pins the number itself, since the check above would still pass if the constant were
        // changed.
        QCOMPARE(uint32_t(TUSBAUDIO_STATUS_NOT_AVAILABLE), 0xEE000030u);
    }

    void roundLogoUnderTheSoundCardLook_data()
    {
        QTest::addColumn<ProductLook::Look>("look");
        QTest::addColumn<bool>("applied");
        QTest::newRow("QUARNEL") << ProductLook::Quarnel << true;
        QTest::newRow("normal") << ProductLook::Normal << false;
        QTest::newRow("VEXA ZY") << ProductLook::VexaZy << false;
    }

    void roundLogoUnderTheSoundCardLook()
    {
        QFETCH(ProductLook::Look, look);
        QFETCH(bool, applied);
        QHBoxLayout *columns = m_page->m_hlayout_scdev_device;
        // Equal stretches and an empty picture label give a known start, so any later difference
        // comes from applyProductLook().
        for (int column = 0; column < 3; ++column)
            columns->setStretch(column, 1);
        m_page->m_label_scdev_product_pix->clear();
        ProductLookState state;
        state.look = look;
        m_rig->console->applyProductLook(state);
        const QVector<int> stretches { columns->stretch(0), columns->stretch(1), columns->stretch(2) };
        // Only the Quarnel look changes the columns to 6:5:4 and sets a picture; the other looks
        // must leave both as prepared.
        QCOMPARE(stretches, applied ? QVector<int>({ 6, 5, 4 }) : QVector<int>({ 1, 1, 1 }));
        QCOMPARE(!m_page->m_label_scdev_product_pix->pixmap(Qt::ReturnByValue).isNull(), applied);
    }

    void entryPoints()
    {
        SoundCardDeviceInfo info;
        info.controllerFirmwareVersion = QStringLiteral("1.2.3");
        info.serialNumber = QStringLiteral("QN1");
        m_rig->console->showDeviceInfo(info);
        QCOMPARE(m_page->m_label_scdevice_hw_version->text(), QStringLiteral("v1.2.3"));
        QCOMPARE(m_page->m_label_scdevice_serial_number->text(), QStringLiteral("QN1"));
        // A card that gives no version shows none, not a bare "v".
        info.controllerFirmwareVersion = QStringLiteral(" ");
        m_rig->console->showDeviceInfo(info);
        QCOMPARE(m_page->m_label_scdevice_hw_version->text(), QString());
        // The high byte is printed in hex without padding and the low byte with two digits: 0x0A05
        // becomes A and 05.
        m_rig->console->showFirmwareVersion(0x0A05);
        QCOMPARE(m_page->m_label_scdevice_fw_version->text(), QStringLiteral("vA.05"));

        // The firmware button hands the path field's text to the firmware area; a cancelled browse keeps the field.
        struct RecordingFirmware : NullFirmwarePort
        {
            QStringList downloads;
            void startSoundCardFirmwareDownload(const QString &path) override { downloads << path; }
        } firmware;
        // The shell keeps a plain pointer to this local object, which is why it is set back to
        // null before the test ends; cleanup() destroys the rig only later.
        m_rig->shell.firmwarePort = &firmware;
        QSignalSpy requested(m_rig->console.get(), &SoundCardConsole::firmwareDownloadRequested);
        m_dialogs->openFile = QStringLiteral("/tmp/card.bin");
        m_page->onBrowseUpgradeFile();
        // An empty file name is how a cancelled browse is reported. The second browse must leave
        // /tmp/card.bin in the field, and the click below then sends that path.
        m_dialogs->openFile.clear();
        m_page->onBrowseUpgradeFile();
        m_page->m_pbtn_scdev_ota->click();
        // One click must both emit the signal and call the port, each exactly once and with the
        // same path.
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.first().first().toString(), QStringLiteral("/tmp/card.bin"));
        QCOMPARE(firmware.downloads, QStringList { QStringLiteral("/tmp/card.bin") });
        m_rig->shell.firmwarePort = nullptr;
        m_rig->console->showFirmwareDownloadText(QStringLiteral("Downloading"));
        QCOMPARE(m_page->m_plaintextedit_suggest->toPlainText(), QStringLiteral("Downloading"));
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file, and it
// must come after the class.
HALVORIS_TEST_CLASS(TestSoundCardDevicePage)
#include "tst_soundcarddevicepage.moc"
