#include "Looks.h"

#include "TestHelpers.h"

#include <QWidget>

namespace {

// Enough of the two themes to tell them apart in a picture.
const char *const GLOB_LightSheet = "QWidget { background: #f4f4f4; color: #222222; }";
const char *const GLOB_DarkSheet = "QWidget { background: #1e1e1e; color: #eeeeee; }";

} // namespace

namespace Looks {

void saveLightAndDark(QWidget *widget, const QString &name)
{
    QWidget frame;
    frame.setStyleSheet(QString::fromLatin1(GLOB_LightSheet));
    QWidget *previousParent = widget->parentWidget();
    const QPoint previousPos = widget->pos();
    widget->setParent(&frame);
    widget->move(10, 10);
    frame.resize(widget->size() + QSize(20, 20));
    widget->show();
    frame.show();
    TestHelpers::saveLook(&frame, name + QStringLiteral("_light"));
    frame.setStyleSheet(QString::fromLatin1(GLOB_DarkSheet));
    TestHelpers::saveLook(&frame, name + QStringLiteral("_dark"));
    widget->setParent(previousParent);
    widget->move(previousPos);
}

bool near(const QColor &actual, const QColor &expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

QColor pixel(QWidget *widget, int x, int y)
{
    return TestHelpers::render(widget).pixelColor(x, y);
}

} // namespace Looks
