#include "CloudPages.h"
#include "CloudPort.h"
#include "CustomCurveMenu.h"
#include "CustomPlot.h"
#include "CustomScale.h"
#include "CustomToolButton.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "DevicePresetList.h"
#include "DongleEqChecks.h"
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
#include "LibraryColumn.h"
#include "LinearGradientButton.h"
#include "MarqueeLabel.h"
#include "PeqBandPanel.h"
#include "SelectableRoundedWidget.h"
#include "ShownProductChecks.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimTavi.h"
#include "SimZundOlva.h"
#include "SoundEffectPages.h"
#include "StyledListWidget.h"
#include "TestRegistry.h"
#include "TextIconDisplayPushButton.h"
#include "USBDevice/GervaHid.h"
#include "ValidatingLineEdit.h"

#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace EndToEnd;

namespace {

constexpr int kGamePageCode = 3;
constexpr int kPcGames = 2002;
// A game of five bands, the fifth a low-pass, that every dongle takes.
const char *const kHeldGame = "3 200 1 -2 1000 2 4 4000 1 1 6000 1 0 12000 0.7";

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
        QTest::addColumn<QString>("refusal"); // the warning a game the dongle cannot take is refused with
        QTest::addColumn<bool>("dacFirst"); // the cards were built while a DAC/amplifier was current
        const QString words = QStringLiteral("is outside the device's words");
        const QString editor = QStringLiteral("outside the editor's ranges");
        for (const int family : { int(DeviceFamily::RegisterDongle), int(DeviceFamily::DspDongle) }) {
            const bool registers = family == DeviceFamily::RegisterDongle;
            const char *name = registers ? "register dongle" : "DSP dongle";
            const QString sixBands = QStringLiteral("2 60 1 -1 250 1 3 1000 1.5 -2 3000 1 -4 9000 0.8 1 14000 1");
            QTest::addRow("%s, three bands", name)
                << family << QStringLiteral("4 100 1 -3 1000 2 5 8000 0.7") << QString() << false;
            QTest::addRow("%s, six bands", name) << family << sixBands << QString() << false;
            if (!registers)
                QTest::addRow("%s, six bands, a DAC/amplifier current first", name)
                    << family << sixBands << QString() << true;
            // Its curve falls far below the card's range after the fifth band's low-pass.
            QTest::addRow("%s, a low-pass at 550 Hz", name)
                << family << QStringLiteral("2 60 1 -1 250 1 3 1000 1.5 -2 3000 1 0 550 1") << QString() << false;
            QTest::addRow("%s, bands at the editor's limits", name)
                << family
                << (registers ? QStringLiteral("12 30 0.1 -12 20000 10") : QStringLiteral("10 20 0.1 -10 20000 5"))
                << QString() << false;
            QTest::addRow("%s, 1 kHz at +50 dB", name)
                << family << QStringLiteral("0 100 1 50 1000 1") << editor << false;
            QTest::addRow("%s, 1 kHz at +200 dB", name)
                << family << QStringLiteral("0 100 1 200 1000 1 0 8000 1") << words << false;
            QTest::addRow("%s, Q 0", name) << family << QStringLiteral("2 100 0 1 1000 1") << words << false;
        }
    }

    void cardsSendWhatTheyShow()
    {
        QFETCH(int, family);
        QFETCH(QString, bands);
        QFETCH(QString, refusal);
        QFETCH(bool, dacFirst);
        const bool taken = refusal.isEmpty();
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudGames games(cloud, QStringLiteral("/api/"));
        games.addRecord(2, FakeCloudGames::game(41, QStringLiteral("守望"), QLatin1String(kHeldGame)));
        games.addRecord(2, FakeCloudGames::game(42, QStringLiteral("试玩"), bands));
        CloudLineAt line(cloud);
        // The game lists' request waits in a nested event loop, where the window's own work (a product's restyle,
        // another list's cards) runs first.
        PatientCloud patientCloud;
        Window shell;
        QVERIFY(showOnScreen(shell.window()));
        SoundEffectPages &effects = shell.soundEffects();
        std::unique_ptr<PluggedDacAmp> amp;
        if (dacFirst) {
            amp = std::make_unique<PluggedDacAmp>(0);
            QVERIFY(waitForFamily(DeviceFamily::DacAmp));
            shell.window().navigateTo(kGamePageCode);
            QVERIFY(TestHelpers::waitUntil([&] { return effects.soundEffectItems(kPcGames).size() == 2; }));
        }
        std::shared_ptr<SimHidDevice> dongle;
        if (family == DeviceFamily::RegisterDongle) {
            auto registers = std::make_shared<SimRegisterDongle>(0x0111, 2);
            SimHidBus::instance().plug(registers);
            dongle = registers;
        } else {
            dongle = plugDspDongle();
        }
        if (amp) {
            // The user makes the dongle current.
            DevicePages &pages = shell.devicePages();
            QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().size() == 2; }));
            const int listed = pages.productList().at(0).deviceId.contains(QLatin1String("2FC6")) ? 1 : 0;
            chooseProduct(pages, pages.productList().at(listed).deviceId);
        }
        QVERIFY(waitForFamily(family));
        const int n = shell.devicePages().getCurrEarDeviceEQPointCount();
        QVERIFY(n >= 5);

        if (!taken)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(refusal));
        shell.window().navigateTo(kGamePageCode);
        QVERIFY(TestHelpers::waitUntil([&] { return effects.soundEffectItems(kPcGames).size() == 2; }));
        const SoundEffectItem held = effects.soundEffectItems(kPcGames).value(0);
        const SoundEffectItem tried = effects.soundEffectItems(kPcGames).value(1);
        QTest::mouseClick(held.card, Qt::LeftButton);
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效成功")), 1);
        const QByteArray heldWords = deviceWords(*dongle, family);
        const EqModel heldEq = effects.eq();

        if (!taken)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(refusal));
        QTest::mouseClick(tried.card, Qt::LeftButton);
        const QSharedPointer<QCPGraphDataContainer> preview = tried.previewPlot->graph(0)->data();
        QVERIFY(!preview->isEmpty());
        // The card holds the whole curve.
        bool found = false;
        const QCPRange drawn = preview->valueRange(found);
        const QCPRange card = tried.previewPlot->yAxis->range();
        QVERIFY2(found && card.contains(drawn.lower) && card.contains(drawn.upper),
                 qPrintable(QStringLiteral("the curve runs from %1 to %2 dB, the card shows %3 to %4 dB")
                                .arg(drawn.lower)
                                .arg(drawn.upper)
                                .arg(card.lower)
                                .arg(card.upper)));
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

