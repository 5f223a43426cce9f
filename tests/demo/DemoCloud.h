#pragma once

#include "FakeCloud.h"
#include "FakeCloudCurves.h"
#include "FakeCloudEqMatch.h"
#include "FakeCloudFirmware.h"
#include "FakeCloudGames.h"
#include "FakeCloudService.h"
#include "FakeCloudTactical.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The fake cloud as the demo serves it: an account to log in with; for each simulated product reference curves,
// where it has an EQ official presets and the earphones it supports, and its newest firmware where it has any, newer
// than the product's own only where the demo can upgrade it; the game lists and the account's tactical reserves; the
// program's own version as the newest.
class DemoCloud
{
public:
    static const char *const Account;
    static const char *const Password;

    DemoCloud();

    // Listens on 127.0.0.1 (port 0: a free one) and points the program at it, the window to be built included.
    // False when listening fails.
    bool start(quint16 port);
    FakeCloud &server() { return m_cloud; }
    FakeCloudService &service() { return m_service; }
    FakeCloudFirmware &firmware() { return m_firmware; }
    FakeCloudEqMatch &eqMatch() { return m_eqMatch; }
    // The ids of the official presets served for a device name.
    QStringList officialPresetIds(const QString &deviceName) const { return m_officialIds.value(deviceName); }

    struct Firmware
    {
        QString version;
        QByteArray image;
    };
    // The newest firmware published for the model; empty for a model without one.
    Firmware firmware(const QString &model) const { return m_published.value(model); }

private:
    // The product's reference curves, and the earphones it supports.
    void addProduct(const QString &model, const QStringList &earphones = QStringList());
    // The model's newest firmware, its image served as firmware/<model>.bin.
    void publishFirmware(const QString &model, const QString &version, const QByteArray &image);
    // Official and community presets for this device name and band count.
    void addPresets(const QString &deviceName, int bandCount);
    void addGames();

    FakeCloud m_cloud;
    FakeCloudService m_service;
    FakeCloudCurves m_curves;
    FakeCloudGames m_games;
    FakeCloudTactical m_tactical;
    FakeCloudFirmware m_firmware;
    FakeCloudEqMatch m_eqMatch;
    QMap<QString, QStringList> m_officialIds;
    QMap<QString, Firmware> m_published;
};
