#pragma once

#include "ChipCommands.h"
#include "Rv5920Protocol.h"
#include "SimRv5920.h"
#include "SorivexUsb.h"

#include <QString>

// A simulated chip plugged in under one vendor-driver and one audio-driver path, with the USB
// access class and the command layer on top; waits are counted, not slept.
struct ChipRig
{
    static QString vendorPath() { return QStringLiteral("\\\\?\\usb#vid_0ea0&pid_6000#5&2a&0&1#{a5dcbf10}"); }
    static QString audioPath() { return QStringLiteral("\\\\?\\usb#vid_2fc6&pid_f071&mi_00#6&1b&0&0000#{50894fa4}"); }

    explicit ChipRig(uint8_t mode = 0)
        : chip(usb, [this](int ms) {
            waitedMs += ms;
            sim.elapse(ms);
        })
    {
        sim.plug(Rv5920::GLOB_UsbDeviceClass, vendorPath());
        sim.plug(Rv5920::GLOB_AudioDriverClass, audioPath());
        usb.SetMode(mode);
        usb.SetMatch(mode == 1 ? QStringLiteral("vid_2fc6&pid_f071") : QStringLiteral("vid_0ea0&pid_6000"));
        usb.FindAndProbe();
        sim.clearRequests();
    }

    int count(uint8_t request) const
    {
        int n = 0;
        for (const auto &r : sim.requests()) {
            n += r.request == request ? 1 : 0;
        }
        return n;
    }

    SimRv5920 sim;
    SorivexUsb usb { sim };
    long waitedMs = 0;
    ChipCommands chip;
};
