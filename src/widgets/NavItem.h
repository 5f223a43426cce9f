#pragma once

#include <QColor>
#include <QIcon>
#include <QPushButton>

// One side-bar entry: an icon with a caption, drawn with a gradient square and a pill when selected.
class NavItem : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QColor gradientColor0 READ gradientColor0 WRITE setGradientColor0 NOTIFY gradientColor0Changed)
    Q_PROPERTY(QColor gradientColor1 READ gradientColor1 WRITE setGradientColor1 NOTIFY gradientColor1Changed)
    Q_PROPERTY(QColor textBackgroundColor READ textBackgroundColor WRITE setTextBackgroundColor NOTIFY
                   textBackgroundColorChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(DrawDirection drawDirection READ drawDirection WRITE setDrawDirection NOTIFY drawDirectionChanged)

public:
    enum DrawDirection : int { LeftTopToRightBottom = 0, RightTopToLeftBottom = 1, TopToBottom = 2, LeftToRight = 3 };
    Q_ENUM(DrawDirection)

    NavItem(const QIcon &normalIcon, const QIcon &hoverIcon, const QIcon &selectedIcon, const QString &text, bool large,
            QWidget *parent = nullptr);

    // The caption; the button's own text stays empty so the base never paints one.
    QString text() const { return m_caption; }
    // Where the expanded entry draws its caption, and how: a caption too long for one line takes two.
    QRect captionRect() const;
    static constexpr int CaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    QPixmap pixmap() const;
    void setIcons(const QIcon &normal, const QIcon &hover, const QIcon &selected);

    // The side bar's direct access: each write repaints and emits nothing.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool isLarge() const { return m_large; }
    void setCaption(const QString &text);
    // Selected := true, repaint, selectedChanged: what a click does.
    void select();

    QColor gradientColor0() const { return m_gradientColor0; }
    QColor gradientColor1() const { return m_gradientColor1; }
    QColor textBackgroundColor() const { return m_textBackgroundColor; }
    QColor textColor() const { return m_textColor; }
    DrawDirection drawDirection() const { return m_drawDirection; }
    void setGradientColor0(const QColor &color);
    void setGradientColor1(const QColor &color);
    void setTextBackgroundColor(const QColor &color);
    void setTextColor(const QColor &color);
    void setDrawDirection(DrawDirection direction);

signals:
    void selectedChanged();
    void gradientColor0Changed(const QColor &color);
    void gradientColor1Changed(const QColor &color);
    void textBackgroundColorChanged(const QColor &color);
    void textColorChanged(const QColor &color);
    void drawDirectionChanged(NavItem::DrawDirection direction);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int iconBox() const { return m_large ? 36 : 28; }
    int iconLeft() const { return m_expanded ? 20 : (width() - iconBox()) / 2; }
    QIcon fitted(const QIcon &icon) const;
    // The icon of the current state, fitted to the box the first time it is drawn.
    const QIcon &shownIcon();
    void setColor(QColor &member, const QColor &color, void (NavItem::*changed)(const QColor &));

    QColor m_gradientColor0 { 209, 221, 233, 255 };
    QColor m_gradientColor1 { 235, 219, 196, 255 };
    QColor m_textBackgroundColor { 255, 255, 255, 255 };
    QColor m_textColor { 0, 0, 0, 204 };
    DrawDirection m_drawDirection = RightTopToLeftBottom;
    QString m_caption;
    bool m_expanded = true;
    // Normal, hover and selected; icons given after construction are fitted when first drawn.
    QIcon m_icons[3];
    bool m_unfitted[3] = { false, false, false };
    QIcon m_rawNormalIcon;
    bool m_selected = false;
    bool m_hovered = false;
    bool m_large = false;
};
