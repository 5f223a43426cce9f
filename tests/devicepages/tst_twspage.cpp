/*
 * Links simulated Bluetooth earphones to the earphone page over scripted ports and checks both
 * directions: what the page shows after a read and which command frames a click sends. Most tests
 * go through EarphoneFixture, which opens the simulator, offers its port, builds the page and
 * reports the device, in that order. pageShown then reads the earphone and fills the widgets, and
 * the simulator's request list tells what was sent. Tests edit the simulator's state or its
 * replies before a refresh to see how the page takes changed, broken or absent answers.
 */
#include "Bluetooth/TaviHeadphones.h"
#include "CircleProgressBar.h"
#include "DevicePagesRig.h"
#include "DynamicButtonBar.h"
#include "Globals.h"
#include "Looks.h"
#include "Monitor/BluetoothWatcher.h"
#include "Monitor/DeviceMonitorThread.h"
#include "RoundedWidget.h"
#include "ScriptedPortSource.h"
#include "SimBluetoothDiscovery.h"
#include "SimBrin.h"
#include "SimTavi.h"
#include "SimZundOlva.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"
#include "TwsDevicePage.h"
#include "TwsPageControls.h"
#include "TwsPageRules.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace {

// Given both to the scripted port and to the device report, which is how the reported earphone and
// its port belong together.
const QString GLOB_Address = QStringLiteral("11:22:33:44:55:66");

// The page built and an earphone of the model linked as the current product.
struct EarphoneFixture
{
    // The steps depend on each other: the port path is read from the opened simulator, the rig
    // needs the port source in its options, and the page has to exist before the device comes
    // online.
    EarphoneFixture(std::unique_ptr<SimEarphone> sim, const QString &name)
        : earphone(std::move(sim))
    {
        earphone->open();
        auto ports = std::make_shared<ScriptedPortSource>();
        BluetoothPortInfo port;
        port.portName = earphone->portPath();
        port.address = GLOB_Address;
        ports->addPort(port);
        DevicePages::Options options = DevicePagesRig::defaultOptions();
        options.bluetoothPorts = ports;
        rig = std::make_unique<DevicePagesRig>(options);
        page = qobject_cast<TwsDevicePage *>(rig->pages->createTWSDevicePage());
        report = DevicePagesRig::bluetoothReport(name, GLOB_Address, 10);
        rig->pages->onBluetoothDeviceOnline(report);
        // Drops the traffic of the linking, so that a test sees just the commands it causes
        // itself.
        earphone->clearRequests();
    }
    ~EarphoneFixture()
    {
        // The page goes first, while the rig that created it still exists. The simulator is the
        // first member and so is destroyed last, after the rig that talks to its port.
        delete page;
        rig.reset();
    }

    // Commands received (byte 3 of each frame) since the last clear.
    QList<quint8> commands() const
    {
        // Reads byte 3 without a length check, so each recorded frame has to be at least four
        // bytes long.
        QList<quint8> codes;
        for (const QByteArray &request : earphone->requests())
            codes << quint8(request.at(3));
        return codes;
    }
    // Searches from the newest frame back and returns its bytes from the given position on. The
    // result is empty when the command was not sent since the last clear, so a caller that indexes
    // into it relies on a frame being there. The TAVI tests pass 9, the length of the header
    // before the payload.
    QByteArray lastPayload(quint8 command, int from) const
    {
        const QList<QByteArray> requests = earphone->requests();
        for (int i = requests.size() - 1; i >= 0; --i) {
            if (quint8(requests.at(i).at(3)) == command)
                return requests.at(i).mid(from);
        }
        return QByteArray();
    }
    // A click toggles in these groups, because they are not exclusive: an id that is already
    // ticked gets unticked.
    void tickNoise(QButtonGroup *group, std::initializer_list<int> ids)
    {
        for (int id : ids)
            group->button(id)->click();
    }

