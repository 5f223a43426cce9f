// Debian's SimpleIni.h keeps its template bodies behind SI_IMPLEMENTATION.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "TUsbAudioCustomIni.h"

#include <QFile>

// True makes SimpleIni treat the file as UTF-8, which interfaceGuid relies on when it decodes the
// value.
TUsbAudioCustomIni::TUsbAudioCustomIni()
    : m_ini(true)
{
}

TUsbAudioCustomIni::~TUsbAudioCustomIni() = default;

QString TUsbAudioCustomIni::defaultPath(const QString &applicationDir)
{
    return applicationDir + QStringLiteral("/Driver/QUARNEL_DRIVER/x64/custom.ini");
}

SI_Error TUsbAudioCustomIni::load(const QString &path)
{
    // SimpleIni merges a newly loaded file into what it already holds; without the reset, keys
    // missing from the new file would keep their old values.
    m_ini.Reset();
    return m_ini.LoadFile(QFile::encodeName(path).constData());
}

QString TUsbAudioCustomIni::interfaceGuid() const
{
    return QString::fromUtf8(m_ini.GetValue("DriverInterface", "InterfaceGUID", "default"));
}
