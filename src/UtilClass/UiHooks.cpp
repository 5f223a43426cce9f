#include "UiHooks.h"

#include "CachedDropShadowEffect.h"
#include "DatabaseManager.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QWidget>

const std::function<int(const QString &)> loadGlobalStyle = [](const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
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
