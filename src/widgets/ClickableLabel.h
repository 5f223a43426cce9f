#pragma once

#include <QLabel>
#include <QSizePolicy>

class QTimer;

// A label that acts as a small button: a short left click flips a checked flag, holding the left
// button repeats longPressTriggered; it can also show its text elided to its width.
class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // Hides QLabel::setText: the full text is kept and the shown text derives from it.
    void setText(const QString &text);
    void setElideEnabled(bool enabled);
    void updateElidedText();

    // The press-and-hold timing (500 ms, then every 50 ms); tests shorten it.
    void setLongPressIntervals(int initialDelayMs, int repeatIntervalMs);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked(bool checked = false);
    void toggled(bool checked);
    void longPressTriggered(bool checked);

public slots:
    void onLongPressTimeout();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool shrinksBelowText() const;

    bool m_checked = false;
    QTimer *m_longPressTimer = nullptr;
    bool m_pressed = false;
    bool m_longPressActive = false;
    qint64 m_lastLongPressMs = 0;
    int m_repeatInterval = 50;
    int m_initialDelay = 500;
    QPoint m_pressPos;
    QString m_fullText;
    bool m_elideEnabled = false;
    bool m_elided = false;
    QSizePolicy m_savedSizePolicy;
    int m_savedMinimumWidth = 0;
};
