#pragma once

#include <QIntValidator>

// Whole hertz for an EQ band. Never Acceptable: the field reports the end of editing itself.
class FrequencyValidator : public QIntValidator
{
    Q_OBJECT

public:
    FrequencyValidator(int min, int max, QObject *parent = nullptr);

    int min() const { return m_min; }
    int max() const { return m_max; }

    State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;

private:
    int m_min;
    int m_max;
};