namespace {

// A DSP dongle on its own official preset "官方0" (eight bands, band 1 at +2 dB), chosen on its device page, with the
// sound-effect page open.
struct DongleOnItsPreset
{
    bool open(quint16 productId, const QString &model)
    {
        if (!cloud.start())
            return false;
        service = std::make_unique<FakeCloudService>(cloud);
        FakeCloudService::Preset preset;
        preset.deviceName = model;
        preset.eqPointNum = 8;
        preset.eqName = QStringLiteral("官方0");
        preset.eqData = QStringLiteral("2 100 1 1 200 1 0 500 1 -1 1000 1 2 2000 1 1 4000 1 0 8000 1 -2 12000 1");
        preset.iirStr = QStringLiteral("2 2 2 2 2 2 2 2");
        service->addOfficialPreset(preset);
        line = std::make_unique<CloudLineAt>(cloud);
        shell = std::make_unique<Window>();
        MainWindow &window = shell->window();
        if (!showOnScreen(window))
            return false;
        dongle = plugDspDongle(productId);
        DevicePresetList &presets = shell->devicePages().devicePresetList();
        if (!waitForFamily(DeviceFamily::DspDongle) || !TestHelpers::waitUntil([&] { return presets.count() == 1; }))
            return false;
        window.navigateTo(1);
        presets.list()->setCurrentRow(0);
        match = GLOB_CurrMatchEqID;
        caption = window.homePage()->effectName()->text();
        window.navigateTo(2);
        return shell->toastCount(QStringLiteral("实时应用音效成功")) == 1 && caption.contains(QStringLiteral("官方0"));
    }

    // After one failed gesture: the editor's band 1 is the preset's, the user heard of the failure once, and the
    // preset row, the cloud match and both captions are the preset's.
    void verifyPresetKept() const
    {
        QCOMPARE(shell->soundEffects().eq().m_vec_dynamic_gain.at(0), 2.0);
        QCOMPARE(shell->toastCount(QStringLiteral("实时应用音效失败-1")), 1);
        QCOMPARE(shell->devicePages().devicePresetList().checkedId(), 0);
        QCOMPARE(GLOB_CurrMatchEqID, match);
        QCOMPARE(shell->window().homePage()->effectName()->text(), caption);
        QCOMPARE(shell->soundEffects().editorColumn()->m_label_curr_sename->text(), caption);
    }

