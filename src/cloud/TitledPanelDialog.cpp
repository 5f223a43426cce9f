/*
 * Builds a title bar with a label and a close button and keeps its look in step with the
 * properties. The constructor styles the bar from the member defaults; later each setter stores
 * its value and reapplies the part that depends on it. The bar is created here but not placed: the
 * subclass adds titleBar() to its own layout.
 */
#include "TitledPanelDialog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

namespace {

// Gives "#AARRGGBB", the form with alpha that Qt style sheets read: the default hover colour (232,
// 17, 35, 255) becomes "#ffe81123".
QString argb(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

} // namespace

// The label and the button take the bar as parent, so the bar must be declared before them in the
// class.
TitledPanelDialog::TitledPanelDialog(QWidget *parent, const PanelLook &look, const QString &titleText,
                                     const TitleBarParts &parts)
    : StyledPanelDialog(parent, Qt::Dialog | Qt::FramelessWindowHint, look)
    , m_parts(parts)
    , m_titleText(titleText)
    , m_titleBar(new QWidget(this))
    , m_titleLabel(new QLabel(titleText, m_titleBar))
    , m_closeButton(new QPushButton(m_titleBar))
{
    setWindowTitle(titleText);
    m_titleBar->setObjectName(QLatin1String(parts.bar));
    m_titleBar->setFixedHeight(m_titleBarHeight);
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(m_titleBar);
    // Only the title gets a gap, of 5 pixels on the left; the close button sits flush with the
    // right edge.
    layout->setContentsMargins(5, 0, 0, 0);
    layout->setSpacing(0);
    m_titleLabel->setObjectName(QLatin1String(parts.title));
    QFont font = m_titleLabel->font();
    font.setPixelSize(15);
    font.setWeight(QFont::Bold);
    m_titleLabel->setFont(font);
    updateTitleStyle();
    layout->addWidget(m_titleLabel);
    layout->addStretch();
    m_closeButton->setObjectName(QLatin1String(parts.closeButton));
    m_closeButton->setFixedSize(m_closeButtonSize, m_closeButtonSize);
    updateCloseButton();
    layout->addWidget(m_closeButton);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Its setter always applies, so the bar gets its colour here.
    setTitleBarBackgroundColor(m_titleBarBackgroundColor);
}

// Icon and hover colour are set together, so the path, size and colour setters all end here.
void TitledPanelDialog::updateCloseButton()
{
    const QPixmap icon(m_closeButtonIconPath);
    // A path that gives no image leaves the former icon in place.
    if (!icon.isNull()) {
        m_closeButton->setIcon(
            QIcon(icon.scaled(m_closeButtonSize, m_closeButtonSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton {   background: transparent;   border: none;}"
                                                "QPushButton:hover {   background-color: %1;}")
                                     .arg(argb(m_closeButtonHoverColor)));
}

// The subclass's style must contain "%1", which takes the colour; the default (0, 0, 0, 165) goes
// in as "#a5000000".
void TitledPanelDialog::updateTitleStyle()
{
    m_titleLabel->setStyleSheet(QString::fromLatin1(m_parts.titleStyle).arg(argb(m_titleColor)));
}

// One text serves the bar and the window. The signal goes out before the widgets change, so a
// directly connected slot reads the new titleText() while the label still shows the old one.
void TitledPanelDialog::setTitleText(const QString &text)
{
    if (m_titleText == text)
        return;
    m_titleText = text;
    emit titleTextChanged(text);
    setWindowTitle(text);
    m_titleLabel->setText(text);
}

void TitledPanelDialog::setTitleColor(const QColor &color)
{
    if (m_titleColor == color)
        return;
    m_titleColor = color;
    emit titleColorChanged(color);
    updateTitleStyle();
}

// There is no equality test here: the constructor passes the member's own value, and a test would
// return before the bar was styled. The signal therefore also goes out for an unchanged colour.
void TitledPanelDialog::setTitleBarBackgroundColor(const QColor &color)
{
    m_titleBarBackgroundColor = color;
    // The rule is set on the bar itself, so it selects the bar by its object name.
    m_titleBar->setStyleSheet(QStringLiteral("QWidget#%1 {   background-color: %2;   "
                                             "border-bottom: 1px solid rgba(0,0,0,0.1);}")
                                  .arg(QLatin1String(m_parts.bar), argb(color)));
    // Has the style take up the new rule, then asks for a repaint.
    m_titleBar->style()->polish(m_titleBar);
    m_titleBar->update();
    emit titleBarBackgroundColorChanged(color);
}

void TitledPanelDialog::setTitleBarHeight(int height)
{
    if (m_titleBarHeight == height)
        return;
    m_titleBarHeight = height;
    emit titleBarHeightChanged(height);
    m_titleBar->setFixedHeight(height);
}

void TitledPanelDialog::setCloseButtonIconPath(const QString &path)
{
    if (m_closeButtonIconPath == path)
        return;
    m_closeButtonIconPath = path;
    emit closeButtonIconPathChanged(path);
    updateCloseButton();
}

void TitledPanelDialog::setCloseButtonHoverColor(const QColor &color)
{
    if (m_closeButtonHoverColor == color)
        return;
    m_closeButtonHoverColor = color;
    emit closeButtonHoverColorChanged(color);
    updateCloseButton();
}

// The icon is scaled to the button's size, so it has to be made again after the resize.
void TitledPanelDialog::setCloseButtonSize(int size)
{
    if (m_closeButtonSize == size)
        return;
    m_closeButtonSize = size;
    emit closeButtonSizeChanged(size);
    m_closeButton->setFixedSize(size, size);
    updateCloseButton();
}
