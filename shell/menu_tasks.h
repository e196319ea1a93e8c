#pragma once
// The menu's start-up tasks, run each time the main menu has come up, one
// after the other (each calls the next when its dialog or indicator has
// gone, so at most one dialog of the chain shows at a time):
//   1. what's new, once per run after an update (never on Apple devices);
//   2. the automatic social connection, once per run, for a player who
//      was logged in;
//   3. a reward still owed (for an earlier rating, then for a page visit);
//   4. a prompt, spaced by the rating countdown (300 s after the start,
//      then ASK_RATE_SEC): the rating dialog once, the like dialog after it.
//
// The rating dialog pays nothing: a store page that was opened says nothing
// about a rating having been given, and both stores forbid rewards for
// ratings, so every device gets the thanks wording and opening the page
// only marks the player as asked and as having gone there. A reward owed
// from an earlier version's records is still paid in step 3.

#include <functional>
#include <memory>

namespace shell {

class MessageDialog;

// The menu's connection step: the server indicator over the menu film.
struct MenuConnectOptions {
  std::function<void()> onComplete, onError;
  std::function<void()> onClosed;  // once the indicator (and any network error dialog) has gone
  bool silence = false;            // no wink when the connect button goes
  bool gatePassed = false;         // the parental gate was passed just before: not asked again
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
