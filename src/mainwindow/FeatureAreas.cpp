#include "FeatureAreas.h"

#include "AppShell.h"
#include "AreaRegistry.h"
#include "CloudPages.h"
#include "DevicePages.h"
#include "FirmwarePages.h"
#include "SoundCardConsole.h"
#include "SoundEffectPages.h"

void registerFeatureAreas(AreaRegistry &registry, AppShell &shell, QWidget *window,
                          const DevicePages::Options &deviceOptions)
{
    Q_UNUSED(window)
    DevicePages *devicePages = registry.add(std::make_unique<DevicePages>(shell, deviceOptions));
    QObject::connect(devicePages, &DevicePages::homeProductPictureChanged, devicePages,
                     [&shell](const QPixmap &picture) { shell.showHomeProductPicture(picture); });
    QObject::connect(devicePages, &DevicePages::trayToolTipChanged, devicePages,
                     [&shell](const QString &text) { shell.setTrayToolTip(text); });
    QObject::connect(devicePages, &DevicePages::deviceTypeCountsChanged, devicePages,
                     [&shell] { shell.refreshDeviceTypeCounts(); });
    SoundEffectPages *soundEffects = registry.add(std::make_unique<SoundEffectPages>(shell));
    QObject::connect(soundEffects, &SoundEffectPages::eqCurveChanged, soundEffects,
                     [&shell](const QVector<double> &xs, const QVector<double> &ys) { shell.showHomeEqCurve(xs, ys); });
    registry.add(std::make_unique<SoundCardConsole>(shell));
    registry.add(std::make_unique<CloudPages>(shell));
    registry.add(std::make_unique<FirmwarePages>(shell));
}
