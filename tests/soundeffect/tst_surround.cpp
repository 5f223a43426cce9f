/*
 * Sends virtual surround presets to simulated devices through setVirtualSurroundEQ and decodes
 * what arrives. The index passed in picks one of the preset's gain sets, which is combined with
 * its types, frequencies and Q values. A DSP dongle takes one command for each band and then an
 * apply command, a register dongle two registers for each band, and an earphone one request for
 * the whole set. The call returns 0 or a negative code, and it also changes the global source tag
 * and matched id.
 */
#include "Globals.h"
#include "SimDspDongle.h"
#include "SimRegisterDongle.h"
#include "SimTavi.h"
#include "SimZundOlva.h"
#include "SoundEffectRig.h"
#include "TestRegistry.h"

#include <QTest>

namespace {

// The frequency and the gain in 8.8 of a DSP band command, and its device code.
struct DspBand
{
    quint16 freq;
    double gain;
    quint8 code;
};

DspBand decodeBand(const QByteArray &command)
{
    // Eight bytes and then five filter words of four bytes each come before the frequency.
    const int tail = 4 + 4 + 20;
    const quint16 freq = quint16(quint8(command.at(tail)) | quint8(command.at(tail + 1)) << 8);
    // The higher byte is the signed whole part and the lower one a fraction that is added even to
    // negative gains: -8.5 is stored as -9 (0xF7) and 128, and -9 + 128 / 256 = -8.5.
    const double gain = qint8(command.at(tail + 5)) + quint8(command.at(tail + 4)) / 256.0;
    return { freq, gain, quint8(command.at(tail + 6)) };
}

} // namespace

class TestSurround : public QObject
{
    Q_OBJECT

private slots:
    void presetsShareTheirBands()
    {
        SoundEffectRig rig(false);
        const QVector<VscpEqPreset> &presets = rig.pages->vscpPresets();
        QCOMPARE(presets.size(), 6);
        QCOMPARE(presets.at(4).gainSets.at(4), QVector<double>({ 2, -8, -9, 6, 6 }));
        // The text lists gain, frequency and Q for each band, so preset 0 cuts 8 dB at 356 Hz with
        // a Q of 0.5.
        QCOMPARE(presets.at(0).eqStr, QStringLiteral("0 30 0.3 -8 356 0.5 -9 4025 0.2 4 10800 0.6 4 15230 0.9"));
    }

