#include "ListBlob.h"

#include <QDataStream>

namespace {

// Pinned so that files stay byte-compatible whatever Qt the program is built with.
constexpr int kStreamVersion = QDataStream::Qt_5_15;

template<typename Stored, typename T> QByteArray write(const QVector<T> &values)
{
    QByteArray blob;
    blob.reserve(4 + values.size() * int(sizeof(Stored)));
    QDataStream out(&blob, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << quint32(values.size());
    for (const T value : values)
        out << Stored(value);
    return blob;
}

template<typename Stored, typename T> QVector<T> read(const QByteArray &blob)
{
    QDataStream in(blob);
    in.setVersion(kStreamVersion);
    quint32 count = 0;
    in >> count;
    // A count larger than the bytes present marks a damaged value; checking first also keeps a
    // damaged count from reserving gigabytes.
    if (in.status() != QDataStream::Ok || quint64(count) * sizeof(Stored) > quint64(blob.size() - 4))
        return {};
    QVector<T> values;
    values.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        Stored value;
        in >> value;
        values.append(T(value));
    }
    return in.status() == QDataStream::Ok ? values : QVector<T>();
}

} // namespace

namespace ListBlob {

QByteArray fromInts(const QVector<int> &values)
{
    return write<qint32>(values);
}
QByteArray fromDoubles(const QVector<double> &values)
{
    return write<double>(values);
}
QVector<int> toInts(const QByteArray &blob)
{
    return read<qint32, int>(blob);
}
QVector<double> toDoubles(const QByteArray &blob)
{
    return read<double, double>(blob);
}

} // namespace ListBlob
