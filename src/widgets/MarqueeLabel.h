#pragma once

#include <QLabel>
#include <QTimer>

// A one-line label that scrolls its text from right to left, endlessly, when it is wider than the label.
class MarqueeLabel : public QLabel
{
    Q_OBJECT

public:
    explicit MarqueeLabel(QWidget *parent = nullptr);
    ~MarqueeLabel() override;

    // Hides QLabel::setText: callers hold the label by this type.
    void setText(const QString &text);
    bool isScrolling() const { return m_scrolling; }
    // The tick interval; 1000 / 30 ms unless a caller (or a test) wants another pace.
    void setScrollInterval(int milliseconds);

public slots:
    void updateOffset();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void measure();
    // Ticks only while the text scrolls on screen: idle labels must not wake the program 30 times a second.
    void syncTimer();

    QTimer m_timer;
    int m_offset = 0;
    int m_textWidth = 0;
    bool m_scrolling = false;
};