    CleanState state;
    FakeCloud cloud;
    std::unique_ptr<FakeCloudService> service;
    std::unique_ptr<CloudLineAt> line;
    std::unique_ptr<Window> shell;
    std::shared_ptr<SimDspDongle> dongle;
    QString match;
    QString caption;
};

} // namespace

// Band edits in the real window whose writes the dongle never took: the device page's preset row, the captions and
// the cloud match stay on the preset the dongle holds.
class TestBandWritesOnDevice : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { GLOB_CurrMatchEqID.clear(); }

    void failedSliderKeepsTheDevicePreset()
    {
        DongleOnItsPreset fixture;
        QVERIFY(fixture.open(0x43D4, QStringLiteral("WENDMOOR II")));
        SimDspDongle &dongle = *fixture.dongle;
        const QByteArray held = dongle.band(0);

        // Two steps of the first band's slider, each band write refused by the dongle, then the release.
        dongle.failNextWrites(2);
        DoubleSlider *slider = fixture.shell->soundEffects().bandPanel()->m_map_silider_gain.value(0);
        emit slider->doubleValueChanged(4.0);
        emit slider->doubleValueChanged(5.0);
        emit slider->dsliderReleased(5.0);
        QCOMPARE(dongle.band(0), held);
        fixture.verifyPresetKept();
    }

    // A gain gesture on a dongle that applies bands at the gesture's end, whose closing apply the dongle does not
    // take: the dongle plays its preset still, and so the editor, the captions, the preset row and the cloud match
    // stay on it; "保存" then keeps the row marked.
    void failedClosingApplyKeepsTheDevicePreset_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::newRow("slider released") << false;
        QTest::newRow("key released") << true;
    }

    void failedClosingApplyKeepsTheDevicePreset()
    {
        QFETCH(bool, keys);
        DongleOnItsPreset fixture;
        QVERIFY(fixture.open(0xC222, QStringLiteral("GRELO")));
        SimDspDongle &dongle = *fixture.dongle;
        const QByteArray played = dongle.playedBand(0);

        DoubleSlider *slider = fixture.shell->soundEffects().bandPanel()->m_map_silider_gain.value(0);
        if (keys) {
            QTest::keyPress(slider, Qt::Key_PageUp);
            dongle.failNextWrites(1);
            QTest::keyRelease(slider, Qt::Key_PageUp);
        } else {
            emit slider->doubleValueChanged(4.0);
            emit slider->doubleValueChanged(5.0);
            dongle.failNextWrites(1);
            emit slider->dsliderReleased(5.0);
        }
        QCOMPARE(dongle.playedBand(0), played);
        QCOMPARE(slider->doubleValue(), 2.0);
        fixture.verifyPresetKept();

        fixture.shell->soundEffects().editorColumn()->m_lgbtn_save->click();
        QCOMPARE(fixture.shell->toastCount(QStringLiteral("音效保存至设备成功")), 1);
        QCOMPARE(fixture.shell->devicePages().devicePresetList().checkedId(), 0);
    }

    // A gain gesture on band 1 of a dongle that applies at a gesture's end, then an edit of band 2 that the dongle
    // writes and applies: band 1 then plays as the editor shows it, a failed write or apply having put the band
    // the dongle plays back in its place, and a taken gesture's band staying.
    void theNextApplyPlaysWhatTheEditorShows_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<double>("shown"); // band 1's gain in the editor after the gesture
        QTest::newRow("slider released, its apply lost") << "slider" << 2.0;
        QTest::newRow("keys released, their apply lost") << "keys" << 2.0;
        QTest::newRow("a step's write lost, then released") << "step" << 2.0;
        // Nothing was staged: nothing is put back.
        QTest::newRow("the first step's write lost, then released") << "first" << 2.0;
        QTest::newRow("slider released, its apply taken") << "taken" << 5.0;
    }

    void theNextApplyPlaysWhatTheEditorShows()
    {
        QFETCH(QString, gesture);
        QFETCH(double, shown);
        DongleOnItsPreset fixture;
        QVERIFY(fixture.open(0xC222, QStringLiteral("GRELO")));
        SimDspDongle &dongle = *fixture.dongle;
        SoundEffectPages &effects = fixture.shell->soundEffects();
        const QByteArray held = dongle.band(0);

        DoubleSlider *slider = effects.bandPanel()->m_map_silider_gain.value(0);
        if (gesture == QLatin1String("keys")) {
            QTest::keyPress(slider, Qt::Key_PageUp);
            dongle.failNextWrites(1);
            QTest::keyRelease(slider, Qt::Key_PageUp);
        } else if (gesture == QLatin1String("step") || gesture == QLatin1String("first")) {
            if (gesture == QLatin1String("step"))
                emit slider->doubleValueChanged(3.0);
            const int writes = dongle.writeCount();
            dongle.failNextWrites(1);
            emit slider->doubleValueChanged(4.0);
            QCOMPARE(dongle.writeCount() - writes, gesture == QLatin1String("step") ? 1 : 0);
            emit slider->dsliderReleased(slider->doubleValue());
        } else {
            emit slider->doubleValueChanged(4.0);
            emit slider->doubleValueChanged(5.0);
            if (gesture == QLatin1String("slider"))
                dongle.failNextWrites(1);
            emit slider->dsliderReleased(5.0);
        }
        QCOMPARE(effects.eq().m_vec_dynamic_gain.at(0), shown);
        if (shown == 2.0)
            QCOMPARE(dongle.band(0), held);

        ValidatingLineEdit *second = effects.bandPanel()->m_map_edit_gain.value(1);
        second->setText(QStringLiteral("-3"));
        emit second->editingFinished();
        QCOMPARE(effects.eq().m_vec_dynamic_gain.at(1), -3.0);
        QCOMPARE(dongle.playedBand(1), dongle.band(1));
        QCOMPARE(dongle.playedBand(0), dongle.band(0));
        const EqModel played = deviceEq(fixture.shell->devicePages());
        QCOMPARE(played.m_vec_dynamic_gain.at(0), shown);
        QCOMPARE(played.m_vec_dynamic_gain.at(1), -3.0);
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

// Presets "官方0" and "官方1" of the model: band 1 at +3 and +2 dB, the others flat, at 100 Hz steps.
void addFirstPresets(FakeCloudService &service, const QString &model, int bands)
{
    for (int row = 0; row < 2; ++row) {
        FakeCloudService::Preset preset;
        preset.deviceName = model;
        preset.eqPointNum = bands;
        preset.eqName = QStringLiteral("官方%1").arg(row);
        QStringList words;
        for (int band = 0; band < bands; ++band)
            words << QString::number(band == 0 ? 3 - row : 0) << QString::number(100 * (band + 1)) << "1";
        preset.eqData = words.join(QLatin1Char(' '));
        service.addOfficialPreset(preset);
    }
}

// Band 1 of the editor typed to +5 dB, which the device takes.
void typeFirstGain(SoundEffectPages &effects)
{
    ValidatingLineEdit *gain = effects.bandPanel()->m_map_edit_gain.value(0);
    gain->setText(QStringLiteral("5"));
    emit gain->editingFinished();
}

// The sound-effect page's reset and band ranges in the real window: "重置" puts a linked earphone whose model the
// cloud lists presets for back on the first of them, as it puts the dongles, while one without says that nothing
// was reset and sends nothing; the band rows and their ruler hold what the earphone's bands hold.
class TestResetAndRanges : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { GLOB_CurrMatchEqID.clear(); }

    void resetPutsTheEarphoneOnItsFirstPreset_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("ownList"); // the cloud lists presets of the model
        QTest::addColumn<int>("writes"); // what the reset sends: the curve, and OLVA's DAC gain
        QTest::newRow("TAVI with presets of its own") << "TAVI" << true << 1;
        QTest::newRow("TAVI without") << "TAVI" << false << 0;
        QTest::newRow("OLVA with presets of its own") << "OLVA" << true << 2;
        QTest::newRow("OLVA without") << "OLVA" << false << 0;
    }

    void resetPutsTheEarphoneOnItsFirstPreset()
    {
        QFETCH(QString, model);
        QFETCH(bool, ownList);
        QFETCH(int, writes);
        const bool tavi = model == QLatin1String("TAVI");
        const int bands = tavi ? 10 : 12;
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudService service(cloud);
        if (ownList)
            addFirstPresets(service, model, bands);
        CloudLineAt line(cloud);
        // The first presets come from the local cloud, which a loaded machine can keep past a request's own bound.
        PatientCloud patientCloud;
        std::unique_ptr<SimEarphone> sim;
        if (tavi)
            sim = std::make_unique<SimTavi>();
        else
            sim = std::make_unique<SimZundOlva>(SimZundOlva::Olva);
        LinkedEarphone ear(std::move(sim), QStringLiteral("HALVORIS-") + model);
        QVERIFY(ear.open());
        MainWindow &window = ear.window();
        auto &effects = dynamic_cast<SoundEffectPages &>(window.soundEffect());
        const QString presetRoute = QStringLiteral("/api/v1/eqManage/getHalvorisEqList");
        QVERIFY(TestHelpers::waitUntil(
            [&] {
                return !cloud.requests(presetRoute).isEmpty()
                    && effects.soundEffectItems(1000).size() == (ownList ? 2 : 0);
            },
            PatientCloudMs));

        // Band 1 typed to +5 dB, which the earphone takes.
        window.navigateTo(2);
        effects.setResetReadDelay(10);
        typeFirstGain(effects);
        QCOMPARE(effects.eq().m_vec_dynamic_gain.at(0), 5.0);
        QCOMPARE(window.homePage()->effectName()->text(), QStringLiteral("自定义音效"));
        ear.earphone().clearRequests();

        effects.editorColumn()->m_lgbtn_reset->click();
        if (!ownList) {
            QCOMPARE(ear.toastCount(QStringLiteral("该耳机没有自己的音效列表，未重置")), 1);
            QCOMPARE(ear.toastCount(QStringLiteral("重置设备音效成功")), 0);
            QCOMPARE(ear.earphone().requests(), QList<QByteArray>());
            QCOMPARE(effects.eq().m_vec_dynamic_gain.at(0), 5.0);
            QCOMPARE(window.homePage()->effectName()->text(), QStringLiteral("自定义音效"));
            QCOMPARE(effects.editorColumn()->m_label_curr_sename->text(), QStringLiteral("自定义音效"));
            return;
        }
        QVERIFY(TestHelpers::waitUntil([&] { return ear.toastCount(QStringLiteral("重置设备音效成功")) == 1; }));
        QCOMPARE(ear.earphone().settingWrites().size(), writes);
        // Read back from the earphone: it holds the first preset.
        QCOMPARE(effects.eq().m_vec_dynamic_gain.at(0), 3.0);
        QCOMPARE(effects.eq().m_vec_dynamic_freq.at(bands - 1), 100.0 * bands);
        QCOMPARE(ear.pages().devicePresetList().checkedId(), 0);
        QVERIFY(window.homePage()->effectName()->text().contains(QStringLiteral("官方0")));
        QCOMPARE(effects.editorColumn()->m_label_curr_sename->text(), window.homePage()->effectName()->text());
    }

    // The dongles' reset as it was: their first preset applied, one flash store, its row marked and named.
    void dongleResetAppliesAndStoresTheFirstPreset_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("register dongle") << int(DeviceFamily::RegisterDongle);
        QTest::newRow("DSP dongle") << int(DeviceFamily::DspDongle);
    }

    void dongleResetAppliesAndStoresTheFirstPreset()
    {
        QFETCH(int, family);
        const bool registers = family == DeviceFamily::RegisterDongle;
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudService service(cloud);
        addFirstPresets(service, registers ? QStringLiteral("GERVA") : QStringLiteral("WENDMOOR II"),
                        registers ? 5 : 8);
        CloudLineAt line(cloud);
        PatientCloud patientCloud;
        Window shell;
        MainWindow &window = shell.window();
        QVERIFY(showOnScreen(window));
        std::shared_ptr<SimRegisterDongle> registerDongle;
        std::shared_ptr<SimDspDongle> dspDongle;
        if (registers) {
            registerDongle = std::make_shared<SimRegisterDongle>(0x1112, 2);
            SimHidBus::instance().plug(registerDongle);
        } else {
            dspDongle = plugDspDongle(0x43D4);
        }
        QVERIFY(waitForFamily(family));
        DevicePresetList &presets = shell.devicePages().devicePresetList();
        QVERIFY(TestHelpers::waitUntil([&] { return presets.count() == 2; }, PatientCloudMs));
        const auto flashStores = [&] {
            if (registerDongle)
                return registerDongle->flashStores();
            const QList<QByteArray> writes = dspDongle->settingWrites();
            return int(std::count_if(writes.cbegin(), writes.cend(),
                                     [](const QByteArray &write) { return quint8(write.at(2)) == 0x01; }));
        };
        window.navigateTo(2);
        SoundEffectPages &effects = shell.soundEffects();
        effects.setResetReadDelay(10);
        typeFirstGain(effects);
        QCOMPARE(window.homePage()->effectName()->text(), QStringLiteral("自定义音效"));
        const int storesBefore = flashStores();

        effects.editorColumn()->m_lgbtn_reset->click();
        QVERIFY(TestHelpers::waitUntil([&] { return shell.toastCount(QStringLiteral("重置设备音效成功")) == 1; }));
        QCOMPARE(flashStores() - storesBefore, 1);
        QCOMPARE(effects.eq().m_vec_dynamic_gain.at(0), 3.0);
        QCOMPARE(presets.checkedId(), 0);
        QVERIFY(window.homePage()->effectName()->text().contains(QStringLiteral("官方0")));
    }

    // A TAVI band at -12 dB, the lowest its gain word holds: the row shows it as it is, and the ruler beside the
    // rows is labelled with their range.
    void rowsHoldTheTavisLowestGain()
    {
        CleanState state;
        LinkedEarphone ear(std::make_unique<SimTavi>(), QStringLiteral("HALVORIS-TAVI"));
        editState<SimTavi>(ear.earphone(), [](SimTavi::State &held) { held.eq.replace(1, 2, QByteArray(2, '\0')); });
        QVERIFY(ear.open());
        ear.window().navigateTo(2);
        auto &effects = dynamic_cast<SoundEffectPages &>(ear.window().soundEffect());
        PeqBandPanel *panel = effects.bandPanel();
        QCOMPARE(effects.eq().m_vec_dynamic_gain.at(0), -12.0);
        QCOMPARE(panel->m_map_silider_gain.value(0)->doubleValue(), -12.0);
        QCOMPARE(panel->m_map_edit_gain.value(0)->text(), QStringLiteral("-12"));
        for (DoubleSlider *slider : panel->m_map_silider_gain) {
            QCOMPARE(double(panel->customscale_peq_text->minimum()), slider->doubleMinimum());
            QCOMPARE(double(panel->customscale_peq_text->maximum()), slider->doubleMaximum());
        }
        QCOMPARE(panel->customscale_peq_text->minimum(), -12.0f);
    }
};

