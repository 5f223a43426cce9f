#pragma once

#include "DemoCloud.h"
#include "MainWindow.h"
#include "SimTavi.h"

#include <functional>
#include <memory>
#include <vector>

class BluetoothWatcher;
class DemoLoaders;
class ScriptedPortSource;
class SimBluetoothDiscovery;
class SimDacAmp;
class SimDspDongle;
class SimHidDevice;
class SimRegisterDongle;
class SimSoundCard;

// What the demo window talks to instead of hardware and the cloud: a DSP dongle, a register dongle, a
// DAC/amplifier, the sound card (its HID side and the driver API stand-in with its simulated card) and a TAVI
// earphone on a pseudo-terminal, plus the fake cloud with data for each of them. Each USB product has a socket of
// its own (place()), and the simulated devices' places (SimUsbPlaces) are the program's for the rig's life.
class DemoRig
{
public:
    static const char *const EarphoneName;
    static const char *const EarphoneAddress;
    // The products, in the order of productIds().
    enum Product { DspDongle, RegisterDongle, DacAmp, SoundCard, Earphone, ProductCount };
    // The products as the window lists them once everything is connected.
    static const QStringList &productIds();

    DemoRig();
    ~DemoRig();
    DemoRig(const DemoRig &) = delete;
    DemoRig &operator=(const DemoRig &) = delete;

    // Serves the cloud (on the port of HALVORIS_API_BASE_URL when that names this machine, else on a free one)
    // and points the program at it, points the driver API at the stand-in and its simulated card unless the
    // environment names others, and opens the earphone's line. False, with a warning, when one of them fails.
    bool start();
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

    // The window's options: its areas find the earphone's port, schemes and downloads go below dataFolder. The
    // restart after a language change stops the fake cloud before the launcher starts the new demo, which serves
    // it on the same port. The launcher starts a detached process by default.
    MainWindow::Options windowOptions(const QString &dataFolder, Launcher launcher = Launcher());
    // From the next connect() on, the dongles restart into simulated loaders for their firmware upgrades, and come
    // back with what was written (DemoLoaders); else a restart command leaves them as they are, for suites that put
    // loaders of their own in place.
    void simulateLoaders() { m_simulateLoaders = true; }
    // Plugs the USB devices in and lets the window's Bluetooth discovery find the earphone; a product left out is
    // ready to be plugged in later.
    void connect(MainWindow &window, const QList<Product> &leftOut = {});
    // Pulls every device out again.
    void disconnect();
    // Takes one product away as a user does (a USB device off its bus, the earphone out of reach) and brings it
    // back; the sound card comes back as a fresh card.
    void unplug(Product product);
    void plug(Product product);
    // Where the product is plugged in (see UsbPlaces): the same after it is taken away and brought back, as a
    // device put back in its socket, and where the dongle's loader or bootloader comes; empty for the earphone.
    static QString place(Product product);
    // Handles the program holds open on the simulated HID devices.
    int openHandleCount() const;
    // Reports, control requests and frames the program sent to the product since clearSent(); a sound card
    // brought back counts from its return.
    int sentCount(Product product) const;
    // Of what the product was sent since clearSent(), what set a value on it rather than read one.
    QList<QByteArray> settingWrites(Product product) const;
    void clearSent();

    DemoCloud &cloud() { return m_cloud; }
    // The simulated devices, once connected.
    SimDspDongle &dspDongle() const { return *m_dspDongle; }
    SimRegisterDongle &registerDongle() const { return *m_registerDongle; }
    SimDacAmp &dacAmp() const { return *m_dacControl; }
    // The sound card plugged in now; null while it is out.
    SimSoundCard *soundCard() const { return m_soundCard.get(); }
    SimTavi &earphone() { return m_earphone; }
    // The dongles' loaders while connected with simulateLoaders(); null otherwise.
    DemoLoaders *loaders() const { return m_loaders.get(); }

private:
    DemoCloud m_cloud;
    SimTavi m_earphone;
    std::shared_ptr<ScriptedPortSource> m_earphonePorts;
    std::vector<std::shared_ptr<SimHidDevice>> m_hidDevices;
    std::shared_ptr<SimDspDongle> m_dspDongle;
    std::shared_ptr<SimRegisterDongle> m_registerDongle;
    std::shared_ptr<SimDacAmp> m_dacControl;
    std::unique_ptr<SimSoundCard> m_soundCard;
    BluetoothWatcher *m_bluetoothWatcher = nullptr;
    SimBluetoothDiscovery *m_discovery = nullptr;
    bool m_simulateLoaders = false;
    std::unique_ptr<DemoLoaders> m_loaders;
};
