/*
 * Holds the state of a painted scale and declares the setters, signals and paint helpers that work
 * on it. Four colours and the direction are Qt properties, so a style sheet can set them; the
 * range, steps, tick sizes, margins and label options are reached through C++ calls alone. The
 * member defaults describe a vertical scale from -12 to 12 with labels shown. The helpers for
 * horizontal ticks, vertical ticks and labels are const, so painting reads the stored state and
 * leaves it unchanged.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>
#include <QWidget>

// A forward declaration is enough, because this header uses the painter only by reference.
class QPainter;

// A passive dB ruler: major and minor ticks over a value range, labelled at both ends and at zero.
class CustomScale : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor valueColor READ valueColor WRITE setValueColor NOTIFY valueColorChanged)
    Q_PROPERTY(QColor majorTickColor READ majorTickColor WRITE setMajorTickColor NOTIFY majorTickColorChanged)
    Q_PROPERTY(QColor minorTickColor READ minorTickColor WRITE setMinorTickColor NOTIFY minorTickColorChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    // Held as a number: the style sheets set the direction by its value ("qproperty-direction: 1").
    Q_PROPERTY(int direction READ directionNumber WRITE setDirectionNumber NOTIFY directionChanged)

public:
    // The numbers are part of the style sheet contract: 0 means vertical and 1 horizontal.
    // Renumbering the enumerators would turn scales whose sheets set the direction by number.
    enum Direction { Vertical = 0, Horizontal = 1 };
    Q_ENUM(Direction)

    explicit CustomScale(QWidget *parent = nullptr);
    ~CustomScale() override;

    QColor valueColor() const { return m_valueColor; }
    void setValueColor(const QColor &color);
    QColor majorTickColor() const { return m_majorTickColor; }
    void setMajorTickColor(const QColor &color);
    QColor minorTickColor() const { return m_minorTickColor; }
    void setMinorTickColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    Direction direction() const { return m_direction; }
    void setDirection(Direction direction);

    float minimum() const { return m_minimum; }
    float maximum() const { return m_maximum; }
    void setRange(float minimum, float maximum);
    float majorTickStep() const { return m_majorStep; }
    void setMajorTickStep(float step);
    float minorTickStep() const { return m_minorStep; }
    void setMinorTickStep(float step);

    int majorTickWidth() const { return m_majorTickWidth; }
    void setMajorTickWidth(int width);
    int minorTickWidth() const { return m_minorTickWidth; }
    void setMinorTickWidth(int width);
    int majorTickLength() const { return m_majorTickLength; }
    void setMajorTickLength(int length);
    int minorTickLength() const { return m_minorTickLength; }
    void setMinorTickLength(int length);

    int leftMargin() const { return m_margins.left(); }
    void setLeftMargin(int margin);
    int rightMargin() const { return m_margins.right(); }
    void setRightMargin(int margin);
    int topMargin() const { return m_margins.top(); }
    void setTopMargin(int margin);
    int bottomMargin() const { return m_margins.bottom(); }
    void setBottomMargin(int margin);

    // Room kept free around the labels; negative insets are ignored.
    QMargins labelInsets() const { return m_labelInsets; }
    void setLabelInsets(const QMargins &insets);
    bool valueLabelsVisible() const { return m_valueLabelsVisible; }
    void setValueLabelsVisible(bool visible);
    QString unitText() const { return m_unitText; }
    void setUnitText(const QString &text);

    // The text a label of the value shows.
    QString labelText(float value) const;

    void updateSizeConstraints();
    QSize sizeHint() const override;

signals:
    void valueColorChanged(QColor color);
    void majorTickColorChanged(QColor color);
    void minorTickColorChanged(QColor color);
    void backgroundColorChanged(QColor color);
    void directionChanged(CustomScale::Direction direction);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The int pair behind the direction property; C++ callers use the typed direction() and
    // setDirection() instead. It can stay private because the code moc generates for the property
    // belongs to this class.
    int directionNumber() const { return int(m_direction); }
    void setDirectionNumber(int direction) { setDirection(Direction(direction)); }
    // Tests against Vertical, so a stored value other than 0 counts as horizontal.
    bool isHorizontal() const { return m_direction != Vertical; }
    bool hasDrawableRange() const;
    int verticalLabelSpace() const;
    void applyMargins(const QMargins &margins);
    // Takes the member to change by reference, so that one helper can serve the widths and lengths
    // of both tick kinds.
    void setTickSize(int &stored, int value, bool geometry);
    void paintHorizontalTicks(QPainter &painter) const;
    void paintVerticalTicks(QPainter &painter) const;
    void paintLabels(QPainter &painter) const;

    QColor m_valueColor;
    QColor m_majorTickColor;
    QColor m_minorTickColor;
    QColor m_backgroundColor;
    Direction m_direction = Vertical;
    float m_minimum = -12.0f;
    float m_maximum = 12.0f;
    // The default range spans 24 units, which minor steps of 1 divide evenly but major steps of 5
    // do not (24 / 5 = 4.8), so major ticks 5 apart cannot fall on both ends.
    float m_majorStep = 5.0f;
    float m_minorStep = 1.0f;
    int m_majorTickWidth = 10;
    int m_minorTickWidth = 6;
    int m_majorTickLength = 3;
    int m_minorTickLength = 2;
    // QMargins takes its values as left, top, right, bottom; each of the four margin getters reads
    // one side.
    QMargins m_margins { 5, 5, 5, 5 };
    QMargins m_labelInsets { 5, 5, 5, 5 };
    bool m_valueLabelsVisible = true;
    QString m_unitText;
    QFont m_labelFont;
};
