#pragma once
// Ending the program on SIGTERM (and SIGINT, Ctrl-C), whatever it is doing.
//
// The first signal asks the event loop to end (the pump sees it at the next
// frame, at most half a second later when the loop rests): records are
// saved as they change, so leaving the loop loses nothing. Should the loop
// not end within the grace time (the program is busy starting, loading a
// picture or waiting on a file), or a second signal come, the process ends
// by the signal itself. Saves are atomic (engine/io/files.h), so ending at
// any moment leaves every record whole.

namespace engine {

// Installs the handlers (once per process; later calls change nothing).
void installTerminationHandlers(unsigned graceSeconds = 2);
// The signal that asked the program to end, or 0.
int terminationSignal();

}  // namespace engine
