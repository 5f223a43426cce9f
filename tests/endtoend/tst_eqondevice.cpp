#include "CustomPlot.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "DevicePresetList.h"
#include "DoubleSlider.h"
#include "DynamicButtonBar.h"
#include "EndToEndKit.h"
#include "EqDeviceReader.h"
#include "EqDeviceTarget.h"
#include "EqDeviceWriter.h"
#include "EqEditorColumn.h"
#include "EqModel.h"
#include "EqResponse.h"
#include "FakeCloud.h"
#include "FakeCloudGames.h"
#include "FakeCloudService.h"
#include "GameEqPages.h"
#include "Globals.h"
#include "HomePage.h"
#include "MarqueeLabel.h"
#include "PeqBandPanel.h"
#include "SelectableRoundedWidget.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SoundEffectPages.h"
#include "StyledListWidget.h"
#include "TestRegistry.h"
#include "USBDevice/GervaHid.h"
#include "ValidatingLineEdit.h"

#include <QTest>

#include <cmath>

using namespace EndToEnd;

namespace {

constexpr int kGamePageCode = 3;
constexpr int kPcGames = 2002;
// A game of five bands, the fifth a low-pass, that every dongle takes.
const char *const kHeldGame = "3 200 1 -2 1000 2 4 4000 1 1 6000 1 0 12000 0.7";

// The bands a dongle holds, as its own words: registers 0x26..0x2F, or the DSP dongle's band records.
QByteArray deviceWords(SimHidDevice &device, int family)
{
    QByteArray words;
    if (family == DeviceFamily::RegisterDongle) {
        for (quint8 reg = 0x26; reg <= 0x2F; ++reg) {
            const SimRegisterDongle::Words held = static_cast<SimRegisterDongle &>(device).registerWords(reg);
            words += QByteArray::number(held.first) + ' ' + QByteArray::number(held.second) + ';';
        }
        return words;
    }
    for (int band = 0; band < EqModel::BandCount; ++band)
        words += static_cast<SimDspDongle &>(device).band(band);
    return words;
}

// The dongle's EQ as a fresh read gives it.
EqModel deviceEq(DevicePages &pages)
{
    EqDeviceTarget target;
    target.family = GLOB_CurrDeviceFamily;
    target.info = GLOB_CurrConnDeviceInfo.get();
    target.gerva = GLOB_map_gerva_hid.value(pages.getCurrDeviceName());
    target.wendmoor = GLOB_map_zove_hid.value(pages.getCurrDeviceName());
    EqModel eq;
    EqDeviceReader(target).read(eq, pages.getCurrEarDeviceEQPointCount());
    return eq;
}

// The response of the first n bands of an EQ at the frequencies given.
QVector<double> responseOf(const EqModel &eq, int n, const QVector<double> &at)
{
    return computeEqResponse(eq.m_vec_dynamic_type.mid(0, n), at, eq.m_vec_dynamic_freq.mid(0, n),
                             eq.m_vec_dynamic_gain.mid(0, n), eq.m_vec_dynamic_q.mid(0, n), 96000);
}

} // namespace

// Game EQs from the cloud applied by their cards in the real window, checked on the simulated dongle: the dongle
// gets what the card shows, and a game it cannot take changes nothing.
class TestGameEqOnDevice : public QObject
{
    Q_OBJECT

private slots:
    // A game whose id is the matched one would come up marked.
    void init() { GLOB_CurrMatchEqID.clear(); }
    void cleanup() { GLOB_CurrMatchEqID.clear(); }

