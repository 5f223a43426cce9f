/*
 * Selects stored presets, saves, resets and exports the equaliser, and checks what the simulated
 * device received, what the model and labels hold and which toast came up. A preset is stored
 * under a page and an index and then selected by the same pair; selecting it fills the model and
 * sends it in the form the device family takes. DSP dongles get one write per band and then an
 * apply, register dongles two writes per band, and TAVI earphones one request. The toast gives the
 * outcome, with a number when applying fails. GLOB_EqSourceTag outlives a rig, so tests that
 * depend on it set it or select a preset first.
 */
#include "Bluetooth/TaviHeadphones.h"
#include "DacGainTable.h"
#include "DoubleSlider.h"
#include "EqEditorColumn.h"
#include "Globals.h"
#include "PeqBandPanel.h"
#include "SelectableRoundedWidget.h"
#include "SimDspDongle.h"
#include "SimRegisterDongle.h"
#include "SimTavi.h"
#include "SimZundOlva.h"
#include "SoundEffectRig.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ValidatingLineEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Builds a preset whose bands can be told apart: 101 Hz at +1.5 dB, 201 Hz at -2 dB, 301 Hz at
// +1.5 dB and so on. Only band 0 has type 3, the one the export writes as LSC.
SoundEffectItem preset(int bands, double preamp = 0)
{
    SoundEffectItem item;
    item.title = QStringLiteral("WENDMOOR II官方配置 - Warm");
    for (int i = 0; i < bands; ++i) {
        item.freqs << 100.0 * (i + 1) + 1;
        item.gains << (i % 2 ? -2.0 : 1.5);
        item.qs << 1.0;
        item.filterTypes << (i == 0 ? 3 : 0);
    }
    item.eqPointNum = bands;
    item.preamp = preamp;
    return item;
}

// While it lives, no file of this process grows past the given size: a disk that is full.
class FullDisk
{
public:
    // Lowers only the soft limit and leaves the hard one, so that the destructor may raise it
    // again without special rights. The limit holds for the whole process, so keep the object's
    // scope as small as possible.
    explicit FullDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. Once ignored,
        // the write simply fails with an error, as on a full disk. This has to be in place before
        // the limit is lowered.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        // Undone in reverse: the limit is lifted before the signal gets its old handler back.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved {};
    void (*m_savedHandler)(int) = nullptr;
};

// A file that cannot be opened gives the same empty result as an empty file, so a caller comparing
// two results must first know that one has content.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The index is the key in the page's map, so an item can stand at index 1 with nothing at 0.
void store(SoundEffectRig &rig, int page, int index, const SoundEffectItem &item)
{
    QMap<int, SoundEffectItem> items;
    items[index] = item;
    rig.pages->setSoundEffectItems(page, items);
}

} // namespace

