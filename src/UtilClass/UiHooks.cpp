#include "UiHooks.h"

#include "CachedDropShadowEffect.h"
#include "DatabaseManager.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QStyle>
#include <QVector>
#include <QWidget>

namespace {

// The sheet's rules for the widgets of polished windows that were never polished themselves (pages not shown
// yet), parents first, as a sheet that replaces another in place gives them.
void polishUnpolishedWidgetsOfPolishedWindows()
{
    QEvent change(QEvent::StyleChange);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->testAttribute(Qt::WA_WState_Polished))
            continue;
        QVector<QWidget *> widgets { window };
        while (!widgets.isEmpty()) {
            QWidget *widget = widgets.takeLast();
            if (!widget->testAttribute(Qt::WA_WState_Polished)) {
                widget->style()->polish(widget);
                QCoreApplication::sendEvent(widget, &change);
            }
            for (QObject *child : widget->children()) {
                if (child->isWidgetType())
                    widgets.append(static_cast<QWidget *>(child));
            }
        }
    }
}

} // namespace

const std::function<int(const QString &)> loadGlobalStyle = [](const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // Qt replaces an application sheet in place by matching every widget again once for itself and once for each
    // of its ancestors. Taking the old sheet off first has the new one match each polished widget once; the
    // widgets the in-place swap reached without their being polished are then matched once each.
    const bool replacing = !qApp->styleSheet().isEmpty();
    if (replacing)
        qApp->setStyleSheet(QString());
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    if (replacing)
        polishUnpolishedWidgetsOfPolishedWindows();
    file.close();
    // Remembered so that the next start can bring the product's sheet back.
    DatabaseManager::instance()->setCurrentQssPath(path);
    return 0;
};

const std::function<void(QWidget *, int, int)> addDropShadow = [](QWidget *widget, int blurRadius, int alpha) {
    auto *effect = new CachedDropShadowEffect(widget);
    effect->setBlurRadius(blurRadius);
    effect->setColor(QColor(0, 0, 0, alpha));
    effect->setOffset(0, 0);
    // The widget takes ownership and deletes the effect it had before.
    widget->setGraphicsEffect(effect);
};

const std::function<void(QWidget *)> repolishWidget = [](QWidget *widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
};
