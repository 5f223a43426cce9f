#pragma once

#include "DevicePages.h"

#include <functional>

class AppShell;
class AreaRegistry;
class QWidget;

// Creates the window's feature areas: one line per area, in the order they are set up, started and shut down.
void registerFeatureAreas(AreaRegistry &registry, AppShell &shell, QWidget *window);

// The same areas with the device pages made from these options (a rig's own Bluetooth ports), as a window's
// area setup.
std::function<void(AreaRegistry &, AppShell &, QWidget *)> featureAreasWith(const DevicePages::Options &devicePages);
