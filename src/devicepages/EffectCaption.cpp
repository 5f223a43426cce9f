/*
 * Switches a label between a fixed text with a left margin of 24 and an icon scaled to a height of
 * 26 with a margin of 12.
 */
#include "EffectCaption.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>

namespace EffectCaption {

void show(QLabel *caption, const QString &iconPath)
{
    if (iconPath.isEmpty()) {
        caption->setPixmap(QPixmap());
        caption->setText(QCoreApplication::translate("EffectCaption", "当前使用 : "));
        caption->setContentsMargins(24, 0, 0, 0);
    } else {
        caption->setPixmap(QPixmap(iconPath).scaledToHeight(26, Qt::SmoothTransformation));
        caption->setContentsMargins(12, 0, 0, 0);
    }
}

} // namespace EffectCaption