    void cardsSendWhatTheyShow_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("bands");
        QTest::addColumn<bool>("taken");
        for (const int family : { int(DeviceFamily::RegisterDongle), int(DeviceFamily::DspDongle) }) {
            const char *name = family == DeviceFamily::RegisterDongle ? "register dongle" : "DSP dongle";
            QTest::addRow("%s, three bands", name) << family << QStringLiteral("4 100 1 -3 1000 2 5 8000 0.7") << true;
            QTest::addRow("%s, six bands", name)
                << family << QStringLiteral("2 60 1 -1 250 1 3 1000 1.5 -2 3000 1 -4 9000 0.8 1 14000 1") << true;
            QTest::addRow("%s, 1 kHz at +200 dB", name)
                << family << QStringLiteral("0 100 1 200 1000 1 0 8000 1") << false;
            QTest::addRow("%s, Q 0", name) << family << QStringLiteral("2 100 0 1 1000 1") << false;
        }
    }

    void cardsSendWhatTheyShow()
    {
        QFETCH(int, family);
        QFETCH(QString, bands);
        QFETCH(bool, taken);
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudGames games(cloud, QStringLiteral("/api/"));
        games.addRecord(2, FakeCloudGames::game(41, QStringLiteral("守望"), QLatin1String(kHeldGame)));
        games.addRecord(2, FakeCloudGames::game(42, QStringLiteral("试玩"), bands));
        CloudLineAt line(cloud);
        Window shell;
        QVERIFY(showOnScreen(shell.window()));
        std::shared_ptr<SimHidDevice> dongle;
        if (family == DeviceFamily::RegisterDongle) {
            auto registers = std::make_shared<SimRegisterDongle>(0x0111, 2);
            SimHidBus::instance().plug(registers);
            dongle = registers;
        } else {
            dongle = plugDspDongle();
        }
        QVERIFY(waitForFamily(family));
        SoundEffectPages &effects = shell.soundEffects();
        const int n = shell.devicePages().getCurrEarDeviceEQPointCount();
        QVERIFY(n >= 5);

        if (!taken)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is outside the device's words"));
        shell.window().navigateTo(kGamePageCode);
        QVERIFY(TestHelpers::waitUntil([&] { return effects.soundEffectItems(kPcGames).size() == 2; }));
        const SoundEffectItem held = effects.soundEffectItems(kPcGames).value(0);
        const SoundEffectItem tried = effects.soundEffectItems(kPcGames).value(1);
        QTest::mouseClick(held.card, Qt::LeftButton);
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效成功")), 1);
        const QByteArray heldWords = deviceWords(*dongle, family);
        const EqModel heldEq = effects.eq();

        if (!taken)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is outside the device's words"));
        QTest::mouseClick(tried.card, Qt::LeftButton);
        const QSharedPointer<QCPGraphDataContainer> preview = tried.previewPlot->graph(0)->data();
        QVERIFY(!preview->isEmpty());
        if (!taken) {
            QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效失败-8")), 1);
            QCOMPARE(deviceWords(*dongle, family), heldWords);
            QVERIFY(!tried.card->isSelected());
            QVERIFY(held.card->isSelected());
            QCOMPARE(GLOB_CurrMatchEqID, QStringLiteral("41"));
            QCOMPARE(effects.eq().m_vec_dynamic_gain, heldEq.m_vec_dynamic_gain);
            QCOMPARE(effects.eq().m_vec_dynamic_type, heldEq.m_vec_dynamic_type);
            for (auto point = preview->constBegin(); point != preview->constEnd(); ++point)
                QCOMPARE(point->value, 0.0);
            return;
        }
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效成功")), 2);
        QVERIFY(tried.card->isSelected());
        QVERIFY(!held.card->isSelected());

        // What the dongle holds sounds as the game's own bands do, and the card showed just that.
        QVector<double> keys;
        QVector<double> shown;
        for (double freq : { 40.0, 100.0, 400.0, 1000.0, 3000.0, 8000.0, 16000.0 }) {
            const auto point = preview->findBegin(freq, false);
            QVERIFY(point != preview->constEnd());
            keys << point->key;
            shown << point->value;
        }
        SoundEffectItem game = tried;
        EqModel own;
        for (int band = 0; band < EqModel::BandCount; ++band)
            own.setNeutralBand(band);
        for (int band = 0; band < qMin(int(game.freqs.size()), n); ++band)
            own.setBand(band, band == 4 ? 1 : 0, game.freqs.at(band), game.gains.at(band), game.qs.at(band));
        const QVector<double> expected = responseOf(own, n, keys);
        const QVector<double> onDevice = responseOf(deviceEq(shell.devicePages()), n, keys);
        for (int k = 0; k < keys.size(); ++k) {
            QVERIFY2(std::fabs(onDevice.at(k) - expected.at(k)) < 0.1,
                     qPrintable(QStringLiteral("%1 Hz: the dongle gives %2 dB, the game %3 dB")
                                    .arg(keys.at(k))
                                    .arg(onDevice.at(k))
                                    .arg(expected.at(k))));
            QVERIFY2(std::fabs(shown.at(k) - onDevice.at(k)) < 0.1,
                     qPrintable(QStringLiteral("%1 Hz: the card shows %2 dB, the dongle gives %3 dB")
                                    .arg(keys.at(k))
                                    .arg(shown.at(k))
                                    .arg(onDevice.at(k))));
        }
    }
};

