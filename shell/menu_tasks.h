#pragma once
// The menu's start-up tasks, run each time the main menu has come up, one
// after the other (each calls the next when its dialog or indicator has
// gone, so at most one dialog of the chain shows at a time):
//   1. what's new, once per run after an update (never on Apple devices);
//   2. the automatic social connection, once per run, for a player who
//      was logged in (none when the start connected that player already);
//   3. a reward still owed (for an earlier rating, then for a page visit);
//   4. a prompt, spaced by the rating countdown (300 s after the start,
//      then ASK_RATE_SEC): the rating dialog once, the like dialog after it.
//
// The rating dialog offers COINS_VOTE_REWARD coins and STARS_VOTE_REWARD
// stars for going to the store page, once an adult has passed the parental
// gate; on Apple devices, and once the player has rated, it only thanks.
// Going there marks the reward as owed and saves; 500 ms later step 3 pays
// it, clearing the mark in the save that keeps the new amounts, so a stop
// in between pays it at the next menu show and never pays it twice.

#include <functional>
#include <memory>

namespace shell {

class MessageDialog;

// The menu's connection step: the server indicator over the menu film.
struct MenuConnectOptions {
  std::function<void()> onComplete, onError;
  std::function<void()> onClosed;  // once the indicator (and any network error dialog) has gone
  bool silence = false;            // no wink when the connect button goes
};

class MenuTasks {
 public:
  // The menu's connection step, which step 2 runs (MainMenu::connect).
  std::function<void(MenuConnectOptions)> connect;

  void onMenuShowed();
  void showUpdateNotify(std::function<void()> next);
  void autoConnect(std::function<void()> next);
  void giveReward(std::function<void()> next);
  void prompt();
  std::shared_ptr<MessageDialog> showRateDialog();

  bool autoConnected = false;       // step 2 ran in this run
  bool isUpdateNotifyShowed = false;  // step 1 showed in this run
};

}  // namespace shell
