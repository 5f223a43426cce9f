/*
 * Takes a file from a drop or from a chooser opened by a click, and shows its name in place of the
 * hints. Both routes end in select(), which stores the path, refreshes the labels and then emits
 * fileSelected. The stored path decides which labels are visible, while the drag flag only picks
 * the border colour in paintEvent. Text changes and resizes both lead to fitTextHeights, because
 * either can change how many lines a text wraps to.
 */
#include "FileDropArea.h"

#include "StyleSheetBackground.h"
#include "WrappedLabelHeight.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

FileDropArea::FileDropArea(QWidget *parent)
    : QWidget(parent)
    , m_iconLabel(new QLabel(this))
    , m_hintLabel(new QLabel(this))
    , m_subHintLabel(new QLabel(this))
    , m_fileLabel(new QLabel(this))
    , m_layout(new QVBoxLayout(this))
    , m_hintText(tr("点击此处选择文件"))
    , m_subHintText(tr("仅支持 REW 导出的 txt 频响文件，格式:Freq(Hz) SPL(dB) Phase(degrees)"))
    , m_fileFilter(tr("频响曲线数据文件(*.txt);;所有文件 (*)"))
    , m_fileChooser([](QWidget *owner, const QString &title, const QString &filter) {
        // The empty directory argument leaves the starting folder to Qt, and a cancelled dialog
        // returns a null string, which browseFile treats as no choice.
        return QFileDialog::getOpenFileName(owner, title, QString(), filter);
    })
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(168);
    // The layout comes first: refreshLabels ends in fitTextHeights, which reads the margins set
    // there.
    buildLayout();
    refreshLabels();
}

FileDropArea::~FileDropArea() = default;

void FileDropArea::buildLayout()
{
    m_layout->setContentsMargins(10, 10, 10, 10);
    m_layout->setSpacing(6);
    m_iconLabel->setFixedSize(32, 32);
    m_iconLabel->setObjectName(QStringLiteral("FileDropArea_uploadLabelIcon"));
    m_hintLabel->setObjectName(QStringLiteral("FileDropArea_hintLabel"));
    m_subHintLabel->setObjectName(QStringLiteral("FileDropArea_subHintLabel"));
    m_fileLabel->setObjectName(QStringLiteral("FileDropArea_fileLabel"));
    m_fileLabel->hide();
    // This stretch and the one after the loop share the spare height, keeping the labels centred
    // vertically.
    m_layout->addStretch();
    for (QLabel *label : { m_iconLabel, m_hintLabel, m_subHintLabel, m_fileLabel }) {
        // A file name or a caller's hint is shown as it is, never as markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        // Clicks on a label fall through to the zone, so its mouseReleaseEvent handles them.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The texts take the zone's whole width and centre their lines: a label held at its size hint wraps
        // early and its last lines are cut.
        if (label != m_iconLabel)
            label->setWordWrap(true);
        m_layout->addWidget(label, 0, label == m_iconLabel ? Qt::AlignHCenter : Qt::Alignment());
    }
    m_layout->addStretch();
}

void FileDropArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTextHeights();
}

void FileDropArea::fitTextHeights()
{
    // Each wrapped text asks for the height of its lines at the zone's width, so none is cut short.
    const QMargins margins = m_layout->contentsMargins();
    // With the margins of 10 on each side, a zone 320 wide leaves 300 for the text.
    const int textWidth = width() - margins.left() - margins.right();
    for (QLabel *label : { m_hintLabel, m_subHintLabel, m_fileLabel })
        label->setMinimumHeight(wrappedLabelHeight(label, textWidth));
}

// Brings the labels in line with m_selectedFile: icon and hints when it is empty, otherwise the
// file name alone.
void FileDropArea::refreshLabels()
{
    const bool none = m_selectedFile.isEmpty();
    m_iconLabel->setVisible(none);
    m_hintLabel->setVisible(none);
    m_subHintLabel->setVisible(none);
    m_fileLabel->setVisible(!none);
    if (none) {
        // Hints are written only in this state; one set while a file is shown is kept in its
        // member and appears after clear().
        m_hintLabel->setText(m_hintText);
        m_subHintLabel->setText(m_subHintText);
    } else {
        m_fileLabel->setText(QFileInfo(m_selectedFile).fileName());
    }
    fitTextHeights();
}

