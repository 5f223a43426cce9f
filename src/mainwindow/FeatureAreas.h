#pragma once

class AppShell;
class AreaRegistry;
class QWidget;

// Creates the window's feature areas: one line per area, in the order they are set up, started and shut down.
void registerFeatureAreas(AreaRegistry &registry, AppShell &shell, QWidget *window);
