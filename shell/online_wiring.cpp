/*
 * Fills the hook slots through which the libraries, maps and writing game reach the online
 * services, so those callers need not know the classes behind them. A call through a hook lands in
 * a closure here, which copies the request into the service's own options and turns the answer
 * back into the caller's callbacks. Two adapters do the same for objects the caller keeps, a
 * player tile and a ranking strip. The level console is shared by way of a weak pointer and
 * rebuilt on demand. A hook set here works as described only after InstallOnlinePlay has run.
 */
#include "shell/online_wiring.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/scene/layers.h"
#include "engine/services/social.h"
#include "foundation/config.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/online.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/writing.h"
#include "maps/vwalker.h"
#include "modules/common/numbers.h"
#include "progress/progress.h"
#include "online/exp_console.h"
#include "online/progress_sync.h"
#include "online/rankconsole.h"
#include "online/rpgconsole.h"
#include "online/server_helper.h"
#include "shell/message_dialogs.h"
#include "shell/rewards.h"
#include "shell/shell_state.h"
#include "shell/social_connection.h"
#include "ui/counter_bars.h"
#include "ui/vscoreboard.h"

namespace shell {

namespace {

// The player's tile of the letter maps, still: its offline look at once and
// no presses.
class WalkerTile : public AvatarTileHandle {
 public:
  explicit WalkerTile(const std::string& facebookId) {
    vwalker::WalkerOptions o;
    o.type = vwalker::PLAYER_WALKER;
    o.colorId = 1;
    o.facebookId = facebookId;
    tile_ = vwalker::New(std::move(o));
    tile_->offline();
    tile_->disabled = true;
    tile_->setHitTestable(false);
  }
  std::shared_ptr<engine::DisplayObject> view() override { return tile_; }
  void loadAnonymous() override { tile_->loadAnonoymousProfileImage(); }
  void loadFromCache() override { tile_->loadFromCache(); }
  void refresh() override { tile_->refresh(); }
  // Changes the stored id only; the picture is not reloaded here, so a caller that wants the new
  // one follows with a load or refresh.
  void setFacebookId(const std::string& id) override { tile_->opt.facebookId = id; }

 private:
  std::shared_ptr<vwalker::Walker> tile_;
};

// The letter ranking strip as the writing game holds it.
class StripHandle : public RankConsoleHandle {
 public:
  explicit StripHandle(const RankConsoleRequest& r) {
    online::RankConsoleOptions o;
    o.mode = r.mode;
    o.onLoadLetter = r.onLoadLetter;
    // The callback is copied out of the request because it fires later, when the reference r may
    // no longer be valid.
    if (auto done = r.onLoadLetterComplete)
      o.onLoadLetterComplete = [done](online::Ranker& e) {
        RankerDrawing d;
        d.drawPoints = e.drawPoints.value_or("");
        d.color = e.color;
        d.id = e.data.id;
        d.speed = e.data.speed;
        d.accurate = e.data.accurate;
        d.offline = e.offline;
        done(d);
      };
    strip_ = online::RankConsole::New(r.letterId, std::move(o));
  }
  void start(bool silent) override {
    // isNewRecord lives on the handle and is copied at each start, so the holder must set it
    // before start or showAndStart; a later change waits for the next start.
    strip_->isNewRecord = isNewRecord;
    strip_->start(silent);
  }
  void showAndStart(double ms) override {
    strip_->isNewRecord = isNewRecord;
    strip_->showAndStart(ms);
  }
  void cancel() override { strip_->cancel(); }
  void hideBg() override { strip_->hideBg(); }
  void kill() override { strip_->kill(); }
  std::shared_ptr<engine::DisplayObject> view() override { return strip_; }

