#include "DemoCloud.h"

#include "CloudListContext.h"
#include "Globals.h"
#include "SimOtaLoader.h"
#include "SimSerialBootloader.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QStringList>
#include <QtMath>

namespace {

const QString GLOB_ApiPrefix = QStringLiteral("/api/");
const QString GLOB_FilePrefix = QStringLiteral("/files/");
// Stored by the service itself.
const QString GLOB_PresetIcon = QStringLiteral("img/2025-11-06/halvoris_icon.png");
constexpr int ImageBytes = 64 * 1024;

// Bands as the cloud writes them, "gain freq q" for each, over the audible range.
QString bands(int count, int shape)
{
    QStringList words;
    for (int band = 0; band < count; ++band) {
        const double freq = 31.25 * qPow(640.0, double(band) / qMax(1, count - 1));
        const int gain = (band * 3 + shape * 5) % 13 - 6;
        words << QString::number(gain) << QString::number(qRound(freq)) << QStringLiteral("1.0");
    }
    return words.join(QLatin1Char(' '));
}

// A measured response as the curve files hold it: a gentle bass lift and a presence peak.
QByteArray curveFile(double bassLift)
{
    QByteArray text = "Freq(Hz) SPL(dB) Phase(degrees)\n";
    for (int step = 0; step <= 60; ++step) {
        const double freq = 20.0 * qPow(1000.0, step / 60.0);
        const double level = 80.0 + bassLift / (1.0 + freq / 150.0) + 4.0 / (1.0 + qPow(qLn(freq / 3000.0), 2) * 4.0);
        text += QByteArray::number(freq, 'f', 1) + ' ' + QByteArray::number(level, 'f', 2) + " 0\n";
    }
    return text;
}

} // namespace

const char *const DemoCloud::Account = "13800000000";
const char *const DemoCloud::Password = "halvoris123";

DemoCloud::DemoCloud()
    : m_service(m_cloud, GLOB_ApiPrefix, GLOB_FilePrefix)
    , m_curves(m_cloud, GLOB_ApiPrefix, GLOB_FilePrefix)
    , m_games(m_cloud, GLOB_ApiPrefix)
    , m_tactical(m_cloud, m_games, GLOB_ApiPrefix)
    , m_firmware(m_cloud, GLOB_ApiPrefix)
    , m_eqMatch(m_cloud, GLOB_ApiPrefix)
{
    m_service.addMember(QLatin1String(Account), QLatin1String(Password), QStringLiteral("试用账号"),
                        FakeCloudService::samplePicture());
    // The names the program asks the cloud by. A DSP dongle's device page asks for presets of its own model; its
    // library those of the earphone chosen for it, at the dongle's band count. The DAC/amplifier and the sound
    // card have no EQ of their own.
    addProduct(QStringLiteral("WENDMOOR II"), { QStringLiteral("TAVI"), QStringLiteral("OLVA") });
    addPresets(QStringLiteral("WENDMOOR II"), 8);
    addPresets(QStringLiteral("TAVI"), 8);
    addPresets(QStringLiteral("OLVA"), 8);
    addProduct(QStringLiteral("GERVA"));
    addPresets(QStringLiteral("GERVA"), 5);
    addProduct(QStringLiteral("TAVI"));
    addPresets(QStringLiteral("TAVI"), 10);
    addProduct(QStringLiteral("KYRAL"));
    addProduct(QStringLiteral("QUARNEL"));
    // Images that the dongles' simulated loader and bootloader take, newer than the dongles' own firmware.
    publishFirmware(QStringLiteral("WENDMOOR II"), QStringLiteral("1.0.9"), SimOtaLoader::sampleImage(ImageBytes));
    publishFirmware(QStringLiteral("GERVA"), QStringLiteral("1.2.0"), SimSerialBootloader::sampleImage(ImageBytes));
    // The DAC/amplifier is at its newest: its upgrade runs in the chip tool, a program of its own, which does not
    // reach the demo's simulated DAC. Nothing newer for the sound card, whose firmware only its Windows driver
    // writes, nor for the earphone, which the firmware page does not upgrade.
    publishFirmware(QStringLiteral("KYRAL"), QStringLiteral("20"), QByteArray("demo firmware KYRAL"));
    addGames();
    // No newer program: the update check finds the version it runs.
    m_cloud.on("POST", GLOB_ApiPrefix + QStringLiteral("v1/version/getAppVersion"), [](const FakeCloudRequest &) {
        return FakeCloudResponse::ok(
            QJsonObject { { QStringLiteral("version"), QCoreApplication::applicationVersion() } });
    });
}

