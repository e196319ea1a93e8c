#pragma once
// The writing game's result of a letter, weighed against the letter's best
// result and saved: the letter's record ("<code point>.json") and the player
// ("player.json"), and, for a connected player, the app server.
//
// The best result is weighed by progress::UpdateLetterResult: an attempt that
// is more accurate but so much slower that its score is lower keeps the
// stored score, so neither the letter's score nor the player's total ever
// falls (the accuracy, time and drawing are replaced).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/hooks/writing.h"
#include "foundation/values.h"
#include "writing/game/tracing_rules.h"
#include "writing/game/visit_result.h"

namespace writegame {

// What one visit to the game gathers and hands back when it is left. A
// retry and the next letter of a list keep it; a fresh entry starts anew.
struct WriteVisit {
  double bestAccuracy = 0;  // writeAccuracy
  Coins bestCoins = 0;      // coinsGain
  Stars starsGain = 0;
  Score scoreGain = 0;   // may be negative only through other callers; saving never lowers it
  double expGain = 0;
  std::optional<std::string> writeData;
  double writeTime = 0;
  Score previousBestScore = 0;   // the record's score before the latest save (BEST)
  bool newRecord = false;        // the latest save changed the letter's best result
  bool facebookSharing = false;  // the letter's first share was rewarded in this visit

  // What the visit hands back to the letter map for the letter code.
  VisitResult result(LetterCode code) const;
};


// The latest attempt into the visit (expGain, writeData, writeTime).
void calculateWriteResult(WriteVisit& visit, const WriteResult& r);
// Weighs r against the letter's record, saves the record and the player
// (Global().player when there is one), and, for a connected player, talks to
// the app server (hooks::writing().saveWriting, savePlayer, refreshPlayerRank); the
// rank console, when there is one, restarts silently afterwards.
void saveWriting(WriteVisit& visit, const WriteResult& r, LetterCode code, std::weak_ptr<RankConsoleHandle> console = {});
// After a posted share: the letter's first share (a record not yet shared)
// marks the record, adds one star to the player (capped) and to starsGain,
// and sets facebookSharing. A letter without a record earns nothing.
void rewardShare(WriteVisit& visit, LetterCode code);

}  // namespace writegame
