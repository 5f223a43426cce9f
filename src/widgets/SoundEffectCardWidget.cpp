/*
 * Builds a card from a caption, a picture and a status row, and keeps the last two current. The
 * constructor creates the children and their layouts; setCurrentEffect later rewrites only the two
 * labels of the status row. The picture takes a separate path: resizeEvent calls rescalePicture,
 * which loads it while it is still null and fits a copy to the picture label.
 */
#include "SoundEffectCardWidget.h"

#include "ClickableLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int GLOB_EffectIconHeight = 26;
}

SoundEffectCardWidget::SoundEffectCardWidget(QWidget *parent)
    : RoundedWidget(parent)
    , m_mainLayout(new QVBoxLayout(this))
{
    m_mainLayout->setSpacing(0);
    auto *inner = new QVBoxLayout();

    m_titleLabel = new QLabel(tr("当前音效"), this);
    m_titleLabel->setObjectName(QStringLiteral("label_curr_secard_title"));

    m_pictureLabel = new ClickableLabel(QString());
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A label holding a pixmap would not shrink below it; the picture follows the label instead.
    m_pictureLabel->setMinimumSize(1, 1);
    connect(m_pictureLabel, &ClickableLabel::clicked, this, &SoundEffectCardWidget::clicked);

    auto *statusRow = new RoundedWidget();
    statusRow->setGradientColors(Qt::white, Qt::white, RoundedWidget::RightTopToLeftBottom, 0.1);
    statusRow->setBorderColor(QColor(61, 61, 61));
    statusRow->setContentsMargins(1, 1, 1, 1);
    statusRow->setMinimumHeight(52);
    statusRow->setMinimumWidth(300);
    auto *statusLayout = new QHBoxLayout(statusRow);
    statusLayout->setContentsMargins(0, 0, 8, 0);
    m_tipsOrIconLabel = new QLabel(tr("当前使用 : "), statusRow);
    m_tipsOrIconLabel->setObjectName(QStringLiteral("qlabel_show_curr_use_soundeffect_tips_or_icon"));
    m_tipsOrIconLabel->setContentsMargins(26, 0, 0, 0);
    m_nameLabel = new QLabel(tr("默认音效"), statusRow);
    m_nameLabel->setObjectName(QStringLiteral("qlabel_show_curr_use_soundeffect_name"));
    // Effect names come from devices and the cloud.
    m_nameLabel->setTextFormat(Qt::PlainText);
    statusLayout->addWidget(m_tipsOrIconLabel, 0, Qt::AlignVCenter);
    statusLayout->addWidget(m_nameLabel, 1, Qt::AlignVCenter);
    statusLayout->addStretch(1);

    inner->addWidget(m_titleLabel);
    inner->addWidget(m_pictureLabel);
    inner->addWidget(statusRow);
    // The picture label and the status row were made without a parent; they become children of the
    // card here, when inner joins the card's own layout.
    m_mainLayout->addLayout(inner);
}

SoundEffectCardWidget::~SoundEffectCardWidget() = default;

void SoundEffectCardWidget::setCurrentEffect(const QString &name, const QString &iconPath)
{
    // Setting text drops a pixmap shown earlier, so the previous icon cannot linger when the new
    // path does not load; the label then stays blank.
    m_tipsOrIconLabel->setText(QString());
    m_nameLabel->setText(QString());
    if (!iconPath.isEmpty()) {
        // Only the height is fixed and the width follows: a 104x52 icon becomes 52x26.
        const QPixmap icon(iconPath);
        if (!icon.isNull())
            m_tipsOrIconLabel->setPixmap(icon.scaledToHeight(GLOB_EffectIconHeight, Qt::SmoothTransformation));
        m_tipsOrIconLabel->setContentsMargins(12, 0, 0, 0);
    } else {
        m_tipsOrIconLabel->setText(tr("当前使用 : "));
        m_tipsOrIconLabel->setContentsMargins(24, 0, 0, 0);
    }
    m_nameLabel->setText(name);
    update();
}

void SoundEffectCardWidget::rescalePicture()
{
    if (m_fullPicture.isNull())
        m_fullPicture = QPixmap(QStringLiteral(":/icons/halvoris_res_icon/音效图2x.png"));
    // Always from the full-size picture, so shrinking and growing again loses nothing.
    m_scaledPicture = m_fullPicture.scaled(m_pictureLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The shape is kept: a 600x300 picture in a 300x200 label is drawn at 300x150, centred by the
    // label's alignment.
    m_pictureLabel->setPixmap(m_scaledPicture);
}

void SoundEffectCardWidget::resizeEvent(QResizeEvent *event)
{
    // The card's layout has handled the resize before this handler runs, so the label already has
    // its new size.
    rescalePicture();
    RoundedWidget::resizeEvent(event);
}