namespace {

// The demo's product made current through the home page's menu.
bool showProduct(DemoWindow &demo, ShownProductChecks &checks, int product)
{
    checks.choose(product, true);
    return TestHelpers::waitUntil(
        [&] { return demo.pages().currentDeviceId() == ShownProductChecks::productId(product); });
}

// The demo's DSP dongle taken away and plugged in again, then made current.
bool plugTheDspDongleAgain(DemoWindow &demo, ShownProductChecks &checks)
{
    const auto listed
        = [&] { return demo.pages().productList().indexOfId(ShownProductChecks::productId(DemoRig::DspDongle)) >= 0; };
    demo.rig().unplug(DemoRig::DspDongle);
    if (!TestHelpers::waitUntil([&] { return !listed(); }))
        return false;
    demo.rig().plug(DemoRig::DspDongle);
    return TestHelpers::waitUntil(listed) && showProduct(demo, checks, DemoRig::DspDongle);
}

} // namespace

// The earphone selector of the demo's DSP dongle, whose EQ is drawn over its earphone's curve: the user's own choice
// draws the EQ on the chosen model's stored curve at once, or alone where none is stored for it.
class TestEarphoneSelector : public QObject
{
    Q_OBJECT

private slots:
    void chosenModelDrawsItsCurve()
    {
        DemoWindow demo;
        QVERIFY(demo.open());
        ShownProductChecks checks(demo);
        checks.choose(DemoRig::DspDongle, true);
        SoundEffectPages &effects = demo.effects();
        CustomToolButton *selector = effects.library()->m_customtool_btn_earname;
        const QStringList models { QStringLiteral("TAVI"), QStringLiteral("OLVA") };
        QVERIFY(TestHelpers::waitUntil([&] { return selector->itemTexts() == models; }));
        CloudPort &cloud = demo.window().cloud();
        CustomPlot *plot = effects.editorColumn()->m_customplot_eq;
        const auto drawnOn = [&](const QString &model) {
            const QVector<QPointF> stored = cloud.sourceCurve(model);
            return plot->graph(0)->dataCount() == (stored.isEmpty() ? 1000 : stored.size())
                && (stored.isEmpty() || plot->graph(0)->data()->constBegin()->key == stored.first().x());
        };
        // The demo's cloud has a curve of the TAVI only; once it is at hand, each choice draws at once.
        selector->setCurrentIndex(0);
        QVERIFY(TestHelpers::waitUntil(
            [&] { return drawnOn(models.at(0)) && !cloud.sourceCurve(models.at(0)).isEmpty(); }));
        for (const QString &model : { models.at(1), models.at(0), models.at(1) }) {
            selector->setCurrentIndex(models.indexOf(model));
            QVERIFY2(drawnOn(model), qPrintable(model));
        }
    }

