#pragma once

#include "DevicePages.h"

class MainWindow;

// The program's window over the simulated devices, which answer at once and show up on the simulated buses at
// once: nothing a test waits for needs the pauses and scan pace real hardware does.
namespace SimulatedWindow {

// The device pages' options: the devices skip their pauses.
DevicePages::Options devicePages();

// The monitor scans the simulated buses at this pace instead of the program's 350 ms, so that a test waits for
// no real scan interval.
void scanQuickly(MainWindow &window);

} // namespace SimulatedWindow
