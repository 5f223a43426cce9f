#pragma once

#include <QPointF>
#include <QWidget>

// Value, range, steps and sweep shared by the rotary dials, with the press/drag, wheel and key handling
// that sets the value. Subclasses own their look and painting.
class DialBase : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum NOTIFY rangeChanged)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum NOTIFY rangeChanged)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep NOTIFY singleStepChanged)
    Q_PROPERTY(int pageStep READ pageStep WRITE setPageStep NOTIFY pageStepChanged)
    Q_PROPERTY(double startAngle READ startAngle WRITE setStartAngle NOTIFY startAngleChanged)
    Q_PROPERTY(double spanAngle READ spanAngle WRITE setSpanAngle NOTIFY spanAngleChanged)
    Q_PROPERTY(int margin READ margin WRITE setMargin NOTIFY marginChanged)

public:
    explicit DialBase(QWidget *parent = nullptr);
    ~DialBase() override;

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }
    int singleStep() const { return m_singleStep; }
    int pageStep() const { return m_pageStep; }
    double startAngle() const { return m_startAngle; }
    double spanAngle() const { return m_spanAngle; }
    int margin() const { return m_margin; }

public slots:
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    // Announces the range before correcting the value.
    virtual void setRange(int minimum, int maximum);
    // Announces only a real change.
    virtual void setValue(int value);
    void setSingleStep(int step);
    void setPageStep(int step);
    void setStartAngle(double angle);
    void setSpanAngle(double angle);
    void setMargin(int margin);

signals:
    void valueChanged(int value);
    void rangeChanged(int minimum, int maximum);
    void singleStepChanged(int step);
    void pageStepChanged(int step);
    void startAngleChanged(double angle);
    void spanAngleChanged(double angle);
    void marginChanged(int margin);

protected:
    enum class Refresh { None, Repaint, Relayout };

    // Stores, emits and refreshes only on a real change.
    template<typename T, typename Owner, typename Arg>
    void assign(T &member, const T &value, void (Owner::*signal)(Arg), Refresh refresh = Refresh::Repaint)
    {
        if (member == value)
            return;
        member = value;
        (static_cast<Owner *>(this)->*signal)(value);
        if (refresh == Refresh::Relayout)
            updateGeometry();
        if (refresh != Refresh::None)
            update();
    }
    int bounded(int value) const { return qMax(m_minimum, qMin(value, m_maximum)); }
    // Swaps reversed ends; false when the range stays as it is.
    bool storeRange(int minimum, int maximum);
    // Moves a value left outside the range to its nearer end and announces it.
    void boundValue();
    // Stores, emits and repaints whether or not the value moved.
    void announceValue(int value);
    // Value angle for a number in the range.
    double angleOf(int number) const;
    QPointF centre() const { return m_centre; }
    void recentre() { m_centre = rect().center(); }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyPointer(const QPoint &pos);

    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
    int m_singleStep = 1;
    int m_pageStep = 10;
    double m_startAngle = 135.0;
    double m_spanAngle = 270.0;
    int m_margin = 8;
    QPointF m_centre;
    bool m_dragging = false;
};
