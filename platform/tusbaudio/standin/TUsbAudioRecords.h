#pragma once

#include "TUsbAudioApi.h"

#include <QString>
#include <algorithm>

// The API version the stand-in library implements, whatever stands behind it.
constexpr uint32_t TUsbAudioStandInApiMajor = 5;
constexpr uint32_t TUsbAudioStandInApiMinor = 16;

// A text into one of the API's fixed string fields, cut to fit and always terminated.
inline void copyText(const QString &text, TUsbAudioChar (&target)[TUSBAUDIO_MAX_STRING])
{
    const int length = std::min<int>(text.size(), TUSBAUDIO_MAX_STRING - 1);
    std::copy_n(reinterpret_cast<const TUsbAudioChar *>(text.utf16()), length, target);
    target[length] = 0;
}