    std::unique_ptr<SimEarphone> earphone;
    std::unique_ptr<DevicePagesRig> rig;
    // A plain pointer, yet owned: the destructor deletes it.
    TwsDevicePage *page = nullptr;
    DeviceInfo report;
};

bool checked(QButtonGroup *group, int id)
{
    return group->button(id)->isChecked();
}

// What a test does to the earphone before the page is refreshed.
using EarphoneChange = std::function<void(EarphoneFixture &fixture)>;

// Changes the state of the fixture's earphone, of the given simulated model.
template<typename Sim> EarphoneChange changeState(const std::function<void(typename Sim::State &state)> &edit)
{
    // Takes a copy of the edit, since the change is run by the test after the _data slot that made
    // it has returned.
    return [edit](EarphoneFixture &fixture) {
        // Not checked at run time: the Sim named in the data row has to be the model the test
        // builds for that row's name.
        auto &sim = static_cast<Sim &>(*fixture.earphone);
        // The whole state is read, edited and set again, so the fields the edit leaves alone keep
        // their values.
        typename Sim::State state = sim.state();
        edit(state);
        sim.setState(state);
    };
}

} // namespace

// Lets the change be a column of a test table. The macro has to stand at global scope, after the
// type.
Q_DECLARE_METATYPE(EarphoneChange)

class TestTwsPage : public QObject
{
    Q_OBJECT

private slots:
    void aDiscoveredTaviIsLinkedAndItsPageFilled()
    {
        SimTavi tavi;
        // Opened first, because the port path below is that of the opened simulator.
        QVERIFY(tavi.open());
        auto ports = std::make_shared<ScriptedPortSource>();
        BluetoothPortInfo port;
        port.portName = tavi.portPath();
        port.address = GLOB_Address;
        ports->addPort(port);
        DevicePages::Options options = DevicePagesRig::defaultOptions();
        options.bluetoothPorts = ports;
        // Made before the rig: the pages disconnect from it when the rig goes.
        DeviceMonitorThread monitor;
        DevicePagesRig rig(options);
        auto *discovery = new SimBluetoothDiscovery;
        monitor.bluetoothWatcher()->setDiscoveryAgent(discovery);
        // Handed to the shell before start(), so that the pages find the monitor when they start.
        rig.shell.monitor = &monitor;
        rig.pages->start();
        std::unique_ptr<QWidget> page(rig.pages->createTWSDevicePage());

        discovery->feed(QStringLiteral("HALVORIS-TAVI"), GLOB_Address);
        // Discovery and linking finish later than feed(), so the test waits for each result: first
        // for the product in the list, then for it to become the current one.
        QVERIFY(TestHelpers::waitUntil([&] { return rig.pages->productList().size() == 1; }));
        QVERIFY(TestHelpers::waitUntil([&] { return GLOB_CurrDeviceFamily == DeviceFamily::Tavi; }));
        QCOMPARE(rig.pages->devicePageForCurrentProduct(), 2);
        rig.pages->pageShown(1);
        auto *tws = static_cast<TwsDevicePage *>(page.get());
        // The earphone's state is not edited in this test, so 9 and 75 are the simulator's own
        // start values as read over the port.
        QCOMPARE(tws->volumeSlider->value(), 9);
        QCOMPARE(tws->batteryRight->value(), 75);
        tavi.clearRequests();
        // Left was read as 1 (off and block ticked); ticking transparency too makes all three: 3.
        tws->leftNoiseGroup->button(1)->click();
        QVERIFY(TestHelpers::waitUntil([&] { return tavi.state().leftNoiseMode == 3; }));
        // One command carries the modes of both ears, so a click on the left must send the right
        // one's mode unchanged.
        QCOMPARE(int(tavi.state().rightNoiseMode), 2);
        // Ends the pages' work while the simulator, the monitor and the page still exist.
        rig.pages->shutdown();
    }

