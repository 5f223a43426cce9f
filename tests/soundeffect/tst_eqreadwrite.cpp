/*
 * Runs the equalizer page against simulated dongles and earphones and checks up to three places:
 * what the device got, the band model, and the fields, sliders, captions and toasts the user sees.
 * Helpers build the expected wire bytes on their own and link a device of a chosen family to the
 * rig. A typical test loads the device with a known band, reads it into the page, and edits
 * through a field, slider, combo box or graph point. Several tests make the device fail or refuse,
 * after which page and device must still agree or the user must be told.
 */
#include "Bluetooth/OlvaHeadphones.h"
#include "Bluetooth/TaviHeadphones.h"
#include "DoubleSlider.h"
#include "EqDeviceTarget.h"
#include "EqEditorColumn.h"
#include "GainValidator.h"
#include "Globals.h"
#include "MarqueeLabel.h"
#include "PeqBandPanel.h"
#include "RoundedWidget.h"
#include "SelectableRoundedWidget.h"
#include "SimDspDongle.h"
#include "SimRegisterDongle.h"
#include "SimTavi.h"
#include "SimZundOlva.h"
#include "SoundEffectRig.h"
#include "TestRegistry.h"
#include "ValidatingLineEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr double kPi = 3.141592653589793;

// An 11-byte register write as the dongle receives it.
QByteArray registerWrite(quint8 reg, quint16 first, quint16 second)
{
    // Both words go out low byte first, and a negative value comes in already cast to quint16: -23
    // is 0xFFE9 and is sent as E9 FF, 501 is 0x01F5 and is sent as F5 01. Byte 5 is 'W', the
    // letter by which linkDevice() counts writes.
    const char bytes[] = {
        0x4B, char(reg), 0, 0, 0, 0x57, 0, char(first & 0xFF), char(first >> 8), char(second & 0xFF), char(second >> 8)
    };
    // The size has to be passed: the array holds zero bytes, and built from the pointer alone the
    // QByteArray would end at the first of them.
    return QByteArray(bytes, sizeof bytes);
}

// Gives a 64-byte report, zero-filled behind the payload. The padding never shortens, so a payload
// above 60 bytes would yield a longer report. The length byte is taken from the caller as it is
// and not compared with the payload.
QByteArray dspCommand(quint8 code, quint8 length, const QByteArray &payload)
{
    QByteArray report;
    report.append(char(0x4B)).append(char(0x01)).append(char(code)).append(char(length)).append(payload);
    return report.leftJustified(64, '\0');
}

void putLe(QByteArray &bytes, quint32 value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// Five Q2.30 words of a boosting low shelf at 96 kHz (bilinear form, 1/q for sqrt 2).
QVector<double> lowShelfWords(double f, double gain, double q)
{
    // K is the corner frequency warped for the bilinear transform, V the gain as an amplitude
    // ratio. For 250 Hz and 4.5 dB, K is about 0.0082 and V about 1.68.
    const double K = std::tan(kPi * f / 96000), V = std::pow(10, gain / 20), s = std::sqrt(V);
    const double b0 = 1 + s * K / q + V * K * K, b1 = 2 * (V * K * K - 1), b2 = 1 - s * K / q + V * K * K;
    const double a0 = 1 + K / q + K * K, a1 = 2 * (K * K - 1), a2 = 1 - K / q + K * K;
    // Dividing by a0 makes the leading denominator term 1, so five words are enough, and the
    // factor 2^30 turns the results into Q2.30. The two feedback terms are returned negated, as
    // for a filter that adds them instead of subtracting them.
    const double scale = 1073741824.0 / a0;
    return { b0 * scale, b1 * scale, b2 * scale, -a1 * scale, -a2 * scale };
}

// The band write of a DSP dongle without its coefficient words: band, frequency, Q and gain in 8.8, code,
// reserved, tag.
QByteArray dspBandTail(int band, quint16 freq, double q, double gain, quint8 code, quint8 tag)
{
    QByteArray tail;
    tail.append(char(0)).append(char(band)).append(char(0)).append(char(0));
    QByteArray after;
    putLe(after, freq, 2);
    // Whole part and fraction are split by cutting toward zero, so Q and gain must not be negative
    // here: 0.75 gives C0 00 and 4.5 gives 80 04. Negative gains go through the rounding in
    // dspStoredBand() instead.
    after.append(char(int((q - int(q)) * 256))).append(char(int(q)));
    after.append(char(int((gain - int(gain)) * 256))).append(char(int(gain)));
    after.append(char(code)).append(char(0)).append(char(tag));
    // The 20 zero bytes keep the place of the five words, so that everything behind them sits at
    // its real offset.
    return tail + QByteArray(20, '\0') + after;
}

QString text(QLineEdit *edit)
{
    // A missing field gives a text that no expected value equals, so the comparison fails with a
    // readable message instead of a crash on a null pointer.
    return edit ? edit->text() : QStringLiteral("<none>");
}

void finishEditing(QLineEdit *edit, const QString &value)
{
    // Neither focus nor a key press is involved: setText() bypasses the field's validator and does
    // not count as typing, and the signal is emitted by hand. Tests that depend on real typing use
    // QTest::keyClicks() instead.
    edit->setText(value);
    emit edit->editingFinished();
}

// A DSP dongle's stored band without coefficient words: frequency, Q and gain in signed 8.8, device code, tag.
QByteArray dspStoredBand(quint16 freq, double q, double gain, quint8 code)
{
    // The 20 zero bytes put the frequency at offset 20, Q at 22, gain at 24, the code at 26 and
    // the tag at 28, with the low byte first in each word. Q and gain are rounded to 1/256: Q 0.75
    // is 192, stored as C0 00, and -3 dB is -768, stored as 00 FD.
    QByteArray bytes(20, '\0');
    putLe(bytes, freq, 2);
    putLe(bytes, quint16(qint16(std::lround(q * 256))), 2);
    putLe(bytes, quint16(qint16(std::lround(gain * 256))), 2);
    bytes.append(char(code)).append(char(0)).append(char(9));
    return bytes;
}

// A device linked to the rig as the current one, holding band 0 at a gain, the band writes it got since and the
// Q of band 0 as it holds it, to hundredths.
struct LinkedDevice
{
    std::function<int()> bandWrites;
    std::function<void()> forgetWrites;
    std::function<double()> heldQ;
};

// Puts the band into the device directly, not through the page. Where callbacks are returned, the
// traffic this caused is forgotten first, so counts start at 0. The dongle callbacks share
// ownership of their dongle, but the TAVI ones refer to the rig, which has to outlive the returned
// struct.
LinkedDevice linkDevice(SoundEffectRig &rig, int family, double band0Gain)
{
    if (family == DeviceFamily::RegisterDongle) {
        auto dongle = rig.connectRegisterDongle(QStringLiteral("GERVA"));
        // Register 0x26 holds band 0's gain in tenths of a dB and its frequency, 0x27 its Q in
        // thousandths and its type. So -12 dB is stored as -120, and the 1000 in the next line is
        // a Q of 1.
        dongle->setRegister(0x26, quint16(qint16(std::lround(band0Gain * 10))), 1000);
        dongle->setRegister(0x27, 1000, 0);
        dongle->clearWrites();
        // Register writes carry 'W' where reads carry 'R'.
        return { [dongle] {
                    return int(std::count_if(dongle->writes().cbegin(), dongle->writes().cend(),
                                             [](const QByteArray &w) { return w.at(5) == 0x57; }));
                },
                 [dongle] { dongle->clearWrites(); }, [dongle] { return dongle->registerWords(0x27).first / 1000.0; } };
    }
    if (family == DeviceFamily::DspDongle) {
        auto dongle = rig.connectDspDongle();
        dongle->setBand(0, dspStoredBand(1000, 1.0, band0Gain, 2));
        dongle->clearWrites();
        // 0x09 carries a band and 0x0A applies it. Both count, so even an apply without a band
        // would break a test that expects no writes.
        const auto isBandWrite = [](const QByteArray &w) {
            return w.at(1) == 0x01 && (quint8(w.at(2)) == 0x09 || quint8(w.at(2)) == 0x0A);
        };
        return { [dongle, isBandWrite] {
                    const QList<QByteArray> writes = dongle->writes();
                    return int(std::count_if(writes.cbegin(), writes.cend(), isBandWrite));
                },
                 [dongle] { dongle->clearWrites(); },
                 [dongle] {
                     const QByteArray band = dongle->band(0);
                     // Byte 23 is the whole part and byte 22 the fraction in 1/256. A Q of 0.7 is
                     // held as 179/256, about 0.699, so without rounding to hundredths it would
                     // not compare equal to 0.7.
                     return qRound((quint8(band.at(23)) + quint8(band.at(22)) / 256.0) * 100) / 100.0;
                 } };
    }
    rig.connectEarphone(family);
    QList<UserEQPoint> points;
    for (int i = 0; i < rig.devices.bandCount; ++i) {
        UserEQPoint p;
        p.eqFc = quint16(100 * (i + 1));
        p.eqGain = i == 0 ? band0Gain : 0;
        p.eqQ = 1.0;
        points << p;
    }
    if (family == DeviceFamily::Tavi) {
        rig.tavi->setUserEQData(points);
        rig.simTavi->clearRequests();
        // 0x53 carries the whole curve, 0x55 one band.
        return { [&rig] {
                    const QList<QByteArray> requests = rig.simTavi->requests();
                    return int(std::count_if(requests.cbegin(), requests.cend(), [](const QByteArray &r) {
                        return quint8(r.at(3)) == 0x53 || quint8(r.at(3)) == 0x55;
                    }));
                },
                 [&rig] { rig.simTavi->clearRequests(); },
                 [&rig] {
                     const QByteArray eq = rig.simTavi->state().eq;
                     // This word has its high byte first, unlike the dongles' words, and counts
                     // hundredths: 00 46 is 70, a Q of 0.7.
                     return (quint8(eq.at(5)) << 8 | quint8(eq.at(6))) / 100.0;
                 } };
    }
    rig.olva->setUserEQData(points);
    // An Olva comes back with empty callbacks, and calling an empty std::function throws. It can
    // therefore only be the device a test starts from, not the one whose writes it counts.
    return {};
}

} // namespace

