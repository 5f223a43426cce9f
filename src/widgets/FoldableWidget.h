#pragma once

#include <QWidget>

class ClickableLabel;
class QPropertyAnimation;
class QPushButton;
class QVBoxLayout;

// A section with a header row (title button, a second text and an arrow) above a content area that
// a click on any of the three folds and unfolds; unfolding grows the content's maximum height.
class FoldableWidget : public QWidget
{
    Q_OBJECT

public:
    FoldableWidget(const QString &title, const QString &toggleName, QWidget *parent = nullptr);
    ~FoldableWidget() override;

    void addContentWidget(QWidget *widget);
    QWidget *contentWidget() const { return m_contentWidget; }
    QPropertyAnimation *foldAnimation() const { return m_animation; }

public slots:
    void toggle(bool expanded);

private:
    void measureContent();
    void showArrow(bool up);

    ClickableLabel *m_toggleNameLabel;
    ClickableLabel *m_arrowLabel;
    QPushButton *m_titleButton;
    QWidget *m_headerWidget;
    QWidget *m_contentWidget;
    QVBoxLayout *m_contentLayout;
    QPropertyAnimation *m_animation;
};