    void pageStartsEmptyAndSilent()
    {
        EarphoneFixture fixture(std::make_unique<SimTavi>(), QStringLiteral("HALVORIS-TAVI"));
        TwsDevicePage &page = *fixture.page;
        // -1 is no selection: before a read the page must not suggest a setting that the earphone
        // may not have.
        QCOMPARE(page.soundModeBar->currentIndex(), -1);
        QCOMPARE(page.earBar->currentIndex(), -1);
        QCOMPARE(page.gestureGroup->checkedId(), -1);
        QCOMPARE(page.functionList->count(), 6);
        // No battery before one is read.
        QCOMPARE(page.batteryLeft->text(), QString());
        QCOMPARE(page.batteryRight->text(), QString());
        QCOMPARE(page.volumeSlider->value(), 0);
        QCOMPARE(page.volumeValue->text(), QStringLiteral("0"));
        QVERIFY(!page.memorySwitch->switchButton()->isChecked());
        QVERIFY(!page.earDetectionSwitch->switchButton()->isChecked());
        QCOMPARE(page.functionTitle->text(), QStringLiteral("上一首"));
        QVERIFY(page.gestureGroup->exclusive());
        QVERIFY(!page.leftNoiseGroup->exclusive() && !page.rightNoiseGroup->exclusive());
        // The button ids and the numbers in the object names differ: id 0 is radio_bthotkey_4.
        QCOMPARE(page.gestureGroup->button(0)->objectName(), QStringLiteral("radio_bthotkey_4"));
        // The list was cleared at the end of the fixture, so an empty one means that an untouched
        // page sends nothing by itself.
        QVERIFY(fixture.earphone->requests().isEmpty());
        QVERIFY(fixture.rig->shell.toasts.isEmpty());
        // A fixed size makes the saved pictures comparable and settles the layout that the
        // geometry checks below depend on.
        page.resize(1280, 760);
        const auto theme = [&fixture](int theme) { fixture.rig->pages->applyLook(theme); };
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&page, QStringLiteral("twsdevicepage"), theme));

        // The button bars fill their 48 px cards instead of hanging half out of them.
        for (const DynamicButtonBar *bar : { page.soundModeBar, page.earBar })
            QCOMPARE(bar->geometry(), bar->parentWidget()->rect());
        // Each row keeps its 50 px under the widget placed in it, instead of one line of text.
        for (const char *name : { "listwidget_LEar_noise_control", "listwidget_REar_noise_control",
                                  "listwidget_hotkey_item", "listwidget_btkeymap_item" }) {
            const auto *list = page.findChild<QListWidget *>(QLatin1String(name));
            // A missing list or one with fewer than two rows ends the test here, which lets the
            // next line use items 0 and 1. The list's name is printed as the message.
            QVERIFY2(list && list->count() > 1, name);
            QVERIFY2(list->visualItemRect(list->item(1)).top() - list->visualItemRect(list->item(0)).top() >= 50, name);
        }
    }

    void noiseControlSendsBothEars()
    {
        EarphoneFixture fixture(std::make_unique<SimTavi>(), QStringLiteral("HALVORIS-TAVI"));
        TwsDevicePage &page = *fixture.page;
        fixture.tickNoise(page.leftNoiseGroup, { 1, 2 });
        // The first byte is the left ear, the second the right. Transparency and block without off
        // is mode 4. The length is given because the text contains a zero byte, which would
        // otherwise end it.
        QCOMPARE(fixture.lastPayload(0x92, 9), QByteArray("\x04\x00", 2));
        fixture.tickNoise(page.leftNoiseGroup, { 0 });
        // Ticking the third button as well makes all three, mode 3.
        QCOMPARE(fixture.lastPayload(0x92, 9), QByteArray("\x03\x00", 2));

        // After a refresh that read left 1 (shown as off and block), a right click keeps left 1.
        SimTavi::State state = static_cast<SimTavi &>(*fixture.earphone).state();
        state.leftNoiseMode = 1;
        state.rightNoiseMode = 0;
        static_cast<SimTavi &>(*fixture.earphone).setState(state);
        // The refresh puts the modes read from the earphone in place of the ticks made above.
        fixture.rig->pages->pageShown(1);
        QVERIFY(checked(page.leftNoiseGroup, 0) && !checked(page.leftNoiseGroup, 1) && checked(page.leftNoiseGroup, 2));
        // Cleared so that the frame examined below can only come from the click on the right ear.
        fixture.earphone->clearRequests();
        fixture.tickNoise(page.rightNoiseGroup, { 2 });
        // A wrong reading of the left ticks would show here, as the left mode is built again for
        // each command even when just the right side was clicked.
        QCOMPARE(quint8(fixture.lastPayload(0x92, 9).at(0)), quint8(1));
    }

    void volumeTravelsWithTheMemoryFlag()
    {
        EarphoneFixture fixture(std::make_unique<SimTavi>(), QStringLiteral("HALVORIS-TAVI"));
        TwsDevicePage &page = *fixture.page;
        page.memorySwitch->switchButton()->setChecked(true);
        // Volume first, memory flag second. Changing either one sends both, so the untouched value
        // must keep its current setting.
        QCOMPARE(fixture.lastPayload(0x96, 9), QByteArray("\x00\x01", 2));
        page.volumeSlider->setValue(-12);
        QCOMPARE(page.volumeValue->text(), QStringLiteral("-12"));
        // The volume travels as a signed byte: -12 is 256 - 12 = 244, or 0xF4.
        QCOMPARE(fixture.lastPayload(0x96, 9), QByteArray("\xf4\x01", 2));
        page.memorySwitch->switchButton()->setChecked(false);
        // The volume stays at 0xF4 although just the flag changed.
        QCOMPARE(fixture.lastPayload(0x96, 9), QByteArray("\xf4\x00", 2));
    }

    void functionRowsAndSave()
    {
        auto tavi = std::make_unique<SimTavi>();
        SimTavi::State state = tavi->state();
        // One byte for each of the six function rows, in the order of the list.
        state.buttons = QByteArray::fromHex("002131324212"); // previous track off, voice assistant right/double
        tavi->setState(state);
        EarphoneFixture fixture(std::move(tavi), QStringLiteral("HALVORIS-TAVI"));
        TwsDevicePage &page = *fixture.page;

        // No current row yet: nothing is saved.
        page.saveButton->click();
        QVERIFY(!fixture.commands().contains(0x84));

        QListWidgetItem *voice = page.functionList->item(5);
        // Emitted by hand in place of a mouse click. The handler reads the button table again,
        // fills all six labels and sets the ear bar and the gesture to the clicked row.
        emit page.functionList->itemClicked(voice);
        QCOMPARE(page.keyLabels[0]->text(), QStringLiteral("关闭功能"));
        QCOMPARE(page.keyLabels[5]->text(), QStringLiteral("右耳/双击"));
        QCOMPARE(page.functionTitle->text(), QStringLiteral("语音助手"));
        // Index 2 of the bar is the right ear, matching the text of label 5.
        QCOMPARE(page.earBar->currentIndex(), 2);
        QCOMPARE(page.gestureGroup->checkedId(), 2);

        // A short read changes nothing.
        fixture.earphone->queueRawReply(SimTavi::frame(0x87, QByteArray()));
        // A marker no read would produce. With the old text a label that was rewritten with the
        // same words could not be told from one left alone.
        page.keyLabels[5]->setText(QStringLiteral("kept"));
        emit page.functionList->itemClicked(voice);
        QCOMPARE(page.keyLabels[5]->text(), QStringLiteral("kept"));

        // "关闭功能" with no ear button: left ear, gesture 0.
        page.earBar->clearSelection();
        static_cast<QRadioButton *>(page.gestureGroup->button(0))->setChecked(true);
        fixture.earphone->clearRequests();
        page.saveButton->click();
        // Saving sends the whole table: the first five bytes return as they were read, and the
        // last changes from 12 (right ear, double tap) to 20 (left ear, gesture 0).
        QCOMPARE(fixture.lastPayload(0x84, 9).toHex(), QByteArray("002131324220"));
    }

    void routinesFillThePage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("brin") << "HALVORIS-BRIN";
        QTest::newRow("tavi") << "HALVORIS-TAVI";
    }

    void routinesFillThePage()
    {
        QFETCH(QString, name);
        std::unique_ptr<SimEarphone> sim;
        // The name decides which simulator is built; it has to fit the name reported later, which
        // picks the protocol the pages speak.
        if (name.endsWith(QLatin1String("BRIN"))) {
            auto brin = std::make_unique<SimBrin>();
            SimBrin::State state = brin->state();
            // Both models are prepared alike, so the shared checks below hold for either: row 0 on
            // the right ear with a double tap, row 1 switched off.
            state.buttons[0].controlEar = 1;
            state.buttons[0].gesture = 2;
            state.buttons[1].controlEar = 0;
            state.buttons[1].gesture = 0;
            brin->setState(state);
            sim = std::move(brin);
        } else {
            auto tavi = std::make_unique<SimTavi>();
            SimTavi::State state = tavi->state();
            state.buttons = QByteArray::fromHex("120021324200");
            // Mode 4 is transparency and block, mode 0 is off and transparency; the checks below
            // expect exactly these ticks.
            state.leftNoiseMode = 4;
            state.rightNoiseMode = 0;
            tavi->setState(state);
            sim = std::move(tavi);
        }
        EarphoneFixture fixture(std::move(sim), name);
        TwsDevicePage &page = *fixture.page;
        QCOMPARE(fixture.rig->pages->devicePageForCurrentProduct(), 2);
        fixture.rig->pages->pageShown(1);
        QCOMPARE(page.keyLabels[0]->text(), QStringLiteral("右耳/双击"));
        QCOMPARE(page.earBar->currentIndex(), 2);
        // The double tap is gesture id 2, whose button carries this name.
        QCOMPARE(page.gestureGroup->checkedButton()->objectName(), QStringLiteral("radio_bthotkey_1"));
        if (name.endsWith(QLatin1String("BRIN"))) {
            // BRIN writes the off text for the ear and for the gesture, TAVI writes it once.
            QCOMPARE(page.keyLabels[1]->text(), QStringLiteral("关闭功能/关闭功能"));
            QCOMPARE(page.batteryLeft->value(), 90);
            QCOMPARE(page.batteryRight->value(), 85);
        } else {
            QCOMPARE(page.keyLabels[1]->text(), QStringLiteral("关闭功能"));
            QVERIFY(!checked(page.leftNoiseGroup, 0) && checked(page.leftNoiseGroup, 1)
                    && checked(page.leftNoiseGroup, 2));
            QVERIFY(checked(page.rightNoiseGroup, 0) && checked(page.rightNoiseGroup, 1)
                    && !checked(page.rightNoiseGroup, 2));
            QCOMPARE(page.volumeSlider->value(), 9);
            QCOMPARE(page.volumeValue->text(), QStringLiteral("9"));
            QVERIFY(page.memorySwitch->switchButton()->isChecked());
            QCOMPARE(page.soundModeBar->currentIndex(), 2);
            QVERIFY(page.earDetectionSwitch->switchButton()->isChecked());
            // The battery and the other values not set above are the simulator's own start values.
            QCOMPARE(page.batteryLeft->value(), 80);
            // Refilling the widgets sent nothing back.
            QVERIFY(!fixture.commands().contains(0x96));
            QVERIFY(!fixture.commands().contains(0x92));
            QVERIFY(!fixture.commands().contains(0x98));
        }
    }

    // A read that fails (silence, a reply cut short, one without its values or with a value outside its field)
    // keeps what the page showed of the earphone, and the refresh waits out no command's time-out for a reply that
    // stopped.
    void failedReadsKeepWhatThePageShows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<EarphoneChange>("change");
        const QString tavi = QStringLiteral("HALVORIS-TAVI");
        // Silent on its line rather than hung up: the read that gets nothing reopens the port by its path, and a
        // freed pseudo-terminal's path soon names another process's.
        QTest::newRow("TAVI silent") << tavi << EarphoneChange([](EarphoneFixture &fixture) {
            fixture.earphone->setReplyTiming(PtyPeer::ReplyTiming::silent());
        });
        // Each reply announces two payload bytes and brings one.
        QTest::newRow("TAVI replies cut short") << tavi << EarphoneChange([](EarphoneFixture &fixture) {
            for (int i = 0; i < 9; ++i)
                fixture.earphone->queueRawReply(QByteArray::fromHex("11000000000200000009"));
        });
        QTest::newRow("TAVI battery above 100, volume above the maximum")
            << tavi << changeState<SimTavi>([](SimTavi::State &state) {
                   // Both values are just outside their range: 101 is one more than a full
                   // battery, so a limit that is off by one would let it through.
                   state.leftBattery = 101;
                   state.volume = 13;
               });
        QTest::newRow("ZUND battery, header only")
            << "HALVORIS-ZUND" << changeState<SimZundOlva>([](SimZundOlva::State &state) { state.battery.clear(); });
        QTest::newRow("ZUND battery cut after its first value")
            << "HALVORIS-ZUND"
            << changeState<SimZundOlva>([](SimZundOlva::State &state) { state.battery = QByteArray(1, '\1'); });
        // The second byte is the percentage: 0x65 is 101.
        QTest::newRow("OLVA case battery above 100")
            << "HALVORIS-OLVA"
            << changeState<SimZundOlva>([](SimZundOlva::State &state) { state.battery = QByteArray::fromHex("0165"); });
        // 300 is far out of range, but cut to one byte it would be 44 and pass for a real charge.
        QTest::newRow("BRIN peer battery above 100")
            << "HALVORIS-BRIN" << changeState<SimBrin>([](SimBrin::State &state) { state.peerBattery = 300; });
    }

    void failedReadsKeepWhatThePageShows()
    {
        QFETCH(QString, name);
        QFETCH(EarphoneChange, change);
        std::unique_ptr<SimEarphone> sim;
        if (name.endsWith(QLatin1String("TAVI")))
            sim = std::make_unique<SimTavi>();
        else if (name.endsWith(QLatin1String("BRIN")))
            sim = std::make_unique<SimBrin>();
        else
            sim = std::make_unique<SimZundOlva>(name.endsWith(QLatin1String("ZUND")) ? SimZundOlva::Zund
                                                                                     : SimZundOlva::Olva);
        EarphoneFixture fixture(std::move(sim), name);
        TwsDevicePage &page = *fixture.page;
        // Gathers all that a refresh may touch as texts, so that one comparison covers every
        // widget and prints the one that differs.
        const auto shown = [&page] {
            return QStringList { page.batteryLeft->text(),
                                 page.batteryRight->text(),
                                 QString::number(page.volumeSlider->value()),
                                 page.volumeValue->text(),
                                 QString::number(page.memorySwitch->switchButton()->isChecked()),
                                 QString::number(page.earDetectionSwitch->switchButton()->isChecked()),
                                 QString::number(page.soundModeBar->currentIndex()) };
        };
        // A good refresh first: it puts real values on the page, which the failing one later has
        // to leave alone.
        fixture.rig->pages->pageShown(1);
        const QStringList read = shown();
        // Without a battery on show, comparing before with after could pass on empty texts and
        // prove nothing.
        QVERIFY(!page.batteryLeft->text().isEmpty());
        change(fixture);
        // Shortens the wait for the start of an answer, so that an earphone that says nothing does
        // not use up the time measured below.
        fixture.rig->pages->bluetoothModel(fixture.report.deviceId)->setFirstByteWait(5);

        QElapsedTimer clock;
        // Started after the change is made, so the time is that of the refresh alone.
        clock.start();
        fixture.rig->pages->pageShown(1);
        // Less than one command's five seconds for the whole refresh.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(shown(), read);
    }

    // What the page shows of an earphone is what was read from it: before any read of it, or where the reads of
    // the earphone on show fail, no battery and no button assignment, never the page's start values nor what
    // another earphone showed.
    void aValueNotReadShowsNone_data()
    {
        QTest::addColumn<bool>("anotherFirst"); // another earphone was read and shown before
        QTest::newRow("a silent earphone's first page") << false;
        QTest::newRow("a silent earphone after another one") << true;
    }

    void aValueNotReadShowsNone()
    {
        QFETCH(bool, anotherFirst);
        SimTavi tavi;
        SimZundOlva zund(SimZundOlva::Zund);
        QVERIFY(tavi.open() && zund.open());
        // Differs from the first address in its last part, so that each report finds its own port.
        const QString zundAddress = QStringLiteral("11:22:33:44:55:77");
        auto ports = std::make_shared<ScriptedPortSource>();
        BluetoothPortInfo port;
        port.portName = tavi.portPath();
        port.address = GLOB_Address;
        ports->addPort(port);
        // The same variable serves the second earphone; name and address are both replaced, so
        // nothing of the first remains.
        port.portName = zund.portPath();
        port.address = zundAddress;
        ports->addPort(port);
        DevicePages::Options options = DevicePagesRig::defaultOptions();
        options.bluetoothPorts = ports;
        DevicePagesRig rig(options);
        // Declared after the rig and so destroyed before it.
        std::unique_ptr<TwsDevicePage> page(qobject_cast<TwsDevicePage *>(rig.pages->createTWSDevicePage()));
        // Six empty texts, one for each key label.
        const QStringList noKeys = QVector<QString>(6).toList();
        const auto keys = [&page] {
            QStringList texts;
            for (const QLabel *label : page->keyLabels)
                texts << label->text();
            return texts;
        };

        if (anotherFirst) {
            const DeviceInfo report
                = DevicePagesRig::bluetoothReport(QStringLiteral("HALVORIS-TAVI"), GLOB_Address, 10);
            rig.pages->onBluetoothDeviceOnline(report);
            QCOMPARE(rig.pages->currentDeviceId(), report.deviceId);
            rig.pages->pageShown(1);
            QCOMPARE(page->batteryLeft->text(), QStringLiteral("80%"));
            // Makes sure there is something of the first earphone to take away; otherwise the
            // empty labels below would prove nothing.
            QVERIFY(keys() != noKeys);
        }
        const DeviceInfo report = DevicePagesRig::bluetoothReport(QStringLiteral("HALVORIS-ZUND"), zundAddress, 10);
        rig.pages->onBluetoothDeviceOnline(report);
        // An earphone that comes online while another is current does not take its place, so it is
        // chosen from the menu. Without another one, coming online is enough.
        if (anotherFirst) {
            rig.pages->onProductMenuItemClicked(DevicePages::SelectorHome, 1, report.deviceName, report.deviceId);
        }
        QCOMPARE(rig.pages->currentDeviceId(), report.deviceId);
        // Silenced after it was linked and made current but before the page is shown, so the
        // earphone is present while each read of this refresh fails.
        zund.setReplyTiming(PtyPeer::ReplyTiming::silent());
        rig.pages->bluetoothModel(report.deviceId)->setFirstByteWait(5);
        rig.pages->pageShown(1);
        QCOMPARE(page->batteryLeft->text(), QString());
        QCOMPARE(page->batteryRight->text(), QString());
        QCOMPARE(keys(), noKeys);
        QCOMPARE(page->earBar->currentIndex(), -1);
        QCOMPARE(page->gestureGroup->checkedId(), -1);
        rig.pages->shutdown();
    }

    void zundWithOneBandSendsNoSingleBandWrite()
    {
        auto zund = std::make_unique<SimZundOlva>(SimZundOlva::Zund);
        SimZundOlva::State state = zund->state();
        // A table with a single band: the leading 01 is the count, and the bytes of that one band
        // follow.
        state.eq = QByteArray::fromHex("01") + QByteArray::fromHex("01000003e80064");
        zund->setState(state);
        EarphoneFixture fixture(std::move(zund), QStringLiteral("HALVORIS-ZUND"));
        fixture.rig->pages->pageShown(1);
        // Proves that the refresh did talk to the earphone, which gives the absence of the two
        // other commands its meaning.
        QVERIFY(fixture.commands().contains(0x0B));
        QVERIFY(!fixture.commands().contains(0x2B));
        QVERIFY(!fixture.commands().contains(0x2C));
    }

    void olvaBatterySetsBothRings()
    {
        auto olva = std::make_unique<SimZundOlva>(SimZundOlva::Olva);
        SimZundOlva::State state = olva->state();
        // 0x50 is 80. OLVA reports one charge, and the page shows it for both sides.
        state.battery = QByteArray::fromHex("0150");
        olva->setState(state);
        EarphoneFixture fixture(std::move(olva), QStringLiteral("HALVORIS-OLVA"));
        fixture.rig->pages->pageShown(1);
        QCOMPARE(fixture.page->batteryLeft->value(), 80);
        QCOMPARE(fixture.page->batteryRight->value(), 80);
    }

    void pageChoice_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("model");
        // The expected model is stored as an int, so that the enum needs no registration as a
        // column type.
        QTest::newRow("tavi") << "BT_HALVORIS-TAVI_11:22_10" << int(TwsPageRules::Model::Tavi);
        // The model word may be followed by a space and a variant name, and the key still belongs
        // to the model.
        QTest::newRow("tavi i") << "BT_HALVORIS-TAVI i_11:22_10" << int(TwsPageRules::Model::Tavi);
        QTest::newRow("tavi zy") << "BT_HALVORIS-TAVI ZY_11:22_10" << int(TwsPageRules::Model::Tavi);
        QTest::newRow("olva") << "BT_HALVORIS-OLVA_11:22_12" << int(TwsPageRules::Model::Olva);
        QTest::newRow("zund") << "BT_HALVORIS-ZUND_11:22_8" << int(TwsPageRules::Model::Zund);
        QTest::newRow("brin") << "BT_HALVORIS-BRIN_11:22_0" << int(TwsPageRules::Model::Brin);
        QTest::newRow("usb") << "USB_3302_43D4_3_8" << int(TwsPageRules::Model::None);
        QTest::newRow("none") << "" << int(TwsPageRules::Model::None);
        // The word has to end where the model name ends: TAVIX begins with TAVI but is a different
        // name, so no page is chosen.
        QTest::newRow("word inside") << "BT_HALVORIS-TAVIX_11:22_10" << int(TwsPageRules::Model::None);
    }

    void pageChoice()
    {
        QFETCH(QString, key);
        QTEST(int(TwsPageRules::modelOfKey(key)), "model");
    }

    void hoverColoursFollowTheUsbModel()
    {
        EarphoneFixture fixture(std::make_unique<SimTavi>(), QStringLiteral("HALVORIS-TAVI"));
        auto record = QSharedPointer<UsbDeviceInfo>::create(0x2FC6, 0xF0F0, 0, 0);
        record->modelName = QStringLiteral("VEXA ZY");
        // The hover colours are taken from the connected USB device although the page is that of
        // an earphone, so the global record is set and the fixture's earphone plays no part.
        GLOB_CurrConnDeviceInfo = record;
        fixture.rig->pages->twsControls()->onHover(true);
        // rgb() leaves the transparency out, so just the colour is compared.
        QCOMPARE(fixture.page->currentEffectCard->gradientColor1().rgb(), QColor(139, 138, 140).rgb());
        // An empty record stands for no USB device; leaving the card must cope with it and give
        // the ordinary colour.
        GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
        fixture.rig->pages->twsControls()->onHover(false);
        QCOMPARE(fixture.page->currentEffectCard->gradientColor0().rgb(), QColor(209, 221, 233).rgb());
    }
};

HALVORIS_TEST_CLASS(TestTwsPage)
#include "tst_twspage.moc"