void FileDropArea::setHintText(const QString &text)
{
    if (text == m_hintText)
        return;
    m_hintText = text;
    refreshLabels();
    emit hintTextChanged(text);
}

void FileDropArea::setSubHintText(const QString &text)
{
    if (text == m_subHintText)
        return;
    m_subHintText = text;
    refreshLabels();
    emit subHintTextChanged(text);
}

// Nothing on screen depends on the filter, so no refresh is needed; the next browseFile passes it
// on.
void FileDropArea::setFileFilter(const QString &filter)
{
    if (filter == m_fileFilter)
        return;
    m_fileFilter = filter;
    emit fileFilterChanged(filter);
}

// Shared by the colour setters: an equal value is ignored, and the member is stored before the
// signal so that slots read the new colour. The template can be defined here because only this
// file uses it.
template<typename T, typename Signal> void FileDropArea::assignLook(T &member, const T &value, Signal signal)
{
    if (member == value)
        return;
    member = value;
    (this->*signal)(value);
    update();
}

void FileDropArea::setBackgroundColor(const QColor &color)
{
    assignLook(m_backgroundColor, color, &FileDropArea::backgroundColorChanged);
}

void FileDropArea::setBorderColor(const QColor &color)
{
    assignLook(m_borderColor, color, &FileDropArea::borderColorChanged);
}

void FileDropArea::setActiveBorderColor(const QColor &color)
{
    assignLook(m_activeBorderColor, color, &FileDropArea::activeBorderColorChanged);
}

void FileDropArea::setBorderWidth(double width)
{
    // A relative comparison, so a value that differs only by floating-point rounding counts as
    // unchanged.
    if (qFuzzyCompare(width, m_borderWidth))
        return;
    m_borderWidth = width;
    emit borderWidthChanged(width);
    update();
}

void FileDropArea::setBorderRadius(double radius)
{
    if (qFuzzyCompare(radius, m_borderRadius))
        return;
    m_borderRadius = radius;
    emit borderRadiusChanged(radius);
    update();
}

// Returns to the hints without emitting fileSelected.
void FileDropArea::clear()
{
    m_selectedFile.clear();
    m_dragActive = false;
    refreshLabels();
    update();
}

// Emits even when the same path is chosen again, so a listener can reload the file. The signal
// comes last, when filePath() and the labels are already up to date.
void FileDropArea::select(const QString &path)
{
    m_selectedFile = path;
    refreshLabels();
    emit fileSelected(path);
}

void FileDropArea::browseFile()
{
    const QString path = m_fileChooser(this, tr("选择文件"), m_fileFilter);
    // Cancelling keeps the earlier selection.
    if (!path.isEmpty())
        select(path);
}

void FileDropArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    browseFile();
    event->accept();
}

// Returns the first URL that names a local file, or an empty string. A web address followed by
// a.txt and b.txt yields the path of a.txt; the rest are passed over.
QString FileDropArea::firstLocalFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return QString();
}

void FileDropArea::dragEnterEvent(QDragEnterEvent *event)
{
    // Refusing here makes Qt withhold the later move and drop events of this drag, and the border
    // keeps its normal colour.
    if (firstLocalFile(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // Reports a copy to the drag's source, so a source that offered a move does not remove its
    // file.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_dragActive = true;
    update();
}

void FileDropArea::dragMoveEvent(QDragMoveEvent *event)
{
    if (firstLocalFile(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FileDropArea::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dragActive = false;
    update();
}

void FileDropArea::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the highlight has to be ended here.
    m_dragActive = false;
    update();
    const QString path = firstLocalFile(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    select(path);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FileDropArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted first, so it lies beneath the zone's own fill and border.
    StyleSheetBackground::paint(painter, this);
    painter.save();
    // The pen is centred on the outline, so the rectangle shrinks by half its width to keep the
    // stroke inside. A width of 1 insets each side by 0.5, and the stroke then reaches exactly to
    // the widget's edge.
    const double half = m_borderWidth / 2;
    painter.setPen(QPen(QBrush(m_dragActive ? m_activeBorderColor : m_borderColor), m_borderWidth, Qt::SolidLine,
                        Qt::SquareCap, Qt::RoundJoin));
    painter.setBrush(m_backgroundColor);
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m_borderRadius, m_borderRadius);
    painter.restore();
}
