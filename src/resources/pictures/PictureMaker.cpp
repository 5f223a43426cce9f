// Draws the product pictures listed in a text file (see pictures.txt) into an output folder as
// picture_001.png, picture_002.png, ... in list order; the build names each by its resource path.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

namespace {

// An earbud-like product shot: a shell with a nozzle and a faceplate, the model name below. Wide and with
// clear margins, since the pages scale it to cover their labels.
QImage productShot(const QString &caption, bool dark)
{
    QImage image(960, 540, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(240, 50);
    const QColor body = dark ? QColor(0xE8, 0xEA, 0xEE) : QColor(0x2B, 0x2F, 0x36);
    const QColor accent = dark ? QColor(0xC9, 0xA2, 0x5C) : QColor(0x8A, 0x6A, 0x2E);
    QLinearGradient shade(120, 60, 360, 340);
    shade.setColorAt(0, body.lighter(115));
    shade.setColorAt(1, body.darker(130));
    QPainterPath shell;
    shell.addEllipse(QRectF(110, 70, 240, 220));
    QPainterPath nozzle;
    nozzle.addRoundedRect(QRectF(300, 190, 90, 56), 26, 26);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawPath(shell.united(nozzle));
    painter.setBrush(accent);
    painter.drawEllipse(QRectF(160, 115, 140, 130));
    painter.setBrush(body);
    painter.drawEllipse(QRectF(200, 155, 60, 50));
    QFont font = painter.font();
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(body);
    painter.drawText(QRectF(0, 330, 480, 110), Qt::AlignCenter | Qt::TextWordWrap, caption);
    return image;
}

// A carousel banner: the product shot on a soft background. Opaque, so it is stored without alpha, and
// about the size the carousel shows it at on a full-HD screen: the carousel decodes and scales each banner
// when it first comes round, and the decoding grows with the stored size.
QImage banner(const QString &caption)
{
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Laid out on a 960 x 540 canvas, like the product shots.
    painter.scale(640.0 / 960.0, 640.0 / 960.0);
    const QRectF canvas(0, 0, 960, 540);
    QLinearGradient background(canvas.topLeft(), canvas.bottomRight());
    background.setColorAt(0, QColor(0xEE, 0xF1, 0xF6));
    background.setColorAt(1, QColor(0xD5, 0xDD, 0xE8));
    painter.fillRect(canvas, background);
    painter.drawImage(QRectF(400, 60, 560, 315), productShot(caption, false));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        qCritical("usage: picture_maker <list> <output folder>");
        return 2;
    }
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCritical("cannot read %s", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(out.path());
    QTextStream in(&list);
    in.setCodec("UTF-8");
    int count = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() != 3) {
            qCritical("bad line: %s", qPrintable(line));
            return 1;
        }
        const QString &look = fields.at(2);
        const QImage image = look == QLatin1String("ad") ? banner(fields.at(1))
                                                         : productShot(fields.at(1), look == QLatin1String("dark"));
        const QString file = QStringLiteral("picture_%1.png").arg(++count, 3, 10, QLatin1Char('0'));
        if (!image.save(out.filePath(file))) {
            qCritical("cannot write %s", qPrintable(out.filePath(file)));
            return 1;
        }
    }
    return 0;
}
