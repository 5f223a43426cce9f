#include "FeatureAreas.h"

#include "AreaRegistry.h"

void registerFeatureAreas(AreaRegistry &registry, AppShell &shell, QWidget *window)
{
    // Each area: registry.add(std::make_unique<Area>(shell, window));
    Q_UNUSED(registry) Q_UNUSED(shell) Q_UNUSED(window)
}
