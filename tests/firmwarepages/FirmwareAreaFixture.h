#pragma once

#include "DevicePagesPort.h"
#include "FakeAppShell.h"
#include "FakeCloud.h"
#include "FakeCloudFirmware.h"
#include "FirmwarePages.h"
#include "TestHelpers.h"

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class GervaHid;
class Wendmoor2Hid;
class DACAMPDevice;
class SimRegisterDongle;
class SimDspDongle;
class SimDacAmp;

// The device pages as the firmware area sees them: the current key and the connected products.
class FakeDevicePages : public NullDevicePagesPort
{
public:
    QString getCurrDeviceName() const override { return key; }
    QStringList connectedProductIds() const override { return productIds; }

    QString key;
    QStringList productIds;
};

// One firmware area against a fake shell, fakecloud, a fresh store and simulated devices; the
// program's and the devices' pauses at 0. Globals are reset on construction and destruction.
class FirmwareAreaFixture
{
public:
    FirmwareAreaFixture();
    ~FirmwareAreaFixture();
    FirmwareAreaFixture(const FirmwareAreaFixture &) = delete;
    FirmwareAreaFixture &operator=(const FirmwareAreaFixture &) = delete;

    bool isValid() const { return m_valid; }

    // A register-protocol earphone, DSP dongle or DAC/amplifier, opened and made current.
    std::shared_ptr<SimRegisterDongle> connectRegisterDongle(const QByteArray &version, quint16 productId = 0x0111,
                                                             const QString &model = QStringLiteral("DRAVOM"));
    std::shared_ptr<SimDspDongle> connectDspDongle(const QByteArray &chipVersion, quint16 productId = 0x43D4,
                                                   const QString &model = QStringLiteral("WENDMOOR II"));
    std::shared_ptr<SimDacAmp> connectDacAmp(quint8 version, const QString &model = QStringLiteral("RUZ DAC"));

    // Publishes a file for a model and returns its record (with remarks) for tweaking.
    QJsonObject publish(const QString &model, const QByteArray &bytes, const QString &version,
                        const QString &fileName = QStringLiteral("fw.bin"));

    // Asks the area to check the model's version, or names the waiting device; true once the check has ended.
    bool checkVersion(const QString &model);
    bool nameWaitingDevice();

    // Writes bytes into the working folder and returns the path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;

    // Messages logged since construction that contain the text.
    int logged(const QString &text) const;

    TestHelpers::ScopedWorkDir dir;
    FakeCloud cloud;
    std::unique_ptr<FakeCloudFirmware> firmwareCloud;
    FakeAppShell shell;
    FakeDevicePages devicePages;
    std::unique_ptr<FirmwarePages> area;
    FirmwareUpgradePage *page = nullptr;
    FirmwareTimings timings; // as given to the area; a test changes them and sets them again

private:
    void openDevice(int family, quint16 vendorId, quint16 productId, int interfaceNumber, const QString &model);

    bool m_valid = false;
    std::unique_ptr<GervaHid> m_gerva;
    std::unique_ptr<Wendmoor2Hid> m_zove;
    std::unique_ptr<DACAMPDevice> m_dacAmp;
};
