// The app-server peer on its own: serves the app-server protocol and the
// graph service's pictures on 127.0.0.1, keeping what it is sent in SQLite,
// so that the game's online play can be tried on one machine.
//
//   app_server_peer [--db FILE] [--secret TEXT]
//
// The shared secret is --secret, else $APP_APP_SECRET (the variable the game
// reads it from), else none. Prints the address to give the game
// (APP_SERVER_URL, APP_HOST_GRAPH) and serves until interrupted; the secret
// is never printed.

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

#include "tests/support/app_server_peer.h"
#include "tests/support/peer_program.h"

int main(int argc, char** argv) {
  const char* shared = std::getenv("APP_APP_SECRET");
  auto o = testing_support::peerOptions(argc, argv, {{"db", "app-server-peer.sqlite"}, {"secret", shared ? shared : ""}},
                                        "app_server_peer [--db FILE] [--secret TEXT]");
  if (!o) return 2;
  const std::string db = (*o)["db"];
  std::unique_ptr<testing_support::AppServerPeer> running;
  try {
    running = std::make_unique<testing_support::AppServerPeer>((*o)["secret"], db);
  } catch (const std::exception& e) {
    std::cerr << "app_server_peer: " << e.what() << "\n";
    return 1;
  }
  auto& peer = *running;
  std::cout << "app-server peer at " << peer.url() << " (database " << db << ", "
            << ((*o)["secret"].empty() ? "no secret" : "a secret") << ")\n"
            << "  APP_SERVER_URL=" << peer.url() << " APP_HOST_GRAPH=" << peer.url() << std::endl;
  testing_support::serveUntilInterrupted();
  return 0;
}
