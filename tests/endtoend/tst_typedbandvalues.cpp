#include "CustomPlot.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "DongleEqChecks.h"
#include "DoubleSlider.h"
#include "EndToEndKit.h"
#include "EqEditorColumn.h"
#include "EqEditorRanges.h"
#include "EqModel.h"
#include "EqResponse.h"
#include "LinearGradientButton.h"
#include "PeqBandPanel.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimTavi.h"
#include "SoundEffectPages.h"
#include "TestRegistry.h"
#include "ValidatingLineEdit.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace EndToEnd;

namespace {

// A product of each family: a DSP dongle, a register dongle and an earphone.
const QPair<int, const char *> kFamilies[] = { { DeviceFamily::DspDongle, "DSP dongle" },
                                               { DeviceFamily::RegisterDongle, "register dongle" },
                                               { DeviceFamily::Tavi, "TAVI" } };

enum Field { Gain, Frequency, Q };
const char *const kFieldNames[] = { "gain", "frequency", "Q" };

// Every family's device starts with band 1 at 1000 Hz, +2 dB, Q 1, its other bands flat.
constexpr double kStartFreq = 1000;
constexpr double kStartGain = 2;
constexpr double kStartQ = 1;
const int kOtherFreqs[] = { 100, 3000, 6000, 12000, 250, 500, 8000 };

QByteArray littleEndian(int value)
{
    return QByteArray(1, char(value & 0xFF)) + char((value >> 8) & 0xFF);
}

QByteArray bigEndian(int value)
{
    return QByteArray(1, char((value >> 8) & 0xFF)) + char(value & 0xFF);
}

// A DSP dongle's band record: frequency, then Q and gain in 1/256 steps, after the five coefficient words.
QByteArray dspBand(int freq, double gain)
{
    QByteArray band(SimDspDongle::BAND_BYTES, '\0');
    band.replace(20, 2, littleEndian(freq));
    band.replace(22, 2, littleEndian(int(kStartQ * 256)));
    band.replace(24, 2, littleEndian(int(gain * 256)));
    return band;
}

// A TAVI band: type, gain (0 dB at 1200, in 1/100 dB), frequency and Q (in 1/100).
QByteArray taviBand(int freq, double gain)
{
    return QByteArray(1, '\x01') + bigEndian(int(1200 + gain * 100)) + bigEndian(freq) + bigEndian(int(kStartQ * 100));
}

double valueOf(const EqModel &eq, Field field, int band = 0)
{
    return field == Gain     ? eq.m_vec_dynamic_gain.at(band)
        : field == Frequency ? eq.m_vec_dynamic_freq.at(band)
                             : eq.m_vec_dynamic_q.at(band);
}

// A product of one family current in the real window, the sound-effect page shown and the window active, so that
// keys and clicks move the focus as a user's do.
class BandFieldRig
{
public:
    explicit BandFieldRig(int family)
        : m_family(family)
    {
    }

    bool open()
    {
        if (m_family == DeviceFamily::Tavi) {
            m_ear = std::make_unique<LinkedEarphone>(std::make_unique<SimTavi>(), QStringLiteral("HALVORIS-TAVI"));
            editState<SimTavi>(m_ear->earphone(), [](SimTavi::State &held) {
                held.eq.replace(0, 7, taviBand(int(kStartFreq), kStartGain));
                for (int band = 1; band < 8; ++band)
                    held.eq.replace(band * 7, 7, taviBand(kOtherFreqs[band - 1], 0));
            });
            if (!m_ear->open())
                return false;
        } else {
            m_state = std::make_unique<CleanState>();
            m_shell = std::make_unique<Window>();
            if (!showOnScreen(m_shell->window()))
                return false;
            m_dongle = m_family == DeviceFamily::RegisterDongle ? registerDongle() : dspDongle();
            SimHidBus::instance().plug(m_dongle);
            if (!waitForFamily(m_family))
                return false;
        }
        window().navigateTo(2);
        window().activateWindow();
        return QTest::qWaitForWindowActive(&window())
            && TestHelpers::waitUntil([this] { return effects().eq().m_vec_dynamic_gain.at(0) == kStartGain; });
    }

    MainWindow &window() { return m_ear ? m_ear->window() : m_shell->window(); }
    SoundEffectPages &effects() { return dynamic_cast<SoundEffectPages &>(window().soundEffect()); }
    DevicePages &pages() { return m_ear ? m_ear->pages() : m_shell->devicePages(); }
    const EqEditorRanges &ranges() const { return *EqEditorRanges::ofFamily(m_family); }

    ValidatingLineEdit *field(Field field, int band = 0)
    {
        PeqBandPanel *panel = effects().bandPanel();
        return (field == Gain            ? panel->m_map_edit_gain
                    : field == Frequency ? panel->m_map_edit_freq
                                         : panel->m_map_edit_quality)
            .value(band);
    }

