// The social network's peer on its own: the login, "me", friends, groups,
// photo and feed posts and the app-request dialog of the engine's social
// client, on 127.0.0.1, with the friendly replies of the tests' graph peer
// and one player of its own, so that the game's social login (and with it
// the online play) can be tried on one machine.
//
//   graph_peer [--id DIGITS] [--name TEXT]
//
// Every login is granted; "me" answers that player (default 1001, "Kai").
// Prints the address to give the game (APP_HOST_SOCIAL) and serves until
// interrupted.

#include <iostream>

#include "tests/support/graph_peer.h"
#include "tests/support/peer_program.h"

int main(int argc, char** argv) {
  auto o = testing_support::peerOptions(argc, argv, {{"id", "1001"}, {"name", "Kai"}},
                                        "graph_peer [--id DIGITS] [--name TEXT]");
  if (!o) return 2;
  const std::string id = (*o)["id"];
  if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) {
    std::cerr << "graph_peer: --id takes digits only\n";
    return 2;
  }
  testing_support::GraphPeer peer;
  peer.me(id, (*o)["name"]);
  std::cout << "graph peer (social network) at " << peer.url("/") << ", player " << id << "\n"
            << "  APP_HOST_SOCIAL=" << peer.url("/") << std::endl;
  testing_support::serveUntilInterrupted();
  return 0;
}
