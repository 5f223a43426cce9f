#pragma once

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QWidget>

// A value shown as a ring: a track circle, an arc for the value's share of the range and a
// percentage text in the middle.
class CircleProgressBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qlonglong value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(qlonglong minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(qlonglong maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor progressColor READ progressColor WRITE setProgressColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(int lineWidth READ lineWidth WRITE setLineWidth)
    Q_PROPERTY(QString textFormat READ textFormat WRITE setTextFormat)
    Q_PROPERTY(bool useGradient READ useGradient WRITE setUseGradient)
    Q_PROPERTY(QGradientStops gradientStops READ gradientStops WRITE setGradientStops)

public:
    explicit CircleProgressBar(QWidget *parent = nullptr);
    ~CircleProgressBar() override;

    qlonglong value() const { return m_value; }
    qlonglong minimum() const { return m_minimum; }
    qlonglong maximum() const { return m_maximum; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor progressColor() const { return m_progressColor; }
    QColor textColor() const { return m_textColor; }
    int lineWidth() const { return m_lineWidth; }
    QString textFormat() const { return m_textFormat; }
    bool useGradient() const { return m_useGradient; }
    QGradientStops gradientStops() const { return m_gradientStops; }

    // Whether the ring shows a value: one without is drawn empty and without a figure, until setValue.
    bool hasValue() const { return m_hasValue; }
    // The centre text for the current value; empty without one.
    QString text() const;
    // Sweep of the arc in whole degrees; 0 for an empty range.
    int spanDegrees() const;
    // The centre text's font: 0.3 of the circle's height (12 pixels at least), smaller where the text would
    // not fit inside the ring's inner edge, though never below a readable size.
    QFont textFont() const;
    // Whether the centre text in that font keeps inside the ring's inner edge.
    bool textFitsInside(const QFont &font) const;
    // The smallest side of a ring that holds the text of a full range at the readable size.
    int readableSide() const;

    QSize sizeHint() const override { return QSize(100, 100); }
    QSize minimumSizeHint() const override { return QSize(50, 50); }

public slots:
    void setValue(qlonglong value);
    // Shows no value (value() keeps the last one).
    void clearValue();
    void setMinimum(qlonglong min);
    void setMaximum(qlonglong max);
    void setRange(qlonglong min, qlonglong max);
    void setBackgroundColor(const QColor &color);
    void setProgressColor(const QColor &color);
    void setTextColor(const QColor &color);
    void setLineWidth(int width);
    void setTextFormat(const QString &format);
    void setUseGradient(bool use);
    void setGradientStops(const QGradientStops &stops);
    void setGradientColors(const QList<QColor> &colors);

signals:
    void valueChanged(qlonglong value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    template<typename T> void assign(T &member, const T &value);
    // Puts the value into the range without a signal.
    void clampValue();
    QString textFor(qlonglong value) const;
    // How far the ink of the text drawn centred reaches from the centre.
    static double inkReach(const QString &shown, const QFont &font);

    qlonglong m_value = 0;
    bool m_hasValue = true;
    qlonglong m_minimum = 0;
    qlonglong m_maximum = 100;
    QColor m_backgroundColor = Qt::gray;
    QColor m_progressColor = Qt::blue;
    QColor m_textColor = Qt::black;
    int m_lineWidth = 10;
    QString m_textFormat = QStringLiteral("%p%");
    bool m_useGradient = false;
    QGradientStops m_gradientStops;
};
