/*
 * Fills a window's registry with its feature areas and connects the signals of the device and
 * sound-effect pages to the shell. Both public functions end in registerAreas() and differ only in
 * the options the device pages get. Each area is handed over as a unique_ptr, and the pointer that
 * add() returns serves for the connections.
 */
#include "FeatureAreas.h"

#include "AppShell.h"
#include "AreaRegistry.h"
#include "CloudPages.h"
#include "DevicePages.h"
#include "FirmwarePages.h"
#include "SoundCardConsole.h"
#include "SoundEffectPages.h"

namespace {

void registerAreas(AreaRegistry &registry, AppShell &shell, const DevicePages::Options &devicePagesOptions)
{
    DevicePages *devicePages = registry.add(std::make_unique<DevicePages>(shell, devicePagesOptions));
    // The sender is also the context, so the connection ends with it. The lambdas hold the shell
    // by reference, so it has to outlive the areas.
    QObject::connect(devicePages, &DevicePages::homeProductPictureChanged, devicePages,
                     [&shell](const QPixmap &picture) { shell.showHomeProductPicture(picture); });
    QObject::connect(devicePages, &DevicePages::trayToolTipChanged, devicePages,
                     [&shell](const QString &text) { shell.setTrayToolTip(text); });
    QObject::connect(devicePages, &DevicePages::deviceTypeCountsChanged, devicePages,
                     [&shell] { shell.refreshDeviceTypeCounts(); });
    QObject::connect(devicePages, &DevicePages::homeFilterRowChanged, devicePages,
                     [&shell](int row) { shell.selectHomeFilter(row); });
    SoundEffectPages *soundEffects = registry.add(std::make_unique<SoundEffectPages>(shell));
    QObject::connect(soundEffects, &SoundEffectPages::eqCurveChanged, soundEffects,
                     [&shell](const QVector<double> &xs, const QVector<double> &ys) { shell.showHomeEqCurve(xs, ys); });
    // The curve also goes to the device pages directly, so they have to be created first.
    QObject::connect(soundEffects, &SoundEffectPages::eqCurveChanged, devicePages, &DevicePages::showEqCurve);
    registry.add(std::make_unique<SoundCardConsole>(shell));
    registry.add(std::make_unique<CloudPages>(shell));
    registry.add(std::make_unique<FirmwarePages>(shell));
}

} // namespace

void registerFeatureAreas(AreaRegistry &registry, AppShell &shell, QWidget *)
{
    registerAreas(registry, shell, DevicePages::Options());
}

std::function<void(AreaRegistry &, AppShell &, QWidget *)> featureAreasWith(const DevicePages::Options &devicePages)
{
    // The options are captured by copy, since the function may run after the caller's are gone.
    return [devicePages](AreaRegistry &registry, AppShell &shell, QWidget *) {
        registerAreas(registry, shell, devicePages);
    };
}
