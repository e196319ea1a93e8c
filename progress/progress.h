#pragma once
// The child's progress: the player's coins, stars and score, the letters'
// and the minigames' best results.
//
// Every change of them comes here as a typed result (a traced letter, a
// minigame's outcome, a reward paid: the wheel's prize, a map's coins, the
// rating's or the welcome reward). The module applies the best-result
// rules, writes the records and saves what changed in one step, returns
// what the screen shows (the totals before and after), and tells the one
// Sync, which the online play implements, the records just saved. Screens
// read the totals here and keep no copy of them.
//
// The player record is Global().player (made when there is none).

#include <functional>
#include <memory>
#include <string>

#include "foundation/hooks/dialogs.h"
#include "foundation/records.h"
#include "foundation/values.h"

namespace progress {

// --- the app server ------------------------------------------------------------

struct SaveOptions {
  bool indicator = false;  // the server indicator shows the save at the bottom right
  std::function<void()> onComplete{}, onError{};
};

// What the app server hears of a save. Each call carries the record the
// module holds at that moment, never one read back from disk.
class Sync {
 public:
  virtual ~Sync() = default;
  // The player record (only a connected player's is sent; the callbacks
  // then follow the server's answer).
  virtual void player(const PlayerRecord& player, const SaveOptions& o) = 0;
  // A minigame's best result.
  virtual void minigame(const MinigameRecord& record) = 0;
};
// The sync in use; none (the default): nothing is sent.
void setSync(std::shared_ptr<Sync> sync);

// The player record as it is now, to the app server (while connected).
void Save(SaveOptions o = {});

// --- the player's totals ---------------------------------------------------------

struct Totals {
  Coins coins{};
  Stars stars{}, ranks{};  // spendable stars, and the earned total the ranks count
  bool operator==(const Totals&) const = default;
};
Totals totals();
Score totalScore();  // the sum of the letters' best scores

// --- rewards ---------------------------------------------------------------------

// What the stars of a payout do to the earned total.
enum class RankRule {
  Add,   // the earned total grows with them
  Keep,  // it stays (a gift, not earned)
  // It grows with them, counted from the spendable stars while it is still 0
  // (a minigame's stars and the wheel's, as the minigame menu counts them).
  AddFromStarsWhenNone,
};

// Coins and stars paid (negative: taken away, down to 0 at most).
struct Payout {
  Coins coins{};
  Stars stars{};
  RankRule ranks = RankRule::Add;
};

// What a payout did: the totals before and after (within 0 and MAX_COINS,
// MAX_STARS; past a cap the difference is lost).
struct Reward {
  Totals before, after;
};

// The totals the payout would give, changing nothing.
Reward preview(const Payout& p);
// Pays into the player and saves "player.json". onCredited runs with the new
// totals in the record, before the save (a flag that the reward is owed is
// cleared there, in the same save).
Reward pay(const Payout& p, const std::function<void()>& onCredited = {});

// A reward request paid without a popup (within 0 and the caps, keepRank
// keeping the earned total), onCredited before the save; onClose and onClosed
// on the next frame. The game entry's GiveReward shows the popup instead.
void PayReward(const RewardRequest& r);

// --- a minigame's outcome --------------------------------------------------------

struct MinigameOutcome {
  GameId game;
  double accurate = 0;  // per cent
  double speedMs = 0;
};
struct MinigameResult {
  MinigameRecord record;  // the best result, as saved
  bool newBest = false;
};
// A higher accuracy, or an equal one in less time, is better.
bool IsBetterMinigameResult(const MinigameRecord& stored, double accurate, double speedMs);
// The game's record (saved, else the catalogue's), the outcome kept when
// better and saved, and the best record told to the sync.
MinigameResult recordMinigame(const MinigameOutcome& outcome);
// The game's record: the saved one, else the catalogue's first one.
MinigameRecord minigameRecord(GameId game);

// --- a traced letter --------------------------------------------------------------

// A result at least as accurate as the stored one takes the accuracy and the
// drawing; the time and the score too when the stored speed is 0, the
// accuracy rose, or it is equal and faster. A more accurate but slower
// attempt whose score is lower keeps the stored score, so a letter's score
// never falls on a rise.
struct LetterResultUpdate {
  bool taken = false;    // the accuracy and the drawing replaced
  bool newBest = false;  // the time and the score replaced too
  Score scoreGain{};     // how much the letter's score (and the player's total) grows
};
LetterResultUpdate UpdateLetterResult(LetterRecord& r, double accurate, double speedMs, Score score,
                                      const std::string& drawPoints);

struct TracedLetter {
  LetterCode letter = 0;
  double accurate = 0;  // per cent
  double speedMs = 0;
  Score score{};
  std::string drawPoints;
};
struct LetterResult {
  LetterRecord record;  // as saved
  LetterResultUpdate update;
  Score previousBest{};  // the letter's score before
  Stars starsGain{};     // the stars the better accuracy earned (spendable and earned)
};
// Weighs the tracing against the letter's record; the letter, the player's
// score, stars and last letter saved as one step.
LetterResult recordLetter(const TracedLetter& t);
// The letter's first share: marked shared, one star paid, saved as one step.
// Nothing (false) for a letter without a record or one shared already.
bool rewardShare(LetterCode letter);

}  // namespace progress
