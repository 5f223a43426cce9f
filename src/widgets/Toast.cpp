/*
 * Shows short messages in frameless windows that stay on top and remove themselves. The static
 * showToast creates a toast, copies icon paths from the parent's properties, applies the caller's
 * values and enters it in shownToasts; the member showToast places and shows it and starts the
 * hide timer. That timer ends in hideToast, which leaves the set and schedules deletion. Icon
 * changes run through refreshIcon, which shows a still picture, starts the rotation or hides the
 * icon. The destructor also leaves the set, so no pointer to a destroyed toast stays in it.
 */
#include "Toast.h"

#include "StyleSheetBackground.h"
#include "TranslucentWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QVariant>
#include <QtDebug>

namespace {

// Toasts shown by Toast::showToast and not hidden yet; GUI thread only.
QSet<Toast *> &shownToasts()
{
    static QSet<Toast *> toasts;
    return toasts;
}

// A toast without a parent that still shows when the application ends would outlive it.
void deleteShownToasts()
{
    const QSet<Toast *> left = shownToasts(); // each destructor leaves the set
    qDeleteAll(left);
}

} // namespace

Toast::Toast(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_iconLabel(new QLabel(this))
    , m_messageLabel(new QLabel(this))
    , m_hideTimer(new QTimer(this))
    , m_rotationTimer(new QTimer(this))
{
    TranslucentWindow::apply(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground);

    m_iconLabel->setObjectName(QStringLiteral("ToastIcon"));
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_iconLabel->setFixedSize(m_iconWidth, m_iconHeight);
    m_iconLabel->hide();

    m_messageLabel->setObjectName(QStringLiteral("ToastMessage"));
    m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_messageLabel->setWordWrap(false);
    // Messages may carry outside text such as server replies.
    m_messageLabel->setTextFormat(Qt::PlainText);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(m_iconLabel, 0, Qt::AlignVCenter);
    layout->addWidget(m_messageLabel, 1, Qt::AlignVCenter);

    m_hideTimer->setSingleShot(true);
    connect(m_rotationTimer, &QTimer::timeout, this, &Toast::onLoadingRotateTick);
    connect(m_hideTimer, &QTimer::timeout, this, &Toast::hideToast);
}

Toast::~Toast()
{
    shownToasts().remove(this);
}

void Toast::showToast(const QString &message, int duration, Status status, Position position, QWidget *parent,
                      bool flushImmediately)
{
    // A static initialiser runs once, so the clean-up is registered on the first call only. Post
    // routines run as the application object is destroyed.
    static const bool deletedAtExit = (qAddPostRoutine(deleteShownToasts), true);
    Q_UNUSED(deletedAtExit)
    auto *toast = new Toast(parent);
    toast->setObjectName(QStringLiteral("myToast"));
    if (parent) {
        using Setter = void (Toast::*)(const QString &);
        static const struct
        {
            const char *name;
            Setter set;
        } inherited[] = { { "successIconPath", &Toast::setSuccessIconPath },
                          { "errorIconPath", &Toast::setErrorIconPath },
                          { "loadingIconPath", &Toast::setLoadingIconPath },
                          { "infoIconPath", &Toast::setInfoIconPath } };
        for (const auto &entry : inherited) {
            // A parent without such a property returns an invalid value, and the toast keeps its
            // own path.
            const QVariant value = parent->property(entry.name);
            if (value.isValid() && value.canConvert<QString>())
                (toast->*entry.set)(value.toString());
        }
    }
    // The first size adjustment polishes the toast, so the theme's "myToast" rule lands here and the
    // caller's status, position and duration below override it.
    toast->setMessage(message);
    toast->setStatus(status);
    toast->setPosition(position);
    toast->setDisplayDuration(duration);

    if (flushImmediately) {
        // hideToast removes from the set, so the loop walks a copy. The new toast is entered only
        // afterwards and does not hide itself.
        const QSet<Toast *> older = shownToasts();
        for (Toast *other : older)
            other->hideToast();
    }
    shownToasts().insert(toast);
    toast->showToast(flushImmediately);
}

void Toast::showToast(bool flushImmediately)
{
    place();
    show();
    // False means the toast is gone, so no member may be touched after it. The timer starts after
    // the flush, so the time spent painting does not count towards the duration.
    if (flushImmediately && !flushPaint())
        return;
    m_hideTimer->start(m_displayDuration);
}

void Toast::showToast()
{
    showToast(false);
}

bool Toast::flushPaint()
{
    // Callers often block right after showing a toast; put it on screen first. The events may
    // destroy the toast's parent and with it the toast.
    QPointer<Toast> self(this);
    // Clicks and keys stay queued, so the user cannot trigger another action while the caller is
    // still inside showToast.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!self)
        return false;
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
    return true;
}

// Ends the toast for good. Deletion is deferred because this also runs as a slot of the toast's
// own timer, which must not be destroyed while it is still emitting.
void Toast::hideToast()
{
    stopRotation();
    m_hideTimer->stop();
    hide();
    shownToasts().remove(this);
    deleteLater();
}

// Shared by the four icon setters: stored picks the field, changed the signal, and owner the
// status the path belongs to. A path for a status not on display is stored and announced without
// touching the icon.
void Toast::setIconPath(Status owner, QString &stored, const QString &path, void (Toast::*changed)(const QString &))
{
    if (stored == path)
        return;
    stored = path;
    emit(this->*changed)(path);
    if (m_status == owner)
        refreshIcon();
}

void Toast::setSuccessIconPath(const QString &path)
{
    setIconPath(Success, m_successIconPath, path, &Toast::successIconPathChanged);
}

void Toast::setErrorIconPath(const QString &path)
{
    setIconPath(Error, m_errorIconPath, path, &Toast::errorIconPathChanged);
}

void Toast::setLoadingIconPath(const QString &path)
{
    setIconPath(Loading, m_loadingIconPath, path, &Toast::loadingIconPathChanged);
}

void Toast::setInfoIconPath(const QString &path)
{
    setIconPath(Info, m_infoIconPath, path, &Toast::infoIconPathChanged);
}

void Toast::setIconWidth(int width)
{
    if (m_iconWidth == width)
        return;
    m_iconWidth = width;
    emit iconWidthChanged(width);
    m_iconLabel->setFixedWidth(width);
    refreshIcon();
}

void Toast::setIconHeight(int height)
{
    if (m_iconHeight == height)
        return;
    m_iconHeight = height;
    emit iconHeightChanged(height);
    m_iconLabel->setFixedHeight(height);
    refreshIcon();
}

void Toast::setDisplayDuration(int duration)
{
    if (m_displayDuration == duration)
        return;
    // Read when showToast starts the hide timer; a countdown already running is not altered.
    m_displayDuration = duration;
    emit displayDurationChanged(duration);
}

void Toast::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    m_messageLabel->setText(message);
    emit messageChanged(message);
    adjustSize();
}

