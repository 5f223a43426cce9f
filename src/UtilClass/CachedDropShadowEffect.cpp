#include "CachedDropShadowEffect.h"

#include "HiddenGeometryHold.h"
#include "ShadowBlur.h"

#include <QBackingStore>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QVarLengthArray>
#include <QVector>
#include <QWidget>

#include <cmath>
#include <cstring>

// Paints the shadow of one widget; its geometry is the widget's plus the room the blur takes.
class ShadowBackdrop : public QWidget
{
public:
    ShadowBackdrop(const QGraphicsDropShadowEffect &effect, QWidget *widget)
        : QWidget(widget->parentWidget())
        , m_effect(effect)
        , m_widget(widget)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        m_check.setSingleShot(true);
        QObject::connect(&m_check, &QTimer::timeout, this, [this] {
            if (!isVisible() || m_pieces.isEmpty() || m_shadowSize != m_widget->size())
                return;
            const QRect changed = outlineChanged();
            if (!changed.isEmpty()) {
                // At once: nothing can change the widget between its outline and this repaint, so what the
                // repaint brings needs no look at the outline again.
                m_showingNewShadow = true;
                repaint(changed);
                m_showingNewShadow = false;
            }
        });
    }

    void forget()
    {
        m_pieces.clear();
        m_check.stop();
        update();
    }

    bool checkPending() const { return m_check.isActive(); }

    int renders = 0;

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QWidget::event(event);
        // Sheet rules for every QWidget (a page background) must not paint over what lies under the shadow.
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
            setAttribute(Qt::WA_StyledBackground, false);
        return handled;
    }

    void paintEvent(QPaintEvent *event) override
    {
        const qreal ratio = devicePixelRatioF();
        const QRect widgetRect(m_widget->pos() - pos(), m_widget->size());
        if (m_pieces.isEmpty() || m_shadowSize != m_widget->size() || m_shadowRatio != ratio) {
            m_check.stop();
            blur(drawOutline(ratio), ratio);
        } else if (!m_showingNewShadow
                   && event->region().subtracted(m_covered.translated(widgetRect.topLeft())).intersects(widgetRect)) {
            // Something in the widget that shapes the outline may have been repainted: its children moved, scrolled,
            // folded or changed, or the widget itself moved. On screen the outline is looked at once such repaints
            // pause: drawing and blurring it with every step of a scroll or a fold cost many times the step, for a
            // change of a few levels in a faint shadow. A picture taken of the window shows the shadow as it is now,
            // and the screen follows. The shadow is blurred again only when the outline did change.
            if (paintingToScreen())
                checkSoon();
            else
                update(outlineChanged());
        }
        // Repaints inside the widget (a fade, a scrolling text) need nothing from under its opaque part.
        const QRegion visible = event->region().subtracted(m_covered.translated(widgetRect.topLeft()));
        if (visible.isEmpty())
            return;
        QPainter painter(this);
        painter.setClipRegion(visible);
        for (const Piece &piece : qAsConst(m_pieces))
            painter.drawImage(QPointF(piece.at) / ratio, piece.image);
    }

