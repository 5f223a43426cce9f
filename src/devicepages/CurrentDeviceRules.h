#pragma once

#include <QString>

// What the current device means for the pages that read it: the EQ band count, the model name sent
// with EQ and curve queries, the register-protocol check and the family side bar. Widget-free; the
// device pages' members pass the globals in.
class CurrentDeviceRules
{
public:
    // The parts of the current USB record the rules read.
    struct Record
    {
        bool present = false;
        quint16 vendorId = 0;
        quint16 productId = 0;
        int interfaceNumber = -1;
        QString modelName;
    };

    // liveDspBands: band count of the DSP dongle object under the current key, or -1 when none is live.
    static int eqPointCount(int family, int liveDspBands);
    // selectorText: the sound-effect page's earphone-model selector.
    static QString earDeviceName(int family, const Record &record, const QString &selectorText);
    static bool isWendmoor2ORDravom(const Record &record);
    // The model the firmware page asks the cloud about ("TNML S" is sold as "DRAVOM").
    static QString firmwareModelName(const QString &modelName);
    // Key of the family side bar: 1 DSP dongles, 2 DAC/amplifiers, 3 sound card, 0 every other code.
    static int familySideBarKey(int family);
};
