#include "FeatureAreas.h"

#include "AreaRegistry.h"
#include "FirmwarePages.h"

void registerFeatureAreas(AreaRegistry &registry, AppShell &shell, QWidget *window)
{
    // Each area: registry.add(std::make_unique<Area>(shell, window));
    Q_UNUSED(window)
    registry.add(std::make_unique<FirmwarePages>(shell));
}
