#pragma once

#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

class QMenu;
class ShadowlessToolButton;
class StyledListWidget;

// A combo-box-like selector: a caption button with the current choice that drops down a list of rows
// with radio marks.
class CustomToolButton : public QWidget
{
    Q_OBJECT

public:
    explicit CustomToolButton(QWidget *parent = nullptr);
    ~CustomToolButton() override;

    void addItems(const QStringList &texts);
    void clear();
    // Emits currentIndexChanged, activated and currentTextChanged on a change, also from code.
    void setCurrentIndex(int index);
    int currentIndex() const { return m_currentIndex; }
    QString currentText() const;
    QString itemText(int index) const;
    QStringList itemTexts() const;
    int findText(const QString &text) const;
    void closeMenu();
    // The drop-down list's popup, so that the window can hide it with its other menus.
    QWidget *dropDown() const;

signals:
    void currentIndexChanged(int index);
    void currentTextChanged(const QString &text);
    void activated(int index);

private:
    void insertItem(int index, const QString &text, const QVariant &userData);
    QWidget *createItemWidget(const QString &text, int index);
    void chooseRow(int row);
    void refreshRadioButtons();
    void updateCaption();
    void updateListHeight();

    ShadowlessToolButton *m_toolButton = nullptr;
    QWidget *m_borderWidget = nullptr;
    StyledListWidget *m_listWidget = nullptr;
    QMenu *m_menu = nullptr;
    QList<QPair<QString, QVariant>> m_items;
    int m_currentIndex = -1;
};
