/*
 * Stacks a header row over a content area and folds that area away on a click. Clicks on either
 * label are passed to the checkable title button, so all three lead through its toggled signal to
 * toggle(). That slot sets the content's visibility and the arrow, then runs one animation of the
 * maximum height, forward to unfold and backward to fold. The animation's end value is the
 * measured content height, which has to be renewed when the content changes.
 */
#include "FoldableWidget.h"

#include "ClickableLabel.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

// The content layout and the animation are built on m_contentWidget, so that member must stay
// declared before them.
FoldableWidget::FoldableWidget(const QString &title, const QString &toggleName, QWidget *parent)
    : QWidget(parent)
    , m_toggleNameLabel(new ClickableLabel(toggleName, this))
    , m_arrowLabel(new ClickableLabel(QString(), this))
    , m_titleButton(new QPushButton(title, this))
    , m_headerWidget(new QWidget(this))
    , m_contentWidget(new QWidget(this))
    , m_contentLayout(new QVBoxLayout(m_contentWidget))
    , m_animation(new QPropertyAnimation(m_contentWidget, "maximumHeight", this))
{
    m_titleButton->setFixedHeight(32);
    m_titleButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    m_titleButton->setCheckable(true);
    m_titleButton->setObjectName(QStringLiteral("btn_foldable_title"));
    // The section starts unfolded with the button unchecked, so the first click checks it and
    // folds.
    showArrow(true);
    m_arrowLabel->setStyleSheet(QStringLiteral("QLabel { background-color:transparent; border: none; }"));
    m_arrowLabel->setFixedHeight(32);
    m_toggleNameLabel->setObjectName(QStringLiteral("ClickableLabel_toggleName"));
    m_toggleNameLabel->setTextFormat(Qt::PlainText);
    // Coloured by the theme's sheet: a colour of its own would stay dark on the dark theme's panels.
    m_toggleNameLabel->setStyleSheet(
        QStringLiteral("QLabel { background-color:transparent; border: none; font-size: 16px; font-weight: 500; }"));
    m_toggleNameLabel->setFixedHeight(32);
    auto *header = new QHBoxLayout(m_headerWidget);
    header->setContentsMargins(16, 5, 16, 5);
    header->addWidget(m_titleButton);
    header->addStretch(1);
    header->addWidget(m_toggleNameLabel, 0, Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(m_arrowLabel, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_headerWidget->setContentsMargins(0, 0, 0, 0);

    m_contentWidget->setStyleSheet(QStringLiteral("background: transparent;"));
    m_contentWidget->setVisible(true);
    m_contentLayout->setSpacing(4);
    m_contentLayout->setContentsMargins(21, 5, 21, 5);

    auto *main = new QVBoxLayout(this);
    main->setSpacing(0);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(m_headerWidget);
    main->addWidget(m_contentWidget);
    // Takes up the height the folded content gives back, keeping the header at the top.
    main->addStretch(1);

    m_animation->setDuration(250);
    // Until the animation first runs, the content keeps Qt's default maximum height and is not
    // limited.
    m_animation->setStartValue(0);
    measureContent();

    connect(m_titleButton, &QPushButton::toggled, this, &FoldableWidget::toggle);
    connect(m_arrowLabel, &ClickableLabel::clicked, m_titleButton, &QPushButton::toggle);
    connect(m_toggleNameLabel, &ClickableLabel::clicked, m_titleButton, &QPushButton::toggle);

    setWindowFlags(Qt::SubWindow);
    setAttribute(Qt::WA_TranslucentBackground);
    // Having no selector, these rules also reach child widgets, including content added later.
    setStyleSheet(QStringLiteral("background: transparent; border: none;"));
}

FoldableWidget::~FoldableWidget() = default;

// Sets the height to unfold to: two rows of 30 give 5 + 30 + 4 + 30 + 5 = 74 with the layout's
// margins and spacing.
void FoldableWidget::measureContent()
{
    m_contentWidget->adjustSize();
    // The size hint, not the height: while folded the maximum height holds the widget at 0.
    m_animation->setEndValue(m_contentWidget->sizeHint().height());
}

// Up stands for unfolded, down for folded.
void FoldableWidget::showArrow(bool up)
{
    m_arrowLabel->setPixmap(QPixmap(up ? QStringLiteral(":/icons/halvoris_res_icon/icons8-sort-up-24.png")
                                       : QStringLiteral(":/icons/halvoris_res_icon/icons8-sort-down-24.png")));
}

void FoldableWidget::addContentWidget(QWidget *widget)
{
    m_contentLayout->addWidget(widget);
    measureContent();
}

void FoldableWidget::toggle(bool expanded)
{
    // The argument is the button's checked state: true folds visible content, and any other
    // combination shows it.
    const bool show = !(m_contentWidget->isVisible() && expanded);
    m_contentWidget->setVisible(show);
    showArrow(show);
    // Measured again as it unfolds: a sheet polished after the last widget went in (pages are polished when
    // first shown) may have made the content taller than it was measured then.
    if (show)
        measureContent();
    // Folding hides the content at once; the backward run then brings its maximum height to 0,
    // ready for the next unfolding. If a run is still going, changing direction makes it turn back
    // from the height it has reached, and start() has no further effect.
    m_animation->setDirection(show ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_animation->start();
}
