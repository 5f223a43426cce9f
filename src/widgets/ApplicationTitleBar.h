/*
 * Declares a title bar whose look and state are Qt properties: a getter, a setter slot and a
 * change signal for the text, the colours, the icon paths and the maximized flag. Data flows in
 * through the slots and clicks flow out as signals without arguments, so the owner resizes or
 * closes its window and then passes the new state back through setMaximized. Icons are kept twice,
 * as the path a caller set and as a pixmap.
 */
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

// Forward declarations suffice for the pointers here; code that calls into the labels must include
// QLabel itself.
class QLabel;
class QPushButton;

// Title bar of the frameless main window: logo, title and the three window buttons. It only reports
// clicks; the window it belongs to acts on them.
class ApplicationTitleBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString titleText READ titleText WRITE setTitleText NOTIFY titleTextChanged)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY titleColorChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(QString minimizeIcon READ minimizeIcon WRITE setMinimizeIcon NOTIFY minimizeIconChanged)
    Q_PROPERTY(QString maximizeIcon READ maximizeIcon WRITE setMaximizeIcon NOTIFY maximizeIconChanged)
    Q_PROPERTY(QString restoreIcon READ restoreIcon WRITE setRestoreIcon NOTIFY restoreIconChanged)
    Q_PROPERTY(QString closeIcon READ closeIcon WRITE setCloseIcon NOTIFY closeIconChanged)
    Q_PROPERTY(bool maximized READ maximized WRITE setMaximized NOTIFY maximizedChanged)

public:
    explicit ApplicationTitleBar(QWidget *parent = nullptr);
    ~ApplicationTitleBar() override;

    QString titleText() const { return m_titleText; }
    QColor titleColor() const { return m_titleColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QString minimizeIcon() const { return m_minimizeIcon; }
    QString maximizeIcon() const { return m_maximizeIcon; }
    QString restoreIcon() const { return m_restoreIcon; }
    QString closeIcon() const { return m_closeIcon; }
    // What the owner reported of its window; the bar itself never changes it.
    bool maximized() const { return m_maximized; }

    // These hand out the bar's own labels. The members are plain pointers, so deleting a label
    // through them would leave the bar with a dangling one.
    QLabel *logoLabel() const { return m_logoLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }

public slots:
    void setTitleText(const QString &text);
    void setTitleColor(const QColor &color);
    void setBackgroundColor(const QColor &color);
    void setMinimizeIcon(const QString &iconPath);
    void setMaximizeIcon(const QString &iconPath);
    void setRestoreIcon(const QString &iconPath);
    void setCloseIcon(const QString &iconPath);
    void setMaximized(bool maximized);
    void setTitleLogoText(const QString &title);
    // All four parameters have the same type, so swapped paths still compile: the order is
    // minimize, maximize, restore, close.
    void setWindowControlsIcon(const QString &minimizeIconPath, const QString &maximizeIconPath,
                               const QString &restoreIconPath, const QString &closeIconPath);
    void setTitleLogoIcon(const QPixmap &pixmap);

signals:
    void titleTextChanged(const QString &text);
    void titleColorChanged(const QColor &color);
    void backgroundColorChanged(const QColor &color);
    void minimizeIconChanged(const QString &iconPath);
    void maximizeIconChanged(const QString &iconPath);
    void restoreIconChanged(const QString &iconPath);
    void closeIconChanged(const QString &iconPath);
    void maximizedChanged(bool maximized);
    // Maximize and restore are separate signals, so a receiver can tell the two requests apart
    // without asking for the state.
    void minimizeClicked();
    void maximizeClicked();
    void restoreClicked();
    void closeClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap loadIcon(const QString &path, const QPushButton *button) const;

    QString m_titleText;
    QColor m_titleColor;
    QColor m_backgroundColor;
    QString m_minimizeIcon;
    QString m_maximizeIcon;
    QString m_restoreIcon;
    QString m_closeIcon;
    // Starts as not maximized; an owner whose window opens maximized has to report it.
    bool m_maximized = false;
    qreal m_devicePixelRatio = 1.0;

    QPixmap m_minimizePixmap;
    QPixmap m_maximizePixmap;
    QPixmap m_restorePixmap;
    QPixmap m_closePixmap;

    // These pointers have no default value, so the constructor must set them before anything reads
    // them. There are three buttons for four icons: restore has no button of its own.
    QLabel *m_logoLabel;
    QLabel *m_titleLabel;
    QPushButton *m_minimizeButton;
    QPushButton *m_maximizeButton;
    QPushButton *m_closeButton;
};
