#pragma once

#include "DevicePages.h"

class AppShell;
class AreaRegistry;
class QWidget;

// Creates the window's feature areas: one line per area, in the order they are set up, started and shut down.
// The device pages take the given options (where the earphones' serial ports are looked up, ...).
void registerFeatureAreas(AreaRegistry &registry, AppShell &shell, QWidget *window,
                          const DevicePages::Options &deviceOptions = DevicePages::Options());
