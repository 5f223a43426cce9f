#pragma once

#include <QSet>
#include <QString>
#include <qcustomplot.h>

// A frequency axis's text ticker whose labels never run into each other: where the plot is too narrow for all
// of them, a tick keeps its line and loses its label, the preferred labels last.
class FrequencyTicker : public QCPAxisTickerText
{
public:
    FrequencyTicker(QCPAxis *axis, const QSet<QString> &preferred);

    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision, QVector<double> &ticks,
                  QVector<double> *subTicks, QVector<QString> *tickLabels) override;

private:
    double axisWidth() const;

    QCPAxis *m_axis;
    QSet<QString> m_preferred;
};
