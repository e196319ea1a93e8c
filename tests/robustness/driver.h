#pragma once
// A seeded random-event driver for both programs: starts the chart app or the
// game headless on the virtual clock (a documents directory of its own) and
// feeds it taps (mostly on what takes touches now), long presses, drags and
// swipes, two-finger pinches, the back key, time passing, the app going to
// the background and back, and for the game failing or slow replies of the
// app server on loopback. The same seed gives the same stream of events.
//
// Checked while it runs:
//   - no unhandled error (the game's red dialog, the chart's stderr line);
//   - no hang: an event that does not return within the watchdog's real
//     time stops the process with the seed and the event's number;
//   - every checkEvery events, pressing back (2.1 s apart, as the back key
//     takes one press each 2 s) reaches the way home within 10 presses: the
//     game's main menu or the chart, or the way out (the exit question, or
//     the program leaving, after which it is launched again on the same
//     records);
//   - the counts of live display objects, timers, transitions and open
//     files, over the whole run, do not keep growing: at each visit home,
//     and what is left alive after each close of the program;
//   - the game's home button shows and takes a tap while a letter waits to
//     be traced;
//   - the records in the documents directory always parse, nothing is set
//     aside as corrupt, and coins, stars, ranks and best results on disk
//     never go down;
//   - no film dims the screen with nothing in front of it for more than
//     kBareFilmMs of virtual time (tests/support/film_check.h).
// Frames whose work took longer than slowFrameMs of real time are counted
// and the worst reported (a finding, not a fault: speed is measured in bench/).

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {
class Harness;
}

namespace robustness {

enum class Program { Chart, Game };

struct RunOptions {
  Program program = Program::Game;
  std::uint64_t seed = 1;
  long events = 10000;
  long checkEvery = 1000;     // events between two trips home
  std::string device = "desktop";
  double slowFrameMs = 50;    // real ms of one frame's work
  double watchdogSeconds = 120;  // real s one event may take
  bool stopAtFault = true;
  // The game's first launch is a first start (no records: the language
  // choice, the loading screen); else a returning player's.
  bool firstStart = false;
  bool trace = false;  // log every event (with log set)
  // Set from elsewhere (a signal): the run ends after the event under way.
  const std::atomic<bool>* stop = nullptr;
  // Each finding as it happens, and progress lines; unset: none.
  std::function<void(const std::string&)> log;
  // Called at each arrival on a screen, with its name (tests plant faults).
  std::function<void(const std::string&)> onArrival;
};

// What the app holds at one visit of the way home.
struct Counts {
  long event = 0;
  std::size_t displayObjects = 0, timers = 0, transitions = 0, openFiles = 0;
};

struct RunReport {
  long events = 0;                       // events fed
  long frames = 0;
  double virtualSeconds = 0;
  double realSeconds = 0;
  long launches = 0;                     // starts of the program (1 + relaunches after leaving)
  std::map<std::string, long> arrivals;  // screen -> times it was reached
  std::map<std::string, long> eventsOn;  // screen -> events fed while it showed
  std::map<std::string, long> dialogs;   // "screen: dialog" -> times it came in front
  std::vector<std::string> faults;       // each with the event's number
  // Counts at each visit of the main menu / the chart (the process's: what
  // a closed launch left alive counts in the launches after it).
  std::vector<Counts> home;
  std::vector<Counts> leftByLaunches;    // alive before each launch (event: the one under way)
  long slowFrames = 0;
  double worstFrameMs = 0;
  std::string worstFrameScreen;
  bool ok() const { return faults.empty(); }
  // A few lines: figures, screens, faults.
  std::string summary() const;
};

RunReport Run(const RunOptions& o);

// The command that replays a run (for messages).
std::string ReplayCommand(const RunOptions& o);

// While the game's writing board waits for the child to trace (its pen
// takes touches, no dialog in front), the home button must show and a tap
// where it stands must reach it: what keeps it from that now, or "" (also
// on every other screen). The runs check it after each event.
std::string UnreachableHome(testing_support::Harness& h);

}  // namespace robustness
