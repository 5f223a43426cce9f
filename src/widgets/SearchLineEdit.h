/*
 * Declares a search field that keeps an icon's path together with the pixmap made from it; the
 * path setter reloads the pixmap, and hasIcon() decides whether the icon is drawn and clickable.
 */
#pragma once

#include <QLineEdit>
#include <QPixmap>

// Search box with a search icon at its left end; Return, Enter or a click on the icon searches.
class SearchLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString searchIconPath READ searchIconPath WRITE setSearchIconPath NOTIFY searchIconPathChanged)

public:
    explicit SearchLineEdit(QWidget *parent = nullptr);

    QString searchIconPath() const { return m_searchIconPath; }
    void setSearchIconPath(const QString &iconPath);
    bool hasIcon() const { return !m_searchIcon.isNull(); }
    QRect iconRect() const;

signals:
    void searchTriggered(const QString &text);
    void searchIconPathChanged(const QString &iconPath);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadIcon();
    void applyMargins();

    // Already scaled to m_iconSize, so a change of that size needs loadIcon() and applyMargins()
    // again.
    QPixmap m_searchIcon;
    QString m_searchIconPath;
    int m_iconSize = 24;
    int m_iconLeft = 12;
    int m_rightMargin = 6;
    int m_iconGap = 6;
};
