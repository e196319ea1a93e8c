#pragma once
// What the loopback peers run as programs share: their options, and serving
// until interrupted (Ctrl-C or SIGTERM).

#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace testing_support {

// "--name value" pairs of argv, each name one of those given with its
// default; nothing (and the usage on stderr) for anything else.
inline std::optional<std::map<std::string, std::string>> peerOptions(int argc, char** argv,
                                                                     std::map<std::string, std::string> values,
                                                                     const std::string& usage) {
  for (int i = 1; i < argc; i += 2) {
    auto it = argv[i][0] == '-' && argv[i][1] == '-' ? values.find(argv[i] + 2) : values.end();
    if (it == values.end() || i + 1 >= argc) {
      std::cerr << "usage: " << usage << "\n";
      return std::nullopt;
    }
    it->second = argv[i + 1];
  }
  return values;
}

namespace detail {
inline volatile std::sig_atomic_t peerStop = 0;
}

// Blocks until SIGINT or SIGTERM.
inline void serveUntilInterrupted() {
  std::signal(SIGINT, [](int) { detail::peerStop = 1; });
  std::signal(SIGTERM, [](int) { detail::peerStop = 1; });
  while (!detail::peerStop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

}  // namespace testing_support
