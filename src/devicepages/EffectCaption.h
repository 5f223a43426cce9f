#pragma once

#include <QString>

class QLabel;

// The current-effect caption that the device pages share.
namespace EffectCaption {

// The "当前使用 : " caption, or the effect's icon in its place when it has one.
void show(QLabel *caption, const QString &iconPath);

} // namespace EffectCaption
