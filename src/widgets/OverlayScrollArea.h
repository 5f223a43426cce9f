#pragma once

#include <QScrollArea>

class QScrollBar;

// A scroll area whose own bars are off; a vertical bar laid over the viewport's right edge stands in
// for the hidden native one and stays in step with it.
class OverlayScrollArea : public QScrollArea
{
public:
    explicit OverlayScrollArea(QWidget *parent = nullptr);

    QScrollBar *overlayScrollBar() const { return m_overlayBar; }
    // Copies range, steps and value from the native bar; the overlay shows only when there is a range.
    void syncScrollBar();
    // Places the overlay bar along the viewport's right edge, inside the edge margin.
    void updateScrollBarGeometry();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QScrollBar *m_nativeBar;
    QScrollBar *m_overlayBar;
    int m_overlayWidth = 0; // 0 or less: the bar's size hint decides
    int m_edgeMargin = 2;
};
