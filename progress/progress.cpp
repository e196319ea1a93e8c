/*
 * Applies payouts and results to the player, letter and minigame records and saves them. Payouts
 * and star gains pass through after(), which computes the new totals within the caps, and
 * setTotals(), which writes them, so preview() and pay() agree. The letter functions change the
 * records in memory first and then save letter and player together. Only Save() and
 * recordMinigame() tell the Sync; after another change the caller has to call Save() for the
 * server to hear of it.
 */
#include "progress/progress.h"

#include <algorithm>
#include <utility>

#include "data/minigames.h"
#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "modules/common/numbers.h"
#include "modules/common/vutils.h"

namespace progress {

namespace {

std::shared_ptr<Sync>& theSync() {
  // Made at the first call and empty until setSync(), so callers must test it before use.
  static std::shared_ptr<Sync> s;
  return s;
}

// The player to pay into: Global().player, else "player.json", else a new one.
PlayerRecord& payee() {
  if (PlayerRecord* p = vutils::playerRecord()) return *p;
  return Global().player.emplace();
}

// A record made before ranks were kept counts its stars as the ranks.
Totals totalsOf(const PlayerRecord& p) { return {p.coins, p.stars, p.ranksStored ? p.ranks : p.stars}; }

// The one place that writes the player's coins and stars.
void setTotals(PlayerRecord& p, const Totals& t) {
  p.coins = t.coins;
  p.stars = t.stars;
  p.ranks = t.ranks;
  // From here on the ranks count by themselves. An old record with 12 stars reads as 12 ranks;
  // after 3 earned stars it holds 15 of both.
  p.ranksStored = true;
}

// Computes without touching a record. A payout of -8 on 5 coins ends at 0, not -3.
Totals after(const Totals& t, const Payout& p) {
  Totals out = t;
  out.coins = (t.coins + p.coins).clamped(0, MAX_COINS);
  out.stars = (t.stars + p.stars).clamped(0, MAX_STARS);
  switch (p.ranks) {
    case RankRule::Add: out.ranks = (t.ranks + p.stars).clamped(0, MAX_STARS); break;
    case RankRule::Keep: break;
    case RankRule::AddFromStarsWhenNone:
      // With 0 ranks, 7 stars and a payout of 2 this gives 9, where Add would give 2.
      out.ranks = ((t.ranks > 0 ? t.ranks : t.stars) + p.stars).clamped(0, MAX_STARS);
      break;
  }
  return out;
}

}  // namespace

void setSync(std::shared_ptr<Sync> sync) { theSync() = std::move(sync); }

// Without a sync or a player nothing is sent, and neither callback of the options runs.
void Save(SaveOptions o) {
  if (!theSync()) return;
  if (const PlayerRecord* p = vutils::playerRecord()) theSync()->player(*p, o);
}

Totals totals() {
  const PlayerRecord* p = vutils::playerRecord();
  return p ? totalsOf(*p) : Totals{};
}

Score totalScore() {
  const PlayerRecord* p = vutils::playerRecord();
  return p ? p->score.value_or(0) : Score{};
}

Reward preview(const Payout& p) {
  const Totals now = totals();
  return {now, after(now, p)};
}

Reward pay(const Payout& payout, const std::function<void()>& onCredited) {
  PlayerRecord& p = payee();
  // Both totals are taken before setTotals() overwrites the record. The reference p is used again
  // after onCredited, so that callback may change the player record but must not replace or clear
  // it.
  const Reward r{totalsOf(p), after(totalsOf(p), payout)};
  setTotals(p, r.after);
  if (onCredited) onCredited();
  vutils::savePlayer(p);
  return r;
}

void PayReward(const RewardRequest& r) {
  pay({.coins = r.coins, .stars = r.stars, .ranks = r.keepRank ? RankRule::Keep : RankRule::Add},
      r.onCredited);
  // The request is copied, as the caller's one may be gone by the next frame.
  engine::later([r] {
    if (r.onClose) r.onClose();
    if (r.onClosed) r.onClosed();
  });
}

// --- minigames ------------------------------------------------------------------

bool IsBetterMinigameResult(const MinigameRecord& stored, double accurate, double speedMs) {
  return accurate > stored.accurate || (accurate == stored.accurate && speedMs < stored.speed);
}

MinigameRecord minigameRecord(GameId game) {
  const int id = game.value();
  if (auto r = vutils::loadMinigame(id)) return *r;
  MinigameRecord rec;
  auto cat = data::getData();
  // Catalogue ids start at 1, the list at 0. An id outside the list gets an empty record that
  // still carries the id.
  if (id >= 1 && id <= static_cast<int>(cat.games.size())) rec = vutils::loadDefaultMinigameData(cat.games[id - 1]);
  rec.id = id;
  return rec;
}

MinigameResult recordMinigame(const MinigameOutcome& o) {
  MinigameResult out{minigameRecord(o.game)};
  if (IsBetterMinigameResult(out.record, o.accurate, o.speedMs)) {
    out.record.accurate = o.accurate;
    out.record.speed = o.speedMs;
    out.newBest = true;
    vutils::saveMinigame(out.record);
  }
  // The sync hears the best record even when this outcome did not beat it.
  if (theSync()) theSync()->minigame(out.record);
  return out;
}

// --- letters --------------------------------------------------------------------

LetterResultUpdate UpdateLetterResult(LetterRecord& r, double accurate, double speedMs, Score score,
                                      const std::string& drawPoints) {
  LetterResultUpdate out;
  // An equal accuracy passes this test, so a slower repeat still replaces the drawing.
  if (accurate < r.accurate) return out;
  const bool rose = accurate > r.accurate;
  out.taken = true;
  out.newBest = r.speed == 0 || rose || speedMs < r.speed;
  r.accurate = accurate;
  r.drawPoints = drawPoints;
  if (!out.newBest) return out;
  // Only a rise protects the stored score. With 80% and score 50 stored, 90% with score 40 keeps
  // 50 (gain 0), while 80% in less time with score 45 stores 45 (gain -5).
  const Score kept = std::max(score, rose ? r.score : score);
  out.scoreGain = kept - r.score;
  r.speed = speedMs;
  r.score = kept;
  return out;
}

LetterResult recordLetter(const TracedLetter& t) {
  LetterResult out;
  out.record = vutils::loadLetter(t.letter).value_or(vutils::createDefaultLetterData(t.letter));
  // The old accuracy and score are read first, because UpdateLetterResult() overwrites them in the
  // record.
  const double oldAccurate = out.record.accurate;
  out.previousBest = out.record.score;
  PlayerRecord* player = vutils::playerRecord();
  out.update = UpdateLetterResult(out.record, t.accurate, t.speedMs, t.score, t.drawPoints);
  if (out.update.taken) {
    if (out.update.newBest && player) player->score = player->score.value_or(0) + out.update.scoreGain;
    const int stars = GetStarNums(t.accurate), oldStars = GetStarNums(oldAccurate);
    // Only the difference is paid: going from 1 star to 3 earns 2, and repeating the same level
    // earns none.
    if (stars > oldStars) {
      out.starsGain = stars - oldStars;
      if (player) setTotals(*player, after(totalsOf(*player), {.stars = out.starsGain}));
    }
  }
  out.record.id = t.letter;
  if (player) player->writingId = t.letter;
  // One step: a kill between two saves would count the gain again at the next attempt.
  vutils::saveLetterAndPlayer(out.record, player);
  return out;
}

bool rewardShare(LetterCode letter) {
  // Both refusals come before any change, so a repeated share saves nothing.
  auto rec = vutils::loadLetter(letter);
  if (!rec || rec->isShared.value_or(false)) return false;
  rec->isShared = true;
  // The star and the shared mark as one step, so a kill cannot give the star twice.
  PlayerRecord* player = vutils::playerRecord();
  if (player) setTotals(*player, after(totalsOf(*player), {.stars = 1}));
  vutils::saveLetterAndPlayer(*rec, player);
  return true;
}

}  // namespace progress
