#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

// A rounded card with a selected state for lists of presets. Cards registered in a numbered selection
// group behave like radio buttons: a left press selects the card and deselects the others of its group.
class SelectableRoundedWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(DrawDirection drawDirection READ drawDirection WRITE setDrawDirection NOTIFY drawDirectionChanged)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(QColor gradientColor0 READ gradientColor0 WRITE setGradientColor0 NOTIFY gradientColor0Changed)
    Q_PROPERTY(QColor gradientColor1 READ gradientColor1 WRITE setGradientColor1 NOTIFY gradientColor1Changed)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    // For sheets: texts on the selected card's gradient, as in "SelectableRoundedWidget[selected="true"] QLabel".
    Q_PROPERTY(bool selected READ isSelected)

public:
    enum DrawDirection : int { LeftTopToRightBottom = 0, RightTopToLeftBottom = 1, TopToBottom = 2, LeftToRight = 3 };
    Q_ENUM(DrawDirection)

    SelectableRoundedWidget(bool shadow, const QColor &backgroundColor, double opacity, QWidget *parent = nullptr);
    ~SelectableRoundedWidget() override;

    static void addToGroup(int group, SelectableRoundedWidget *card);
    // Deselects the group's cards silently, schedules them for deletion and empties the group.
    static void clearGroup(int group);
    // Deselects the group's cards silently and keeps them, for views that stay on screen.
    static void clearGroupSelection(int group);
    // Entries registered in the group; destroyed cards leave none behind.
    static int groupSize(int group);

    bool isSelected() const { return m_selected; }
    bool hasShadow() const { return m_shadow; }

    DrawDirection drawDirection() const { return m_drawDirection; }
    double opacity() const { return m_opacity; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor gradientColor0() const { return m_gradientColor0; }
    QColor gradientColor1() const { return m_gradientColor1; }
    QColor borderColor() const { return m_borderColor; }

    void setDrawDirection(DrawDirection direction);
    void setOpacity(double opacity);
    void setBackgroundColor(const QColor &color);
    void setGradientColor0(const QColor &color);
    void setGradientColor1(const QColor &color);
    void setBorderColor(const QColor &color);

    Q_INVOKABLE void setSelectedSilently(bool selected);
    // Only the direction shows: every card paints with its own gradient colours.
    Q_INVOKABLE void setGradientColor(const QColor &color0, const QColor &color1, DrawDirection direction);
    Q_INVOKABLE void setGradientColor(const QColor &color0, const QColor &color1);
    // Posts a left press at the centre, handled later like the user's press.
    Q_INVOKABLE void simulateMouseClick();
    // Takes back the last press on this card, silently: the card it deselected in the group is selected again
    // and this one is not. For a choice the page refused.
    void undoPress();

signals:
    void clicked();
    void backgroundColorChanged(const QColor &color);
    void opacityChanged(double opacity);
    void drawDirectionChanged(SelectableRoundedWidget::DrawDirection direction);
    void gradientColor0Changed(const QColor &color);
    void gradientColor1Changed(const QColor &color);
    void borderColorChanged(const QColor &color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    using Group = QList<QPointer<SelectableRoundedWidget>>;

    void setSelected(bool selected);
    // False when the card already was in that state.
    bool changeSelection(bool selected);
    void repaintIfVisible();
    // The group whose press logic applies: the lowest-numbered one holding this card, never group -1.
    const Group *ownGroup() const;

    static QMap<int, Group> &groups();

    bool m_shadow = false;
    bool m_selected = false;
    DrawDirection m_drawDirection = RightTopToLeftBottom;
    double m_opacity = 1.0;
    QColor m_backgroundColor;
    QColor m_gradientColor0 { 80, 80, 80 };
    QColor m_gradientColor1 { 80, 80, 80 };
    QColor m_borderColor { 255, 255, 255, 20 };
    // The card of the group that was selected when this one was last pressed.
    QPointer<SelectableRoundedWidget> m_selectedBeforePress;
};
