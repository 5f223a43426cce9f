#pragma once

#include "EqMatchRules.h"

#include <QCoreApplication>
#include <QString>
#include <functional>

class AppShell;
struct DeviceInfo;
struct FavoriteEQData;

// Asks the cloud which preset holds the device's EQ and shows the answer: the current-effect header and
// labels, the author picture, the matching entries of the device, game and tactical lists, and the list tab.
class DeviceEqMatcher
{
    Q_DECLARE_TR_FUNCTIONS(DeviceEqMatcher)

public:
    // Loads a picture (a full URL) into the author picture later.
    using ImageLoader = std::function<void(const QString &url)>;

    DeviceEqMatcher(AppShell &shell, ImageLoader loadImage);

    // The index of the EQ list tab that holds the preset. A call started while this one waited for the cloud
    // wins: this one then shows nothing and answers the newer call's result.
    int queryEQDataAndMatchDisplay(const QString &connectDevice, const QString &iirStr, const QString &eqStr,
                                   const DeviceInfo &device);

    // Wait of each of the two attempts.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

private:
    EqMatchReply request(const QString &connectDevice, const QString &iirStr, const QString &eqStr, quint64 call);
    void matchDevicePresets(EqMatchView &view, const DeviceInfo &device);
    void showAuthorPicture(const QString &picture);
    void openTab(const EqMatchView &view, const EqMatchReply &reply, const FavoriteEQData &favourite,
                 const DeviceInfo &device);

    AppShell &m_shell;
    ImageLoader m_loadImage;
    int m_timeoutMs = 10000;
    quint64 m_calls = 0;
    int m_lastResult = 0;
};
