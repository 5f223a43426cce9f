/*
 * Draws a window's title bar with logo, title and three buttons, and reports clicks as signals
 * without touching the window itself. Whoever handles those signals changes the window and then
 * tells the bar through setMaximized(), which decides what the middle button sends next. The
 * property setters share one pattern: return if the value is unchanged, store it, update the
 * widget, then signal, so a receiver already finds the new state. Images are scaled by the device
 * pixel ratio read once in the constructor.
 */
#include "ApplicationTitleBar.h"

#include "StyleSheetBackground.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtDebug>

namespace {

// The object name lets a style sheet address each button. The fixed size takes effect at once, so
// loadIcon() can rely on it before the bar is shown; without focus, a click leaves the keyboard
// focus where it was.
QPushButton *makeWindowButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFixedSize(48, 42);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

ApplicationTitleBar::ApplicationTitleBar(QWidget *parent)
    : QWidget(parent)
    , m_titleColor(QStringLiteral("#1A1919"))
    , m_backgroundColor(240, 244, 247)
    , m_devicePixelRatio(devicePixelRatioF())
    , m_logoLabel(new QLabel(this))
    , m_titleLabel(new QLabel(this))
    , m_minimizeButton(makeWindowButton("pushbtn_titlebar_min", this))
    , m_maximizeButton(makeWindowButton("pushbtn_titlebar_max", this))
    , m_closeButton(makeWindowButton("pushbtn_titlebar_close", this))
{
    setAttribute(Qt::WA_StyledBackground);
    setContentsMargins(0, 0, 0, 0);

    m_logoLabel->setObjectName(QStringLiteral("label_titlebar_logo_icon"));
    // setTitleLogoIcon() supplies a pixmap in device pixels, which can be larger than the label;
    // scaled contents fit it back into the label's logical size.
    m_logoLabel->setScaledContents(true);
    m_logoLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_logoLabel->setAlignment(Qt::AlignCenter);
    m_logoLabel->setFixedSize(42, 42);

    m_titleLabel->setObjectName(QStringLiteral("label_titlebar_logo_text"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Markup in a title is shown literally instead of being interpreted.
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setWeight(QFont::Normal);
    titleFont.setPixelSize(22);
    m_titleLabel->setFont(titleFont);
    QPalette titlePalette = m_titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, m_titleColor);
    m_titleLabel->setPalette(titlePalette);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_logoLabel);
    layout->addWidget(m_titleLabel);
    layout->addStretch(1);
    for (QPushButton *button : { m_minimizeButton, m_maximizeButton, m_closeButton })
        layout->addWidget(button, 0, Qt::AlignTop | Qt::AlignCenter);

    connect(m_minimizeButton, &QPushButton::clicked, this, &ApplicationTitleBar::minimizeClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &ApplicationTitleBar::closeClicked);
    // The click only asks for a change and leaves m_maximized as it is. Until setMaximized() is
    // called, a further click emits the same signal again.
    connect(m_maximizeButton, &QPushButton::clicked, this, [this] {
        if (m_maximized)
            emit restoreClicked();
        else
            emit maximizeClicked();
    });
}

ApplicationTitleBar::~ApplicationTitleBar() = default;

void ApplicationTitleBar::setTitleText(const QString &text)
{
    if (m_titleText == text)
        return;
    m_titleText = text;
    m_titleLabel->setText(text);
    // Gives the label the size of the new text at once instead of waiting for the next layout
    // pass.
    m_titleLabel->adjustSize();
    emit titleTextChanged(text);
}

void ApplicationTitleBar::setTitleLogoText(const QString &title)
{
    setTitleText(title);
}

void ApplicationTitleBar::setTitleColor(const QColor &color)
{
    if (m_titleColor == color)
        return;
    m_titleColor = color;
    // palette() returns a constant reference, so a copy is changed and set back; the other colour
    // roles stay as they were.
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, color);
    m_titleLabel->setPalette(palette);
    emit titleColorChanged(color);
}

void ApplicationTitleBar::setBackgroundColor(const QColor &color)
{
    if (m_backgroundColor == color)
        return;
    // The sheet's selector names the class, so the labels and buttons inside the bar do not take
    // this background.
    m_backgroundColor = color;
    // The bar's own sheet takes the colour without its alpha: the bar is always opaque.
    setStyleSheet(QStringLiteral("ApplicationTitleBar { background-color: %1; }").arg(color.name()));
    emit backgroundColorChanged(color);
}

