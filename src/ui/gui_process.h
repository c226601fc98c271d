// What the desktop program sets up around its application object. The programs that drive its
// windows for measurement call the same, so that they measure the program as it runs.
#pragma once

namespace corvane {

// Before the application object and any thread: the heap's tuning. The network library is
// loaded and set up by the first fetch (net/network_init.h), not here, so that the first window
// does not wait for it.
void PrepareGuiProcess();

// After the application object exists: the interface font and the bound of the background
// threads, which wait on the network rather than on the processor.
void PrepareGuiApplication();

}  // namespace corvane