 private:
  std::shared_ptr<online::RankConsole> strip_;
};

// Weak on purpose: the display tree owns the console, and this pointer must not keep it alive once
// its layer drops it.
std::weak_ptr<online::ExpConsole> g_console;

// Coins, stars and ranks are passed to the bars as given, while starsGain and scoreGain decide
// whether stars and score move at all: with starsGain 0 the stars bar stays untouched.
// onCoinsCounted follows the coins alone and does not wait for stars, score or rank.
void countRewardBars(const RewardCountRequest& r) {
  auto& s = Shell();
  auto done = r.onCoinsCounted;
  if (s.coinsGroup) {
    s.coinsGroup->setText(static_cast<double>(r.coins), {.animate = true, .onComplete = [done](ui::CounterEvent&) {
                                      if (done) done();
                                    }});
  } else if (done) {
    // With no coins bar there is no animation to finish, so the callback is posted; a caller
    // waiting on it still goes on, and not from inside this call.
    engine::rt().post(done);
  }
  if (r.starsGain > 0 && s.starsGroup) s.starsGroup->setText(static_cast<double>(r.stars), static_cast<double>(r.ranks), {.animate = true});
  if (auto board = Scoreboard()) {
    if (r.scoreGain > 0) board->addScore(r.scoreGain);
    if (r.rank) board->setRank(static_cast<long>(*r.rank), true);
  }
}

}  // namespace

// Returns null when RPG_ENABLED is off, so callers must check the result.
std::shared_ptr<online::ExpConsole> RpgConsole() {
  if (!Config().RPG_ENABLED) return nullptr;
  // A console that something still holds but that has left its parent counts as gone, and a new
  // one is built.
  if (auto c = g_console.lock(); c && c->parent()) return c;
  online::ExpConsoleOptions o;
  o.onLevelUp = [] {
    // The scoreboard is looked up at the moment of levelling up, since it may have come or gone
    // after the console was made.
    if (auto board = Scoreboard())
      engine::rt().kit().to(board, engine::TweenParams{}.alpha(0).withTime(300));
  };
  auto c = online::ExpConsole::New(std::move(o));
  auto& rt = engine::rt();
  c->setPosition(rt.contentWidth() / 2.0, rt.contentHeight() / 2.0);
  // The insertion gives the console its lasting owner; without it the object would die when the
  // last returned pointer went.
  engine::topLayer(rt.stage()).insert(c);
  g_console = c;
  return c;
}

void InstallOnlinePlay() {
  // These two run first, so an assignment further down replaces whatever they put in the same
  // slot.
  online::InstallLevelHooks();
  online::InstallServerHooks();
  hooks::online().newAvatarTile = [](const std::string& id) -> std::shared_ptr<AvatarTileHandle> {
    return std::make_shared<WalkerTile>(id);
  };
  hooks::maps().showAddExpDialog = [](const AddExpRequest& r) {
    if (auto c = RpgConsole())
      return c->showAddExpDialog(r.exp, {.onShowed = r.onShown, .onClosing = r.onClosing, .onClosed = r.onClosed});
    // The level system is off: no console, the caller goes on.
    engine::rt().post([r] {
      // The three callbacks run in the order a real dialog would give them, so a caller that
      // continues in onClosed is not left waiting.
      for (const auto& fn : {r.onShown, r.onClosing, r.onClosed})
        if (fn) fn();
    });
  };
  hooks::maps().countRewardBars = countRewardBars;
  hooks::writing().newRankConsole = [](const RankConsoleRequest& r) -> std::shared_ptr<RankConsoleHandle> {
    return std::make_shared<StripHandle>(r);
  };
  hooks::online().showFacebookConnectDialog = [](const FacebookConnectRequest& r) {
    FacebookConnectOptions o;
    o.onComplete = r.onComplete;
    o.onCancel = r.onCancel;
    o.onClosed = r.onClosed;
    o.yIndicator = r.yIndicator;
    ShowFacebookConnectDialog(std::move(o));
  };
  progress::setSync(std::make_shared<online::ServerSync>(RearrangeFriendsRank));
  hooks::writing().saveWriting = [](const LetterRecord& letter, std::function<void(bool, const std::string&)> onDone) {
    // One handler serves both outcomes: IsAccepted decides the flag, not which callback fired, and
    // a reply without data or message gives an empty text.
    auto answer = [onDone](const online::ServerEvent& e) {
      if (!onDone) return;
      const auto message = e.data ? online::ReplyText(*e.data, "message") : std::nullopt;
      onDone(online::IsAccepted(e), message.value_or(""));
    };
    online::server().saveWriting(letter, {.onComplete = answer, .onError = answer});
  };
  // The player record goes to the app server only while connected.
  hooks::writing().savePlayer = [](std::function<void(bool)> onDone) {
    if (!hooks::social().isConnected) {
      // Offline the answer is false and arrives through a post, so onDone does not run before this
      // call returns.
      if (onDone) engine::rt().post([onDone] { onDone(false); });
      return;
    }
    online::server().save({.onComplete = [onDone](const online::ServerEvent&) { if (onDone) onDone(true); },
                           .onError = [onDone](const online::ServerEvent&) { if (onDone) onDone(false); }});
  };
  hooks::writing().refreshPlayerRank = [] { RefreshPlayerRank(true); };
  hooks::entry().reportError = [](const std::string& message, const std::string& location) {
    online::server().reportError(message, location, {});
  };
  hooks::dialogs().subscribe = [](const SubscribeRequest& r) {
    online::server().subscribe(r.email, r.product,
                               {.onComplete = [done = r.onComplete](const online::ServerEvent&) {
                                  if (done) done();
                                },
                                .onError = [failed = r.onError](const online::ServerEvent&) {
                                  if (failed) failed();
                                }});
  };
}

}  // namespace shell