    // The product-curve picker names the curve the EQ is drawn on, and the model chosen stays with the dongle while
    // it stays plugged: a switch to another product and back keeps it with its presets and curve, and the dongle
    // plugged in again starts without one.
    void choiceStaysWithThePluggedDongle()
    {
        DemoWindow demo;
        QVERIFY(demo.open());
        ShownProductChecks checks(demo);
        const auto show = [&](int product) { return showProduct(demo, checks, product); };
        QVERIFY(show(DemoRig::DspDongle));
        demo.window().navigateTo(2);
        SoundEffectPages &effects = demo.effects();
        CustomToolButton *selector = effects.library()->m_customtool_btn_earname;
        const QStringList models { QStringLiteral("TAVI"), QStringLiteral("OLVA") };
        QVERIFY(TestHelpers::waitUntil([&] { return selector->itemTexts() == models; }));
        auto *picker = demo.window().findChild<TextIconDisplayPushButton *>(
            QStringLiteral("pushbutton_select_add_customplot_source"));
        QVERIFY(picker);
        const CustomPlot *plot = effects.editorColumn()->m_customplot_eq;
        // The picker's caption and the grey curve it draws; none where the model has no curve.
        const auto pickerShows = [&](const QString &curve) {
            return picker->captionLabel()->text() == curve && (plot->graph(2)->dataCount() > 0) == !curve.isEmpty();
        };
        const auto officialFor = [&](const QString &model) {
            const QMap<int, SoundEffectItem> official
                = dynamic_cast<CloudPages &>(demo.window().cloud()).items().value(EqItemConversion::OfficialPage);
            return !official.isEmpty()
                && std::all_of(official.cbegin(), official.cend(),
                               [&](const SoundEffectItem &item) { return item.title.startsWith(model); });
        };
        // A refill of the selector replaces its rows.
        const auto refilled
            = [selector](const QPointer<QRadioButton> &row) { return !row && !selector->itemTexts().isEmpty(); };

        for (const QString &model : { models.at(0), models.at(1), models.at(0) }) {
            selector->setCurrentIndex(models.indexOf(model));
            // The demo's cloud holds a curve of the TAVI only.
            const QString curve = model == models.at(0) ? model : QString();
            QVERIFY2(TestHelpers::waitUntil([&] { return officialFor(model) && pickerShows(curve); }),
                     qPrintable(model + QStringLiteral(": the picker shows \"") + picker->captionLabel()->text()
                                + QLatin1Char('"')));
            // The EQ is drawn as the picker says: on the model's curve, or alone.
            QCOMPARE(plot->graph(0)->dataCount(),
                     curve.isEmpty() ? 1000 : demo.window().cloud().sourceCurve(model).size());
        }

        // Another product and back: the dongle's earphone list comes again, and the model chosen stays.
        QPointer<QRadioButton> row = selector->findChild<QRadioButton *>();
        QVERIFY(show(DemoRig::RegisterDongle));
        QVERIFY(show(DemoRig::DspDongle));
        demo.window().navigateTo(2);
        QVERIFY(TestHelpers::waitUntil([&] { return refilled(row); }));
        QVERIFY(TestHelpers::waitUntil([&] { return officialFor(models.at(0)) && pickerShows(models.at(0)); }));
        QCOMPARE(selector->currentText(), models.at(0));

        // Plugged in again, it is another plug: no model is chosen for it.
        row = selector->findChild<QRadioButton *>();
        QVERIFY(plugTheDspDongleAgain(demo, checks));
        QVERIFY(TestHelpers::waitUntil([&] { return refilled(row); }));
        QCOMPARE(selector->currentText(), QString());
    }

