/*
 * Checks the way from the card to the screen: status bytes and level reports go in, and page
 * widgets, configurations and meters come out. Most tests change the simulated card's model first
 * and then let the console read it, since a changed byte shows only after a read or a report.
 * Reports are either handed straight to the console or sent by the simulated card through the
 * reader thread, where the test has to wait for delivery. The console's state is shared by the
 * pages and the reading code, so values recorded by earlier clicks can hide a failed read unless
 * they are cleared.
 */
#include "ClickableLabel.h"
#include "ConsoleRig.h"
#include "CustomMenu.h"
#include "DoubleClickSlider.h"
#include "GradientDial.h"
#include "LevelMeter.h"
#include "OffsetMenu.h"
#include "Quarnel/ConfigScheme.h"
#include "SoundCardConsole.h"
#include "SoundCardDeviceInfo.h"
#include "SoundCardDevicePage.h"
#include "SoundCardGainMath.h"
#include "SoundCardInputPage.h"
#include "SoundCardMixerPage.h"
#include "SoundCardOutputPage.h"
#include "SoundCardStatusLayout.h"
#include "SoundCardWorkspace.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "USBDevice/AudioHidCtrl.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

// An empty string means the property was never set, which matches neither "normal" nor "selected".
QString look(QWidget *button)
{
    return button->property("state").toString();
}

// A level report: change flag, temperature and the given raw levels by slot (the rest silent).
QVector<quint8> report(const QMap<int, quint32> &levels, bool changed = false, int temperature = 31)
{
    // Zero-filled, so a slot that is not in the map reads as silence.
    QVector<quint8> bytes(SoundCardStatusLayout::ReportLength, 0);
    bytes[0] = changed ? 1 : 0;
    // Two bytes, low byte first; the masks keep a negative temperature in two's complement, so -5
    // becomes 0xFB, 0xFF.
    bytes[1] = quint8(temperature & 0xFF);
    bytes[2] = quint8((temperature >> 8) & 0xFF);
    for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
        // Slot n starts at 3 + 4 * n, low byte first: slot 20 begins at byte 83, and 1 << 30 in
        // slot 0 puts 0x40 into byte 6. A report has 99 bytes, so slot 23 is the last that fits.
        for (int b = 0; b < 4; ++b)
            bytes[3 + 4 * it.key() + b] = quint8(it.value() >> (8 * b));
    }
    return bytes;
}

// Levels come out of floating-point conversions, so they are compared within 0.01. A NaN on either
// side fails, as no comparison with it is true.
bool near(double actual, double expected)
{
    return std::fabs(actual - expected) < 0.01;
}

} // namespace

class TestSoundCardReadIn : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConsoleRig> m_rig;
    // Owns the page widgets, which the console's page objects work on.
    std::vector<std::unique_ptr<QWidget>> m_pages;
    // One directory for the whole test object, so files written by one test would be there for the
    // next; cleanup() removes them.
    QTemporaryDir m_appDir;

    SoundCardConsole &console() { return *m_rig->console; }
    SoundCardState &state() { return console().state(); }
    // What the simulated card holds. Writing here sends no command and changes no widget by
    // itself.
    SimSoundCardModel &model() { return m_rig->control().model(); }
    // Keeps the low eight bits, so 139 is stored as a negative char where char is signed and is
    // 139 again when read as an unsigned byte.
    void setStatus(int index, int value) { model().status[index] = char(value); }