class TestPresetApply : public QObject
{
    Q_OBJECT

private slots:
    void absentItemAndNoDevice()
    {
        SoundEffectRig rig;
        // A missing item ends the call before the device is looked at, so there is no toast, not
        // even the one about the missing device.
        rig.pages->onSoundEffectItemSelected(7, 0);
        QVERIFY(rig.shell.toasts.isEmpty());
        store(rig, 7, 0, preset(5));
        rig.pages->onSoundEffectItemSelected(7, 0);
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("当前尚未连接设备"));
        // The two overloads report a missing item differently: one returns false, the other an
        // item with an empty title.
        SoundEffectItem missing;
        QVERIFY(!rig.pages->getSoundEffectItem(7, 3, missing));
        QVERIFY(rig.pages->getSoundEffectItem(7, 3).title.isEmpty());
    }

    void dspDongleGetsEveryBandThenApplyThenDac()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectDspDongle(0x4307, 10);
        QVERIFY(dongle);
        SoundEffectItem item = preset(5, -2);
        // Only the three value lists grow to ten entries; eqPointNum and the filter types stay at
        // five. All ten bands of the dongle must be written nevertheless.
        for (int i = 5; i < 10; ++i) { // padded by the list parser
            item.freqs << 20;
            item.gains << 0;
            item.qs << 0.75;
        }
        store(rig, 0, 1, item);
        rig.pages->onSoundEffectItemSelected(0, 1);
        const QList<QByteArray> writes = dongle->writes();
        // Ten band writes, one apply, then the DAC gain and its commit make 13. The order matters
        // as well: the bands are at 0 to 9, the apply at 10 and the gain at 11.
        QCOMPARE(writes.size(), 13); // the DAC gain is a write and its commit
        QCOMPARE(commandsOf(writes, 0x09).size(), 10);
        QCOMPARE(quint8(writes.at(10).at(2)), quint8(0x0A));
        QCOMPARE(quint8(writes.at(11).at(2)), quint8(0x03));
        // Band 9 has no filter type in the item and must still go out with a valid one. The type
        // is byte 34 of the write and the source tag byte 36.
        QCOMPARE(quint8(writes.at(9).at(4 + 4 + 20 + 6)), quint8(2)); // band 9: peaking
        QCOMPARE(quint8(writes.at(9).at(4 + 4 + 20 + 8)), quint8(5)); // tag of a cloud preset
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("实时应用音效成功"));
        QCOMPARE(GLOB_EqSourceTag, 5);
        QCOMPARE(rig.pages->eq().m_d_dac_gain, -2.0);
        QCOMPARE(rig.pages->editorColumn()->label_dac_gain_show_value->text(), QStringLiteral("-2.0dB"));
        QVERIFY(GLOB_EQData4Device.endsWith(QStringLiteral(" -2")));
        QCOMPARE(rig.pages->vscpRestoreEq().gainSets.size(), 1);

        // The same preset again: the same bytes and captions.
        dongle->clearWrites();
        rig.pages->onSoundEffectItemSelected(0, 1);
        QCOMPARE(dongle->writes(), writes);
        QCOMPARE(rig.shell.effectDisplays.size(), 2);
        QCOMPARE(rig.shell.effectDisplays.at(0), rig.shell.effectDisplays.at(1));
    }

    // Every row stores the same item with the same title, so a different tag can only come from
    // the page and index it was selected under.
    void sourceTags_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("tag");
        QTest::newRow("device presets") << 1000 << 3 << 3;
        QTest::newRow("PC games") << 2002 << 0 << 6;
        QTest::newRow("community") << 0 << 0 << 5;
        QTest::newRow("below 0") << -1 << 0 << 20;
    }

    void sourceTags()
    {
        QFETCH(int, page);
        QFETCH(int, index);
        QFETCH(int, tag);
        SoundEffectRig rig;
        auto dongle = rig.connectDspDongle();
        QVERIFY(dongle);
        SoundEffectItem item = preset(8);
        item.title = QStringLiteral("PC游戏音效 - Arena");
        store(rig, page, index, item);
        rig.pages->onSoundEffectItemSelected(page, index);
        QCOMPARE(GLOB_EqSourceTag, tag);
        // The tag has to reach the device too: it travels in byte 36 of each band write, of which
        // the first is checked.
        QCOMPARE(quint8(commandsOf(dongle->writes(), 0x09).first().at(36)), quint8(tag));
        // Band 4 was stored with type 0. On the PC games page it must become type 1, both in the
        // model and in the panel's box, and the caption gets an icon path after the bar.
        if (page == 2002) {
            QCOMPARE(rig.pages->eq().m_vec_dynamic_type.at(4), 1);
            QCOMPARE(rig.pages->bandPanel()->m_vec_combobox_filter_type.at(4)->currentIndex(), 1);
            QCOMPARE(rig.shell.effectDisplays.last(),
                     QStringLiteral("PC游戏音效 - Arena|:/icons/halvoris_res_icon/ic_textpc_4x.png"));
        }
    }

    void registerDongleWritesFiveBandsAndCapsThePreamp()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectRegisterDongle(QStringLiteral("YEKO GERVA"));
        QVERIFY(dongle);
        // Eight bands for a device that takes five, and a preamp above zero.
        SoundEffectItem item = preset(8, 3);
        item.freqs[0] = 1001;
        item.freqs[1] = 1000;
        store(rig, 0, 0, item);
        rig.pages->onSoundEffectItemSelected(0, 0);
        // Two writes per band, then the DAC level.
        QCOMPARE(dongle->writeCount(), 11);
        QCOMPARE(dongle->registerWords(0x3B).first, quint16(11));
        // The preset's +3 dB does not reach the model, which must hold -3.0, matching the level in
        // register 0x3B.
        QCOMPARE(rig.pages->eq().m_d_dac_gain, -3.0);
        const EqModel &eq = rig.pages->eq();
        // Every band past the fifth goes back to 20 Hz and Q 0.75, including 5 to 7, for which the
        // preset did have values. The panel thus shows nothing the device does not hold.
        for (int i = 5; i < 12; ++i) {
            QCOMPARE(eq.m_vec_dynamic_freq.at(i), 20.0);
            QCOMPARE(rig.pages->bandPanel()->m_map_edit_quality.value(i)->text(), QStringLiteral("0.75"));
        }
    }

    void halfFrequencyModel()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectRegisterDongle(QStringLiteral("YEKO"));
        QVERIFY(dongle);
        SoundEffectItem item = preset(5);
        item.freqs[0] = 1001;
        item.freqs[1] = 1000;
        store(rig, 0, 0, item);
        rig.pages->onSoundEffectItemSelected(0, 0);
        // The register takes half the frequency, rounded: 1001 / 2 = 500.5 becomes 501, while 1000
        // gives exactly 500. Each band uses two registers, so band 1 starts at 0x28.
        QCOMPARE(dongle->registerWords(0x26).second, quint16(501));
        QCOMPARE(dongle->registerWords(0x28).second, quint16(500));
    }

    void familiesWithoutEqWrites()
    {
        for (int family : { int(DeviceFamily::DacAmp), int(DeviceFamily::Zund), int(DeviceFamily::Brin) }) {
            SoundEffectRig rig;
            rig.setFamily(family, 5);
            store(rig, 0, 0, preset(5));
            rig.pages->onSoundEffectItemSelected(0, 0);
            // These families have no way to take bands from a preset, which is reported as failure
            // -1.
            QCOMPARE(rig.shell.lastToast(), QStringLiteral("实时应用音效失败-1"));
        }
        // Earphones without their object succeed and send nothing.
        SoundEffectRig rig;
        rig.setFamily(DeviceFamily::Tavi, 10);
        store(rig, 0, 0, preset(10));
        rig.pages->onSoundEffectItemSelected(0, 0);
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("实时应用音效成功"));
    }

    void taviGetsTheWholeCurveInOneCommand()
    {
        SoundEffectRig rig;
        QVERIFY(rig.connectEarphone(DeviceFamily::Tavi));
        store(rig, 0, 0, preset(10));
        rig.pages->onSoundEffectItemSelected(0, 0);
        // All ten bands have to fit into a single request, not one for each band.
        QCOMPARE(rig.simTavi->requests().size(), 1);
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("实时应用音效成功"));
    }

    void silentDongleFailsAfterOneTimeOut()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectRegisterDongle(QStringLiteral("GERVA"));
        QVERIFY(dongle);
        dongle->setFault(SimHidDongle::Fault::Silent);
        store(rig, 0, 0, preset(5, -6));
        // Connecting has already read from the dongle, so only the reads made after this point are
        // counted.
        const int readsBefore = dongle->readTimeouts().size();
        rig.pages->onSoundEffectItemSelected(0, 0);
        // The first write that gets no answer ends the attempt. Going on through the other bands
        // would cost one time-out for each of them.
        QCOMPARE(dongle->writeCount(), 1);
        QCOMPARE(dongle->readTimeouts().size() - readsBefore, 1);
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("实时应用音效失败-7"));
        // The preset asked for -6 dB. After the failure the model must keep its old gain, since
        // the device never confirmed a new one.
        QCOMPARE(rig.pages->eq().m_d_dac_gain, 0.0);
    }

    void selectionClearing()
    {
        SoundEffectRig rig;
        // An earphone without its object takes every preset; a DAC/amplifier takes none.
        rig.setFamily(DeviceFamily::Tavi, 10);
        SelectableRoundedWidget otherCard(false, Qt::white, 1.0);
        otherCard.setObjectName(QStringLiteral("srwidget_display_eq_item"));
        otherCard.setSelectedSilently(true);
        SoundEffectItem other = preset(5);
        other.card = &otherCard;
        // The selected card belongs to page 3 while the preset is chosen on page 1000, so clearing
        // has to reach across pages.
        store(rig, 3, 0, other);
        store(rig, 1000, 0, preset(10));
        rig.pages->onSoundEffectItemSelected(1000, 0);
        QVERIFY(!otherCard.isSelected());
        QCOMPARE(rig.devices.cancelCalls, 0); // the device page's own list keeps its radio
    }

    // A preset applies on every family with bands at the editor's limits, and is refused whole, sending nothing,
    // with a gain or a Q past them: the rows could not show what the device would hold. A frequency past them that
    // the device holds is shown as it is, and applies.
    void presetsWithinTheEditorsRangesApply_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QList<QVector<double>>>("bands"); // frequency, gain, Q of each
        QTest::addColumn<bool>("taken");
        struct Limits
        {
            int family;
            const char *name;
            // Each vector is one band: frequency, gain, Q. The three "past" bands break one limit
            // each and keep the other two values in range, so the outcome can be put down to that
            // one value.
            QVector<double> low, high, pastGain, pastQ, pastFrequency;
        };
        // The limits differ by family and need not be symmetric: OLVA goes from -11 to 12 dB. The
        // values past them lie on either side, such as -10.1 dB below the DSP dongle's range and
        // 12.1 dB above the register dongle's.
        const Limits families[] = {
            { DeviceFamily::RegisterDongle,
              "register dongle",
              { 30, -12, 0.1 },
              { 20000, 12, 10 },
              { 1000, 12.1, 1 },
              { 1000, 0, 10.5 },
              { 29, 0, 1 } },
            { DeviceFamily::DspDongle,
              "DSP dongle",
              { 20, -10, 0.1 },
              { 20000, 10, 5 },
              { 1000, -10.1, 1 },
              { 1000, 0, 5.01 },
              { 21000, 0, 1 } },
            { DeviceFamily::Tavi,
              "TAVI",
              { 20, -12, 0.1 },
              { 20000, 12, 10 },
              { 1000, 12.5, 1 },
              { 1000, 0, 0.09 },
              { 21000, 0, 1 } },
            { DeviceFamily::Olva,
              "OLVA",
              { 20, -11, 0.01 },
              { 20000, 12, 10 },
              { 1000, 12.5, 1 },
              { 1000, 0, 10.5 },
              { 21000, 0, 1 } },
        };
        for (const Limits &limits : families) {
            QTest::addRow("%s, at the limits", limits.name)
                << limits.family << QList<QVector<double>> { limits.low, limits.high } << true;
            // Here the bad band comes second, and in the Q row first. One band out of range is
            // enough to refuse the preset, wherever it stands.
            QTest::addRow("%s, a gain past them", limits.name)
                << limits.family << QList<QVector<double>> { limits.low, limits.pastGain } << false;
            QTest::addRow("%s, a Q past them", limits.name)
                << limits.family << QList<QVector<double>> { limits.pastQ, limits.high } << false;
            // Only the frequency may lie outside: 21000 Hz on a DSP dongle is still applied.
            QTest::addRow("%s, a frequency past them", limits.name)
                << limits.family << QList<QVector<double>> { limits.pastFrequency, limits.high } << true;
        }
    }

    void presetsWithinTheEditorsRangesApply()
    {
        QFETCH(int, family);
        QFETCH(QList<QVector<double>>, bands);
        QFETCH(bool, taken);
        SoundEffectRig rig;
        std::shared_ptr<SimHidDevice> dongle;
        if (family == DeviceFamily::RegisterDongle)
            dongle = rig.connectRegisterDongle(QStringLiteral("GERVA"));
        else if (family == DeviceFamily::DspDongle)
            dongle = rig.connectDspDongle();
        else
            QVERIFY(rig.connectEarphone(family));
        // Counts what reached the device: writes for a dongle, requests for an earphone, where
        // `dongle` stays null.
        const auto sent = [&] {
            if (dongle)
                return dongle->writeCount();
            return int(family == DeviceFamily::Tavi ? rig.simTavi->requests().size() : rig.simOlva->requests().size());
        };
        SoundEffectItem item;
        for (const QVector<double> &band : bands) {
            item.freqs << band.at(0);
            item.gains << band.at(1);
            item.qs << band.at(2);
            item.filterTypes << 0;
        }
        item.eqPointNum = bands.size();
        store(rig, 0, 0, item);
        // A copy, so that a refused preset can be shown to have left the model's gains as they
        // were.
        const EqModel before = rig.pages->eq();

        if (!taken)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside the editor's ranges"));
        const int result = rig.pages->onSoundEffectItemSelected(0, 0);
        if (!taken) {
            QCOMPARE(result, int(SoundEffectPort::PresetRefused));
            // All bands are checked before the first one is sent, so a bad second band must not
            // leave the first already written.
            QCOMPARE(sent(), 0);
            QCOMPARE(rig.pages->eq().m_vec_dynamic_gain, before.m_vec_dynamic_gain);
            QCOMPARE(rig.shell.lastToast(), QStringLiteral("实时应用音效失败-8"));
            return;
        }
        QCOMPARE(result, 0);
        QVERIFY(sent() > 0);
        QCOMPARE(rig.pages->eq().m_vec_dynamic_gain.at(1), bands.at(1).at(1));
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("实时应用音效成功"));
    }

    void saveAndResetByFamily()
    {
        {
            SoundEffectRig rig;
            rig.pages->onSaveClicked();
            QCOMPARE(rig.shell.lastToast(), QStringLiteral("当前尚未连接设备"));
        }
        // For these two families a save does nothing and says nothing, while a reset still reports
        // success.
        for (int family : { int(DeviceFamily::DacAmp), int(DeviceFamily::SoundCard) }) {
            SoundEffectRig rig;
            rig.setFamily(family, 0);
            rig.pages->onSaveClicked();
            QVERIFY(rig.shell.toasts.isEmpty());
            rig.pages->onResetClicked();
            QCOMPARE(rig.shell.lastToast(), QStringLiteral("重置设备音效成功"));
        }
        SoundEffectRig rig;
        auto dongle = rig.connectDspDongle();
        QVERIFY(dongle);
        // The tag of the current effect matters when saving: with 4 the device page's selection is
        // left alone, and with 20, set further down, it is cancelled once.
        GLOB_EqSourceTag = 4;
        rig.pages->onSaveClicked();
        QCOMPARE(rig.devices.cancelCalls, 0);
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("音效保存至设备成功"));
        // The save command 0x01 has to be the last write, after anything it is meant to store.
        QCOMPARE(quint8(dongle->writes().last().at(2)), quint8(0x01));
        GLOB_EqSourceTag = 20;
        rig.pages->saveEqToDeviceFlashAfter(0);
        // The delayed save runs after the call has returned, so its effect is waited for. It shows
        // no toast of its own, which leaves the count at one.
        QVERIFY(TestHelpers::waitUntil([&] { return rig.devices.cancelCalls == 1; }));
        QCOMPARE(rig.shell.toasts.size(), 1);
    }

    void taviSaveSendsTenPoints()
    {
        SoundEffectRig rig;
        QVERIFY(rig.connectEarphone(DeviceFamily::Tavi));
        rig.pages->onSaveClicked();
        QCOMPARE(rig.simTavi->requests().size(), 1);
        // Seven bytes for each of the ten points.
        QCOMPARE(rig.simTavi->state().eq.size(), 70);
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("音效保存至设备成功"));
    }

    void resetReadsBackWhenTheTimerFires()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectDspDongle();
        QVERIFY(dongle);
        // Shortens the pause between the reset and the read-back so that the test need not sit
        // through the real one.
        rig.pages->setResetReadDelay(10);
        rig.pages->onResetClicked();
        // Success is announced only after the equaliser has been read back, so nothing may show
        // yet.
        QVERIFY(rig.shell.toasts.isEmpty());
        rig.pages->onSaveClicked(); // ignored while the reset runs
        QVERIFY(rig.shell.toasts.isEmpty());
        // Exactly one toast, the reset's own, shows that the save was dropped and not queued
        // behind it.
        QTRY_COMPARE(rig.shell.toasts.size(), 1);
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("重置设备音效成功"));
    }

    void dacGainRelease()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectDspDongle();
        QVERIFY(dongle);
        rig.pages->eq().m_d_dac_gain = -3.0;
        // This dongle takes whole decibels as a signed byte. With -3 already in the model, -3.5
        // causes no write, while -4.0 goes out as 256 - 4 = 252, which is 0xFC.
        rig.pages->onDacGainReleased(-3.5);
        QCOMPARE(dongle->writeCount(), 0);
        rig.pages->onDacGainReleased(-4.0);
        QCOMPARE(dongle->setting(0x03), quint8(0xFC));
        QCOMPARE(rig.pages->editorColumn()->label_dac_gain_show_value->text(), QStringLiteral("-4dB"));

        SoundEffectRig gerva;
        auto registers = gerva.connectRegisterDongle(QStringLiteral("GERVA"));
        QVERIFY(registers);
        gerva.pages->onDacGainReleased(-3.5);
        // The register dongle does take half decibels, because its register holds a position in
        // the gain table and not the value itself.
        QCOMPARE(registers->registerWords(0x3B).first, quint16(valueToSliderIndex(DacGainTable(), -3.5)));
        QCOMPARE(gerva.pages->editorColumn()->label_dac_gain_show_value->text(), QStringLiteral("-3.5dB"));
        QCOMPARE(gerva.pages->eq().m_d_dac_gain, -3.5);
    }

    void exportFile()
    {
        QTemporaryDir dir;
        SoundEffectRig rig;
        rig.setFamily(DeviceFamily::RegisterDongle, 5);
        EqModel &eq = rig.pages->eq();
        // The three bands cover the formatting: Q 0.707 is rounded to 0.71, trailing zeros are
        // dropped, type 3 is written as LSC, and the unset type -1 is written as PK, like type 0.
        eq.setBand(0, 0, 1000, -2.5, 0.707);
        eq.setBand(1, 3, 31.0, 0, 0.5);
        eq.setBand(2, -1, 100, 3, 1);
        QString path = dir.filePath(QStringLiteral("eq.txt"));
        QString suggested;
        // The lambda captures `path` by reference, so each later assignment changes what the next
        // export is told to write to.
        rig.pages->setFileChooser([&](const QString &, const QString &name, const QString &) {
            suggested = name;
            return path;
        });
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // Longer than the whole export, so that anything left of the old file would remain behind
        // the new lines.
        existing.write(QByteArray(500, 'x'));
        existing.close();
        QVERIFY(rig.pages->exportEqToText());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line for each of the device's five bands, including the two the test did not set.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("Filter: ON PK Fc 1000 Hz Gain -2.5 dB Q 0.71"));
        QCOMPARE(lines.at(1), QStringLiteral("Filter: ON LSC Fc 31 Hz Gain 0 dB Q 0.5"));
        QCOMPARE(lines.at(2), QStringLiteral("Filter: ON PK Fc 100 Hz Gain 3 dB Q 1"));
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("导出数据成功"));

        // An empty path stands for a closed dialog. The export returns false, as it does for the
        // missing folder below, but only the latter is checked for an error toast.
        path.clear(); // cancelled
        QVERIFY(!rig.pages->exportEqToText());
        path = dir.filePath(QStringLiteral("missing/eq.txt"));
        QVERIFY(!rig.pages->exportEqToText());
        QVERIFY(rig.shell.lastToast().startsWith(QStringLiteral("无法写入文件:\n")));
        // Slashes, backslashes, colons and control characters such as the tab are taken out, not
        // replaced, so the letters close up.
        QCOMPARE(EqFileExporter::suggestedName(QStringLiteral("A/B\\C:\tD")), QStringLiteral("ABCD"));
    }

    void exportThatCannotBeWrittenKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        SoundEffectRig rig;
        rig.setFamily(DeviceFamily::RegisterDongle, 5);
        QString path = dir.filePath(QStringLiteral("eq.txt"));
        rig.pages->setFileChooser([&](const QString &, const QString &, const QString &) { return path; });
        QVERIFY(rig.pages->exportEqToText());
        const QByteArray earlier = contentsOf(path);
        // Makes sure the later comparison is not between two empty results, and that the file is
        // well above the 40 bytes allowed below.
        QVERIFY(earlier.size() > 100);
        // Changes a band so that a new export would differ from the earlier file; otherwise an
        // overwrite could go unnoticed.
        rig.pages->eq().setBand(0, 3, 2000, 4.5, 1.2);
        {
            // Even the first line, 43 characters long, does not fit into 40 bytes. The inner scope
            // lifts the limit before the files are read back.
            const FullDisk full(40);
            QVERIFY(!rig.pages->exportEqToText());
        }
        QVERIFY(rig.shell.lastToast().startsWith(QStringLiteral("无法写入文件:\n")));
        QCOMPARE(contentsOf(path), earlier);
        // The folder must hold the export alone, with no half-written helper file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("eq.txt") });

        // A device that takes nothing is written in place, never replaced by a file.
        path = QStringLiteral("/dev/full");
        if (!QFileInfo::exists(path))
            QSKIP("no /dev/full here");
        // The same message was shown by the export before, so the list is emptied to make sure the
        // next check sees a new one.
        rig.shell.toasts.clear();
        QVERIFY(!rig.pages->exportEqToText());
        QVERIFY(rig.shell.lastToast().startsWith(QStringLiteral("无法写入文件:\n")));
        // Replacing the path by a finished file would turn the device into a regular file, which
        // this rules out.
        QVERIFY(!QFileInfo(path).isFile());
    }
};

HALVORIS_TEST_CLASS(TestPresetApply)
#include "tst_presetapply.moc"