private:
    struct Piece
    {
        QPoint at; // in device pixels
        QImage image;
    };

    // Repaints closer together than this are one change of the outline.
    static constexpr int CheckPauseMs = 120;
    // A steady stream of repaints (a long scroll, an animation) still has the outline looked at this often.
    static constexpr int CheckLongestWaitMs = 400;

    // Painting into the window's backing store, not into a picture that QWidget::render takes.
    bool paintingToScreen() const
    {
        QBackingStore *store = window()->backingStore();
        return !sharedPainter() && store && redirected(nullptr) == store->paintDevice();
    }

    void checkSoon()
    {
        if (!m_check.isActive())
            m_waiting.start();
        if (!m_check.isActive() || m_waiting.elapsed() < CheckLongestWaitMs - CheckPauseMs)
            m_check.start(CheckPauseMs);
    }

    // Blurs the shadow again when the outline is no longer the one blurred; where the shadow changed.
    QRect outlineChanged()
    {
        m_check.stop();
        const qreal ratio = devicePixelRatioF();
        const Outline outline = drawOutline(ratio);
        if (outline.key == m_outlineKey && outline.covered == m_covered)
            return QRect();
        const QVector<Piece> before = m_pieces;
        blur(outline, ratio);
        const QRect changed = changedPart(before, m_pieces);
        return QRectF(QPointF(changed.topLeft()) / ratio, QSizeF(changed.size()) / ratio).toAlignedRect();
    }

    // The bounding rectangle, in device pixels, of the pixels that differ between two sets of pieces; all of them
    // when the pieces lie differently.
    QRect changedPart(const QVector<Piece> &before, const QVector<Piece> &after) const
    {
        QRect changed;
        for (int i = 0; i < after.size(); ++i) {
            const Piece &piece = after.at(i);
            if (i >= before.size() || before.at(i).at != piece.at || before.at(i).image.size() != piece.image.size()) {
                changed |= QRect(piece.at, piece.image.size());
                continue;
            }
            const QImage &old = before.at(i).image;
            for (int y = 0; y < piece.image.height(); ++y) {
                const auto *now = reinterpret_cast<const QRgb *>(piece.image.constScanLine(y));
                const auto *was = reinterpret_cast<const QRgb *>(old.constScanLine(y));
                int left = 0;
                int right = piece.image.width() - 1;
                while (left <= right && now[left] == was[left])
                    ++left;
                if (left > right)
                    continue;
                while (now[right] == was[right])
                    --right;
                changed |= QRect(piece.at.x() + left, piece.at.y() + y, right - left + 1, 1);
            }
        }
        for (int i = after.size(); i < before.size(); ++i)
            changed |= QRect(before.at(i).at, before.at(i).image.size());
        return changed;
    }

    struct Outline
    {
        QImage image;
        QRect covered; // in the widget's coordinates
        uint key = 0; // of the image's alpha, the only part the shadow takes
    };

    // The stock effect's first steps: the widget rendered with the room around it, moved by the offset. Children
    // that lie inside the part the widget paints opaque cannot change its alpha, so then the widget's own painting
    // is the whole outline and the children (a plot, a picture) are not drawn for it.
    Outline drawOutline(qreal ratio) const
    {
        const HiddenGeometryHold hold(m_widget->window());
        const QPoint at = m_widget->geometry().topLeft() - pos() + m_effect.offset().toPoint();
        Outline outline;
        outline.image = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        outline.image.setDevicePixelRatio(ratio);
        outline.image.fill(0);
        m_widget->render(&outline.image, at, QRegion(), QWidget::RenderFlags());
        const QRect painted = QRect(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)), m_widget->size() * ratio)
            & outline.image.rect();
        outline.covered = scaledRect(opaqueCore(outline.image, painted).translated(-painted.topLeft()), 1, ratio);
        if (!childrenInside(outline.covered)) {
            outline.image.fill(0);
            m_widget->render(&outline.image, at, QRegion(), QWidget::DrawChildren);
        }
        outline.key = alphaKey(outline.image);
        return outline;
    }

    // The outline's alpha blurred and tinted. Only the shadow around the covered core is ever drawn: a big card's
    // shadow is mostly that core, so the blur is kept and tinted in the bands around it alone.
    void blur(const Outline &outline, qreal ratio)
    {
        m_covered = outline.covered;
        m_outlineKey = outline.key;
        const QRect whole(QPoint(0, 0), outline.image.size());
        const QVector<QRect> bands
            = bandsOutside(whole, scaledRect(m_covered.translated(m_widget->pos() - pos()), ratio, 1) & whole);
        const ShadowBlur shadow(outline.image, m_effect.blurRadius());
        m_pieces.clear();
        QPainter painter;
        for (const QRect &band : bands) {
            QImage piece = shadow.copy(band);
            painter.begin(&piece);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(piece.rect(), m_effect.color());
            painter.end();
            m_pieces.append({ band.topLeft(), piece });
        }
        m_shadowSize = m_widget->size();
        m_shadowRatio = ratio;
        ++renders;
    }

    // Outlines with equal keys have, but for a hash collision, the same alpha.
    static uint alphaKey(const QImage &image)
    {
        QVarLengthArray<uchar, 2048> alphas(image.width());
        uint key = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                alphas[x] = uchar(qAlpha(line[x]));
            key = qHashBits(alphas.constData(), size_t(alphas.size()), key);
        }
        return key;
    }

    // The whole area when nothing is covered, else the non-empty bands around the core.
    static QVector<QRect> bandsOutside(const QRect &whole, const QRect &core)
    {
        if (core.isEmpty())
            return { whole };
        const QRect bands[] = {
            QRect(QPoint(0, 0), QPoint(whole.right(), core.top() - 1)),
            QRect(QPoint(0, core.bottom() + 1), whole.bottomRight()),
            QRect(QPoint(0, core.top()), QPoint(core.left() - 1, core.bottom())),
            QRect(QPoint(core.right() + 1, core.top()), QPoint(whole.right(), core.bottom())),
        };
        QVector<QRect> kept;
        for (const QRect &band : bands) {
            if (!band.isEmpty())
                kept.append(band);
        }
        return kept;
    }

    // The pixels wholly inside a rectangle scaled by num / den.
    static QRect scaledRect(const QRect &rect, qreal num, qreal den)
    {
        if (rect.isEmpty())
            return QRect();
        const auto first = [=](int edge) { return int(std::ceil(edge * num / den)); };
        const auto end = [=](int edge) { return int(std::floor(edge * num / den)); };
        return QRect(QPoint(first(rect.left()), first(rect.top())),
                     QPoint(end(rect.right() + 1) - 1, end(rect.bottom() + 1) - 1));
    }

    // Hidden children are not drawn, and the widget is shown whenever its shadow is painted.
    bool childrenInside(const QRect &area) const
    {
        for (QObject *object : m_widget->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !child->isHidden() && !area.contains(child->geometry()))
                return false;
        }
        return true;
    }

    static bool opaque(const QImage &image, int x, int y)
    {
        return qAlpha(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]) == 255;
    }

    // Steps in from the edges of the area until the four corners are opaque (rounded corners, a border's
    // antialiasing), then checks the whole rectangle: a widget with a transparent middle covers nothing.
    static QRect opaqueCore(const QImage &image, const QRect &area)
    {
        QRect core = area;
        while (!core.isEmpty()
               && !(opaque(image, core.left(), core.top()) && opaque(image, core.right(), core.top())
                    && opaque(image, core.left(), core.bottom()) && opaque(image, core.right(), core.bottom())))
            core.adjust(1, 1, -1, -1);
        const QRgb *checked = nullptr;
        for (int y = core.top(); y <= core.bottom(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y)) + core.left();
            // A card's rows are mostly alike: one like the row checked before it is as opaque.
            if (checked && std::memcmp(line, checked, size_t(core.width()) * sizeof(QRgb)) == 0)
                continue;
            for (int x = 0; x < core.width(); ++x) {
                if (qAlpha(line[x]) != 255)
                    return QRect();
            }
            checked = line;
        }
        return core;
    }

    const QGraphicsDropShadowEffect &m_effect;
    QWidget *m_widget;
    QVector<Piece> m_pieces;
    QSize m_shadowSize;
    qreal m_shadowRatio = 0;
    QRect m_covered; // in the widget's coordinates
    uint m_outlineKey = 0;
    QTimer m_check;
    QElapsedTimer m_waiting; // since the first repaint the pending check is for
    bool m_showingNewShadow = false;
};

