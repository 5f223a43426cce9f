/*
 * Shows one of four states of a level check and turns button clicks into signals. setCheckState is
 * the centre: it stores the state, then refreshes the ring's middle, the buttons, the painted ring
 * and both texts. A click changes no state here; the owner answers it with setCheckState and feeds
 * seconds and progress through their setters. The ring is painted on the dialog itself, while its
 * number or mark is a label lying above it.
 */
#include "AutoGainCheckDialog.h"

#include "WrappedLabelHeight.h"

#include <QConicalGradient>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor GLOB_RingBlue(QStringLiteral("#A0D8FF"));
const QColor GLOB_RingFailure(QStringLiteral("#FF4444"));

// The object name is what a style sheet can select the button by.
QPushButton *makeButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedHeight(36);
    button->setMinimumWidth(120);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel *makeTextLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Channel names come from the device.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The result mark in the ring's centre: a circle around a check mark or a cross.
QPixmap resultMark(const QColor &color, const QLineF &first, const QLineF &second)
{
    QPixmap pixmap(56, 56);
    // A new pixmap has undefined contents, so it must be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // The circle spans 2 to 54 and its 2.5 wide pen adds 1.25 on each side, so it reaches from
    // 0.75 to 55.25 and is not clipped by the 56 pixel pixmap.
    painter.drawEllipse(QRectF(2, 2, 52, 52));
    painter.drawLine(first);
    painter.drawLine(second);
    return pixmap;
}

} // namespace

AutoGainCheckDialog::AutoGainCheckDialog(QWidget *parent)
    : RoundedPanelDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint,
                         { QColor(53, 53, 53), QColor(100, 100, 100, 204), 2.0, 24.0 })
    , m_trackColor(QStringLiteral("#1a1a1a"))
    , m_ringContainer(new QWidget(this))
    , m_ringLabel(new QLabel(m_ringContainer))
    , m_mainText(makeTextLabel("autogain_main_text", this))
    , m_subText(makeTextLabel("autogain_sub_text", this))
    , m_cancelButton(makeButton("autogain_btn_cancel", this))
    , m_actionButton(makeButton("autogain_btn_action", this))
    , m_buttonRow(new QHBoxLayout)
{
    // The container paints nothing: it reserves the room in the layout, and paintEvent takes the
    // ring's centre and radius from it.
    m_ringContainer->setFixedSize(150, 150);
    m_ringContainer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ringLabel->move(0, 0);
    m_ringLabel->setFixedSize(150, 150);
    m_ringLabel->setAlignment(Qt::AlignCenter);
    QFont ringFont = m_ringLabel->font();
    ringFont.setPointSize(36);
    ringFont.setWeight(QFont::Bold);
    m_ringLabel->setFont(ringFont);
    // The label covers the whole ring area and is drawn after the dialog, so an opaque background
    // would hide the ring.
    m_ringLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    m_cancelButton->setText(tr("取消"));

    auto *ringRow = new QHBoxLayout;
    ringRow->addStretch();
    ringRow->addWidget(m_ringContainer);
    ringRow->addStretch();
    m_buttonRow->setSpacing(15);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 25, 48, 25);
    layout->setSpacing(8);
    layout->addStretch();
    layout->addLayout(ringRow);
    layout->addSpacing(6);
    layout->addWidget(m_mainText);
    layout->addWidget(m_subText);
    layout->addSpacing(12);
    // The row was created without a parent; adding it here hands it to the dialog's layout.
    layout->addLayout(m_buttonRow);
    layout->addStretch();
    // 360 x 310 is the starting size: the dialog grows as tall as its texts at the sheet's sizes need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(m_cancelButton, &QPushButton::clicked, this, &AutoGainCheckDialog::cancelClicked);
    connect(m_actionButton, &QPushButton::clicked, this, &AutoGainCheckDialog::onActionClicked);

    resize(360, 310);
    // Comes last because it fills the labels and the button row set up above.
    setCheckState(StateIdle);
}

AutoGainCheckDialog::~AutoGainCheckDialog() = default;

// Only stores the name. It enters the text when StateChecking is set, so it has to be given before
// that call; a later name does not change the text already shown.
void AutoGainCheckDialog::setChannelName(const QString &name)
{
    m_channelName = name;
}