    void presetOnATenBandDspDongle()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectDspDongle(0x4307, 10);
        QVERIFY(dongle);
        GLOB_CurrMatchEqID = QStringLiteral("x");
        const VscpEqPreset preset = rig.pages->vscpPresets().at(4);
        QCOMPARE(rig.pages->setVirtualSurroundEQ(4, preset), 0);
        const QList<QByteArray> writes = dongle->writes();
        QCOMPARE(writes.size(), 11);
        const double gains[] = { 2, -8, -9, 6, 6 };
        for (int b = 0; b < 10; ++b) {
            const DspBand band = decodeBand(writes.at(b));
            // The preset has five bands. The other five are written as 0 dB at 20 Hz, so nothing
            // of an earlier EQ stays in them; the eleventh write is the apply command.
            QCOMPARE(band.freq, quint16(b < 5 ? preset.freqs.at(b) : 20));
            QCOMPARE(band.gain, b < 5 ? gains[b] : 0.0);
            QCOMPARE(band.code, quint8(b == 4 ? 4 : 2)); // low-pass, peaking
        }
        QCOMPARE(quint8(writes.at(10).at(2)), quint8(0x0A));
        QCOMPARE(GLOB_EqSourceTag, 20);
        QVERIFY(GLOB_CurrMatchEqID.isEmpty());
        QCOMPARE(rig.pages->eq().m_vec_dynamic_freq.at(0), 31.0); // the model stays
    }

    void presetOnRegisterDongles_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QVector<int>>("freqs");
        QTest::newRow("YEKO") << "YEKO" << QVector<int> { 15, 178, 2013, 5400, 7615 };
        // The YEKO gets half of each frequency the GERVA gets, rounded to whole Hz: 4025 / 2 =
        // 2012.5 becomes 2013.
        QTest::newRow("another GERVA") << "GERVA" << QVector<int> { 30, 356, 4025, 10800, 15230 };
    }

    void presetOnRegisterDongles()
    {
        QFETCH(QString, model);
        QFETCH(QVector<int>, freqs);
        SoundEffectRig rig;
        auto dongle = rig.connectRegisterDongle(model);
        QVERIFY(dongle);
        QCOMPARE(rig.pages->setVirtualSurroundEQ(0, rig.pages->vscpPresets().at(0)), 0);
        // The registers hold the gain in tenths of a dB and Q in thousandths, so -8 dB is -80 and
        // a Q of 0.3 is 300. Band b uses register 0x26 + 2b and the one after it, which for band 4
        // are 0x2E and 0x2F. The gain is read back as signed because cuts are negative.
        const qint16 gains[] = { 0, -80, -90, 40, 40 };
        const quint16 qs[] = { 300, 500, 200, 600, 900 };
        for (int b = 0; b < 5; ++b) {
            QCOMPARE(int(dongle->registerWords(quint8(0x26 + 2 * b)).second), freqs.at(b));
            QCOMPARE(qint16(dongle->registerWords(quint8(0x26 + 2 * b)).first), gains[b]);
            QCOMPARE(dongle->registerWords(quint8(0x27 + 2 * b)).first, qs[b]);
        }
    }

    void earphonesGetTenPoints()
    {
        for (int family : { int(DeviceFamily::Tavi), int(DeviceFamily::Olva) }) {
            SoundEffectRig rig;
            QVERIFY(rig.connectEarphone(family));
            QCOMPARE(rig.pages->setVirtualSurroundEQ(1, rig.pages->vscpPresets().at(1)), 0);
            if (family == DeviceFamily::Tavi) {
                QCOMPARE(rig.simTavi->requests().size(), 1);
                // Ten points of seven bytes each make 70 bytes.
                QCOMPARE(rig.simTavi->state().eq.size(), 70);
            } else {
                QCOMPARE(rig.simOlva->requests().size(), 1);
                QCOMPARE(quint8(rig.simOlva->state().eq.at(0)), quint8(10));
            }
        }
    }

    void snapshotOnAnEightBandDspDongle()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectDspDongle();
        QVERIFY(dongle);
        EqModel &eq = rig.pages->eq();
        for (int b = 0; b < 12; ++b)
            eq.setBand(b, b % 2 ? 3 : 0, 100.0 * (b + 1), 1, 1);
        VscpEqPreset snapshot;
        snapshot.types = eq.m_vec_dynamic_type;
        snapshot.freqs = eq.m_vec_dynamic_freq;
        // The snapshot has a single gain set, so 0 is its only valid index. It holds twelve bands
        // but the dongle eight: bands 8 to 11 are left out, and eight bands plus the apply command
        // make nine writes.
        snapshot.gainSets = { eq.m_vec_dynamic_gain };
        snapshot.qs = eq.m_vec_dynamic_q;
        QCOMPARE(rig.pages->setVirtualSurroundEQ(0, snapshot), 0);
        const QList<QByteArray> writes = dongle->writes();
        QCOMPARE(writes.size(), 9);
        for (int b = 0; b < 8; ++b) {
            QCOMPARE(decodeBand(writes.at(b)).freq, quint16(100 * (b + 1)));
            QCOMPARE(decodeBand(writes.at(b)).code, quint8(b % 2 ? 1 : 2)); // low shelf, peaking
        }
    }

    void noDeviceAndOtherFamilies()
    {
        SoundEffectRig rig;
        // Both globals start with other values, because they must change even when the call fails
        // with -1 for want of a device.
        GLOB_EqSourceTag = 5;
        GLOB_CurrMatchEqID = QStringLiteral("x");
        QCOMPARE(rig.pages->setVirtualSurroundEQ(0, rig.pages->vscpPresets().at(0)), -1);
        QCOMPARE(GLOB_EqSourceTag, 20);
        QVERIFY(GLOB_CurrMatchEqID.isEmpty());
        rig.setFamily(DeviceFamily::DacAmp, 0);
        QCOMPARE(rig.pages->setVirtualSurroundEQ(0, rig.pages->vscpPresets().at(0)), 0);
        rig.setFamily(DeviceFamily::DspDongle, 8); // no object
        QCOMPARE(rig.pages->setVirtualSurroundEQ(0, rig.pages->vscpPresets().at(0)), -3);
    }
};

HALVORIS_TEST_CLASS(TestSurround)
#include "tst_surround.moc"
