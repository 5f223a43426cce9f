#pragma once

#include "CloudPort.h"
#include "DevicePagesPort.h"
#include "FakeAppShell.h"
#include "FakeCloud.h"
#include "FakeCloudGames.h"
#include "SoundEffectPages.h"

#include <QMap>
#include <QPointF>
#include <QVector>

#include <memory>

class GervaHid;
class OlvaHeadphones;
class SimDspDongle;
class SimEarphone;
class SimRegisterDongle;
class SimTavi;
class SimZundOlva;
class TaviHeadphones;
class Wendmoor2Hid;

// The writes of a simulated dongle whose command byte is code.
QList<QByteArray> commandsOf(const QList<QByteArray> &writes, quint8 code);

// What the sound-effect area asks of the device pages: key, band count, model, Bluetooth objects.
class FakeDevicePages : public NullDevicePagesPort
{
public:
    QString getCurrDeviceName() const override { return key; }
    int getCurrEarDeviceEQPointCount() const override { return bandCount; }
    bool isWendmoor2ORDravom() const override { return wendmoor2; }
    QString getCurrEarDeviceName() const override { return earName; }
    TaviHeadphones *taviDevice(const QString &deviceKey) const override { return deviceKey == key ? tavi : nullptr; }
    OlvaHeadphones *olvaDevice(const QString &deviceKey) const override { return deviceKey == key ? olva : nullptr; }
    void cancelAllCheckedStatus() override { ++cancelCalls; }
    // The device page's list applies its row, which the device takes.
    int selectDevicePresetRow(int row) override
    {
        Q_UNUSED(row)
        return 0;
    }

    QString key;
    int bandCount = 5;
    bool wendmoor2 = false;
    QString earName;
    TaviHeadphones *tavi = nullptr;
    OlvaHeadphones *olva = nullptr;
    int cancelCalls = 0;
};

// The cloud area as the sound-effect page sees it: curves from a script, library actions recorded.
class FakeCloudPort : public NullCloudPort
{
public:
    QVector<QPointF> sourceCurve(const QString &modelName) const override { return curves.value(modelName); }
    QWidget *libraryListView(int group) override { return views.value(group); }
    void onLibraryGroupPressed(int group) override { actions << QStringLiteral("group %1").arg(group); }
    void onLibrarySearchTriggered(const QString &text) override { actions << QStringLiteral("search ") + text; }
    void onLibraryStatusChanged(int index, const QString &searchText) override
    {
        actions << QStringLiteral("status %1 ").arg(index) + searchText;
    }
    void onSortEqGroupSelected(int index, const QString &text) override
    {
        actions << QStringLiteral("sort %1 ").arg(index) + text;
    }
    void onSubmitEqClicked() override { actions << QStringLiteral("submit"); }
    void onCollectCustomEqClicked() override { actions << QStringLiteral("collect"); }

    QMap<QString, QVector<QPointF>> curves;
    QMap<int, QWidget *> views;
    QStringList actions;
};

// The area with its page built, a fake shell and one simulated device at a time.
class SoundEffectRig
{
public:
    explicit SoundEffectRig(bool buildPage = true);
    ~SoundEffectRig();

    // Connects a device as the current one; the record's display model name and product id are given.
    std::shared_ptr<SimRegisterDongle> connectRegisterDongle(const QString &model, quint16 productId = 0x0111);
    std::shared_ptr<SimDspDongle> connectDspDongle(quint16 productId = 0x43D4, int bandCount = 8);
    // family 3 (TAVI) or 4 (OLVA); the earphone is kept by the rig.
    bool connectEarphone(int family);
    // A family without band writes (or -1): no device object.
    void setFamily(int family, int bandCount);

    // The cloud below the area: the game lists and the stored pictures.
    FakeCloud server;
    std::unique_ptr<FakeCloudGames> games;
    FakeAppShell shell;
    FakeDevicePages devices;
    FakeCloudPort cloud;
    std::unique_ptr<SoundEffectPages> pages;
    std::unique_ptr<QWidget> page;
    std::unique_ptr<SimTavi> simTavi;
    std::unique_ptr<SimZundOlva> simOlva;
    std::unique_ptr<TaviHeadphones> tavi;
    std::unique_ptr<OlvaHeadphones> olva;

private:
    void setRecord(int family, quint16 vendorId, quint16 productId, const QString &model, int bandCount);

    std::shared_ptr<SimRegisterDongle> m_register;
    std::shared_ptr<SimDspDongle> m_dsp;
    std::unique_ptr<GervaHid> m_gerva;
    std::unique_ptr<Wendmoor2Hid> m_wendmoor;
};