    // The commands the device was sent that set a value; one band write is the band and, on the DSP dongle, its
    // apply.
    int settingWrites() const
    {
        return int((m_ear ? m_ear->earphone().settingWrites() : m_dongle->settingWrites()).size());
    }
    int writesPerBand() const { return m_family == DeviceFamily::DspDongle ? 2 : 1; }
    // The dongles store into flash; the TAVI keeps the whole EQ it is sent.
    int stores() const
    {
        if (!m_ear)
            return flashStores(*m_dongle, m_family);
        const QList<QByteArray> writes = m_ear->earphone().settingWrites();
        return int(std::count_if(writes.cbegin(), writes.cend(),
                                 [](const QByteArray &write) { return quint8(write.at(3)) == 0x53; }));
    }
    int alerts() const { return m_ear ? m_ear->alertCount() : m_shell->alertCount(); }
    int toasts(const QString &text) const { return m_ear ? m_ear->toastCount(text) : m_shell->toastCount(text); }

private:
    static std::shared_ptr<SimHidDongle> registerDongle()
    {
        auto dongle = std::make_shared<SimRegisterDongle>(0x0111, 2);
        for (int band = 0; band < 5; ++band) {
            const bool first = band == 0;
            dongle->setRegister(quint8(0x26 + 2 * band), first ? quint16(kStartGain * 10) : 0,
                                quint16(first ? kStartFreq : kOtherFreqs[band - 1]));
            dongle->setRegister(quint8(0x27 + 2 * band), quint16(kStartQ * 1000), 0);
        }
        return dongle;
    }

    static std::shared_ptr<SimHidDongle> dspDongle()
    {
        // Drawn from its bands alone, with no stored curve of its model.
        auto dongle = std::make_shared<SimDspDongle>(0xC222, 3);
        dongle->setBand(0, dspBand(int(kStartFreq), kStartGain));
        for (int band = 1; band < 8; ++band)
            dongle->setBand(band, dspBand(kOtherFreqs[band - 1], 0));
        return dongle;
    }

