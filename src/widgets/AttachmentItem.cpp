/*
 * Builds a fixed square chip for one file, fills its label with a picture and reports a click on
 * the remove button. The picture is loaded once, in the constructor; after that only hovering
 * changes what is shown. The chip does not remove itself: removeRequested carries its pointer and
 * the receiver decides.
 */
#include "AttachmentItem.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

AttachmentItem::AttachmentItem(const QString &filePath, QWidget *parent)
    : QWidget(parent)
    , m_filePath(filePath)
    , m_previewLabel(new QLabel(this))
    , m_removeButton(new QPushButton(this))
{
    setFixedSize(Side, Side);
    setStyleSheet(QStringLiteral("background-color: #f5f5f5; border: 1px solid #ddd; border-radius: 4px;"));
    // Sized before loadPreview runs, which scales to the label's size; the layout has not placed
    // the label yet at that point.
    m_previewLabel->setGeometry(0, 0, Side, Side);
    m_previewLabel->setAlignment(Qt::AlignCenter);
    m_previewLabel->setScaledContents(true);
    m_removeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_removeButton->setIconSize(QSize(16, 16));
    m_removeButton->setFixedSize(24, 24);
    // A radius of 12 is half of the 24 pixel side, so the button is a disc. Its own sheet also
    // overrides the grey background inherited from the chip.
    m_removeButton->setStyleSheet(QStringLiteral(
        "QPushButton {   background-color: rgba(255, 100, 100, 200);   border: none;   border-radius: 12px;}"
        "QPushButton:hover {   background-color: rgba(255, 50, 50, 230);}"));
    // The button stays out of the layout and was created after the label, so it lies on top of the
    // preview in the top left corner.
    m_removeButton->hide();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_previewLabel);
    m_previewLabel->installEventFilter(this);
    loadPreview();
    connect(m_removeButton, &QPushButton::clicked, this, &AttachmentItem::onRemoveClicked);
}

AttachmentItem::~AttachmentItem() = default;

void AttachmentItem::loadPreview()
{
    static const QStringList videos
        = { QStringLiteral("mp4"), QStringLiteral("avi"), QStringLiteral("mov"), QStringLiteral("mkv") };
    // Only the part after the last dot counts, in any case: "clip.MP4" is a video and gets the
    // icon.
    const bool video = videos.contains(QFileInfo(m_filePath).suffix().toLower());
    QImageReader reader(video ? QStringLiteral(":/icons/halvoris_res_icon/ic_movie_96.png") : m_filePath);
    // Decode at chip size: a large photo never has to fit in memory at full size.
    const QSize size = reader.size();
    // A 4000 x 3000 photo is decoded at 120 x 90. If the format cannot tell its size up front, the
    // image is decoded whole and scaled below.
    if (size.isValid())
        reader.setScaledSize(size.scaled(m_previewLabel->size(), Qt::KeepAspectRatio));
    const QImage image = reader.read();
    // An unreadable file or one that is no image leaves the label empty; the chip can still be
    // removed.
    if (image.isNull())
        return;
    m_previewLabel->setPixmap(
        QPixmap::fromImage(image.scaled(m_previewLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void AttachmentItem::onRemoveClicked()
{
    // This runs inside the button's clicked signal, so a receiver should drop the item with
    // deleteLater rather than delete.
    emit removeRequested(this);
}

bool AttachmentItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_previewLabel && event->type() == QEvent::MouseMove && m_removeButton->isHidden())
        m_removeButton->show();
    return QWidget::eventFilter(watched, event);
}

void AttachmentItem::enterEvent(QEvent *event)
{
    m_removeButton->show();
    update();
    QWidget::enterEvent(event);
}

void AttachmentItem::leaveEvent(QEvent *event)
{
    m_removeButton->hide();
    update();
    QWidget::leaveEvent(event);
}
