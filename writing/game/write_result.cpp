/*
 * Carries a finished attempt into the visit, the stored letter record and the player.
 * calculateWriteResult copies the latest figures at once; saveWriting later compares the attempt
 * with the stored record, adds what it gained, stores letter and player, and then calls the server
 * hooks. rewardShare adds a star for a letter's first share, and WriteVisit::result packs the
 * visit for the map. Within a visit, stars and score gains add up over the attempts, while coins
 * and accuracy are those of the most accurate one.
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
  LetterRecord rec = vutils::loadLetter(code).value_or(vutils::createDefaultLetterData(code));
  // Copied before rec goes into the update, so that the star comparison below uses the earlier
  // accuracy.
  const double oldAccurate = rec.accurate, oldScore = rec.score;
  visit.previousBestScore = oldScore;
  visit.newRecord = false;
  auto& player = Global().player;
  const vutils::LetterResultUpdate update = vutils::UpdateLetterResult(rec, r.accurate, r.time, r.score, r.data);
  if (update.taken) {
    visit.writeData = r.data;
    if (update.newBest) {
      visit.newRecord = true;
      visit.scoreGain += update.scoreGain;
      if (player) player->score = player->score.value_or(0) + update.scoreGain;
    }
    const int stars = GetStarNums(r.accurate), oldStars = GetStarNums(oldAccurate);
    // Only the stars above the letter's earlier level count: going from one to three gives 2, and
    // repeating three gives 0. The player's totals stop at MAX_STARS, but the visit counts the
    // full difference.
    if (stars > oldStars) {
      const int d = stars - oldStars;
      if (player) {
        player->stars = std::min<double>(MAX_STARS, player->stars + d);
        player->ranks = std::min<double>(MAX_STARS, player->ranks + d);
      }
      visit.starsGain += d;
    }
  }
  // Strictly greater, so an equally accurate later attempt leaves the earlier coins in place.
  if (r.accurate > visit.bestAccuracy) {
    visit.bestAccuracy = r.accurate;
    visit.bestCoins = r.coins;
    visit.expGain = std::floor(r.hits * static_cast<double>(EXP_MULTIPLE));
  }
  rec.id = static_cast<double>(code);
  if (player) player->writingId = static_cast<double>(code);
  // One step: a kill between two saves would count the gain again at the next attempt.
  vutils::saveLetterAndPlayer(rec, player ? &*player : nullptr);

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
      // The flag is set before restart, so the console already has it when start runs. A failed
      // reply or another message still restarts the console, without the flag.
      if (auto c = console.lock(); c && ok && (message == "updated" || message == "added")) c->isNewRecord = true;
      restart();
    });
  else restart();
  if (w.savePlayer)
    w.savePlayer([](bool ok) {
      // The rank is asked for only after the player was saved, so that it can reflect the new
      // score.
      if (ok && hooks::writing().refreshPlayerRank) hooks::writing().refreshPlayerRank();
    });
}

void rewardShare(WriteVisit& visit, LetterCode code) {
  auto rec = vutils::loadLetter(code);
  // A letter with no stored record earns nothing, and one already marked as shared earns no second
  // star. A record without the mark counts as not shared.
  if (!rec || rec->isShared.value_or(false)) return;
  rec->isShared = true;
  if (auto& s = hooks::sound().soundPlayer) s->playOnChannel(CASH_SOUND, EFX_CHANNEL, {});
  visit.facebookSharing = true;
  visit.starsGain += 1;
  // The star and the shared mark as one step, so a kill cannot give the star twice.
  PlayerRecord* player = vutils::playerRecord();
  if (player) {
    player->stars = std::clamp<double>(player->stars + 1, 0, MAX_STARS);
    player->ranks = std::clamp<double>(player->ranks + 1, 0, MAX_STARS);
  }
  vutils::saveLetterAndPlayer(*rec, player);
}

}  // namespace writegame