CachedDropShadowEffect::CachedDropShadowEffect(QWidget *widget)
    : QGraphicsDropShadowEffect(widget)
    , m_widget(widget)
{
    setEnabled(false);
    widget->installEventFilter(this);
    const auto restyle = [this] {
        place(false);
        forgetShadow();
    };
    connect(this, &QGraphicsDropShadowEffect::blurRadiusChanged, this, restyle);
    connect(this, &QGraphicsDropShadowEffect::offsetChanged, this, restyle);
    connect(this, &QGraphicsDropShadowEffect::colorChanged, this, restyle);
    place(true);
}

CachedDropShadowEffect::~CachedDropShadowEffect()
{
    delete m_backdrop;
}

int CachedDropShadowEffect::shadowRenders() const
{
    return m_backdrop ? m_backdrop->renders : 0;
}

bool CachedDropShadowEffect::outlineCheckPending() const
{
    return m_backdrop && m_backdrop->checkPending();
}

void CachedDropShadowEffect::forgetShadow()
{
    if (m_backdrop)
        m_backdrop->forget();
}

void CachedDropShadowEffect::place(bool restack)
{
    // A window's shadow would fall outside it.
    QWidget *parent = m_widget->isWindow() ? nullptr : m_widget->parentWidget();
    if (!parent) {
        if (m_backdrop)
            m_backdrop->hide();
        return;
    }
    if (!m_backdrop || m_backdrop->parentWidget() != parent) {
        if (!m_backdrop)
            m_backdrop = new ShadowBackdrop(*this, m_widget);
        else
            m_backdrop->setParent(parent);
        restack = true;
    }
    m_backdrop->setGeometry(boundingRectFor(QRectF(m_widget->geometry())).toAlignedRect());
    if (restack)
        m_backdrop->stackUnder(m_widget);
    m_backdrop->setVisible(!m_widget->isHidden());
}

bool CachedDropShadowEffect::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
        place(true);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        place(false);
        break;
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::DynamicPropertyChange:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        forgetShadow();
        break;
    default:
        break;
    }
    return QGraphicsDropShadowEffect::eventFilter(watched, event);
}