    // The model chosen comes back before the cloud lists the dongle's curves, after a switch back to the dongle or
    // chosen again once the dongle is plugged in again: OLVA, which has no curve of its own, is named by no picker
    // and drawn on no curve, as when it is chosen with the curves listed.
    void pickerNamesTheCurveDrawnWhenTheCurvesComeLast_data()
    {
        QTest::addColumn<bool>("replug");
        QTest::newRow("shown again after another product") << false;
        QTest::newRow("plugged in again") << true;
    }

    void pickerNamesTheCurveDrawnWhenTheCurvesComeLast()
    {
        QFETCH(bool, replug);
        DemoWindow demo;
        QVERIFY(demo.open());
        ShownProductChecks checks(demo);
        const auto show = [&](int product) {
            const bool shown = showProduct(demo, checks, product);
            demo.window().navigateTo(2);
            return shown;
        };
        QVERIFY(show(DemoRig::DspDongle));
        SoundEffectPages &effects = demo.effects();
        EqEditorColumn *editor = effects.editorColumn();
        CustomToolButton *selector = effects.library()->m_customtool_btn_earname;
        const QStringList models { QStringLiteral("TAVI"), QStringLiteral("OLVA") };
        const QStringList dongleCurves { QStringLiteral("WENDMOOR II"), QStringLiteral("TAVI") };
        const auto listed = [&] {
            return editor->m_curvemenu_source->curveTexts(0) + editor->m_curvemenu_source->curveTexts(1)
                == dongleCurves;
        };
        const CustomPlot *plot = editor->m_customplot_eq;
        const auto drawnAlone = [&] {
            return editor->m_tibtn_source_curve->captionLabel()->text().isEmpty() && plot->graph(2)->dataCount() == 0
                && plot->graph(0)->dataCount() == 1000;
        };
        QVERIFY(TestHelpers::waitUntil([&] { return selector->itemTexts() == models && listed(); }));
        selector->setCurrentIndex(models.indexOf(QStringLiteral("OLVA")));
        QVERIFY(TestHelpers::waitUntil(drawnAlone));

        // The dongle's own curves are listed only after the model is back.
        FakeCloud &cloud = demo.rig().cloud().server();
        const QString curveRoute = QStringLiteral("/api/v1/eqManage/getEqFileGrouped");
        const auto asksDongleCurves = [](const FakeCloudRequest &request) {
            return request.json()
                .value(QStringLiteral("currentDeviceName"))
                .toString()
                .contains(QLatin1String("WENDMOOR"));
        };
        FakeCloud::Fault held;
        held.held = true;
        cloud.setFault(curveRoute, held, asksDongleCurves);
        const auto askedCurves = [&] {
            const QList<FakeCloudRequest> requests = cloud.requests(curveRoute);
            return int(std::count_if(requests.cbegin(), requests.cend(), asksDongleCurves));
        };
        const int asked = askedCurves();
        if (replug) {
            const QPointer<QRadioButton> row = selector->findChild<QRadioButton *>();
            QVERIFY(plugTheDspDongleAgain(demo, checks));
            demo.window().navigateTo(2);
            QVERIFY(TestHelpers::waitUntil([&] { return !row && selector->itemTexts() == models; }));
            selector->setCurrentIndex(models.indexOf(QStringLiteral("OLVA")));
        } else {
            QVERIFY(show(DemoRig::RegisterDongle));
            QVERIFY(show(DemoRig::DspDongle));
            QVERIFY(TestHelpers::waitUntil([&] { return selector->currentText() == QStringLiteral("OLVA"); }));
        }
        QVERIFY(TestHelpers::waitUntil([&] { return askedCurves() > asked; }));
        cloud.releaseHeld();
        QVERIFY(TestHelpers::waitUntil(listed));
        QVERIFY2(drawnAlone(),
                 qPrintable(QStringLiteral("the picker names \"%1\", graph 2 holds %2 points")
                                .arg(editor->m_tibtn_source_curve->captionLabel()->text())
                                .arg(plot->graph(2)->dataCount())));
    }
};

HALVORIS_TEST_CLASS(TestGameEqOnDevice)
HALVORIS_TEST_CLASS(TestBandWritesOnDevice)
HALVORIS_TEST_CLASS(TestLateBandAnswers)
HALVORIS_TEST_CLASS(TestResetAndRanges)
HALVORIS_TEST_CLASS(TestEarphoneSelector)
#include "tst_eqondevice.moc"