bool DemoCloud::start(quint16 port)
{
    if (!m_cloud.start(port))
        return false;
    // The settings page takes the first network line from the environment when the window is built.
    GLOB_ApiBaseUrl = m_cloud.url(GLOB_ApiPrefix).toString();
    GLOB_FileBaseUrl = m_cloud.url(GLOB_FilePrefix).toString();
    qputenv("HALVORIS_API_BASE_URL", GLOB_ApiBaseUrl.toUtf8());
    qputenv("HALVORIS_FILE_BASE_URL", GLOB_FileBaseUrl.toUtf8());
    CloudListContext::setStorageBase(GLOB_FileBaseUrl);
    return true;
}

void DemoCloud::publishFirmware(const QString &model, const QString &version, const QByteArray &image)
{
    const QString file = QStringLiteral("firmware/%1.bin").arg(QString(model).remove(QLatin1Char(' ')));
    m_firmware.setVersion(model, m_firmware.publishFile(GLOB_FilePrefix, file, image, version));
    m_published.insert(model, { version, image });
}

void DemoCloud::addProduct(const QString &model, const QStringList &earphones)
{
    FakeCloudCurves::Curve product;
    product.nickname = model;
    product.deviceName = model;
    m_curves.addCurve(product, curveFile(6.0));
    FakeCloudCurves::Curve target;
    target.nickname = model + QStringLiteral(" 目标");
    target.category = QStringLiteral("target");
    m_curves.addCurve(target, curveFile(3.0));
    if (!earphones.isEmpty())
        m_curves.setSupportedModels(model, earphones);
}

void DemoCloud::addPresets(const QString &deviceName, int bandCount)
{
    const QStringList names { QStringLiteral("流行"), QStringLiteral("摇滚"), QStringLiteral("古典"),
                              QStringLiteral("爵士"), QStringLiteral("人声"), QStringLiteral("低音增强"),
                              QStringLiteral("电子"), QStringLiteral("影院") };
    for (int i = 0; i < names.size(); ++i) {
        FakeCloudService::Preset preset;
        preset.deviceName = deviceName;
        preset.eqPointNum = bandCount;
        preset.eqName = names.at(i);
        preset.eqDetail = QStringLiteral("官方调音 %1").arg(i + 1);
        preset.eqData = bands(bandCount, i);
        preset.iirStr = QStringLiteral("0 ").repeated(bandCount).trimmed();
        preset.eqIcon = GLOB_PresetIcon;
        preset.likeCnt = 10 * i;
        m_officialIds[deviceName] << m_service.addOfficialPreset(preset);
        // The account's submissions, shown as the community's excellent presets.
        preset.eqName = names.at(i) + QStringLiteral(" · 玩家版");
        preset.eqDetail = QStringLiteral("试用账号的调音");
        preset.eqData = bands(bandCount, i + 3);
        preset.author = QLatin1String(Account);
        m_service.addMemberPreset(preset);
    }
}

void DemoCloud::addGames()
{
    const QStringList phone { QStringLiteral("星海远征"), QStringLiteral("荒原突围"), QStringLiteral("云上王国") };
    const QStringList pc { QStringLiteral("暗影战术"), QStringLiteral("钢铁前线"), QStringLiteral("迷雾城市"),
                           QStringLiteral("极地行动") };
    const QStringList console { QStringLiteral("极速赛道"), QStringLiteral("林间冒险") };
    int id = 1;
    for (const QPair<int, QStringList> &list : { qMakePair(1, phone), qMakePair(2, pc), qMakePair(3, console) }) {
        for (const QString &name : list.second) {
            m_games.addRecord(list.first, FakeCloudGames::game(id, name, bands(10, id)));
            m_service.storeFile(QStringLiteral("img/game/%1.png").arg(id), FakeCloudService::samplePicture());
            ++id;
        }
    }
    // The account's tactical reserves; the list needs the login.
    m_games.addRecord(4, FakeCloudGames::game(id++, QStringLiteral("脚步增强"), bands(8, 1)));
    m_games.addRecord(4, FakeCloudGames::game(id++, QStringLiteral("枪声定位"), bands(8, 2)));
    m_tactical.setNextId(id);
}