private slots:
    void init()
    {
        m_rig = std::make_unique<ConsoleRig>();
        m_pages = m_rig->buildPagesOnModel(m_appDir.path());
        // Drops whatever building the pages sent, so the tests can count commands from zero.
        m_rig->clearCommands();
    }

    void cleanup()
    {
        // Pages before the rig, since their handlers use the console inside it.
        m_pages.clear();
        m_rig.reset();
        QDir(m_appDir.path() + QStringLiteral("/ConfigScheme")).removeRecursively();
    }

    void configFromStatus()
    {
        // Indices 0 to 96, the shortest status that is accepted.
        QByteArray status(97, char(0));
        status[24] = 1; // Loopback 1+2 linked
        status[46] = char(-5); // below the gain dial: taken at its end, so a scheme written from it loads
        status[47] = 12;
        status[56] = char(-40);
        status[57] = char(5);
        status[96] = 7;
        SoundCardStatusLayout::PageTexts texts;
        texts.loopbackNames[0] = { QStringLiteral("Split"), QStringLiteral("Linked") };
        Quarnel::Config config;
        // A marker: it must survive the rejected call and be overwritten by the accepted one.
        config.button.buttonBFunction = 9;
        const auto *data = reinterpret_cast<const quint8 *>(status.constData());
        // One byte short, so the call returns false and leaves the configuration alone instead of
        // filling part of it.
        QVERIFY(!SoundCardStatusLayout::setConfigByStatus(config, data, 96, texts));
        QCOMPARE(config.button.buttonBFunction, 9);
        QVERIFY(SoundCardStatusLayout::setConfigByStatus(config, data, 97, texts));
        QCOMPARE(config.button.buttonBFunction, 0);
        QCOMPARE(config.button.buttonAFunction, 7);
        QCOMPARE(config.input.pairs[0].left.gainValue, 0);
        // The stereo gain comes out as 0, the limited left value, and not as the 12 on the right.
        QCOMPARE(config.input.pairs[0].stereo.gainValue, 0);
        QCOMPARE(config.outputs[0].volumeLeft, -40);
        // The 5 lies above this output's range and is cut to 0, while -40 passes unchanged.
        QCOMPARE(config.outputs[0].volumeRight, 0);
        // Of the two names the second is taken, because byte 24 says linked. Outputs were given no
        // texts, so the name checked next is empty.
        QCOMPARE(config.loopbacks[0].name, QStringLiteral("Linked"));
        QCOMPARE(config.outputs[0].name, QString());
    }

    void readInRows()
    {
        SoundCardDevicePage *device = console().devicePage();
        SoundCardInputPage *input = console().inputPage();
        SoundCardOutputPage *output = console().outputPage();

        setStatus(73, 10); // RGB brightness 10 with the slider at 10
        setStatus(37, 1); // Output 3+4 linked
        setStatus(12, 1); // IN1 solo, IN2 not
        setStatus(16, 1); // IN1 mute, IN2 not
        setStatus(45, 3); // a monitoring source the menu does not offer
        setStatus(33, 0); // loopback sources out of range
        setStatus(34, 17);
        setStatus(74, 1);
        setStatus(75, 139);
        setStatus(76, 75);
        // Fetched before the read, because reading the link swaps the strip's face and takes this
        // one out of the page.
        QWidget *splitFace = output->m_map_widget_output_itemLR[1];
        QCOMPARE(console().querySoundCardDeviceStatus(), 0);

        QCOMPARE(device->m_slider_rgb_brightness->value(), 1);
        // Index 2 is strip 1, with a separator bar between it and strip 0.
        QCOMPARE(output->m_hlayout_output_content->itemAt(2)->widget(), output->m_map_widget_output_itemS[1]);
        QVERIFY(!splitFace->parent());
        // With one side on and the other off, the stereo solo shows selected but the stereo mute
        // normal: either side is enough for solo, mute needs both.
        QCOMPARE(look(input->m_map_pbtn_input_soloS[0]), QStringLiteral("selected"));
        QCOMPARE(look(input->m_map_pbtn_input_muteS[0]), QStringLiteral("normal"));
        // A source number that can't be shown falls back to Playback1/2, here as for the loopbacks
        // with 0 and 17. The third loopback's byte was not touched and gives IN3/4.
        QCOMPARE(output->m_pbtn_monitor_menu->text(), QStringLiteral("Playback1/2"));
        QCOMPARE(output->m_map_pbtn_loopback_menuS[0]->text(), QStringLiteral("Playback1/2"));
        QCOMPARE(output->m_map_pbtn_loopback_menuS[1]->text(), QStringLiteral("Playback1/2"));
        QCOMPARE(output->m_map_pbtn_loopback_menuS[2]->text(), QStringLiteral("IN3/4"));
        // Both menus of the strip, never opened, check the source read in.
        QVERIFY(rowRadio(output->m_map_menu_loopback_rootLR[2], "Input", "IN3/4")->isChecked());
        QVERIFY(rowRadio(output->m_map_menu_loopback_rootS[2], "Input", "IN3/4")->isChecked());
        // The colour is matched from bytes 74 to 76 taken together.
        QVERIFY(device->m_pbtn_scdevice_color[0]->isChecked());
        QCOMPARE(m_rig->commands().last(), ConsoleRig::cmd(0xAA)); // the mixer tab on screen

        // Read in on top of the first result, 55 ends at 1 just as 10 did.
        setStatus(73, 55);
        console().querySoundCardDeviceStatus();
        QCOMPARE(device->m_slider_rgb_brightness->value(), 1);
    }

    void failedFirstRead()
    {
        // Makes the status read fail before any has succeeded, so there are no earlier values to
        // fall back on.
        m_rig->control().setCommandStatus(0xA9, -1, 0x0101);
        QCOMPARE(console().querySoundCardDeviceStatus(), -1);
        SoundCardInputPage *input = console().inputPage();
        QCOMPARE(input->m_map_gradient_dial_input_gainL[0]->value(), 0);
        QCOMPARE(input->m_map_lineedit_input_gain_valueR[1]->text(), QStringLiteral("0"));
        QCOMPARE(look(input->m_map_pbtn_input_48VL[0]), QStringLiteral("normal"));
        // value() returns 0 for a missing key as well, so this holds whether the record is absent
        // or zero.
        QCOMPARE(state().m_map_A9_device_status.value(4), 0);
    }

    void roundTrip()
    {
        SoundCardInputPage *input = console().inputPage();
        SoundCardOutputPage *output = console().outputPage();
        SoundCardMixerPage *mixer = console().mixerPage();
        // The settings go out through the pages, and the simulated card keeps them in its model,
        // from where they are read back below.
        input->m_map_pbtn_input_48VL[0]->click();
        input->m_map_gradient_dial_input_gainR[1]->setValue(44);
        output->m_map_dsilider_output_sound_gainL[4]->setValue(-33);
        emit output->m_map_cklabel_loopback_linkS[0]->clicked(); // loopbacks start linked on the card
        output->m_map_pbtn_output_muteR[2]->click();
        mixer->m_map_dsilider_mixer_item_sound_gainR[3]->setValue(-12);

        // The clicks above left records here. Emptying the map makes sure that the values checked
        // next come from the card.
        state().m_map_A9_device_status.clear();
        QCOMPARE(console().querySoundCardDeviceStatus(), 0);
        // A reference to the live configuration, so it also shows what the mixer call further down
        // writes into it.
        const Quarnel::Config &config = state().curr_device_config;
        QVERIFY(config.input.pairs[0].left.enable48v);
        QCOMPARE(config.input.pairs[1].right.gainValue, 44);
        QCOMPARE(config.outputs[4].volumeLeft, -33);
        QCOMPARE(config.outputs[2].muteRight, true);
        // Mixer volumes are not part of the status; each mixer has its own block of bytes, applied
        // here for mixer 0.
        console().setMixerConfigByStatus(model().mixers[0], 0);
        QCOMPARE(config.mixers[0].items[3].volumeRight, -12);
        QCOMPARE(output->m_map_dsilider_output_sound_gainL[4]->value(), -33);
        QCOMPARE(look(output->m_map_pbtn_output_muteR[2]), QStringLiteral("selected"));
    }

    void storedConfigurations()
    {
        // The file name goes through tr(), so it is built the same way here instead of being fixed
        // to one language.
        const QString file = m_appDir.path() + QStringLiteral("/ConfigScheme/") + tr("预设1") + QStringLiteral(".ini");
        // A storage folder inside the stored settings must not decide where the file goes. It has
        // to land in ConfigScheme below the application folder.
        state().curr_use_config_scheme.configA.settings.workspaceStorageDir
            = m_appDir.path() + QStringLiteral("/../x/");
        // Byte 47 is the right gain of the first input pair, so 21 must turn up in configB.
        model().storedStatus[0x0B][47] = 21;
        console().querySoundCardDeviceDefaultConfig();
        QVERIFY(QFile::exists(file));
        QCOMPARE(state().curr_use_config_scheme.configB.input.pairs[0].right.gainValue, 21);
        // Lists files only, so the ConfigScheme folder itself doesn't count.
        QCOMPARE(QDir(m_appDir.path()).entryList(QDir::Files), QStringList());

        QFile changed(file);
        QVERIFY(changed.open(QIODevice::Append));
        // Changes the file in a way that a rewrite from the card's values would not reproduce.
        changed.write("; kept\n");
        changed.close();
        // The lambda closes the file before the second query. That query must leave an existing
        // file as it is, byte for byte.
        const QByteArray before = [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        console().querySoundCardDeviceDefaultConfig();
        QFile after(file);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    void meters()
    {
        SoundCardOutputPage *output = console().outputPage();
        SoundCardMixerPage *mixer = console().mixerPage();
        AudioHidCtrl *card = m_rig->ctrl.get();

        // A change flag reads the status before the levels apply.
        console().onSoundCardStatusReport(card, report({}, true));
        // The status read is the fifth command. value() returns an empty array if fewer were sent,
        // so the comparison fails instead of reading past the end.
        QCOMPARE(m_rig->commands().value(4), ConsoleRig::cmd(0xA9));
        QCOMPARE(console().devicePage()->m_label_scdevice_temperature->text(), QStringLiteral("31°"));

        // Output 1+2 on IN1/2; Loopback 3+4 with R muted; Headphones at +17.
        output->m_map_pbtn_output_menuS[0]->setText(QStringLiteral("IN1/2"));
        output->m_map_pbtn_loopback_menuS[1]->setText(QStringLiteral("IN3"));
        state().m_map_A9_device_status[30] = 0;
        output->RmapLoopbackMuteBtns[1]->click();
        output->m_map_pbtn_output_menuS[2]->setText(QStringLiteral("IN4"));
        output->m_map_dsilider_output_sound_gainL[2]->setValue(17);
        // Puts another mixer on screen, so the item meters below are checked away from the first
        // one.
        mixer->m_buttongroup_switch_mixer->button(1)->click();
        // Ten powers of two apart, so swapped sides or a wrong slot differ by far more than the
        // tolerance of near().
        const quint32 loud = 1u << 30;
        const quint32 quiet = 1u << 20;
        console().onSoundCardStatusReport(card,
                                          report({ { 0, loud },
                                                   { 1, quiet },
                                                   { 2, loud },
                                                   { 3, 1u << 24 },
                                                   { 4, quiet },
                                                   { 5, loud },
                                                   { 20, loud },
                                                   { 21, quiet } }));
        QVERIFY(near(output->m_map_levelmeter_output_valueL[0]->level(), linearToDb(loud)));
        QVERIFY(near(output->m_map_levelmeter_output_valueR[0]->level(), linearToDb(quiet)));
        // Muted R rests at the bottom, -60, on the split and the linked face alike, while L on the
        // same source still moves.
        QCOMPARE(output->m_map_levelmeter_loopback_macs_valueR[1]->level(), -60.0);
        QCOMPARE(output->m_map_levelmeter_loopback_macs_valueSR[1]->level(), -60.0);
        QVERIFY(output->m_map_levelmeter_loopback_macs_valueL[1]->level() > -60.0);
        QVERIFY(output->m_map_levelmeter_loopback_macs_valueSL[1]->level() > -60.0);
        // The fader's gain is added to the level, and the meter stops at 0.
        QVERIFY(near(output->m_map_levelmeter_output_macs_valueL[2]->level(),
                     qMin(0.0, double(gainProductToDb(int(1u << 24), 17)))));
        // Checks the helper itself, as the line above would pass with a wrong result used on both
        // sides.
        QVERIFY(near(gainProductToDb(int(1u << 24), 17), linearToDb(1u << 24) + 17.0));
        QVERIFY(near(mixer->m_map_levelmeter_mixer_item_valueL[13]->level(), linearToDb(loud)));
        // Item 13 expects loud left and quiet right, item 9 the reverse, so a mix-up of sides
        // can't pass in both.
        QVERIFY(near(mixer->m_map_levelmeter_mixer_item_valueR[13]->level(), linearToDb(quiet)));
        QVERIFY(near(mixer->m_map_levelmeter_mixer_item_valueL[9]->level(), linearToDb(quiet)));
        QVERIFY(near(mixer->m_map_levelmeter_mixer_item_valueR[9]->level(), linearToDb(loud)));

        // A short report and one from a card object that is not the current one change nothing.
        const QMap<int, double> levels = state().m_map_meter_levels;
        // Cut to 98 bytes, one less than a full report.
        console().onSoundCardStatusReport(card, report({ { 0, 5 } }).mid(0, 98));
        // Only its address matters: the console compares the sender with its current card.
        AudioHidCtrl stale;
        console().onSoundCardStatusReport(&stale, report({ { 0, 5 } }));
        QCOMPARE(state().m_map_meter_levels, levels);
    }

    void reportsThroughTheReader()
    {
        // The signal crosses from the reader thread, and a queued connection can carry only
        // argument types known to Qt's meta-object system.
        qRegisterMetaType<QVector<quint8>>("QVector<quint8>");
        m_rig->ctrl->setReaderInterfaceNumber(5);
        m_rig->ctrl->start();
        console().connectStatusReports(m_rig->ctrl.get());
        // The thread opens the card some time after start(). A report sent before that would have
        // no reader.
        QVERIFY(TestHelpers::waitUntil([this] { return m_rig->card->status().openHandleCount() == 1; }));
        QVector<quint8> bytes = report({ { 0, 1u << 30 } });
        m_rig->card->sendStatus(QByteArray(reinterpret_cast<const char *>(bytes.constData()), bytes.size()));
        // Delivery runs through this thread's event loop, so the result is polled for instead of
        // being read at once.
        QVERIFY(TestHelpers::waitUntil([this] { return state().m_map_meter_raw_levels.value(0) == (1u << 30); }));
        // First cut the connection, then ask the thread to stop and wait for its end, because
        // cleanup() destroys the object next.
        console().dropStatusConnection();
        m_rig->ctrl->stop();
        m_rig->ctrl->wait();
    }

    // The card's own reports, through the reader thread into the meters: levels and temperature show,
    // short frames change nothing, and a change flag (after a setting, or a change on the card) re-reads
    // the status before its levels apply.
    void cardReportsIntoTheMeters()
    {
        SoundCardInputPage *input = console().inputPage();
        SoundCardOutputPage *output = console().outputPage();
        SimSoundCard &card = *m_rig->card;
        qRegisterMetaType<QVector<quint8>>("QVector<quint8>");
        m_rig->ctrl->setReaderInterfaceNumber(5);
        m_rig->ctrl->start();
        console().connectStatusReports(m_rig->ctrl.get());
        // Connected after the console: once a report reaches this receiver, the console has handled it.
        QObject receiver;
        QList<int> delivered;
        QList<int> rereads; // status reads seen as each report was delivered
        // With the receiver as context the lambda runs in this thread, after the console's
        // handling of the same report, so its count includes a status read which that report
        // caused.
        connect(m_rig->ctrl.get(), &AudioHidCtrl::sigDeviceStatusDataArrived, &receiver,
                [&](const QVector<quint8> &report) {
                    delivered.append(report.size());
                    rereads.append(int(m_rig->commands().count(ConsoleRig::cmd(0xA9))));
                });
        QVERIFY(TestHelpers::waitUntil([this] { return m_rig->card->status().openHandleCount() == 1; }));
        // The card sends that many reports and holds still: what the pages show is what those reports carried.
        const auto reportsHandled = [&](int count) {
            // Counted from the reports sent so far: after the first two, another two make 4.
            // Waiting for that total and then checking that no more were sent keeps a late report
            // from changing the pages during the checks.
            const int sent = card.reportsSent() + count;
            card.startReports(50, count);
            return TestHelpers::waitUntil([&] { return delivered.size() == sent; }) && card.reportsSent() == sent;
        };

        const quint32 loud = 1u << 30;
        const quint32 quiet = 1u << 20;
        model().levels[0] = loud;
        model().levels[1] = quiet;
        model().levels[20] = quiet;
        model().temperature = -5;
        QVERIFY(reportsHandled(2));
        QCOMPARE(console().devicePage()->m_label_scdevice_temperature->text(), QStringLiteral("-5°"));
        QCOMPARE(state().m_map_meter_raw_levels.value(20), quiet);
        QVERIFY(near(input->m_map_levelmeter_input_valueL[0]->level(), linearToDb(loud)));
        QVERIFY(near(input->m_map_levelmeter_input_valueR[0]->level(), linearToDb(quiet)));
        // No flag was raised, so reports alone caused no status read.
        QCOMPARE(rereads.last(), 0);

        // Short frames: nothing changes.
        const int before = delivered.size();
        // The next two reports go out one byte short. They carry level 0 and 40 degrees, so a
        // console that used them would show it.
        card.sendShortReports(2, SoundCardStatusLayout::ReportLength - 1);
        model().levels[0] = 0;
        model().temperature = 40;
        QVERIFY(reportsHandled(2));
        // The reader passes short frames on, and it is the console that ignores them.
        QCOMPARE(delivered.mid(before, 2), QList<int>({ 98, 98 }));
        QCOMPARE(console().devicePage()->m_label_scdevice_temperature->text(), QStringLiteral("-5°"));
        QCOMPARE(state().m_map_meter_raw_levels.value(0), loud);

        // A setting raises the flag: the next report reads the status once, and shows what it read.
        QCOMPARE(m_rig->commands().count(ConsoleRig::cmd(0xA9)), 0);
        model().changeFlagAfterSet = true;
        // The flag is armed for this one click only and switched off again before the next reports
        // go out.
        output->RmapLoopbackMuteBtns[1]->click();
        // The read-in sends the device menus' values back: flagging those too would read again and again.
        model().changeFlagAfterSet = false;
        model().status[46] = 42; // meanwhile changed on the card itself
        const int afterSet = delivered.size();
        QVERIFY(reportsHandled(3));
        // The first of the three reports reads the status once; the other two carry no flag, so
        // the count stays at 1.
        QCOMPARE(rereads.mid(afterSet, 3), QList<int>({ 1, 1, 1 }));
        // Byte 46 was changed without a command, so only the status read can have brought the 42
        // in.
        QCOMPARE(state().m_map_A9_device_status.value(46), 42);
        QCOMPARE(console().devicePage()->m_label_scdevice_temperature->text(), QStringLiteral("40°"));
        QCOMPARE(state().m_map_meter_raw_levels.value(0), 0u);

        console().dropStatusConnection();
        m_rig->ctrl->stop();
        m_rig->ctrl->wait();
    }

    void linkSequence()
    {
        SoundCardDeviceInfo info;
        info.controllerFirmwareVersion = QStringLiteral("2.0");
        info.serialNumber = QStringLiteral("SN9");
        // Byte 3 of a mixer's block is the left volume of its first item. Mixer 2 is not the one
        // on screen, so linking has to read the other mixers too.
        model().mixers[2][3] = char(-7);
        console().onSoundCardLinked(info);
        QCOMPARE(console().devicePage()->m_label_scdevice_hw_version->text(), QStringLiteral("v2.0"));
        QCOMPARE(state().curr_device_config.mixers[2].items[0].volumeLeft, -7);
        // After linking, what the card holds is also what the workspace counts as saved, so
        // nothing appears changed yet.
        QVERIFY(Quarnel::sameConfig(state().curr_use_worksp_config, state().curr_device_config));
        QCOMPARE(state().curr_use_worksp_config.mixers[2].items[0].volumeLeft, -7);
        console().dropStatusConnection();
    }

    // The card current again after another product: the pages and the live configuration, its mixers too, take
    // what the card holds now; what the workspace counts as saved stays.
    void readAgainAfterAnotherProduct()
    {
        console().onSoundCardLinked(SoundCardDeviceInfo());
        // A copy, so it keeps the state right after linking whatever the next read does.
        const Quarnel::Config saved = state().curr_use_worksp_config;
        // Bytes 38 and 39 are the left and right mute of the first output. With both set, the
        // stereo mute must follow.
        setStatus(38, 1);
        setStatus(39, 1);
        model().mixers[1][3] = char(-12);
        console().readSoundCardAgain();
        Quarnel::Config shown;
        // Collects the values from the pages, which shows that the widgets were updated and not
        // just the live configuration checked next.
        console().workspace().captureWorkspaceConfig(shown);
        QVERIFY(shown.outputs[0].muteLeft && shown.outputs[0].muteRight);
        QVERIFY(state().curr_device_config.outputs[0].muteStereo);
        QCOMPARE(state().curr_device_config.mixers[1].items[0].volumeLeft, -12);
        // The muted output and the new mixer volume must not slip into the saved side, or they
        // would no longer count as unsaved changes.
        QVERIFY(Quarnel::sameConfig(state().curr_use_worksp_config, saved));
        console().dropStatusConnection();
    }
};

HALVORIS_TEST_CLASS(TestSoundCardReadIn)
#include "tst_soundcardreadin.moc"
