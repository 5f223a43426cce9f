#pragma once

#include <QString>
#include <SimpleIni.h>

// The driver's custom.ini, which names the driver interface whose API library the program loads.
class TUsbAudioCustomIni
{
public:
    // Out of line: SimpleIni's template bodies are compiled in the .cpp only.
    TUsbAudioCustomIni();
    ~TUsbAudioCustomIni();
    TUsbAudioCustomIni(const TUsbAudioCustomIni &) = delete;
    TUsbAudioCustomIni &operator=(const TUsbAudioCustomIni &) = delete;

    // custom.ini in the driver folder below the application folder.
    static QString defaultPath(const QString &applicationDir);

    // SimpleIni's result: negative when the file cannot be read or parsed.
    SI_Error load(const QString &path);
    // Section "DriverInterface", key "InterfaceGUID"; "default" when the file or the key is missing.
    QString interfaceGuid() const;

private:
    CSimpleIniA m_ini;
};