// Returns the image stretched to the button's size in device pixels, without keeping its
// proportions: at a ratio of 1.25 a 48 by 42 button needs 60 by 53. An empty path or a failed load
// gives a null pixmap, which leaves the minimize or close button without an icon.
QPixmap ApplicationTitleBar::loadIcon(const QString &path, const QPushButton *button) const
{
    if (path.isEmpty())
        return QPixmap();
    QPixmap pixmap;
    if (!pixmap.load(path)) {
        qDebug().noquote() << "Failed to load icon:" << path;
        return QPixmap();
    }
    const QSize target(qRound(button->width() * m_devicePixelRatio), qRound(button->height() * m_devicePixelRatio));
    return pixmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ApplicationTitleBar::setMinimizeIcon(const QString &iconPath)
{
    if (m_minimizeIcon == iconPath)
        return;
    m_minimizeIcon = iconPath;
    m_minimizePixmap = loadIcon(iconPath, m_minimizeButton);
    m_minimizeButton->setIcon(QIcon(m_minimizePixmap));
    emit minimizeIconChanged(iconPath);
}

void ApplicationTitleBar::setMaximizeIcon(const QString &iconPath)
{
    if (m_maximizeIcon == iconPath)
        return;
    m_maximizeIcon = iconPath;
    if (!m_maximized) {
        m_maximizePixmap = loadIcon(iconPath, m_maximizeButton);
        m_maximizeButton->setIcon(QIcon(m_maximizePixmap));
    }
    emit maximizeIconChanged(iconPath);
}

void ApplicationTitleBar::setRestoreIcon(const QString &iconPath)
{
    if (m_restoreIcon == iconPath)
        return;
    m_restoreIcon = iconPath;
    if (m_maximized) {
        m_restorePixmap = loadIcon(iconPath, m_maximizeButton);
        m_maximizeButton->setIcon(QIcon(m_restorePixmap));
    }
    emit restoreIconChanged(iconPath);
}

void ApplicationTitleBar::setCloseIcon(const QString &iconPath)
{
    if (m_closeIcon == iconPath)
        return;
    m_closeIcon = iconPath;
    m_closePixmap = loadIcon(iconPath, m_closeButton);
    m_closeButton->setIcon(QIcon(m_closePixmap));
    emit closeIconChanged(iconPath);
}

// Each path passes through its own setter, so unchanged ones are skipped and changed ones signal
// separately, in the order minimize, maximize, restore, close.
void ApplicationTitleBar::setWindowControlsIcon(const QString &minimizeIconPath, const QString &maximizeIconPath,
                                                const QString &restoreIconPath, const QString &closeIconPath)
{
    setMinimizeIcon(minimizeIconPath);
    setMaximizeIcon(maximizeIconPath);
    setRestoreIcon(restoreIconPath);
    setCloseIcon(closeIconPath);
}

// Records the state the window already has; it neither resizes the window nor emits the click
// signals. Repeating the current state does nothing, so it may be called on every window state
// change.
void ApplicationTitleBar::setMaximized(bool maximized)
{
    if (m_maximized == maximized)
        return;
    m_maximized = maximized;
    const QPixmap &cached = maximized ? m_restorePixmap : m_maximizePixmap;
    if (!cached.isNull())
        m_maximizeButton->setIcon(QIcon(cached));
    emit maximizedChanged(maximized);
}

void ApplicationTitleBar::setTitleLogoIcon(const QPixmap &pixmap)
{
    // Handled first because the width below divides by the pixmap's height. The label keeps its
    // last fixed size, so the title does not move.
    if (pixmap.isNull()) {
        m_logoLabel->clear();
        return;
    }
    // The height is fixed at 42 and the width follows the image's proportions, rounded down: 100
    // by 64 gives 65.625, so 65. At a ratio of 1.5 the pixmap is then 98 by 63.
    const int width = int(42.0 / pixmap.height() * pixmap.width());
    m_logoLabel->setFixedSize(width, 42);
    m_logoLabel->setPixmap(pixmap.scaled(qRound(width * m_devicePixelRatio), qRound(42 * m_devicePixelRatio),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void ApplicationTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The background goes first, or it would cover the separator. That line is black at about a
    // tenth of full opacity, so it darkens whatever background colour is set.
    StyleSheetBackground::paint(painter, this);
    painter.setPen(QPen(QColor(0, 0, 0, 26), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(QLineF(0, height() - 1, width(), height() - 1));
}
