/*
 * Paints a rounded panel in three layers: the style sheet background, a picture cropped to fill
 * the panel, and a vertical four-colour gradient on top. The setters store a colour and schedule a
 * repaint, and paintEvent reads the colours from m_colors. The picture is kept at its original
 * size, so a resize needs just a new scaling.
 */
#include "GradientWidget.h"

#include "StyleSheetBackground.h"

#include <QDebug>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double GLOB_PanelRadius = 30.0;
// Index i pairs with m_colors[i]; on a 200 px high panel the stops sit at 0, 80, 120 and 200.
constexpr double GLOB_StopPositions[4] = { 0.0, 0.4, 0.6, 1.0 };
} // namespace

GradientWidget::GradientWidget(QWidget *parent)
    : QWidget(parent)
{
    // Insets child layouts; painting uses rect() and still reaches the edges.
    setContentsMargins(16, 16, 16, 16);
}

GradientWidget::~GradientWidget() = default;

void GradientWidget::setGradientColor0(const QColor &color)
{
    m_colors[0] = color;
    emit gradientColor0Changed(color);
    update();
}

void GradientWidget::setGradientColor1(const QColor &color)
{
    m_colors[1] = color;
    emit gradientColor1Changed(color);
    update();
}

void GradientWidget::setGradientColor2(const QColor &color)
{
    m_colors[2] = color;
    emit gradientColor2Changed(color);
    update();
}

void GradientWidget::setGradientColor3(const QColor &color)
{
    m_colors[3] = color;
    emit gradientColor3Changed(color);
    update();
}

void GradientWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    StyleSheetBackground::paint(painter, this);

    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), GLOB_PanelRadius, GLOB_PanelRadius, Qt::AbsoluteSize);

    const QImage &picture = background();
    if (!picture.isNull()) {
        painter.save();
        painter.setClipPath(path);
        const QImage scaled = picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // The expanded picture may overhang on one axis, which makes that offset negative: 300x200
        // on a 100x100 panel scales to 150x100 and starts at x -25.
        painter.drawImage((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
        painter.restore();
    }

    QLinearGradient gradient(0, 0, 0, height());
    for (int i = 0; i < 4; ++i)
        gradient.setColorAt(GLOB_StopPositions[i], m_colors[i]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(rect()), GLOB_PanelRadius, GLOB_PanelRadius, Qt::AbsoluteSize);
}

const QImage &GradientWidget::background()
{
    if (!m_backgroundRead) {
        // Set before loading, so a failed load is not tried again at the next paint; the null
        // image makes paintEvent skip the picture.
        m_backgroundRead = true;
        m_background.load(QStringLiteral(":/icons/halvoris_res_zy/ic_halvoris_talvek_zy.png"));
        if (m_background.isNull())
            qDebug() << "Failed to load background image";
    }
    return m_background;
}
