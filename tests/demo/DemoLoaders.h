#pragma once

#include "SimSerialBootloader.h"

#include <QObject>

#include <atomic>
#include <memory>

class DemoCloud;
class SimDspDongle;
class SimOtaLoader;
class SimRegisterDongle;

// What the demo's dongles restart into for a firmware upgrade, and how they come back. Sent to its loader, the
// DSP dongle leaves the bus and the dongles' loader takes its place; switched into the serial bootloader, the
// register dongle leaves and the bootloader's port appears where the firmware updater looks for it. Either comes at
// its dongle's place (the same socket). Told to restart once written, the loader or bootloader goes and, a restart's
// pause later, the dongle is back: with the version the cloud published for the image it holds, or as it was when
// the image is not the published one whole.
class DemoLoaders
{
public:
    // Plugs and pulls the dongles on the bus themselves; the cloud says what its images are.
    DemoLoaders(const DemoCloud &cloud, std::shared_ptr<SimDspDongle> dspDongle,
                std::shared_ptr<SimRegisterDongle> registerDongle);
    // Takes the hooks off the dongles and gives the firmware updater the system's ports again.
    ~DemoLoaders();
    DemoLoaders(const DemoLoaders &) = delete;
    DemoLoaders &operator=(const DemoLoaders &) = delete;

    // Opens the bootloader's pseudo-terminal and lets the firmware updater find it. False when it cannot be opened.
    bool open();
    // From a restart command to the dongle back on the bus; 1 s by default.
    void setRestartMs(int ms) { m_restartMs = ms; }
    // The dongles' restarts into a loader or the bootloader so far.
    int restarts() const { return m_restarts; }

private:
    void enterLoader();
    void enterBootloader();
    // In the GUI thread, a restart's pause after the restart command; back with what it holds.
    void leaveLoader();
    void leaveBootloader();
    void afterRestart(void (DemoLoaders::*leave)());

    const DemoCloud &m_cloud;
    std::shared_ptr<SimDspDongle> m_dspDongle;
    std::shared_ptr<SimRegisterDongle> m_registerDongle;
    std::shared_ptr<SimOtaLoader> m_loader;
    SimSerialBootloader m_bootloader;
    int m_restartMs = 1000;
    std::atomic<int> m_restarts { 0 };
    QObject m_guiThread; // the restarts' timers run here, and stop with it
};
