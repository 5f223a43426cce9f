/*
 * Builds a flat starting EQ and keeps the four parallel arrays in step: setBand writes one index
 * in all of them after a bounds check, and setNeutralBand goes through that same write.
 */
#include "EqModel.h"

#include "EqBandType.h"

int GLOB_EqSourceTag = 0;

EqModel::EqModel()
    : m_vec_dynamic_type(BandCount, EqBandPeaking)
    , m_vec_dynamic_freq(
          { 31, 62, 125, 250, 500, 1000, 2000, 4000, NeutralFreq, NeutralFreq, NeutralFreq, NeutralFreq })
    , m_vec_dynamic_gain(BandCount, NeutralGain)
    , m_vec_dynamic_q(BandCount, NeutralQ)
{
}

void EqModel::setBand(int i, int type, double freq, double gain, double q)
{
    if (i < 0 || i >= BandCount)
        return;
    m_vec_dynamic_type[i] = type;
    m_vec_dynamic_freq[i] = freq;
    m_vec_dynamic_gain[i] = gain;
    m_vec_dynamic_q[i] = q;
}

void EqModel::setNeutralBand(int i)
{
    setBand(i, EqBandPeaking, NeutralFreq, NeutralGain, NeutralQ);
}
