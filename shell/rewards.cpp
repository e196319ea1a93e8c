/*
 * Pays coins and stars and turns a friends ranking into walker records for the map. GiveReward
 * works out the new totals first, then shows a film and a popup; the popup's closing starts the
 * bars' count and the payment, and finishReward clears up after the count. The ranking half works
 * on the shared playerList and fills hooks::maps().walkerDict. PlayerSocialId links the two sides,
 * since it tells which ranking row is the player's own.
 */
#include "shell/rewards.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/io/files.h"
#include "engine/scene/layers.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/constants.h"
#include "modules/common/film.h"
#include "modules/common/notifier.h"
#include "ui/counter_bars.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/social.h"
#include "foundation/global.h"
#include "progress/progress.h"

namespace shell {

void SaveProfileNow() {
  if (Global().player) records::saveTable(*Global().player, "player.json");
}

void SaveSettingsNow() { records::saveTable(Global().settings, "settings.json"); }

namespace {

// Posts the callback instead of calling it, so GiveReward has returned to its caller before the
// callback runs. An empty function is not posted.
void later(std::function<void()> fn) {
  if (fn) engine::rt().post(std::move(fn));
}

// After the count: the caller's onClose, and 500 ms later the bars go on the
// menu and the practice screens, the film fades (unless kept), onClosed.
void finishReward(const RewardRequest& r, const std::shared_ptr<FilmRect>& film) {
  if (r.onClose) r.onClose();
  // The request and the film are captured by value, because the caller's request may be gone when
  // the timer fires.
  engine::rt().timers().performWithDelay(500, [r, film] {
    // The scene is asked for after the wait, so a change of scene made by onClose in the meantime
    // is taken into account.
    const std::string scene = Global().storyboard ? Global().storyboard->currentName() : "";
    if ((scene == "menuscene" || scene == "trainscene") && Global().textBarGroup)
      Global().textBarGroup->setVisible(false);
    if (r.keepFilm) {
      if (r.onClosed) r.onClosed();
      return;
    }
    film->hide([onClosed = r.onClosed] {
      if (onClosed) onClosed();
    });
  });
}

}  // namespace

void GiveReward(const RewardRequest& r) {
  if (r.coins == 0 && r.stars == 0) {
    later(r.onClose);
    later(r.onClosed);
    return;
  }
  // preview here and pay in onClosed get this same payout, so the totals the bars count to and the
  // amounts credited follow one rank rule.
  const progress::Payout payout{.coins = r.coins, .stars = r.stars,
                                .ranks = r.keepRank ? progress::RankRule::Keep : progress::RankRule::Add};
  // What the bars count to; the player is paid as they start.
  const progress::Totals shown = progress::preview(payout).after;

  FilmOptions fo;
  fo.duration = 150;
  auto film = CreateFilmRect(0.7, fo);
  film->name = "rewardFilm";
  engine::topLayer(engine::rt().stage()).insert(film);

  notifier::ShowOptions so;
  so.stars = r.stars;
  so.coins = r.coins;
  // finishReward may have hidden the bars after an earlier reward, so they are made visible,
  // opaque and frontmost again.
  so.onShow = [film] {
    film->show();
    if (auto& bars = Global().textBarGroup) {
      bars->setVisible(true);
      bars->setAlpha(1);
      bars->toFront();
    }
  };
  so.onClosing = r.onClosing;
  // Only the coin bar's count carries onComplete, so finishReward runs once even when the star bar
  // counts too. Without a coin bar it is called directly, or the film would stay up and the caller
  // would get no onClose.
  so.onClosed = [r, film, payout, shown] {
    auto& s = Shell();
    if (s.coinsGroup) {
      ui::SetTextOptions to;
      to.animate = true;
      to.sound = true;
      to.onComplete = [r, film](ui::CounterEvent&) { finishReward(r, film); };
      s.coinsGroup->setText(static_cast<double>(shown.coins), to);
    } else {
      finishReward(r, film);
    }
    if (r.stars > 0 && s.starsGroup) {
      ui::SetTextOptions to;
      to.animate = true;
      to.sound = true;
      s.starsGroup->setText(static_cast<double>(shown.stars), static_cast<double>(shown.ranks), to);
    }
    progress::pay(payout, r.onCredited);
  };
  notifier::show(so);
}

// --- the friends ranking -------------------------------------------------------

std::string PlayerSocialId() {
  const auto& p = Global().player;
  if (!p || !p->facebookId) return {};
  if (auto* s = std::get_if<std::string>(&*p->facebookId)) return *s;
  const double d = std::get<double>(*p->facebookId);
  if (d == 0) return {};
  char buf[32];
  // The id may be held as text or as a number. A number is printed without decimals or exponent,
  // as 1234567890.0 gives "1234567890", so that it can equal a row's facebookId.
  std::snprintf(buf, sizeof buf, "%.0f", d);
  return buf;
}

namespace {
long letterOf(double location) {
  // The checks come before the cast, because converting NaN or an out-of-range double to long is
  // undefined. A location of 3600 stays 3600; 0, -1 and 3600.5 all become 3585.
  if (!std::isfinite(location) || location <= 0 || location != std::floor(location) || location > 0x10FFFF) return 3585;
  return static_cast<long>(location);
}
}  // namespace

void UpdateWalkerDict(const std::vector<online::RankEntry>& list, WalkerOptions o) {
  auto& s = Shell();
  const std::vector<online::RankEntry> rows = list;  // list may be playerList itself
  if (!o.keepList) s.playerList = std::make_shared<std::vector<online::RankEntry>>(rows);
  const std::string me = PlayerSocialId();
  std::map<long, std::vector<WalkerRecord>> dict;
  int colour = 2;
  for (const auto& row : rows) {
    if (o.clearCache && online::IsSocialIdSafe(row.facebookId)) {
      const auto pic = engine::io::documentsDir() / (row.facebookId + "-s.jpg");
      // The error_code form keeps a failed deletion from throwing; the result is not looked at.
      std::error_code ec;
      std::filesystem::remove(pic, ec);
    }
    if (row.facebookId == me) continue;
    WalkerRecord w;
    w.type = FRIENDS_WALKER;
    w.colorId = colour;
    // The colour moves on only for rows that make a walker, so the player's own row leaves no gap
    // in the sequence.
    colour = colour == 7 ? 1 : colour + 1;
    w.facebookId = row.facebookId;
    w.name = row.name;
    w.letterId = letterOf(row.location);
    w.score = row.score;
    w.highscore = row.highscore;
    w.stars = row.stars;
    w.rank = row.position;
    w.level = row.level;
    w.exp = row.exp;
    dict[w.letterId].push_back(w);
  }
  // The map is replaced whole, so friends missing from the new list do not linger.
  hooks::maps().walkerDict = std::move(dict);
}

void RearrangeFriendsRank() {
  auto& s = Shell();
  if (!hooks::social().isConnected) return;
  const std::string me = PlayerSocialId();
  auto& list = *s.playerList;
  for (auto& row : list) {
    if (row.facebookId != me || !Global().player) continue;
    // In a ranking row, highscore carries the coins and stars the rank points, not the star count.
    row.highscore = progress::totals().coins;
    row.stars = progress::totals().ranks;
  }
  // A stable sort keeps rows of equal score in their former order, so tied friends do not swap
  // places between calls.
  std::stable_sort(list.begin(), list.end(),
                   [](const online::RankEntry& a, const online::RankEntry& b) { return a.score > b.score; });
  UpdateWalkerDict(list, {.keepList = true});
}

}  // namespace shell