void AutoGainCheckDialog::onActionClicked()
{
    switch (m_checkState) {
    case StateIdle:
        emit startClicked();
        break;
    case StateSuccess:
        emit confirmClicked();
        break;
    case StateFailure:
        emit retryClicked();
        break;
    // The action button is hidden while checking, so there is nothing to report.
    case StateChecking:
        break;
    }
}

// Runs in full even if the state is unchanged, and puts the state's own texts back. A caller with
// a different text must therefore call setMainText or setSubText after this.
void AutoGainCheckDialog::setCheckState(CheckState state)
{
    m_checkState = state;
    refreshRingCentre();
    rebuildButtons();
    update();
    switch (state) {
    case StateIdle:
        setMainText(tr("点击\"开始\"进行自动增益匹配"));
        setSubText(tr(""));
        break;
    case StateChecking:
        setMainText(tr("检测%1电平中…").arg(m_channelName));
        setSubText(tr("请对麦克风演奏"));
        break;
    case StateSuccess:
        setMainText(tr("自动增益设置完成"));
        setSubText(QString());
        break;
    case StateFailure:
        setMainText(tr("自动增益检测失败,请检查设备连接并重试"));
        setSubText(QString());
        break;
    }
}

void AutoGainCheckDialog::setElapsedSeconds(int seconds)
{
    if (m_elapsedSeconds == seconds)
        return;
    m_elapsedSeconds = seconds;
    // After a result the centre holds a mark that a late tick must not replace. The number is
    // still stored and appears when the dialog returns to idle or checking.
    if (m_checkState == StateIdle || m_checkState == StateChecking)
        refreshRingCentre();
}

void AutoGainCheckDialog::setProgressValue(int value)
{
    // Clamped before the comparison, so 150 on a full ring counts as 100 and causes no repaint.
    value = qBound(0, value, 100);
    if (m_progressValue == value)
        return;
    m_progressValue = value;
    if (m_checkState == StateChecking || m_checkState == StateSuccess)
        update();
}

void AutoGainCheckDialog::setMainText(const QString &text)
{
    m_mainText->setText(text);
    // An empty main text gives up its place in the layout, unlike the sub text, which stays
    // visible when empty.
    m_mainText->setVisible(!text.isEmpty());
    fitHeightToTexts();
}

void AutoGainCheckDialog::setSubText(const QString &text)
{
    m_subText->setText(text);
    m_subText->setVisible(true);
    fitHeightToTexts();
}

void AutoGainCheckDialog::fitHeightToTexts()
{
    // A layout does not grow a window for wrapped lines: a text that needs a third line in some language would be
    // cut. Each text asks for the height of its lines at the dialog's width, and the dialog grows to hold them.
    // A hidden dialog is fitted when it shows, with the sheet's text sizes, which apply only then.
    QLayout *box = layout();
    // Qt marks a widget visible before it sends the show event, so the call from showEvent passes
    // this test.
    if (!box || !isVisible())
        return;
    const QMargins margins = box->contentsMargins();
    // At the starting width this is 360 - 48 - 48 = 264 pixels.
    const int textWidth = width() - margins.left() - margins.right();
    // The new minimum replaces the one of the previous text. Through the layout's size constraint
    // it raises the dialog's own minimum height.
    for (QLabel *text : { m_mainText, m_subText })
        text->setMinimumHeight(wrappedLabelHeight(text, textWidth));
}

void AutoGainCheckDialog::showEvent(QShowEvent *event)
{
    RoundedPanelDialog::showEvent(event);
    // The sheet's text sizes apply only now.
    fitHeightToTexts();
}

// A QLabel holds either text or a pixmap, and setting one drops the other, so switching between
// seconds and mark needs no clearing.
void AutoGainCheckDialog::refreshRingCentre()
{
    switch (m_checkState) {
    case StateIdle:
    case StateChecking:
        m_ringLabel->setText(QString::number(m_elapsedSeconds));
        break;
    case StateSuccess:
        // The two strokes meet at (26, 40), the lowest point of the check mark.
        m_ringLabel->setPixmap(resultMark(Qt::white, QLineF(16, 30, 26, 40), QLineF(26, 40, 42, 20)));
        break;
    case StateFailure:
        // The strokes cross at (28, 28), the middle of the pixmap.
        m_ringLabel->setPixmap(resultMark(GLOB_RingFailure, QLineF(18, 18, 38, 38), QLineF(38, 18, 18, 38)));
        break;
    }
}

