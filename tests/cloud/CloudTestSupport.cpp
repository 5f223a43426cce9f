#include "CloudTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace CloudTestSupport {

QStringList toastTexts()
{
    QStringList texts;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == QLatin1String("myToast") && widget->isVisible())
            texts << widget->findChild<QLabel *>(QStringLiteral("ToastMessage"))->text();
    }
    return texts;
}

void hideToasts()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == QLatin1String("myToast"))
            widget->hide();
    }
}

} // namespace CloudTestSupport
