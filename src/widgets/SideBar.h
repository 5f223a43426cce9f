/*
 * Presents the entries through integer indexes into one list, in which the bottom entry, if there
 * is one, comes last. Callers shape the column with the add, set and clear methods and follow the
 * selection through itemSelected. Colours, border and logo are Qt properties, so a style sheet can
 * set them with the qproperty- syntax.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QVector>
#include <QWidget>

// The header holds only pointers to these classes, so declaring them is enough and users of the
// side bar need not include them.
class ClickableLabel;
class NavItem;
class QFrame;
class QVBoxLayout;

// The collapsible navigation column: a logo that toggles the width, navigation entries, a line above
// the settings entry and an account entry pinned to the bottom. One entry at a time is selected.
class SideBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor sidebarBackgroundColor READ sidebarBackgroundColor WRITE setSidebarBackgroundColor NOTIFY
                   sidebarBackgroundColorChanged)
    Q_PROPERTY(QString logoIconPath READ logoIconPath WRITE setLogoIconPath NOTIFY logoIconPathChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)

public:
    explicit SideBar(QWidget *parent = nullptr);

    // Indexes are positions, not lasting handles: inserting before an entry raises its index by
    // one.
    int addItem(const QIcon &normal, const QIcon &hover, const QIcon &selected, const QString &text, int index = -1);
    // Replaces an existing bottom entry and returns the index of the new one, which is the last.
    int setBottomItem(const QIcon &normal, const QIcon &hover, const QIcon &selected, const QString &text);
    void clearItems();
    void setItemVisible(int index, bool visible);
    void setItemIcons(int index, const QIcon &normal, const QIcon &hover, const QIcon &selected);
    void setItemText(int index, const QString &text);
    // Emits itemSelected twice: once through the entry, once itself.
    void setCurrentIndex(int index);
    int currentIndex() const;
    int itemCount() const { return m_items.size(); }
    // An index out of range gives an empty string, and itemPixmap() a null pixmap.
    QString itemText(int index) const;
    QPixmap itemPixmap(int index) const;

    QColor sidebarBackgroundColor() const { return m_sidebarBackgroundColor; }
    QString logoIconPath() const { return m_logoIconPath; }
    QColor borderColor() const { return m_borderColor; }
    int borderWidth() const { return m_borderWidth; }
    void setSidebarBackgroundColor(const QColor &color);
    void setLogoIconPath(const QString &iconPath);
    void setBorderColor(const QColor &color);
    void setBorderWidth(int width);

public slots:
    void toggleCollapsed();

signals:
    // Carries an index into the whole list, bottom entry included, or -1 when clearItems() leaves
    // nothing.
    void itemSelected(int index);
    void sidebarBackgroundColorChanged(const QColor &color);
    void logoIconPathChanged(const QString &iconPath);
    void borderColorChanged(const QColor &color);
    void borderWidthChanged(int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool validIndex(int index) const { return index >= 0 && index < m_items.size(); }
    // Doubles as the position at which a new normal entry is appended, just before the bottom
    // entry.
    int normalCount() const { return m_items.size() - (m_bottomItem ? 1 : 0); }
    bool flaggedVisible(int position) const;
    // addItem without laying the column out again.
    int insertItem(const QIcon &normal, const QIcon &hover, const QIcon &selected, const QString &text, int index);
    NavItem *createItem(const QIcon &normal, const QIcon &hover, const QIcon &selected, const QString &text,
                        bool large);
    void onItemSelected(NavItem *item);
    void onBottomItemSelected();
    void deselectAllBut(const NavItem *keep);
    void relayout();
    void updateSeparatorWidths();
    void refreshColumn();

    ClickableLabel *m_logo = nullptr;
    // Normal entries in display order, then the bottom entry. The widgets are children of
    // m_itemColumn, which owns them.
    QList<NavItem *> m_items;
    // Also contained in m_items; null while no bottom entry is set.
    NavItem *m_bottomItem = nullptr;
    // Indexed like m_items, but the sizes may differ, so read it through flaggedVisible().
    QVector<bool> m_visibleFlags;
    QList<QFrame *> m_separators;
    QVBoxLayout *m_outerLayout = nullptr;
    QWidget *m_itemColumn = nullptr;
    QVBoxLayout *m_itemLayout = nullptr;
    int m_expandedWidth = 240;
    int m_collapsedWidth = 120;
    // The state being headed for: it flips as soon as a toggle starts, not when the animation
    // ends.
    bool m_expanded = true;
    QColor m_sidebarBackgroundColor;
    QString m_logoIconPath;
    QColor m_borderColor;
    int m_borderWidth = 0;
};
