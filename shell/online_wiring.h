#pragma once
// The game entry's link to online play: the level system's experience console (made
// once, on its first use, at the screen's centre), the letter maps' avatar
// tile for that console, the letter ranking strip for the writing game, the
// join dialog for the strip's connect prompt, and the bars counting after a
// reward. Everything goes through the hooks of Global() and the app-server
// client (online::server()).

#include <memory>

namespace online {
class ExpConsole;
}

namespace shell {

// Installs every hook above; called once while the entry installs its global functions.
void InstallOnlinePlay();

// The experience console of the run (made when first asked for; null with
// the level system off).
std::shared_ptr<online::ExpConsole> RpgConsole();

}  // namespace shell
