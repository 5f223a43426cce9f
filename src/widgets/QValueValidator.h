#pragma once

#include <QValidator>

// Unsigned decimal Q for an EQ band, with 1 or 2 decimals.
class QValueValidator : public QValidator
{
    Q_OBJECT

public:
    QValueValidator(double min, double max, int decimals, QObject *parent = nullptr);

    double min() const { return m_min; }
    double max() const { return m_max; }
    int decimals() const { return m_decimals; }

    State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;

    // Digits after the point; -1 when the text has no point.
    static int decimalsOf(const QString &text);

private:
    double m_min;
    double m_max;
    int m_decimals;
};
