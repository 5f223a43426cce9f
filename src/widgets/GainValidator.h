#pragma once

#include <QValidator>

// Signed decimal gain in dB for an EQ band, with a fixed number of decimals (at least 1).
class GainValidator : public QValidator
{
    Q_OBJECT

public:
    GainValidator(double min, double max, int decimals, QObject *parent = nullptr);

    double min() const { return m_min; }
    double max() const { return m_max; }
    int decimals() const { return m_decimals; }

    State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;

private:
    double m_min;
    double m_max;
    int m_decimals;
};
