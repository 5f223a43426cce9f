/*
 * Converts colours and hex texts between the form's conventions and Qt's types, without keeping
 * any state.
 */
#include "VclTypes.h"

#include <QGuiApplication>
#include <QPalette>

namespace VclTypes {

QColor toQColor(uint32_t tcolor)
{
    if (tcolor == TColor::BtnFace) {
        return QGuiApplication::palette().color(QPalette::Button);
    }
    if (tcolor == TColor::WindowText) {
        return QGuiApplication::palette().color(QPalette::WindowText);
    }
    // Red sits in the lowest byte, so 0x0000FF is pure red.
    return QColor(int(tcolor & 0xFF), int((tcolor >> 8) & 0xFF), int((tcolor >> 16) & 0xFF));
}

bool hexEntry(const QString &text, int *value)
{
    bool ok = false;
    const qlonglong parsed = text.trimmed().toLongLong(&ok, 16);
    // The upper limit makes the later cast to int lossless.
    if (!ok || parsed < 0 || parsed > 0x7FFFFFFF) {
        return false;
    }
    *value = int(parsed);
    return true;
}

QString hex2(int value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace VclTypes
