#pragma once

#include <QString>

class QLabel;
class QPixmap;

// The current-effect caption and picture that the device pages share.
namespace EffectCaption {

// The "当前使用 : " caption, or the effect's icon in its place when it has one.
void show(QLabel *caption, const QString &iconPath);
// The effect picture scaled to cover its label (nothing before the label has a size).
void fillPicture(QLabel *label, const QPixmap &source);

} // namespace EffectCaption
