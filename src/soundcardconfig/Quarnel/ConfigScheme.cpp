#include "Quarnel/ConfigScheme.h"

#include "Quarnel/IniWorkingCopy.h"

#include <QDebug>
#include <QFileInfo>
#include <QSettings>

namespace Quarnel {

namespace {

void openIni(QSettings &settings)
{
    settings.setIniCodec("UTF-8");
    // Already Qt's default; the scheme file must never be left half written.
    settings.setAtomicSyncRequired(true);
}

ConfigScheme refuse(const QString &path, const char *reason, bool *ok)
{
    qWarning().noquote() << "ConfigScheme::load refused" << path << ":" << reason;
    if (ok)
        *ok = false;
    return ConfigScheme();
}

} // namespace

QString configSlotToText(ConfigSlot slot)
{
    return slot == ConfigSlot::B ? QStringLiteral("B") : QStringLiteral("A");
}

ConfigSlot configSlotFromText(const QString &text)
{
    return text.trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0 ? ConfigSlot::B : ConfigSlot::A;
}

bool isUsableSchemeName(const QString &name)
{
    // An empty name would make the hidden file ".ini", which no list shows.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c))
            return false;
    }
    return true;
}

ConfigScheme ConfigScheme::load(const QString &path, bool *ok)
{
    if (!QFileInfo(path).isFile())
        return refuse(path, "no such file", ok);

    const IniWorkingCopy copy(path);
    if (!copy.isReady())
        return refuse(path, qPrintable(copy.errorString()), ok);
    QSettings settings(copy.path(), QSettings::IniFormat);
    openIni(settings);
    const QStringList groups = settings.childGroups();
    for (const char *group : { "Scheme", "ConfigA", "ConfigB" }) {
        if (!groups.contains(QLatin1String(group)))
            return refuse(path, "not a configuration scheme", ok);
    }

    ConfigScheme scheme;
    // Half a configuration would reach the card with guessed values (a damaged 48 V switch read as
    // on): a file with any damaged value is refused whole.
    if (!scheme.read(settings).isEmpty())
        return refuse(path, "damaged values", ok);
    // The name later becomes a file name in the scheme folder; a file from outside must not
    // be able to point that anywhere else. A nameless scheme is listed under its file's name.
    if (!scheme.schemeName.isEmpty() && !isUsableSchemeName(scheme.schemeName))
        return refuse(path, "scheme name is not usable as a file name", ok);

    const bool clean = settings.status() == QSettings::NoError;
    if (!clean)
        qWarning().noquote() << "ConfigScheme::load" << path << "read with status" << settings.status();
    if (ok)
        *ok = clean;
    return scheme;
}

bool ConfigScheme::save(const QString &path) const
{
    // The copy holds the file's own keys, which stay.
    IniWorkingCopy copy(path);
    QSettings::Status status = QSettings::AccessError;
    if (copy.isReady()) {
        QSettings settings(copy.path(), QSettings::IniFormat);
        openIni(settings);
        write(settings);
        settings.sync();
        status = settings.status();
    }
    const bool saved = status == QSettings::NoError && copy.commit();
    if (!saved)
        qWarning().noquote() << "ConfigScheme::save failed" << path << "status" << status << copy.errorString();
    return saved;
}

QStringList ConfigScheme::read(QSettings &settings)
{
    settings.beginGroup(QStringLiteral("Scheme"));
    schemeName = settings.value(QStringLiteral("scheme_name"), schemeName).toString();
    configAName = settings.value(QStringLiteral("config_a_name"), configAName).toString();
    configBName = settings.value(QStringLiteral("config_b_name"), configBName).toString();
    activeConfig = configSlotFromText(
        settings.value(QStringLiteral("active_config"), configSlotToText(activeConfig)).toString());
    settings.endGroup();

    settings.beginGroup(QStringLiteral("ConfigA"));
    QStringList damaged = configA.read(settings);
    settings.endGroup();
    settings.beginGroup(QStringLiteral("ConfigB"));
    damaged += configB.read(settings);
    settings.endGroup();
    return damaged;
}

void ConfigScheme::write(QSettings &settings) const
{
    settings.beginGroup(QStringLiteral("Scheme"));
    settings.setValue(QStringLiteral("scheme_name"), schemeName);
    settings.setValue(QStringLiteral("config_a_name"), configAName);
    settings.setValue(QStringLiteral("config_b_name"), configBName);
    settings.setValue(QStringLiteral("active_config"), configSlotToText(activeConfig));
    settings.endGroup();

    settings.beginGroup(QStringLiteral("ConfigA"));
    configA.write(settings);
    settings.endGroup();
    settings.beginGroup(QStringLiteral("ConfigB"));
    configB.write(settings);
    settings.endGroup();
}

} // namespace Quarnel
