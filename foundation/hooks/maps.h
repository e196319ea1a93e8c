#pragma once
// What the letter maps ask of the game entry and the level system: the
// shell's board, indicator and invite button, the friends' walkers, the
// experience dialog and the bars counting after a reward.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/values.h"

namespace engine {
class DisplayObject;
}  // namespace engine

// A friend whose last letter is letterId, as the connection lists them (one
// list per letter in hooks::Maps::walkerDict); the map stands a tile for each.
struct WalkerRecord {
  int type = 2;  // FRIENDS_WALKER
  int colorId = 2;  // 1..7; 1 is the player's own
  std::string facebookId{}, name{};
  LetterCode letterId = 3585;
  Score score = 0;
  Coins highscore = 0;
  Stars stars = 0;  // the earned total
  double level = 1, exp = 0;
  std::optional<double> rank{};
};

// The experience console's add-experience dialog. The default (no hook)
// adds exp to the player record and calls onShown, onClosing and onClosed
// in that order on a later frame.
struct AddExpRequest {
  double exp = 0;
  std::function<void()> onShown{}, onClosing{}, onClosed{};
};

// The coin and star bars and the score board of the game entry counting to
// the player's new values after a reward. The default (no hook) counts
// nothing and calls onCoinsCounted on a later frame.
struct RewardCountRequest {
  Coins coins = 0;                  // what the coin bar counts to
  Stars stars = 0, ranks = 0;       // the star bar's two numbers, when starsGain > 0
  Stars starsGain = 0;
  Score scoreGain = 0;
  std::optional<double> rank{};     // the score board's rank, when known
  std::function<void()> onCoinsCounted{};
};

// The shell's invite button (made only with the switch INVITE_FREINDS): the
// letter map and the leaderboard show and hide it.
class InviteButtonHandle {
 public:
  virtual ~InviteButtonHandle() = default;
  // Rises and fades in, only while connected and not already showing.
  virtual void show(double delayMs = 0, double timeMs = 200) = 0;
  // Sinks and fades out.
  virtual void hide(double delayMs = 0, double timeMs = 200) = 0;
  // Cancels its running transition and makes it fully transparent.
  virtual void cancelAndClear() = 0;
};

namespace hooks {

// Filled and installed by the game entry.
struct Maps {
  // The coin-bonus pill the game entry makes (a ui::CoinsBonusGroup); null: none shows.
  std::shared_ptr<engine::DisplayObject> coinsBonusGroup;
  // The shell's score board (a ui::ScoreBoard) and server indicator (a
  // ui::ServerIndicator); null until the game entry builds the shell.
  std::shared_ptr<engine::DisplayObject> scoreboard, loadIndicator;
  // The invite button; null unless the game entry made one.
  std::shared_ptr<InviteButtonHandle> inviteBtn;
  // The level-up dialog's controller while the dialog shows (its view holds
  // only weak references back to it); null otherwise.
  std::shared_ptr<void> openLevelUpDialog;
  // Friends' walker records by letter code point (the connection fills it).
  std::map<long, std::vector<WalkerRecord>> walkerDict;
  // The experience console's dialog (ShowAddExpDialog below is the default).
  std::function<void(const AddExpRequest&)> showAddExpDialog;
  // The bars counting after a reward (CountRewardBars below is the default).
  std::function<void(const RewardCountRequest&)> countRewardBars;
};
Maps& maps();

}  // namespace hooks

// The experience console's dialog through the hook, or the default (see AddExpRequest).
void ShowAddExpDialog(const AddExpRequest& req);
// The reward counters through the hook, or the default (see RewardCountRequest).
void CountRewardBars(const RewardCountRequest& req);
