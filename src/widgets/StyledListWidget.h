#pragma once

#include <QColor>
#include <QListWidget>

// A list that only carries the separator look (line colour, extra row height) for CustomDelegate,
// so that style sheets can set it per list.
class StyledListWidget : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor itemLineColor READ itemLineColor WRITE setItemLineColor NOTIFY itemLineColorChanged)
    Q_PROPERTY(int itemPlusHeight READ itemPlusHeight WRITE setItemPlusHeight NOTIFY itemPlusHeightChanged)

public:
    explicit StyledListWidget(QWidget *parent = nullptr);

    QColor itemLineColor() const { return m_itemLineColor; }
    int itemPlusHeight() const { return m_itemPlusHeight; }
    void setItemLineColor(const QColor &color);
    void setItemPlusHeight(int height);

signals:
    void itemLineColorChanged(const QColor &color);
    void itemPlusHeightChanged(int height);

private:
    QColor m_itemLineColor { 235, 235, 235, 255 };
    int m_itemPlusHeight = 16;
};
