#pragma once

#include <QList>
#include <QMainWindow>
#include <QMargins>

class QWindow;

// A top-level window without the system caption and border that still resizes from its edges and
// drags by a caption area the application draws itself. The window manager does the moving and
// resizing; this class only decides which part of the window a point belongs to.
class CFramelessWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Hit codes, numbered like the desktop's non-client hit-test answers.
    enum HitArea {
        HitNone = 0,
        HitCaption = 2,
        HitLeft = 10,
        HitRight = 11,
        HitTop = 12,
        HitTopLeft = 13,
        HitTopRight = 14,
        HitBottom = 15,
        HitBottomLeft = 16,
        HitBottomRight = 17,
    };

    explicit CFramelessWindow(QWidget *parent = nullptr);
    ~CFramelessWindow() override;

    void setResizable(bool on);
    void setResizeBorderWidth(int width);
    void setTitleBarWidget(QWidget *titleBar);
    void addCaptionWidget(QWidget *widget);

    // Which area the screen point (physical pixels) falls in.
    int hitTest(const QPoint &globalPhysical) const;

public slots:
    void onTitleBarDestroyed();
    void showFullScreen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void watchNativeWindow();

    QWidget *m_titleBar = nullptr;
    QList<QWidget *> m_captionWidgets;
    int m_resizeBorderWidth = 5;
    QMargins m_margins;
    QMargins m_frames;
    bool m_justMaximized = false;
    bool m_resizable = true;
    QWindow *m_watchedWindow = nullptr;
};
