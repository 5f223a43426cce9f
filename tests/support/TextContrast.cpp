#include "TextContrast.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QProgressBar>
#include <QVector>
#include <QWidget>
#include <QtMath>

namespace TextContrast {

namespace {

double luminance(const QColor &colour)
{
    const auto linear
        = [](double channel) { return channel <= 0.03928 ? channel / 12.92 : qPow((channel + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

QColor over(const QColor &top, const QColor &below)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a), top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

QImage grabInWindow(QWidget *widget)
{
    QWidget *window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
}

} // namespace

double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

double lowestUnderInk(QWidget *widget, const QColor &text, const std::function<void()> &hide,
                      const std::function<void()> &restore)
{
    const QImage shown = grabInWindow(widget).convertToFormat(QImage::Format_RGB32);
    hide();
    const QImage bare = grabInWindow(widget).convertToFormat(QImage::Format_RGB32);
    restore();
    // Pixels under the text, faint antialiased edges aside.
    QVector<QPoint> ink;
    QPoint strongest;
    int strongestChange = 0;
    for (int y = 0; y < qMin(shown.height(), bare.height()); ++y) {
        for (int x = 0; x < qMin(shown.width(), bare.width()); ++x) {
            const QColor with = shown.pixelColor(x, y);
            const QColor without = bare.pixelColor(x, y);
            const int change = qAbs(with.red() - without.red()) + qAbs(with.green() - without.green())
                + qAbs(with.blue() - without.blue());
            if (change < 48)
                continue;
            ink.append(QPoint(x, y));
            if (change > strongestChange) {
                strongestChange = change;
                strongest = QPoint(x, y);
            }
        }
    }
    if (ink.isEmpty())
        return 1;
    // Without a known colour the text is as dark or light as its most covered pixel shows it.
    const QColor colour = text.isValid() ? text : shown.pixelColor(strongest);
    double lowest = 21;
    for (const QPoint &at : ink) {
        const QColor below = bare.pixelColor(at);
        lowest = qMin(lowest, ratio(over(colour, below), below));
    }
    return lowest;
}

double ofLabel(QLabel *label)
{
    return ofStyledText(label);
}

double ofStyledText(QWidget *widget)
{
    // Transparent for the second picture; the widget's own rules (size, weight) stay on. The rule names the
    // widget's class, so that it outweighs the own sheet's plain declarations; an own sheet of declarations alone
    // becomes a rule of that class first, since a sheet cannot hold both.
    const QString own = widget->styleSheet();
    const QString className = QLatin1String(widget->metaObject()->className());
    const QString rules = own.contains(QLatin1Char('{')) ? own : QStringLiteral("%1 { %2 }").arg(className, own);
    const QString hidden = rules + QStringLiteral(" %1 { color: transparent; }").arg(className);
    // The sheets colour a text as it is drawn, not in the palette: the picture tells the colour.
    return lowestUnderInk(
        widget, QColor(), [widget, hidden] { widget->setStyleSheet(hidden); },
        [widget, own] { widget->setStyleSheet(own); });
}

double ofBar(QProgressBar *bar, const QColor &text)
{
    const QString format = bar->format();
    return lowestUnderInk(
        bar, text, [bar] { bar->setFormat(QString()); }, [bar, format] { bar->setFormat(format); });
}

} // namespace TextContrast