// Qt Test runs a slot once for each row of the slot that has the same name plus _data, and QFETCH
// finds a value by the column's name and type, so both must match in the pair. Nearly every test
// builds its own rig, but the GLOB_ variables outlive it, so a value left there reaches the tests
// that run later.
class TestEqReadWrite : public QObject
{
    Q_OBJECT

private slots:
    void registerDongleRead_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QVector<double>>("freqs");
        QTest::addColumn<QString>("dacLabel");
        QTest::newRow("silent: default set") << "X1" << true << QVector<double> { 30, 200, 800, 1700, 7500 } << "0.0dB";
        QTest::newRow("silent UVO: doubled defaults")
            << "UVO" << true << QVector<double> { 60, 400, 1600, 3400, 15000 } << "0.0dB";
        QTest::newRow("gerva in any case keeps its level")
            << "Halvoris gErVa" << false << QVector<double> { 1000, 2013, 300, 400, 500 } << "-3.0dB";
        // A UVO keeps half the frequency in the register. 4025 halves to 2012.5 and is stored as
        // 2013, so 2013 has to read back as 4025 and not 4026, while 1000 simply doubles to 2000.
        QTest::newRow("UVO doubles, 2013 is 4025")
            << "UVO" << false << QVector<double> { 2000, 4025, 600, 800, 1000 } << "0.0dB";
        // The same registers as in the row above, read without doubling: a name that merely begins
        // with UVO must not be taken for a UVO.
        QTest::newRow("UVO PRO is not doubled")
            << "UVO PRO" << false << QVector<double> { 1000, 2013, 300, 400, 500 } << "0.0dB";
    }

    void registerDongleRead()
    {
        QFETCH(QString, model);
        QFETCH(bool, silent);
        QFETCH(QVector<double>, freqs);
        QFETCH(QString, dacLabel);
        SoundEffectRig rig;
        auto dongle = rig.connectRegisterDongle(model);
        QVERIFY(dongle);
        if (silent) {
            // No read gets an answer now, so the page has to fill its bands from the default set
            // for the model.
            dongle->setFault(SimHidDongle::Fault::Silent);
        } else {
            const quint16 raw[] = { 1000, 2013, 300, 400, 500 };
            for (int band = 0; band < 5; ++band) {
                // Band 0 stands out from the others: -35 is -3.5 dB, 707 is a Q of 0.707, and type
                // code 7 has to read as type 0, whereas code 3 in the other bands stays 3.
                dongle->setRegister(quint8(0x26 + 2 * band), band == 0 ? quint16(-35) : 10, raw[band]);
                dongle->setRegister(quint8(0x27 + 2 * band), band == 0 ? 707 : 1000, band == 0 ? 7 : 3);
            }
            // One register value, two readings: the GERVA row expects -3.0dB from it, the UVO rows
            // 0.0dB.
            dongle->setRegister(0x3B, 11);
        }
        rig.pages->readDefultEqData();
        const EqModel &eq = rig.pages->eq();
        // The comparisons stop at the dongle's five bands, as the model's vectors may be longer.
        QCOMPARE(eq.m_vec_dynamic_freq.mid(0, 5), freqs);
        if (silent) {
            // The casts matter: -0.3f widened to double is about -0.30000001, which is not equal
            // to the double -0.3.
            QCOMPARE(eq.m_vec_dynamic_gain.mid(0, 5), (QVector<double> { -4, -6, double(-0.3f), -4, -6 }));
            QCOMPARE(eq.m_vec_dynamic_q.mid(0, 5),
                     (QVector<double> { double(0.3f), 0.5, 0.5, double(0.6f), double(0.9f) }));
            QCOMPARE(eq.m_vec_dynamic_type.mid(0, 5), QVector<int>(5, 0));
        } else {
            QCOMPARE(eq.m_vec_dynamic_gain.at(0), -3.5);
            QCOMPARE(eq.m_vec_dynamic_q.at(0), 0.707);
            QCOMPARE(eq.m_vec_dynamic_type.at(0), 0); // code 7
            QCOMPARE(eq.m_vec_dynamic_type.at(1), 3);
            QCOMPARE(text(rig.pages->bandPanel()->m_map_edit_gain.value(0)), QStringLiteral("-3.5"));
            QCOMPARE(text(rig.pages->bandPanel()->m_map_edit_quality.value(0)), QStringLiteral("0.71"));
        }
        QCOMPARE(rig.pages->editorColumn()->label_dac_gain_show_value->text(), dacLabel);
        QCOMPARE(text(rig.pages->bandPanel()->m_map_edit_freq.value(0)), QString::number(int(freqs.at(0))));
    }

    void dspDongleRead()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectDspDongle();
        QVERIFY(dongle);
        // Device codes, not the page's types. The expected types below give the mapping: 2 and 0
        // become type 0, 4 becomes 1, 5 becomes 2, 1 becomes 3 and 3 becomes 4. Since two codes
        // share type 0, a type does not lead back to a single code.
        const quint8 codes[] = { 2, 0, 4, 5, 1, 3 };
        for (int band = 0; band < 8; ++band) {
            QByteArray bytes(20, '\0');
            putLe(bytes, 100 * (band + 1), 2);
            bytes.append(char(0x80)).append(char(1)); // Q 1.5
            bytes.append(char(0)).append(char(2)); // +2 dB
            bytes.append(char(band < 6 ? codes[band] : 2)).append(char(0)).append(char(9));
            dongle->setBand(band, bytes);
        }
        // The DAC gain is a signed byte, so -6 travels as 0xFA and must not be read as 250.
        dongle->setSetting(0x03, quint8(qint8(-6)));
        QSignalSpy curves(rig.pages.get(), &SoundEffectPages::eqCurveChanged);
        rig.pages->readDefultEqData();
        const EqModel &eq = rig.pages->eq();
        QCOMPARE(eq.m_vec_dynamic_type.mid(0, 6), (QVector<int> { 0, 0, 1, 2, 3, 4 }));
        QCOMPARE(eq.m_vec_dynamic_freq.at(5), 600.0);
        QCOMPARE(eq.m_vec_dynamic_q.at(0), 1.5);
        QCOMPARE(eq.m_d_dac_gain, -6.0);
        QCOMPARE(GLOB_EqSourceTag, 9);
        QCOMPARE(rig.pages->editorColumn()->label_dac_gain_show_value->text(), QStringLiteral("-6.0dB"));
        // Eight bands and the DAC gain end in one redraw of the curve, not in one for each band.
        QCOMPARE(curves.count(), 1);
        auto *gainValidator
            = qobject_cast<const GainValidator *>(rig.pages->bandPanel()->m_map_edit_gain.value(0)->validator());
        QVERIFY(gainValidator);
        QCOMPARE(gainValidator->max(), 10.0);
    }

    void familySwitchReadsWriteNothing_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<double>("fromGain");
        QTest::addColumn<int>("to");
        QTest::addColumn<double>("toGain");
        // A DSP dongle's gain field ends at 10 dB, so the range shrinks below the +12 dB still
        // shown. If a control cut its value to the new range and reported that as an edit, the
        // page would write a band nobody touched.
        QTest::newRow("earphone +12 dB to DSP dongle")
            << int(DeviceFamily::Olva) << 12.0 << int(DeviceFamily::DspDongle) << 2.0;
        QTest::newRow("GERVA -12 dB to TAVI")
            << int(DeviceFamily::RegisterDongle) << -12.0 << int(DeviceFamily::Tavi) << 3.0;
        QTest::newRow("DSP -10 dB to register dongle")
            << int(DeviceFamily::DspDongle) << -10.0 << int(DeviceFamily::RegisterDongle) << 3.5;
    }

    void familySwitchReadsWriteNothing()
    {
        QFETCH(int, from);
        QFETCH(double, fromGain);
        QFETCH(int, to);
        QFETCH(double, toGain);
        SoundEffectRig rig;
        // The callbacks of the first device are dropped, which is why an Olva, whose callbacks are
        // empty, may stand here.
        linkDevice(rig, from, fromGain);
        rig.pages->readDefultEqData();
        QCOMPARE(rig.pages->eq().m_vec_dynamic_gain.at(0), fromGain);

        const LinkedDevice device = linkDevice(rig, to, toGain);
        rig.pages->readDefultEqData();
        QCOMPARE(device.bandWrites(), 0);
        QCOMPARE(rig.pages->eq().m_vec_dynamic_gain.at(0), toGain);
        QCOMPARE(text(rig.pages->bandPanel()->m_map_edit_gain.value(0)), QString::number(toGain));
        // A read is neither a user's edit nor a preset, so no effect is announced and the caption
        // stays empty.
        QVERIFY(rig.shell.effectDisplays.isEmpty());
        QVERIFY(rig.pages->editorColumn()->m_label_curr_sename->text().isEmpty());
    }

    void untouchedFieldsCommitNothing_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("GERVA: Q shown with two decimals, one allowed") << int(DeviceFamily::RegisterDongle);
        QTest::newRow("DSP dongle: both shown as allowed") << int(DeviceFamily::DspDongle);
        QTest::newRow("TAVI: gain and Q shown with two decimals, one allowed") << int(DeviceFamily::Tavi);
    }

    void untouchedFieldsCommitNothing()
    {
        QFETCH(int, family);
        SoundEffectRig rig;
        const LinkedDevice device = linkDevice(rig, family, 0);
        rig.pages->readDefultEqData();
        // A preset's values that the rows show rounded.
        SoundEffectItem item;
        for (int i = 0; i < rig.devices.bandCount; ++i) {
            // Both values have more digits than a row shows or accepts: 0.707 is shown as 0.71. If
            // Return took the shown text for an edit, 0.71 or 0.7 would replace 0.707 in the model
            // and go to the device.
            item.freqs << 1000;
            item.gains << -2.35;
            item.qs << 0.707;
        }
        item.eqPointNum = rig.devices.bandCount;
        QMap<int, SoundEffectItem> items;
        items[0] = item;
        rig.pages->setSoundEffectItems(0, items);
        rig.pages->onSoundEffectItemSelected(0, 0);
        // Writes made while the preset was being applied must not count against the key presses
        // below.
        device.forgetWrites();
        PeqBandPanel *panel = rig.pages->bandPanel();
        for (ValidatingLineEdit *edit : { panel->m_map_edit_quality.value(0), panel->m_map_edit_gain.value(0) })
            QTest::keyClick(edit, Qt::Key_Return);
        // Events posted by the key presses are delivered before counting, so a commit that was
        // merely queued would show up as well.
        QCoreApplication::processEvents();
        QCOMPARE(device.bandWrites(), 0);
        QCOMPARE(rig.pages->eq().m_vec_dynamic_q.at(0), 0.707);
        QCOMPARE(rig.pages->eq().m_vec_dynamic_gain.at(0), -2.35);
        QCOMPARE(text(panel->m_map_edit_quality.value(0)), QStringLiteral("0.71"));
        QVERIFY(rig.pages->editorColumn()->m_label_curr_sename->text() != QStringLiteral("自定义音效"));

        // Tabbed through, the untouched gain shows the band again and leaves the Q field it tabbed into selected.
        ValidatingLineEdit *qEdit = panel->m_map_edit_quality.value(0);
        qEdit->selectAll();
        QFocusEvent tabbedAway(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(panel->m_map_edit_gain.value(0), &tabbedAway);
        QCoreApplication::processEvents();
        QCOMPARE(device.bandWrites(), 0);
        QCOMPARE(rig.pages->eq().m_vec_dynamic_gain.at(0), -2.35);
        QCOMPARE(qEdit->selectedText(), QStringLiteral("0.71"));

        // Typed over the shown 0.71, 0.7 is the user's choice, although Return alone would leave the same text.
        qEdit->selectAll();
        // Typing replaces the selected text and marks the field as edited by the user, which
        // setText() would not do. That mark is all that separates this 0.7 from a rounded 0.71.
        QTest::keyClicks(qEdit, QStringLiteral("0.7"));
        QTest::keyClick(qEdit, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(rig.pages->eq().m_vec_dynamic_q.at(0), 0.7);
        QVERIFY(device.bandWrites() > 0);
        QCOMPARE(device.heldQ(), 0.7);
        device.forgetWrites();

        // A value that differs at the field's precision is still sent.
        finishEditing(panel->m_map_edit_quality.value(0), QStringLiteral("0.9"));
        QVERIFY(device.bandWrites() > 0);
        QCOMPARE(rig.pages->eq().m_vec_dynamic_q.at(0), 0.9);
    }

    void earphoneReads()
    {
        for (int family : { int(DeviceFamily::Tavi), int(DeviceFamily::Olva) }) {
            SoundEffectRig rig;
            QVERIFY(rig.connectEarphone(family));
            QList<UserEQPoint> points;
            for (int i = 0; i < rig.devices.bandCount; ++i) {
                UserEQPoint p;
                // Band 1 alone has type 3 and a gain, so a read that slipped by one band would be
                // noticed in the first three types.
                p.eqType = i == 1 ? 3 : 0;
                p.eqFc = quint16(100 * (i + 1));
                p.eqGain = i == 1 ? 2.5 : 0;
                p.eqQ = 1.0;
                points << p;
            }
            // Plays the pre-amplifier of the device used before. The read has to overwrite it:
            // with 0 for the TAVI, whose DAC gain row is hidden, and with the Olva's own 2.5.
            rig.pages->eq().m_d_dac_gain = 1.0;
            if (family == DeviceFamily::Tavi) {
                QCOMPARE(rig.tavi->setUserEQData(points), 0);
            } else {
                QCOMPARE(rig.olva->setUserEQData(points), 0);
                QCOMPARE(rig.olva->setDAC(2.5), 0);
            }
            rig.page->show();
            rig.pages->readDefultEqData();
            const EqModel &eq = rig.pages->eq();
            QCOMPARE(eq.m_vec_dynamic_type.mid(0, 3), (QVector<int> { 0, 3, 0 }));
            QCOMPARE(eq.m_vec_dynamic_freq.at(1), 200.0);
            EqEditorColumn *column = rig.pages->editorColumn();
            if (family == DeviceFamily::Tavi) {
                QVERIFY(column->rwidget_dac_gain_show_and_adjust->isHidden());
            } else {
                QCOMPARE(column->m_dsilider_dac_gain->doubleValue(), 2.5);
                QCOMPARE(column->label_dac_gain_show_value->text(), QStringLiteral("2.5"));
            }
            // The previous device's pre-amplifier does not shift this one's curve.
            QCOMPARE(eq.m_d_dac_gain, family == DeviceFamily::Tavi ? 0.0 : 2.5);
        }
    }

    void familiesWithoutBandReads()
    {
        SoundEffectRig rig;
        QSignalSpy curves(rig.pages.get(), &SoundEffectPages::eqCurveChanged);
        rig.pages->readDefultEqData(); // no device: nothing is redrawn
        QCOMPARE(curves.count(), 0);

        rig.setFamily(DeviceFamily::DacAmp, 0);
        rig.pages->readDefultEqData();
        QCOMPARE(curves.count(), 1);
        QVERIFY(!rig.pages->editorColumn()->rwidget_dac_gain_show_and_adjust->isHidden());
        // The row of band index 11 must exist and have its limits although no device was
        // connected, since the rig was given nothing but a family.
        auto *gainValidator
            = qobject_cast<const GainValidator *>(rig.pages->bandPanel()->m_map_edit_gain.value(11)->validator());
        QVERIFY(gainValidator);
        QCOMPARE(gainValidator->min(), -10.0);
    }

    void registerWritesRoundOnTheWire()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectRegisterDongle(QStringLiteral("YEKO"));
        QVERIFY(dongle);
        EqModel &eq = rig.pages->eq();
        // Filling the model directly sends nothing. The values matter for the first write: gain
        // and frequency share register 0x26, so an edit of the frequency alone also sends the
        // gain.
        eq.setBand(0, 0, 1000, -2.35, 0.707);
        PeqBandPanel *panel = rig.pages->bandPanel();

        // This model takes half the frequency: 1001 becomes 500.5, goes out as 501 and therefore
        // stands for 1002. Model and field have to show that 1002, the value the dongle really
        // uses, not the one typed. The gain of -2.35 dB goes out as -23 tenths.
        finishEditing(panel->m_map_edit_freq.value(0), QStringLiteral("1001"));
        QCOMPARE(eq.m_vec_dynamic_freq.at(0), 1002.0);
        QCOMPARE(text(panel->m_map_edit_freq.value(0)), QStringLiteral("1002"));
        QCOMPARE(dongle->writes(), QList<QByteArray>() << registerWrite(0x26, quint16(-23), 501));

        dongle->clearWrites();
        // Type and Q share register 0x27, so the change sends this one register with the Q of
        // 0.707 beside the type, and leaves 0x26 alone.
        panel->m_vec_combobox_filter_type.at(0)->setCurrentIndex(3);
        QCOMPARE(dongle->writes(), QList<QByteArray>() << registerWrite(0x27, 707, 3));

        dongle->clearWrites();
        // 2.01 has no exact binary form and times 1000 comes out just below 2010, so cutting
        // instead of rounding would send 2009.
        finishEditing(panel->m_map_edit_quality.value(0), QStringLiteral("2.01"));
        QCOMPARE(dongle->writes(), QList<QByteArray>() << registerWrite(0x27, 2010, 3));
        QCOMPARE(rig.pages->editorColumn()->m_label_curr_sename->text(), QStringLiteral("自定义音效"));

        // An unchanged value and a programmatic refill send nothing.
        dongle->clearWrites();
        finishEditing(panel->m_map_edit_quality.value(0), QStringLiteral("2.01"));
        // Shows type 1 in the row without touching the model, which is still at 3 afterwards. If
        // the refill were taken for a user's choice, it would write register 0x27.
        panel->showType(0, 1);
        QCOMPARE(dongle->writes(), QList<QByteArray>());
        QCOMPARE(eq.m_vec_dynamic_type.at(0), 3);
    }

    void anotherModelSendsTheWholeFrequency()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectRegisterDongle(QStringLiteral("GERVA"));
        QVERIFY(dongle);
        // The register for band 1 is 0x26 + 2 * 1 = 0x28. A GERVA takes the frequency undivided,
        // so the odd 1001 arrives as typed.
        finishEditing(rig.pages->bandPanel()->m_map_edit_freq.value(1), QStringLiteral("1001"));
        QCOMPARE(dongle->writes(), QList<QByteArray>() << registerWrite(0x28, 0, 1001));
    }

    void dspLowShelfSendsBandThenApply()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectDspDongle();
        QVERIFY(dongle);
        // Set in the model as type 0, so the combo box is the only edit. Index 3 is the low shelf,
        // which the dongle knows as code 1.
        rig.pages->eq().setBand(2, 0, 250, 4.5, 0.75);
        rig.pages->bandPanel()->m_vec_combobox_filter_type.at(2)->setCurrentIndex(3);

        const QList<QByteArray> writes = dongle->writes();
        QCOMPARE(writes.size(), 2);
        const QByteArray band = writes.at(0);
        QCOMPARE(band.left(4), QByteArray::fromHex("4b010918"));
        const QVector<double> words = lowShelfWords(250, 4.5, 0.75);
        for (int w = 0; w < 5; ++w) {
            // The words begin at byte 8, behind the four header bytes and four more with the band
            // number, and have the low byte first: word 2 is in bytes 16 to 19. A difference of 1
            // is the last bit of Q2.30, which allows for rounding.
            const qint32 sent
                = qint32(quint8(band.at(8 + 4 * w)) | quint8(band.at(9 + 4 * w)) << 8
                         | quint8(band.at(10 + 4 * w)) << 16 | quint32(quint8(band.at(11 + 4 * w))) << 24);
            QVERIFY2(std::fabs(sent - words.at(w)) <= 1.0, qPrintable(QString::number(w)));
        }
        // Once the received words are copied over the zeros, every other byte is compared exactly,
        // padding included. Tag 20 is the one GLOB_EqSourceTag takes after an edit by the user.
        QByteArray expected = dspCommand(0x09, 0x18, dspBandTail(2, 250, 0.75, 4.5, 1, 20));
        for (int i = 8; i < 28; ++i)
            expected[i] = band.at(i); // the words, checked above
        QCOMPARE(band, expected);
        // The apply must come after the band. Sent before it, it would not cover the band just
        // written.
        QCOMPARE(writes.at(1), dspCommand(0x0A, 0x04, QByteArray::fromHex("0000ffff")));
        QCOMPARE(rig.shell.effectDisplays, QStringList { QStringLiteral("自定义音效|") });
        QCOMPARE(rig.devices.cancelCalls, 1);
    }

    void dspHighShelfBoostIsRefusedVisibly()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectDspDongle();
        QVERIFY(dongle);
        dongle->setBand(0, dspStoredBand(1000, 0.75, 0, 3)); // a flat high shelf at 1 kHz
        rig.pages->readDefultEqData();
        const QByteArray held = dongle->band(0);
        dongle->clearWrites();
        PeqBandPanel *panel = rig.pages->bandPanel();
        // A failing QCOMPARE returns from the lambda, not from the test. The failure is still
        // recorded, and the test runs on.
        const auto rowShowsTheHeldBand = [&] {
            const EqModel &eq = rig.pages->eq();
            QCOMPARE(eq.m_vec_dynamic_type.at(0), 4);
            QCOMPARE(eq.m_vec_dynamic_freq.at(0), 1000.0);
            QCOMPARE(eq.m_vec_dynamic_gain.at(0), 0.0);
            QCOMPARE(eq.m_vec_dynamic_q.at(0), 0.75);
            QCOMPARE(panel->m_vec_combobox_filter_type.at(0)->currentIndex(), 4);
            QCOMPARE(text(panel->m_map_edit_gain.value(0)), QStringLiteral("0"));
            QCOMPARE(panel->m_map_silider_gain.value(0)->doubleValue(), 0.0);
        };

        // Besides keeping the log quiet, ignoreMessage() fails the test if the warning does not
        // come, so it also proves that the band was refused for this reason.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no DSP coefficient words"));
        // In the same bilinear form a high shelf's middle numerator word is about 2 * (K * K - V)
        // / a0. At 1 kHz and Q 0.75 that is -1.91 when flat but -3.82 at +6 dB, and a 32-bit Q2.30
        // word reaches only from -2 to just under 2.
        finishEditing(panel->m_map_edit_gain.value(0), QStringLiteral("6"));
        QCOMPARE(dongle->writes(), QList<QByteArray>());
        QCOMPARE(dongle->band(0), held);
        QCOMPARE(rig.shell.toasts.size(), 1);
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("该滤波器超出设备可实现范围，未写入"));
        rowShowsTheHeldBand();
        QVERIFY(rig.pages->editorColumn()->m_label_curr_sename->text().isEmpty());

        // A slider moving into the refused range is taken back at every step and says so once, on release.
        DoubleSlider *slider = panel->m_map_silider_gain.value(0);
        for (double gain : { 6.0, 7.0 }) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no DSP coefficient words"));
            emit slider->doubleValueChanged(gain);
        }
        QCOMPARE(dongle->writes(), QList<QByteArray>());
        QCOMPARE(rig.shell.toasts.size(), 1);
        rowShowsTheHeldBand();
        // The slider was already put back, so the release reports 0 dB, a value the dongle could
        // take. The toast must come all the same, for the steps refused during the gesture.
        emit slider->dsliderReleased(slider->doubleValue());
        QCOMPARE(rig.shell.toasts.size(), 2);
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("该滤波器超出设备可实现范围，未写入"));
        QCOMPARE(dongle->band(0), held);
    }

    // A band edit that reaches no device, or that the device does not take, leaves the editor on the band the
    // device holds, and the user is told.
    void bandWriteTheDeviceDidNotTakeIsTakenBack_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("objectGone");
        QTest::newRow("register dongle, write fails") << int(DeviceFamily::RegisterDongle) << false;
        QTest::newRow("DSP dongle, write fails") << int(DeviceFamily::DspDongle) << false;
        QTest::newRow("DSP dongle, no object under the key") << int(DeviceFamily::DspDongle) << true;
    }

    void bandWriteTheDeviceDidNotTakeIsTakenBack()
    {
        QFETCH(int, family);
        QFETCH(bool, objectGone);
        SoundEffectRig rig;
        // Both kinds of dongle are kept through their common base, which is enough to make the
        // writes fail further down.
        std::shared_ptr<SimHidDevice> device;
        if (family == DeviceFamily::RegisterDongle) {
            auto dongle = rig.connectRegisterDongle(QStringLiteral("GERVA"));
            dongle->setRegister(0x26, quint16(20), 1000); // +2 dB at 1 kHz
            dongle->setRegister(0x27, 1000, 0);
            device = dongle;
        } else {
            auto dongle = rig.connectDspDongle();
            dongle->setBand(0, dspStoredBand(1000, 1.0, 2, 2));
            device = dongle;
        }
        rig.pages->readDefultEqData();
        QCOMPARE(rig.pages->eq().m_vec_dynamic_gain.at(0), 2.0);
        // The key changes only after the read, so the editor already shows +2 dB when the device
        // can no longer be found under it.
        if (objectGone)
            rig.devices.key = QStringLiteral("USB_3302_43D4_3_OTHER");
        else
            device->failNextWrites(1000);
        rig.shell.toasts.clear();

        PeqBandPanel *panel = rig.pages->bandPanel();
        // The edit to 5 dB must leave no trace: model, field and slider go back to 2 dB, and the
        // caption does not turn to that of a custom effect.
        finishEditing(panel->m_map_edit_gain.value(0), QStringLiteral("5"));
        QCOMPARE(rig.pages->eq().m_vec_dynamic_gain.at(0), 2.0);
        QCOMPARE(text(panel->m_map_edit_gain.value(0)), QStringLiteral("2"));
        QCOMPARE(panel->m_map_silider_gain.value(0)->doubleValue(), 2.0);
        QCOMPARE(rig.shell.toasts.size(), 1);
        // Only the beginning is compared because an error code follows the text, and it differs
        // with the cause.
        QVERIFY2(rig.shell.lastToast().startsWith(QStringLiteral("实时应用音效失败")),
                 qPrintable(rig.shell.lastToast()));
        QVERIFY(rig.pages->editorColumn()->m_label_curr_sename->text().isEmpty());
    }

    // A register write answered after its time-out may still have arrived: the band is read back and the editor
    // shows what the dongle holds. A dongle that cannot be read either keeps the new band in the editor, and the
    // user hears that it may not have arrived.
    void timedOutBandWriteShowsWhatTheDeviceHolds_data()
    {
        QTest::addColumn<int>("silentReplies"); // the write's, then the read-back's
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("caption");
        QTest::newRow("answered late, read back") << 1 << QString() << QStringLiteral("自定义音效");
        QTest::newRow("silent, not read back")
            << int(SimHidDongle::Always) << QStringLiteral("设备未应答，该设置可能未生效") << QString();
    }
    void timedOutBandWriteShowsWhatTheDeviceHolds()
    {
        QFETCH(int, silentReplies);
        QFETCH(QString, toast);
        QFETCH(QString, caption);
        SoundEffectRig rig;
        auto dongle = rig.connectRegisterDongle(QStringLiteral("GERVA"));
        dongle->setRegister(0x26, quint16(20), 1000); // +2 dB at 1 kHz
        dongle->setRegister(0x27, 1000, 0);
        rig.pages->readDefultEqData();
        rig.shell.toasts.clear();
        // Set after the read, so that the fault first meets the write. With a count of 1 the
        // write's answer is lost and the read-back succeeds; with Always both stay unanswered.
        dongle->setFault(SimHidDongle::Fault::Silent, silentReplies);
        if (!toast.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be read back"));

        PeqBandPanel *panel = rig.pages->bandPanel();
        finishEditing(panel->m_map_edit_gain.value(0), QStringLiteral("5"));
        // 5 dB is 50 tenths. The register holds it in both rows, because this fault withholds the
        // answer and not the write itself.
        QCOMPARE(dongle->registerWords(0x26).first, quint16(50));
        QCOMPARE(rig.pages->eq().m_vec_dynamic_gain.at(0), 5.0);
        QCOMPARE(text(panel->m_map_edit_gain.value(0)), QStringLiteral("5"));
        QCOMPARE(panel->m_map_silider_gain.value(0)->doubleValue(), 5.0);
        QCOMPARE(rig.shell.toasts.size(), toast.isEmpty() ? 0 : 1);
        if (!toast.isEmpty())
            QCOMPARE(rig.shell.lastToast(), toast);
        QCOMPARE(rig.pages->editorColumn()->m_label_curr_sename->text(), caption);
    }

    // A slider move or a point drag whose writes all failed leaves the caption, the cloud match and the preset
    // marks on the preset the dongle still holds; the editor shows its band and the user is told once.
    void gestureWhoseWritesAllFailedKeepsThePreset_data()
    {
        QTest::addColumn<bool>("drag");
        QTest::newRow("gain slider") << false;
        QTest::newRow("point drag") << true;
    }
    void gestureWhoseWritesAllFailedKeepsThePreset()
    {
        QFETCH(bool, drag);
        SoundEffectRig rig;
        auto dongle = rig.connectRegisterDongle(QStringLiteral("GERVA"));
        rig.pages->readDefultEqData();
        SoundEffectItem item;
        for (int band = 0; band < 5; ++band) {
            item.freqs << 200 * (band + 1);
            item.gains << 2;
            item.qs << 1;
        }
        item.eqPointNum = 5;
        item.eqId = QStringLiteral("held");
        item.title = QStringLiteral("官方预设");
        // The page is the card's Qt parent and deletes it; the item only carries the pointer.
        auto *card = new SelectableRoundedWidget(false, Qt::black, 1.0, rig.page.get());
        item.card = card;
        rig.pages->setSoundEffectItems(0, { { 0, item } });
        card->setSelectedSilently(true);
        // The preset is applied while writes still work, so the dongle really holds it. Everything
        // checked at the end is measured against this state.
        QCOMPARE(rig.pages->onSoundEffectItemSelected(0, 0), 0);
        // Resets the global match however the test ends, even when a failed QCOMPARE returns
        // early. This works with a null pointer because a shared_ptr calls its deleter for null
        // too, which a unique_ptr does not.
        const std::shared_ptr<void> forgetMatch(nullptr, [](void *) { GLOB_CurrMatchEqID.clear(); });
        const int cancels = rig.devices.cancelCalls;
        const SimRegisterDongle::Words held = dongle->registerWords(0x26);
        rig.shell.toasts.clear();

        dongle->failNextWrites(1000);
        if (drag) {
            qint64 now = 0;
            // Each reading of the clock moves it on by 50, so the drag steps lie apart in time
            // however fast the test runs.
            rig.pages->setDragClock([&now] { return now += 50; });
            rig.pages->onScatterPointPressed(0, 200, 2);
            rig.pages->onScatterPointDragged(0, 200, 4);
            rig.pages->onScatterPointDragged(0, 250, 6);
            rig.pages->onScatterPointDragFinished();
        } else {
            DoubleSlider *slider = rig.pages->bandPanel()->m_map_silider_gain.value(0);
            emit slider->doubleValueChanged(3.0);
            emit slider->doubleValueChanged(4.0);
            emit slider->dsliderReleased(4.0);
        }
        // Every step failed, so register, gain and frequency are still the preset's: 2 dB at 200
        // Hz, neither the slider's 4 dB nor the drag's 6 dB at 250 Hz.
        QCOMPARE(dongle->registerWords(0x26), held);
        QCOMPARE(rig.pages->eq().m_vec_dynamic_gain.at(0), 2.0);
        QCOMPARE(rig.pages->eq().m_vec_dynamic_freq.at(0), 200.0);
        QCOMPARE(rig.shell.toasts.size(), 1);
        QVERIFY2(rig.shell.lastToast().startsWith(QStringLiteral("实时应用音效失败")),
                 qPrintable(rig.shell.lastToast()));
        QCOMPARE(rig.pages->editorColumn()->m_label_curr_sename->text(), QStringLiteral("官方预设"));
        QCOMPARE(GLOB_CurrMatchEqID, QStringLiteral("held"));
        QVERIFY(card->isSelected());
        QCOMPARE(rig.devices.cancelCalls, cancels);
    }

    // A preset with a band the dongle cannot hold is not sent at all: the dongle keeps its EQ, and the editor,
    // the match and the captions stay on it.
    void presetTheDeviceCannotHoldWholeIsNotSent()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectDspDongle();
        QVERIFY(dongle);
        // Band 2 is set apart by its -3 dB, and the frequencies are half of the preset's in all
        // the other bands, so a preset taken over in part would differ from the held bands.
        for (int band = 0; band < 8; ++band)
            dongle->setBand(band, dspStoredBand(quint16(100 * (band + 1)), 1.0, band == 2 ? -3.0 : 1.5, 2));
        rig.pages->readDefultEqData();
        // A copy, not a reference: the page's model is compared with it after the refused preset.
        const EqModel held = rig.pages->eq();
        GLOB_CurrMatchEqID = QStringLiteral("held");
        const std::shared_ptr<void> forgetMatch(nullptr, [](void *) { GLOB_CurrMatchEqID.clear(); });
        dongle->clearWrites();
        SoundEffectItem item;
        for (int band = 0; band < 8; ++band) {
            // Seven bands could be written; the single high shelf with a boost makes the whole
            // preset fail. The page therefore has to judge all bands before it sends the first.
            item.freqs << (band == 2 ? 1000 : 200 * (band + 1));
            item.gains << (band == 2 ? 6 : 2.5);
            item.qs << 0.75;
            item.filterTypes << (band == 2 ? 4 : 0); // band 2: a +6 dB high shelf at 1 kHz
        }
        item.eqPointNum = 8;
        item.eqId = QStringLiteral("refused");
        item.title = QStringLiteral("refused preset");
        item.preamp = -2;
        QMap<int, SoundEffectItem> items;
        items[0] = item;
        rig.pages->setSoundEffectItems(0, items);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no DSP coefficient words"));
        QCOMPARE(rig.pages->onSoundEffectItemSelected(0, 0), int(SoundEffectPort::PresetRefused));
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("实时应用音效失败-8"));

        QCOMPARE(dongle->writes(), QList<QByteArray>());
        const EqModel &eq = rig.pages->eq();
        QCOMPARE(eq.m_vec_dynamic_type, held.m_vec_dynamic_type);
        QCOMPARE(eq.m_vec_dynamic_freq, held.m_vec_dynamic_freq);
        QCOMPARE(eq.m_vec_dynamic_gain, held.m_vec_dynamic_gain);
        QCOMPARE(eq.m_vec_dynamic_q, held.m_vec_dynamic_q);
        QCOMPARE(eq.m_d_dac_gain, held.m_d_dac_gain);
        // The row still shows what was read: device code 2 as type 0, and 100 * (2 + 1) = 300 Hz.
        QCOMPARE(rig.pages->bandPanel()->m_vec_combobox_filter_type.at(2)->currentIndex(), 0);
        QCOMPARE(text(rig.pages->bandPanel()->m_map_edit_freq.value(2)), QStringLiteral("300"));
        QCOMPARE(GLOB_CurrMatchEqID, QStringLiteral("held"));
        // The dongle's EQ was read, not chosen from a list, so it has no name to show.
        QVERIFY(rig.pages->editorColumn()->m_label_curr_sename->text().isEmpty());
    }

    void writerRefusesBandsNoWordHolds_data()
    {
        QTest::addColumn<double>("freq");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("q");
        QTest::newRow("nan frequency") << qQNaN() << 0.0 << 1.0;
        QTest::newRow("infinite gain") << 1000.0 << qInf() << 1.0;
        QTest::newRow("gain 1e20") << 1000.0 << 1e20 << 1.0;
        // The frequency travels in 16 bits, which end at 65535. Cut to that size, 70000 would
        // arrive as 4464 Hz.
        QTest::newRow("70000 Hz") << 70000.0 << 0.0 << 1.0;
        QTest::newRow("Q 0") << 1000.0 << 0.0 << 0.0;
    }

    void writerRefusesBandsNoWordHolds()
    {
        QFETCH(double, freq);
        QFETCH(double, gain);
        QFETCH(double, q);
        SoundEffectRig rig;
        auto registers = rig.connectRegisterDongle(QStringLiteral("GERVA"));
        EqDeviceTarget gerva;
        gerva.family = DeviceFamily::RegisterDongle;
        // The rig's key names the device connected last, so each dongle object has to be looked up
        // before the next one is connected.
        gerva.gerva = GLOB_map_gerva_hid.value(rig.devices.key);
        auto dsp = rig.connectDspDongle();
        EqDeviceTarget wendmoor;
        wendmoor.family = DeviceFamily::DspDongle;
        wendmoor.wendmoor = GLOB_map_zove_hid.value(rig.devices.key);
        QVERIFY(registers && dsp && rig.connectEarphone(DeviceFamily::Tavi));
        EqDeviceTarget tavi;
        tavi.family = DeviceFamily::Tavi;
        // The target only borrows the earphone object; the rig owns it and outlives the target.
        tavi.tavi = rig.tavi.get();
        registers->clearWrites();
        dsp->clearWrites();

        // In a whole EQ the dongles still get the good band (a register dongle two writes, a DSP dongle the band
        // and the apply); an earphone's single curve command goes nowhere.
        struct
        {
            EqDeviceTarget target;
            QVector<int> refused;
            int sentForTheGoodBand;
            std::function<int()> sent;
        } devices[] = {
            { gerva, { 1 }, 2, [&] { return registers->writeCount(); } },
            { wendmoor, { 1 }, 2, [&] { return dsp->writeCount(); } },
            { tavi, { 0, 1 }, 0, [&] { return int(rig.simTavi->requests().size()); } },
        };
        for (const auto &device : devices) {
            const EqDeviceWriter writer(device.target);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside the device's words"));
            // A single band is refused before anything is sent, so the count is still 0 here and
            // the later count belongs to writeEq() alone.
            QCOMPARE(writer.writeBand(0, { 0, freq, gain, q }, EqDeviceWriter::Part::GainAndFreq),
                     EqDeviceWriter::NotRepresentable);
            QCOMPARE(device.sent(), 0);
            QVector<int> refused;
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside the device's words"));
            // Band 0 is good, at 1000 Hz, +1 dB and Q 1; band 1 holds the row's bad value. The
            // refused list names the bands that were not written: band 1 for the dongles, both
            // bands for the earphone, whose curve goes out whole or not at all.
            QCOMPARE(writer.writeEq({ 0, 0 }, { 1000, freq }, { 1, gain }, { 1, q }, 2, &refused),
                     EqDeviceWriter::NotRepresentable);
            QCOMPARE(refused, device.refused);
            QCOMPARE(device.sent(), device.sentForTheGoodBand);
        }
    }

    void deferredApplySliderAppliesOnRelease()
    {
        SoundEffectRig rig;
        // The DSP dongle connected with this id wants the apply at the end of a gesture, not after
        // every band.
        auto dongle = rig.connectDspDongle(0xC222);
        QVERIFY(dongle);
        DoubleSlider *slider = rig.pages->bandPanel()->m_map_silider_gain.value(1);
        emit slider->doubleValueChanged(1.0);
        emit slider->doubleValueChanged(2.0);
        // Each step sends its band with 0x09 and nothing else. The release adds the single apply,
        // 0x0A, which makes three writes.
        QCOMPARE(dongle->writeCount(), 2);
        for (const QByteArray &write : dongle->writes())
            QCOMPARE(write.left(3), QByteArray::fromHex("4b0109"));
        emit slider->dsliderReleased(2.0);
        QCOMPARE(dongle->writeCount(), 3);
        QCOMPARE(dongle->writes().last().left(3), QByteArray::fromHex("4b010a"));
        QCOMPARE(GLOB_CurrMatchEqID, QString());
    }

    // Key steps of a gain slider are a gesture each, ended when the key is let go: band 1 stepped from -2 to -1 dB,
    // then +5 dB typed, then a step the dongle does not take: the row shows the +5 dB the dongle holds, and the user
    // is told.
    void aFailedKeyStepShowsWhatTheDeviceHolds()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectRegisterDongle(QStringLiteral("GERVA"));
        dongle->setRegister(0x26, quint16(qint16(-20)), 1000); // -2 dB at 1 kHz
        dongle->setRegister(0x27, 1000, 0);
        rig.pages->readDefultEqData();
        PeqBandPanel *panel = rig.pages->bandPanel();
        DoubleSlider *slider = panel->m_map_silider_gain.value(0);
        // keyClick() presses and releases the key, so this is one complete gesture. It raises the
        // gain by 1 dB, from -20 to -10 in tenths.
        QTest::keyClick(slider, Qt::Key_PageUp);
        QCOMPARE(dongle->registerWords(0x26).first, quint16(qint16(-10)));
        finishEditing(panel->m_map_edit_gain.value(0), QStringLiteral("5"));
        QCOMPARE(dongle->registerWords(0x26).first, quint16(50));
        rig.shell.toasts.clear();

        dongle->failNextWrites(1000);
        QTest::keyClick(slider, Qt::Key_PageUp);
        // The row must return to the 5 dB typed in between. Falling back on a value remembered
        // from the earlier key step would show -2 or -1 dB.
        QCOMPARE(rig.pages->eq().m_vec_dynamic_gain.at(0), 5.0);
        QCOMPARE(text(panel->m_map_edit_gain.value(0)), QStringLiteral("5"));
        QCOMPARE(slider->doubleValue(), 5.0);
        QCOMPARE(rig.shell.toasts.size(), 1);
        QVERIFY2(rig.shell.lastToast().startsWith(QStringLiteral("实时应用音效失败")),
                 qPrintable(rig.shell.lastToast()));
    }

    // A key step ends its gesture as a release does: the DSP dongle that applies at the end gets its apply, the
    // earphone its one command.
    void aKeyStepEndsItsGesture_data()
    {
        QTest::addColumn<int>("family");
        QTest::newRow("DSP dongle applying at the end") << int(DeviceFamily::DspDongle);
        QTest::newRow("earphone") << int(DeviceFamily::Olva);
    }

    void aKeyStepEndsItsGesture()
    {
        QFETCH(int, family);
        SoundEffectRig rig;
        // Stays null for the earphone, and the branch after the key press relies on that.
        std::shared_ptr<SimDspDongle> dongle;
        if (family == DeviceFamily::DspDongle)
            dongle = rig.connectDspDongle(0xC222);
        else
            QVERIFY(rig.connectEarphone(DeviceFamily::Olva));
        DoubleSlider *slider = rig.pages->bandPanel()->m_map_silider_gain.value(1);
        QTest::keyClick(slider, Qt::Key_PageUp);
        if (dongle) {
            // One band and one apply. Without an end to the gesture the apply would be missing,
            // and the band would have been sent but not put to use.
            QCOMPARE(dongle->writeCount(), 2);
            QCOMPARE(dongle->writes().last().left(3), QByteArray::fromHex("4b010a"));
        } else {
            QCOMPARE(rig.simOlva->requests().size(), 1);
        }
        QCOMPARE(rig.pages->editorColumn()->m_label_curr_sename->text(), QStringLiteral("自定义音效"));
    }

    void earphoneSliderSendsOneCommandOnRelease()
    {
        SoundEffectRig rig;
        QVERIFY(rig.connectEarphone(DeviceFamily::Olva));
        DoubleSlider *slider = rig.pages->bandPanel()->m_map_silider_gain.value(0);
        emit slider->doubleValueChanged(1.0);
        emit slider->doubleValueChanged(2.0);
        // While the slider moves, only the model follows. The earphone gets one command at the
        // release, not one for each step.
        QCOMPARE(rig.simOlva->requests().size(), 0);
        QCOMPARE(rig.pages->eq().m_vec_dynamic_gain.at(0), 2.0);
        GLOB_EqSourceTag = 5; // a preset's, until the user edits
        emit slider->dsliderReleased(2.0);
        QCOMPARE(rig.simOlva->requests().size(), 1);
        QCOMPARE(GLOB_EqSourceTag, 20);
        QCOMPARE(rig.pages->editorColumn()->m_label_curr_sename->text(), QStringLiteral("自定义音效"));
    }

    void writerRoundsAwayFromBinaryError()
    {
        QCOMPARE(EqDeviceWriter::qTimes1000(2.01), quint16(2010));
        QCOMPARE(EqDeviceWriter::qTimes1000(0.707), quint16(707));
        // Ten times -2.35 is -23.5, and the result is -23, not -24, so a half goes up and not away
        // from zero.
        QCOMPARE(EqDeviceWriter::gainTimes10(-2.35), qint16(-23));
        QCOMPARE(EqDeviceWriter::gainTimes10(0.7), qint16(7));
        // Half of 4025 is 2012.5 and rounds up to 2013, the value that reading turns back into
        // 4025.
        QCOMPARE(EqDeviceWriter::frequencyOnWire(4025, true), quint16(2013));
        QCOMPARE(EqDeviceWriter::frequencyOnWire(1000, true), quint16(500));
        EqDeviceTarget noObject;
        noObject.family = DeviceFamily::RegisterDongle;
        // Without an object behind the target, both dongle families report -3 for a band they
        // could hold, while the TAVI returns 0. A caller cannot take that 0 as proof that the band
        // arrived.
        QCOMPARE(EqDeviceWriter(noObject).writeBand(0, { 0, 100, 0, 1 }, EqDeviceWriter::Part::GainAndFreq), -3);
        noObject.family = DeviceFamily::DspDongle;
        QCOMPARE(EqDeviceWriter(noObject).writeBand(0, { 0, 100, 0, 1 }, EqDeviceWriter::Part::GainAndFreq), -3);
        noObject.family = DeviceFamily::Tavi;
        QCOMPARE(EqDeviceWriter(noObject).writeBand(0, { 0, 100, 0, 1 }, EqDeviceWriter::Part::GainAndFreq), 0);
        // The TAVI gain word holds gain + 12 dB unsigned: -13 dB would arrive as +642 dB.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside the device's words"));
        // The target still has no object, yet the band is refused and not passed with 0: the range
        // is checked before the object matters.
        QCOMPARE(EqDeviceWriter(noObject).writeBand(0, { 0, 100, -13, 1 }, EqDeviceWriter::Part::GainAndFreq),
                 EqDeviceWriter::NotRepresentable);
        // The DAC gain travels as a signed byte.
        noObject.family = DeviceFamily::DspDongle;
        // A signed byte holds -128 to 127, so -200 does not fit, nor does 1e20, and NaN has no
        // integer value at all.
        for (double dB : { qQNaN(), 1e20, -200.0 }) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("DAC gain"));
            QCOMPARE(EqDeviceWriter(noObject).writeDacGain(dB), EqDeviceWriter::NotRepresentable);
        }
        // -6 dB fits the byte, so the call gets past the range check and fails on the missing
        // object instead.
        QCOMPARE(EqDeviceWriter(noObject).writeDacGain(-6), EqDeviceWriter::NoObject);
    }
};

HALVORIS_TEST_CLASS(TestEqReadWrite)
#include "tst_eqreadwrite.moc"
