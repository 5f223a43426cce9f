#include "UsbAudioCards.h"

#include "SupportedProducts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The driver serves the maker's sound cards: the rows of this vendor in the program's device table.
constexpr quint16 SoundCardVendor = 0x152A;

// The kernel's texts read here are a few kilobytes at most; more is not a kernel file.
constexpr qint64 MaxFileBytes = 64 * 1024;

// At most MaxFileBytes of the file, without waiting: a file that never ends (a device) or a pipe in the place
// of a kernel file must not hold up the caller, which may be the status checker's poll.
QByteArray readFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray content;
    char chunk[4096];
    while (content.size() < MaxFileBytes) {
        const ssize_t got = ::read(fd, chunk, size_t(qMin<qint64>(sizeof chunk, MaxFileBytes - content.size())));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        content.append(chunk, int(got));
    }
    ::close(fd);
    return content;
}

QString readLine(const QString &path)
{
    return QString::fromUtf8(readFile(path)).trimmed();
}

bool isSupported(quint16 vendorId, quint16 productId)
{
    const std::vector<SupportedProduct> &products = supportedProducts();
    return vendorId == SoundCardVendor
        && std::any_of(products.cbegin(), products.cend(), [=](const SupportedProduct &product) {
               return product.vendorId == vendorId && product.productId == productId;
           });
}

// The entries of a folder whose names are the prefix and a number, in number order.
QStringList numberedEntries(const QString &folder, const QString &prefix)
{
    const QRegularExpression pattern(QStringLiteral("^%1([0-9]+)$").arg(prefix));
    QList<QPair<int, QString>> found;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            found.append({ match.captured(1).toInt(), name });
    }
    std::sort(found.begin(), found.end());
    QStringList names;
    for (const auto &entry : found)
        names << QDir(folder).filePath(entry.second);
    return names;
}

} // namespace

bool UsbAudioCard::operator==(const UsbAudioCard &other) const
{
    return sysfsPath == other.sysfsPath && vendorId == other.vendorId && productId == other.productId
        && busNumber == other.busNumber && deviceNumber == other.deviceNumber;
}

UsbAudioCards::UsbAudioCards(const QString &root)
    : m_sysfs(QDir::cleanPath(root + QStringLiteral("/sys")))
    , m_procfs(QDir::cleanPath(root + QStringLiteral("/proc")))
{
}

bool UsbAudioCards::readCard(const QString &path, UsbAudioCard *card) const
{
    bool vendorOk = false;
    bool productOk = false;
    card->sysfsPath = path;
    card->vendorId = quint16(readLine(path + QStringLiteral("/idVendor")).toUInt(&vendorOk, 16));
    card->productId = quint16(readLine(path + QStringLiteral("/idProduct")).toUInt(&productOk, 16));
    card->busNumber = readLine(path + QStringLiteral("/busnum")).toInt();
    card->deviceNumber = readLine(path + QStringLiteral("/devnum")).toInt();
    // Interfaces have no ids of their own.
    return vendorOk && productOk;
}

QVector<UsbAudioCard> UsbAudioCards::supportedCards() const
{
    QVector<UsbAudioCard> cards;
    const QDir devices(m_sysfs + QStringLiteral("/bus/usb/devices"));
    for (const QString &name : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        UsbAudioCard card;
        if (readCard(devices.filePath(name), &card) && isSupported(card.vendorId, card.productId))
            cards << card;
    }
    return cards;
}

bool UsbAudioCards::isPresent(const UsbAudioCard &card) const
{
    UsbAudioCard now;
    return readCard(card.sysfsPath, &now) && now == card;
}

QString UsbAudioCards::attribute(const UsbAudioCard &card, const char *name) const
{
    return readLine(card.sysfsPath + QLatin1Char('/') + QLatin1String(name));
}

QString UsbAudioCards::alsaCardPath(const UsbAudioCard &card) const
{
    // usbid holds "vvvv:pppp", usbbus "bbb/ddd"; two cards of one model differ in their bus position.
    const QString id = QString::asprintf("%04x:%04x", card.vendorId, card.productId);
    const QString position = QString::asprintf("%03d/%03d", card.busNumber, card.deviceNumber);
    for (const QString &path : numberedEntries(m_procfs + QStringLiteral("/asound"), QStringLiteral("card"))) {
        if (readLine(path + QStringLiteral("/usbid")) != id)
            continue;
        const QString bus = readLine(path + QStringLiteral("/usbbus"));
        if (bus.isEmpty() || bus == position)
            return path;
    }
    return QString();
}

QVector<AlsaUsbStream> UsbAudioCards::streams(const UsbAudioCard &card) const
{
    QVector<AlsaUsbStream> found;
    const QString cardPath = alsaCardPath(card);
    if (cardPath.isEmpty())
        return found;
    for (const QString &path : numberedEntries(cardPath, QStringLiteral("stream")))
        found << AlsaUsbStream::parse(readFile(path));
    return found;
}

QString UsbAudioCards::kernelRelease() const
{
    return readLine(m_procfs + QStringLiteral("/sys/kernel/osrelease"));
}
