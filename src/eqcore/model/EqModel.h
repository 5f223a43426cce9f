#pragma once

#include <QVector>

// Source tag the DSP dongles keep with their bands; every band write sends it.
extern int GLOB_EqSourceTag;

// The one device EQ: four parallel band arrays, always BandCount entries of which the device uses the
// first N, plus the DAC gain. Readers and editors overwrite entries by index, never resize.
class EqModel
{
public:
    static constexpr int BandCount = 12;

    // A band nothing uses: 20 Hz, 0 dB, Q 0.75, peaking.
    static constexpr double NeutralFreq = 20.0;
    static constexpr double NeutralGain = 0.0;
    static constexpr double NeutralQ = 0.75;

    EqModel();

    // Writes band i (ignored outside 0..BandCount-1).
    void setBand(int i, int type, double freq, double gain, double q);
    void setNeutralBand(int i);

    QVector<int> m_vec_dynamic_type;
    QVector<double> m_vec_dynamic_freq;
    QVector<double> m_vec_dynamic_gain;
    QVector<double> m_vec_dynamic_q;
    double m_d_dac_gain = 0.0;
};
