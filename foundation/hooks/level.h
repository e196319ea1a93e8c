#pragma once
// The level system's answers the libraries ask for: the coin bonus and the
// player's position in the event.

#include <functional>
#include <optional>

namespace hooks {

// Installed by the game entry; unset, the defaults below answer.
struct Level {
  // The level system's coin bonus in per cent (GetCoinBonus below is the default).
  std::function<double()> getCoinBonus;
  // The app-server client's event-rank query: calls back once with the
  // player's position in the event, or with nothing on a network error or an
  // odd reply. Null: every query fails, on a later frame.
  std::function<void(std::function<void(std::optional<double> position)>)> getEventRank;
};
Level& level();

}  // namespace hooks

// The coin bonus in per cent: the installed hook, else 100 for a player above
// level 98 and the player's level otherwise (0 without a player record).
double GetCoinBonus();
// The event-rank query through the installed hook (see getEventRank).
void GetEventRank(std::function<void(std::optional<double> position)> onDone);
