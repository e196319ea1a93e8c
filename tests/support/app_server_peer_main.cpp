// The app-server peer on its own: serves the app-server protocol and the
// graph service's pictures on 127.0.0.1, keeping what it is sent in SQLite,
// so that the game's online play can be tried on one machine.
//
//   app_server_peer [--db FILE] [--secret TEXT]
//
// Prints the address to give the game (APP_SERVER_URL, APP_HOST_GRAPH) and
// serves until interrupted.

#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "tests/support/app_server_peer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
}

int main(int argc, char** argv) {
  std::string db = "app-server-peer.sqlite", secret = "";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--db")) db = argv[i + 1];
    else if (!std::strcmp(argv[i], "--secret")) secret = argv[i + 1];
    else {
      std::cerr << "usage: app_server_peer [--db FILE] [--secret TEXT]\n";
      return 2;
    }
  }
  std::signal(SIGINT, [](int) { g_stop = 1; });
  std::signal(SIGTERM, [](int) { g_stop = 1; });
  testing_support::AppServerPeer peer(secret, db);
  std::cout << "app-server peer at " << peer.url() << " (database " << db << ")\n"
            << "  APP_SERVER_URL=" << peer.url() << " APP_HOST_GRAPH=" << peer.url() << std::endl;
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return 0;
}
