#pragma once

// Values of GLOB_CurrDeviceFamily: which family of device is open.
struct DeviceFamily
{
    enum Value : int {
        None = -1,
        RegisterDongle = 0, // GervaHid, vendor id 0x31B2
        DspDongle = 1, // Wendmoor2Hid, vendor id 0x3302
        DacAmp = 2, // DACAMPDevice, vendor id 0x2FC6
        Tavi = 3,
        Olva = 4,
        Zund = 5,
        Brin = 6,
        SoundCard = 7, // AudioHidCtrl, vendor id 0x152A
    };
};