    int m_family;
    std::unique_ptr<CleanState> m_state;
    std::unique_ptr<Window> m_shell;
    std::shared_ptr<SimHidDongle> m_dongle;
    std::unique_ptr<LinkedEarphone> m_ear;
};

// Clicks into the field, selects its text and types over it (an empty text clears it); false when the click did
// not give the field the focus.
bool typeInto(ValidatingLineEdit *edit, const QString &text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    if (!edit->hasFocus())
        return false;
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    return edit->text() == text;
}

// Ends the editing as the user does: a key, or a click into another band's field.
void endEditing(BandFieldRig &rig, ValidatingLineEdit *edit, const QString &ending)
{
    if (ending == QLatin1String("Return"))
        QTest::keyClick(edit, Qt::Key_Return);
    else if (ending == QLatin1String("Tab"))
        QTest::keyClick(edit, Qt::Key_Tab);
    else if (ending == QLatin1String("Shift+Tab"))
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::mouseClick(rig.field(Frequency, 1), Qt::LeftButton);
}

// What the editor's curve and the device's bands give at a few frequencies agree.
bool curveIsTheDevices(BandFieldRig &rig, const EqModel &held, QString &why)
{
    const int n = rig.pages().getCurrEarDeviceEQPointCount();
    const QSharedPointer<QCPGraphDataContainer> drawn = rig.effects().editorColumn()->m_customplot_eq->graph(0)->data();
    QVector<double> keys;
    QVector<double> shown;
    for (const double freq : { 100.0, 1000.0, 3000.0, 8000.0 }) {
        const auto point = drawn->findBegin(freq, false);
        if (point == drawn->constEnd())
            return false;
        keys << point->key;
        shown << point->value;
    }
    // The editor draws its curve for 44.1 kHz, offset by the DAC gain the device holds.
    const QVector<double> expected
        = computeEqResponse(held.m_vec_dynamic_type.mid(0, n), keys, held.m_vec_dynamic_freq.mid(0, n),
                            held.m_vec_dynamic_gain.mid(0, n), held.m_vec_dynamic_q.mid(0, n), 44100);
    for (int k = 0; k < keys.size(); ++k) {
        const double onDevice = expected.at(k) + held.m_d_dac_gain;
        if (std::fabs(shown.at(k) - onDevice) > 0.05) {
            why = QStringLiteral("%1 Hz: the curve shows %2 dB, the device's bands give %3 dB")
                      .arg(keys.at(k))
                      .arg(shown.at(k))
                      .arg(onDevice);
            return false;
        }
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Field)

// Band values typed into the band fields of the real window and left as users leave them: with Return, Tab,
// Shift+Tab or a click elsewhere the field, the band, its slider, the curve and the device hold the value, sent
// once; focus that goes away for a while (the window left) ends nothing.
class TestTypedBandValues : public QObject
{
    Q_OBJECT

private:
    // After the end of the field's editing: the band holds value, and so do the field, the slider, the curve and
    // the device, which got bandWrites band writes since writesBefore.
    void verifyBandHolds(BandFieldRig &rig, Field field, double value, int bandWrites, int writesBefore)
    {
        const EqModel &eq = rig.effects().eq();
        ValidatingLineEdit *edit = rig.field(field);
        QVERIFY2(
            TestHelpers::waitUntil([&] { return valueOf(eq, field) == value && edit->text().toDouble() == value; }),
            qPrintable(QStringLiteral("the band's %1 is %2 and its field shows \"%3\", not %4")
                           .arg(QLatin1String(kFieldNames[field]))
                           .arg(valueOf(eq, field))
                           .arg(edit->text())
                           .arg(value)));
        // What the end of the editing left queued runs: it sends nothing more.
        QCoreApplication::processEvents();
        QCOMPARE(edit->text().toDouble(), value);
        QCOMPARE(rig.effects().bandPanel()->m_map_silider_gain.value(0)->doubleValue(), eq.m_vec_dynamic_gain.at(0));
        QCOMPARE(rig.settingWrites() - writesBefore, bandWrites * rig.writesPerBand());
        const EqModel held = deviceEq(rig.pages());
        for (const Field each : { Gain, Frequency, Q })
            QCOMPARE(valueOf(held, each), valueOf(eq, each));
        QString why;
        QVERIFY2(curveIsTheDevices(rig, held, why), qPrintable(why));
    }

private slots:
    void typedValuesReachTheDevice_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("ending");
        for (const auto &family : kFamilies) {
            for (const char *ending : { "Return", "Tab", "Shift+Tab", "click" })
                QTest::addRow("%s, %s", family.second, ending) << family.first << QString::fromLatin1(ending);
        }
    }

    // Gain, frequency and Q of band 1 typed and left the same way, then "保存".
    void typedValuesReachTheDevice()
    {
        QFETCH(int, family);
        QFETCH(QString, ending);
        BandFieldRig rig(family);
        QVERIFY(rig.open());
        const QList<QPair<Field, double>> edits { { Gain, 5 }, { Frequency, 3000 }, { Q, 2.5 } };
        for (const auto &edit : edits) {
            const int writes = rig.settingWrites();
            QVERIFY(typeInto(rig.field(edit.first), QString::number(edit.second)));
            endEditing(rig, rig.field(edit.first), ending);
            verifyBandHolds(rig, edit.first, edit.second, 1, writes);
            if (QTest::currentTestFailed())
                return;
        }

        const int stores = rig.stores();
        rig.effects().editorColumn()->m_lgbtn_save->click();
        QVERIFY(TestHelpers::waitUntil([&] { return rig.toasts(QStringLiteral("音效保存至设备成功")) == 1; }));
        QCOMPARE(rig.stores() - stores, 1);
        const EqModel held = deviceEq(rig.pages());
        for (const auto &edit : edits)
            QCOMPARE(valueOf(held, edit.first), edit.second);
    }

    void lookAlikes_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("windowLeft"); // another window takes the focus before Tab, and gives it back
        QTest::addColumn<double>("value"); // what the band then holds
        QTest::addColumn<int>("bandWrites");
        QTest::addColumn<int>("alerts");
        for (const auto &family : kFamilies) {
            const EqEditorRanges &ranges = *EqEditorRanges::ofFamily(family.first);
            const char *name = family.second;
            QTest::addRow("%s, a frequency below the range", name)
                << family.first << Frequency << "5" << false << double(ranges.freqMin) << 1 << 1;
            QTest::addRow("%s, a Q below the range", name)
                << family.first << Q << "0" << false << ranges.qMin << 1 << 0;
            // A field left without a number shows the band again; the gain and Q validators make an empty text
            // their own value.
            QTest::addRow("%s, an empty frequency", name)
                << family.first << Frequency << "" << false << kStartFreq << 0 << 0;
            QTest::addRow("%s, an empty gain", name) << family.first << Gain << "" << false << 0.0 << 1 << 0;
            QTest::addRow("%s, the window left mid-typing", name)
                << family.first << Gain << "5" << true << 5.0 << 1 << 0;
        }
    }

    void lookAlikes()
    {
        QFETCH(int, family);
        QFETCH(Field, field);
        QFETCH(QString, typed);
        QFETCH(bool, windowLeft);
        QFETCH(double, value);
        QFETCH(int, bandWrites);
        QFETCH(int, alerts);
        BandFieldRig rig(family);
        QVERIFY(rig.open());
        ValidatingLineEdit *edit = rig.field(field);
        const int writes = rig.settingWrites();
        QVERIFY(typeInto(edit, typed));
        if (windowLeft) {
            QWidget elsewhere;
            elsewhere.resize(200, 100);
            elsewhere.show();
            elsewhere.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
            QCoreApplication::processEvents();
            // The editing goes on: nothing is sent, and the field keeps what the user typed.
            QCOMPARE(valueOf(rig.effects().eq(), field), kStartGain);
            QCOMPARE(rig.settingWrites(), writes);
            QCOMPARE(edit->text(), typed);
            rig.window().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&rig.window()));
            QVERIFY(edit->hasFocus());
        }
        endEditing(rig, edit, QStringLiteral("Tab"));
        verifyBandHolds(rig, field, value, bandWrites, writes);
        QCOMPARE(rig.alerts(), alerts);
    }
};

HALVORIS_TEST_CLASS(TestTypedBandValues)
#include "tst_typedbandvalues.moc"
