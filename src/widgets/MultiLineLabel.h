#pragma once

#include <QLabel>

// A label that wraps its text at word boundaries into exactly maxLines lines, cuts what does not fit
// with "..." and shows the whole text as a tool-tip.
class MultiLineLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(int maxLines READ maxLines WRITE setMaxLines)
    Q_PROPERTY(int tooltipWidth READ tooltipWidth WRITE setTooltipWidth)

public:
    explicit MultiLineLabel(QWidget *parent = nullptr);
    explicit MultiLineLabel(const QString &text, QWidget *parent = nullptr);
    ~MultiLineLabel() override;

    // Hides QLabel::setText: callers hold the label by this type.
    void setText(const QString &text);
    QString fullText() const { return m_fullText; }

    int maxLines() const { return m_maxLines; }
    void setMaxLines(int lines);
    int tooltipWidth() const { return m_tooltipWidth; }
    void setTooltipWidth(int width);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateHeight();
    void updateShownText();
    void updateToolTip();
    QStringList wrapIntoLines(int width, int boxHeight) const;

    int m_maxLines = 3;
    int m_tooltipWidth = 300;
    QString m_fullText;
    QString m_shownText;
};