void AutoGainCheckDialog::rebuildButtons()
{
    // Only the layout items go; the two buttons live as long as the dialog.
    while (QLayoutItem *item = m_buttonRow->takeAt(0))
        delete item;
    // Taking an item out of a layout does not hide its widget, so both are hidden first and the
    // branch below shows those the state needs.
    m_cancelButton->hide();
    m_actionButton->hide();

    // Checking offers only cancel and success only the action button, centred between two
    // stretches. Idle and failure show both side by side, and there the pointer below goes unused.
    const bool centred = m_checkState == StateChecking || m_checkState == StateSuccess;
    QPushButton *single = m_checkState == StateChecking ? m_cancelButton : m_actionButton;
    switch (m_checkState) {
    case StateIdle:
        m_actionButton->setText(tr("开始"));
        break;
    case StateChecking:
        break;
    case StateSuccess:
        m_actionButton->setText(tr("确定"));
        break;
    case StateFailure:
        m_actionButton->setText(tr("重试"));
        break;
    }
    m_cancelButton->setText(tr("取消"));

    if (centred) {
        m_buttonRow->addStretch();
        m_buttonRow->addWidget(single);
        m_buttonRow->addStretch();
        single->show();
    } else {
        m_buttonRow->addWidget(m_cancelButton);
        m_buttonRow->addWidget(m_actionButton);
        m_cancelButton->show();
        m_actionButton->show();
    }
}

void AutoGainCheckDialog::paintEvent(QPaintEvent *event)
{
    RoundedPanelDialog::paintEvent(event);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painting happens in the dialog's coordinates, so the container's middle is mapped into them.
    const QPoint centre
        = m_ringContainer->mapTo(this, QPoint(m_ringContainer->width() / 2, m_ringContainer->height() / 2));
    // For the 150 pixel container this is 75 - 6 - 4 = 65. Half the pen width is taken off because
    // the pen straddles the line, so the outer edge lies at 69, 6 inside the container.
    const double radius = qMin(m_ringContainer->width(), m_ringContainer->height()) * 0.5 - 6 - m_trackWidth * 0.5;
    const QRectF arcRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Negative angles run the arcs clockwise from the lower left, leaving the gap at the bottom.
    const auto drawSweep = [&](const QPen &pen, double sweep) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. Start
        // 135 becomes -2160 and sweep 270 becomes -4320, which ends at the lower right and leaves
        // 90 degrees open.
        painter.drawArc(arcRect, int(m_startAngle * -16), int(sweep * -16));
    };

    drawSweep(QPen(QBrush(m_trackColor), m_trackWidth, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin), m_spanAngle);

    // Progress 50 covers 50 * 270 / 100 = 135 degrees, half of the track.
    const double proportional = m_progressValue * m_spanAngle / 100.0;
    switch (m_checkState) {
    case StateIdle:
    case StateChecking:
        if (m_progressValue >= 1) {
            // The first and last stops share one colour, so no seam shows where the gradient
            // closes its circle.
            QConicalGradient gradient(centre, m_startAngle);
            gradient.setColorAt(0, GLOB_RingBlue);
            gradient.setColorAt(0.33, QColor(QStringLiteral("#F0F0F0")));
            gradient.setColorAt(0.66, QColor(QStringLiteral("#FFB060")));
            gradient.setColorAt(1, GLOB_RingBlue);
            drawSweep(QPen(QBrush(gradient), m_progressWidth, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin),
                      proportional);
        }
        break;
    case StateSuccess:
        if (m_progressValue >= 1)
            drawSweep(QPen(QBrush(GLOB_RingBlue), m_progressWidth, Qt::SolidLine, Qt::RoundCap), proportional);
        break;
    case StateFailure:
        // A failure colours the whole track, whatever the progress was.
        drawSweep(QPen(QBrush(GLOB_RingFailure), m_trackWidth, Qt::SolidLine, Qt::RoundCap), m_spanAngle);
        break;
    }
}
