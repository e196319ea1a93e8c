// Runs the random-event driver on one program from the command line:
//   random_run --program chart|game --seed N --events N [--device NAME] [--check-every N] [--first-start] [--go-on] [--trace]
// Prints the figures, the screens reached and every fault with its event;
// exits 1 when a fault was found, 2 on bad options. The same options replay
// the same run. Ctrl-C ends it early with the figures so far.

#include <cstdio>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <stdexcept>
#include <string>

#include "foundation/app_setup.h"
#include "tests/robustness/driver.h"

namespace {
std::atomic<bool> g_stop{false};
}  // namespace

int main(int argc, char** argv) {
  robustness::RunOptions o;
  o.stopAtFault = true;
  auto usage = [&] {
    std::fprintf(stderr,
                 "usage: %s --program chart|game --seed N --events N [--device NAME] [--check-every N] [--first-start] [--go-on] [--trace]\n",
                 argv[0]);
    return 2;
  };
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
        return argv[++i];
      };
      if (a == "--program") {
        const std::string p = value();
        if (p == "chart") o.program = robustness::Program::Chart;
        else if (p == "game") o.program = robustness::Program::Game;
        else return usage();
      } else if (a == "--seed") {
        o.seed = std::stoull(value());
      } else if (a == "--events") {
        o.events = std::stol(value());
      } else if (a == "--device") {
        o.device = value();
      } else if (a == "--check-every") {
        o.checkEvery = std::max(1L, std::stol(value()));
      } else if (a == "--first-start") {
        o.firstStart = true;
      } else if (a == "--trace") {
        o.trace = true;
      } else if (a == "--go-on") {
        o.stopAtFault = false;
      } else {
        return usage();
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return usage();
  }
  RegisterAppWithEngine();
  o.log = [](const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  };
  // Ctrl-C or a TERM ends the run after the event under way, with its figures.
  o.stop = &g_stop;
  std::signal(SIGINT, [](int) { g_stop = true; });
  std::signal(SIGTERM, [](int) { g_stop = true; });
  std::printf("%s\n", robustness::ReplayCommand(o).c_str());
  const auto r = robustness::Run(o);
  std::printf("%s\n", r.summary().c_str());
  return r.ok() ? 0 : 1;
}
