#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

class QEventLoop;
class QRadioButton;
class StyledListWidget;

// The program's drop-down list: a frameless rounded tool window of rows with a text and a radio
// mark on the current row. exec shows it at a screen position; a choice or a press anywhere else in
// the program closes it.
class CustomMenu : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor menuBackgroundColor READ menuBackgroundColor WRITE setMenuBackgroundColor NOTIFY
                   menuBackgroundColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)

public:
    explicit CustomMenu(QWidget *parent = nullptr);
    ~CustomMenu() override;

    void addItem(const QString &text, const QVariant &userData = QVariant());
    // Appends one row per text; rows already present stay.
    void setItems(const QStringList &texts);
    void addItems(const QStringList &texts);
    void clear();
    void removeItem(int index);
    int count() const { return m_items.size(); }
    int currentIndex() const { return m_currentIndex; }
    // Emits itemClicked for a row even when it already was current.
    void setCurrentIndex(int index);
    QString itemText(int index) const;
    QVariant itemData(int index) const;
    void setMenuWidth(int width);
    void setRadioButtonsVisible(bool visible);
    // Shows the menu at a screen position and returns once it has been hidden, whichever way.
    void exec(const QPoint &globalPos);

    QColor menuBackgroundColor() const { return m_menuBackgroundColor; }
    QColor borderColor() const { return m_borderColor; }
    void setMenuBackgroundColor(const QColor &color);
    void setBorderColor(const QColor &color);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void itemClicked(int index, const QString &text, const QVariant &userData);
    void aboutToHide();
    void menuBackgroundColorChanged(const QColor &color);
    void borderColorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void chooseRow(int row);
    void emitItemClicked(int row);
    int rowOfWidget(const QWidget *rowWidget) const;
    QRadioButton *radioOfRow(int row) const;
    void refreshRadioButtons();
    void updateMenuSize();
    void restoreWindowFlags();

    int m_menuWidth = 132;
    StyledListWidget *m_listWidget = nullptr;
    QList<QPair<QString, QVariant>> m_items;
    int m_currentIndex = -1;
    bool m_closedBySelf = false;
    bool m_radioButtonsVisible = true;
    QColor m_menuBackgroundColor;
    QColor m_borderColor;
    QEventLoop *m_loop = nullptr;
};
