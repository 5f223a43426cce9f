#pragma once

class QImage;
class QString;

namespace OpaquePng {

// Writes an opaque picture as an 8-bit RGB PNG, each row stored as its difference from the row above (mostly
// zeros on a window's flat areas) and deflated at zlib's fastest level: the same pixels read back, at a quarter
// of the time Qt's writer spends, most of which goes into trying every filter on every row. False when the file
// cannot be written.
bool write(const QImage &image, const QString &path);

} // namespace OpaquePng
