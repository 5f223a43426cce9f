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

// For its life, the sound card's commands skip the wait for a reply left over from an earlier command (the
// simulated card answers as a command is written, so nothing is ever left over), and its reader sees a stop at
// once.
class InstantCard
{
public:
    InstantCard();
    ~InstantCard();
    InstantCard(const InstantCard &) = delete;
    InstantCard &operator=(const InstantCard &) = delete;

private:
    const int m_staleReplyWaitMs;
    const int m_readerWaitMs;
};

} // namespace SimulatedWindow