// Band edits in the real window whose writes the dongle never took: the device page's preset row, the captions and
// the cloud match stay on the preset the dongle holds.
class TestBandWritesOnDevice : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { GLOB_CurrMatchEqID.clear(); }

    void failedSliderKeepsTheDevicePreset()
    {
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudService service(cloud);
        FakeCloudService::Preset preset;
        preset.deviceName = QStringLiteral("WENDMOOR II");
        preset.eqPointNum = 8;
        preset.eqName = QStringLiteral("官方0");
        preset.eqData = QStringLiteral("2 100 1 1 200 1 0 500 1 -1 1000 1 2 2000 1 1 4000 1 0 8000 1 -2 12000 1");
        preset.iirStr = QStringLiteral("2 2 2 2 2 2 2 2");
        service.addOfficialPreset(preset);
        CloudLineAt line(cloud);
        Window shell;
        MainWindow &window = shell.window();
        QVERIFY(showOnScreen(window));
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle(0x43D4);
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        DevicePresetList &presets = shell.devicePages().devicePresetList();
        QVERIFY(TestHelpers::waitUntil([&] { return presets.count() == 1; }));
        window.navigateTo(1);
        presets.list()->setCurrentRow(0);
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效成功")), 1);
        const QString match = GLOB_CurrMatchEqID;
        const QString caption = window.homePage()->effectName()->text();
        QVERIFY(caption.contains(QStringLiteral("官方0")));
        const QByteArray held = dongle->band(0);

        // Two steps of the first band's slider, each band write refused by the dongle, then the release.
        window.navigateTo(2);
        dongle->failNextWrites(2);
        DoubleSlider *slider = shell.soundEffects().bandPanel()->m_map_silider_gain.value(0);
        emit slider->doubleValueChanged(4.0);
        emit slider->doubleValueChanged(5.0);
        emit slider->dsliderReleased(5.0);
        QCOMPARE(dongle->band(0), held);
        QCOMPARE(shell.soundEffects().eq().m_vec_dynamic_gain.at(0), 2.0);
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效失败-1")), 1);
        QCOMPARE(presets.checkedId(), 0);
        QCOMPARE(GLOB_CurrMatchEqID, match);
        QCOMPARE(window.homePage()->effectName()->text(), caption);
        QCOMPARE(shell.soundEffects().editorColumn()->m_label_curr_sename->text(), caption);
    }
};

