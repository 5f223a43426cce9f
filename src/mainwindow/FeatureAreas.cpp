#include "FeatureAreas.h"

#include "AreaRegistry.h"
#include "CloudPages.h"
#include "DevicePages.h"
#include "FirmwarePages.h"
#include "SoundCardConsole.h"

void registerFeatureAreas(AreaRegistry &registry, AppShell &shell, QWidget *window)
{
    Q_UNUSED(window)
    registry.add(std::make_unique<DevicePages>(shell));
    registry.add(std::make_unique<SoundCardConsole>(shell));
    registry.add(std::make_unique<CloudPages>(shell));
    registry.add(std::make_unique<FirmwarePages>(shell));
}
