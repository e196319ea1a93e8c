/*
 * Gathers the attempts of a visit and passes each saved one on to the stored progress and the
 * server hooks. calculateWriteResult takes over the latest attempt's values; saveWriting then adds
 * the gains and keeps the most accurate attempt, and result copies the totals out for the map.
 * Progress is recorded before any server call.
 */
#include "writing/game/write_result.h"

#include <algorithm>
#include <cmath>

#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/writing.h"
#include "modules/common/numbers.h"
#include "modules/common/vutils.h"
#include "progress/progress.h"

namespace writegame {

VisitResult WriteVisit::result(LetterCode code) const {
  VisitResult r;
  r.letterId = code;
  r.coinsGain = bestCoins, r.starsGain = starsGain, r.expGain = expGain, r.scoreGain = scoreGain;
  r.writeAccuracy = bestAccuracy;
  r.writeData = writeData;
  r.writeTime = writeTime;
  r.facebookSharing = facebookSharing;
  return r;
}

void calculateWriteResult(WriteVisit& visit, const WriteResult& r) {
  visit.expGain = r.exp;
  visit.writeData = r.data;
  visit.writeTime = r.time;
}

void saveWriting(WriteVisit& visit, const WriteResult& r, LetterCode code, std::weak_ptr<RankConsoleHandle> console) {
  const progress::LetterResult saved = progress::recordLetter(
      {.letter = code, .accurate = static_cast<double>(r.accurate), .speedMs = r.time, .score = r.score, .drawPoints = r.data});
  const LetterRecord& rec = saved.record;
  visit.previousBestScore = saved.previousBest;
  visit.newRecord = saved.update.newBest;
  if (saved.update.taken) {
    visit.writeData = r.data;
    // Gains add up over retries: saves that bring 30 and then 20 points leave scoreGain at 50.
    if (saved.update.newBest) visit.scoreGain += saved.update.scoreGain;
    visit.starsGain += saved.starsGain;
  }
  // This is the best within the visit, judged apart from the stored record. An equally accurate
  // attempt leaves the earlier one's coins in place.
  if (r.accurate > visit.bestAccuracy) {
    visit.bestAccuracy = r.accurate;
    visit.bestCoins = r.coins;
    visit.expGain = std::floor(r.hits * static_cast<double>(EXP_MULTIPLE));
  }

  // The rank console restarts silently once the app server has answered
  // (or at once when not connected); a reply after the console is gone
  // changes nothing.
  auto restart = [console] {
    if (auto c = console.lock()) c->start(true);
  };
  auto& w = hooks::writing();
  if (!hooks::social().isConnected) {
    restart();
    return;
  }
  if (w.saveWriting)
    w.saveWriting(rec, [console, restart](bool ok, const std::string& message) {
      // The flag is set before the restart so that start already finds it. A failed reply still
      // restarts the console.
      if (auto c = console.lock(); c && ok && (message == "updated" || message == "added")) c->isNewRecord = true;
      restart();
    });
  else restart();
  // Sent without waiting for the reply to saveWriting.
  if (w.savePlayer)
    w.savePlayer([](bool ok) {
      if (ok && hooks::writing().refreshPlayerRank) hooks::writing().refreshPlayerRank();
    });
}

void rewardShare(WriteVisit& visit, LetterCode code) {
  if (!progress::rewardShare(code)) return;
  if (auto& s = hooks::sound().soundPlayer) s->playOnChannel(CASH_SOUND, EFX_CHANNEL, {});
  visit.facebookSharing = true;
  // Only the visit's own tally; the player's star is the business of progress::rewardShare.
  visit.starsGain += 1;
}

}  // namespace writegame
