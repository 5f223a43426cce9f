#pragma once

#include <QtGlobal>

// Which library tab the sound-effect page opens on when it is shown again: the remembered one, except where
// the connected product has no such list. Widget-free.
class LibraryTabRule
{
public:
    enum Tab { Official = 0, Excellent = 1, Game = 2, My = 3, Favourites = 4 };

    struct Device
    {
        int family = -1;
        bool hasRecord = false; // GLOB_CurrConnDeviceInfo is set
        quint16 vendorId = 0;
        quint16 productId = 0;
        int interfaceNumber = -1;
    };

    static int tabToOpen(int remembered, const Device &device);
};