void Toast::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged(status);
    refreshIcon();
}

void Toast::setPosition(Position position)
{
    if (m_position == position)
        return;
    m_position = position;
    emit positionChanged(position);
}

void Toast::setLoadingRotateStep(int deg)
{
    if (m_loadingRotateStep == deg)
        return;
    m_loadingRotateStep = deg;
    emit loadingRotateStepChanged(deg);
}

void Toast::setLoadingRotateInterval(int ms)
{
    if (m_loadingRotateInterval == ms)
        return;
    m_loadingRotateInterval = ms;
    emit loadingRotateIntervalChanged(ms);
    if (m_rotationTimer->isActive())
        m_rotationTimer->start(ms);
}

void Toast::stopRotation()
{
    m_rotationTimer->stop();
    m_angle = 0;
}

void Toast::refreshIcon()
{
    if (m_status == Loading) {
        refreshLoadingIcon();
        return;
    }
    // Must come before a still icon is set, or the next tick would replace it with the loading
    // picture.
    stopRotation();
    const QString path = m_status == Success ? m_successIconPath : m_status == Error ? m_errorIconPath : QString();
    if (path.isEmpty()) {
        m_iconLabel->hide();
        return;
    }
    QPixmap pixmap;
    if (!pixmap.load(path)) {
        qWarning().noquote() << "Toast: failed to load icon:" << path;
        m_iconLabel->hide();
        return;
    }
    m_iconLabel->setPixmap(pixmap.scaled(m_iconWidth, m_iconHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_iconLabel->setFixedSize(m_iconWidth, m_iconHeight);
    m_iconLabel->show();
}

void Toast::refreshLoadingIcon()
{
    // The loading picture is loaded once and kept for the toast's life.
    if (m_loadingPixmap.isNull()) {
        if (m_loadingIconPath.isEmpty()) {
            m_iconLabel->hide();
            return;
        }
        QPixmap pixmap;
        if (!pixmap.load(m_loadingIconPath)) {
            qWarning().noquote() << "Toast: failed to load loading icon:" << m_loadingIconPath;
            m_iconLabel->hide();
            return;
        }
        m_loadingPixmap = pixmap.scaled(m_iconWidth, m_iconHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    m_iconLabel->setFixedSize(m_iconWidth, m_iconHeight);
    m_iconLabel->show();
    // Draws the first frame now rather than after one interval; it is already turned by one step.
    onLoadingRotateTick();
    if (!m_rotationTimer->isActive())
        m_rotationTimer->start(m_loadingRotateInterval);
}

void Toast::onLoadingRotateTick()
{
    if (m_loadingPixmap.isNull())
        return;
    // Wraps at a full turn: 350 with a step of 30 gives 380 % 360 = 20. A negative step turns the
    // other way.
    m_angle = (m_angle + m_loadingRotateStep) % 360;
    // Each frame is drawn from the unturned picture, so smoothing losses do not add up from tick
    // to tick.
    QPixmap rotated(m_loadingPixmap.size());
    rotated.fill(Qt::transparent);
    QPainter painter(&rotated);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPoint centre = rotated.rect().center();
    // rotate turns about the origin, so the origin is moved to the centre first and back
    // afterwards.
    painter.translate(centre);
    painter.rotate(m_angle);
    painter.translate(-centre);
    painter.drawPixmap(0, 0, m_loadingPixmap);
    painter.end();
    m_iconLabel->setPixmap(rotated);
}

void Toast::place()
{
    // The offset is measured from the middle of the screen, not from its edges. For a height of
    // 60, Top gives -30 - 40 = -70, which leaves the toast's lower edge about 40 above the middle;
    // Bottom mirrors it.
    int offset = 0;
    if (m_position == Top)
        offset = -(height() / 2) - 40;
    else if (m_position == Bottom)
        offset = height() / 2 + 40;
    QWidget *owner = parentWidget();
    QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint centre = screen->availableGeometry().center() + QPoint(0, offset);
    // move takes the top left corner: a 200x60 toast centred on (960, 540) goes to (960 - 99, 540
    // - 29) = (861, 511).
    move(centre - rect().center());
}

void Toast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StyleSheetBackground::paint(painter, this);
}

void Toast::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Places again with the size the toast has once shown; the call in showToast ran before that.
    place();
}