// Band writes the register dongle answers after their time-out, in the real window: the read-back takes only the
// answers to its own reads, so the editor shows the band the user set or the one the dongle holds, never values
// decoded from the write's late answer nor beyond the row's limits, and the next edits send what the editor shows.
class TestLateBandAnswers : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { GLOB_CurrMatchEqID.clear(); }

    void lateWriteAnswerIsNotReadBack_data()
    {
        QTest::addColumn<bool>("drag"); // a point drag instead of a typed gain
        // How late the dongle answers the last write and then the read-back's reads, against a 300 ms wait.
        QTest::addColumn<QList<int>>("delays");
        QTest::addColumn<int>("heldQ"); // Q x 1000 the dongle holds by then; the editor shows 1
        QTest::addColumn<bool>("readBack"); // the dongle's band is read back
        QTest::addColumn<bool>("custom"); // the caption becomes the user's own effect
        const QList<int> writeLate { 400, 150, 150 };
        const QList<int> readLater { 400, 350, 350 };
        QTest::newRow("gain typed, its read-back answered later still") << false << readLater << 1000 << false << false;
        QTest::newRow("gain typed, only the write's answer late") << false << writeLate << 1000 << true << true;
        QTest::newRow("gain typed, the dongle holding a Q beyond the row's")
            << false << writeLate << 20000 << false << false;
        // The drag's earlier writes were taken: its effect is the user's whatever the last one did.
        QTest::newRow("point drag, its read-back answered later still") << true << readLater << 1000 << false << true;
    }

    void lateWriteAnswerIsNotReadBack()
    {
        QFETCH(bool, drag);
        QFETCH(QList<int>, delays);
        QFETCH(int, heldQ);
        QFETCH(bool, readBack);
        QFETCH(bool, custom);
        CleanState state;
        Window shell;
        MainWindow &window = shell.window();
        QVERIFY(showOnScreen(window));
        auto dongle = std::make_shared<SimRegisterDongle>(0x0111, 2);
        const int bandFreqs[] = { 1000, 100, 3000, 6000, 12000 };
        for (int band = 0; band < 5; ++band) {
            dongle->setRegister(quint8(0x26 + 2 * band), band == 0 ? 20 : 0, quint16(bandFreqs[band]));
            dongle->setRegister(quint8(0x27 + 2 * band), 1000, 0);
        }
        SimHidBus::instance().plug(dongle);
        QVERIFY(waitForFamily(DeviceFamily::RegisterDongle));
        SoundEffectPages &effects = shell.soundEffects();
        QVERIFY(TestHelpers::waitUntil([&] { return effects.eq().m_vec_dynamic_gain.at(0) == 2.0; }));
        window.navigateTo(2);
        // The dongle's 2000 ms wait, shortened; its answers come as late against it as the rows say.
        GervaHid *hid = GLOB_map_gerva_hid.value(shell.devicePages().getCurrDeviceName());
        QVERIFY(hid);
        hid->setMaxTimeout(300);
        dongle->setRegister(0x27, quint16(heldQ), 0);
        const QString caption = window.homePage()->effectName()->text();
        PeqBandPanel *panel = effects.bandPanel();
        const auto editorBand = [&] {
            const EqModel &eq = effects.eq();
            return EqDeviceWriter::Band { eq.m_vec_dynamic_type.at(0), eq.m_vec_dynamic_freq.at(0),
                                          eq.m_vec_dynamic_gain.at(0), eq.m_vec_dynamic_q.at(0) };
        };
        if (!readBack)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be read back"));

        EqDeviceWriter::Band user {};
        qint64 now = 0;
        if (drag) {
            effects.setDragClock([&now] { return now += 50; });
            CustomPlot *plot = effects.editorColumn()->m_customplot_eq;
            emit plot->scatterPointPressed(0, 1000, 2);
            emit plot->scatterPointDragged(0, 1100, 3);
            emit plot->scatterPointDragged(0, 1200, 4);
            user = editorBand();
            dongle->delayNextInputs(delays);
            emit plot->scatterPointDragFinished(0, 1200, 4);
        } else {
            dongle->delayNextInputs(delays);
            ValidatingLineEdit *gain = panel->m_map_edit_gain.value(0);
            gain->setText(QStringLiteral("5"));
            emit gain->editingFinished();
            user = { 0, 1000, 5, 1 };
        }
        const EqDeviceWriter::Band shown = editorBand();
        QCOMPARE(shown.type, user.type);
        QCOMPARE(shown.freq, user.freq);
        QCOMPARE(shown.gain, user.gain);
        QCOMPARE(shown.q, user.q);
        QCOMPARE(dongle->registerWords(0x26),
                 SimRegisterDongle::Words(quint16(EqDeviceWriter::gainTimes10(user.gain)), quint16(user.freq)));
        QCOMPARE(shell.toastCount(QStringLiteral("设备未应答，该设置可能未生效")), readBack ? 0 : 1);
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效失败-7")), 0);
        QCOMPARE(window.homePage()->effectName()->text(), custom ? QStringLiteral("自定义音效") : caption);

        // The dongle answers in time again: the next edits send the Q and the gain the editor shows.
        dongle->delayNextInputs({});
        panel->m_vec_combobox_filter_type.value(0)->setCurrentIndex(3);
        QCOMPARE(dongle->registerWords(0x27), SimRegisterDongle::Words(EqDeviceWriter::qTimes1000(user.q), 3));
        ValidatingLineEdit *freq = panel->m_map_edit_freq.value(0);
        freq->setText(QStringLiteral("1500"));
        emit freq->editingFinished();
        QCOMPARE(dongle->registerWords(0x26),
                 SimRegisterDongle::Words(quint16(EqDeviceWriter::gainTimes10(user.gain)), 1500));
    }
};

HALVORIS_TEST_CLASS(TestGameEqOnDevice)
HALVORIS_TEST_CLASS(TestBandWritesOnDevice)
HALVORIS_TEST_CLASS(TestLateBandAnswers)
#include "tst_eqondevice.moc"
