#pragma once

#include <QString>
#include <cstdint>

// Where the flash sequences report: texts on the ISP page or the visible panel, the panel's
// progress style, the message pump between steps and the dump file name.
class IspUiSink
{
public:
    enum class Place { ProcessInfo, ProcessAddress, StatusRegister, PanelProgress };

    virtual ~IspUiSink();
    virtual void showText(Place place, const QString &text) = 0;
    // Font size in points and a TColor value for the panel's progress text.
    virtual void setProgressStyle(int pointSize, uint32_t colour) = 0;
    virtual void processEvents() = 0;
    // Empty when the user cancels.
    virtual QString askDumpFileName() = 0;
};
