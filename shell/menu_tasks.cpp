#include "shell/menu_tasks.h"

#include "engine/core/runtime.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/social.h"
#include "modules/common/vutils.h"
#include "shell/game_entry.h"
#include "shell/message_dialogs.h"
#include "shell/screen_pictures.h"
#include "shell/shell_state.h"
#include "shell/stand_ins.h"
#include "ui/stopwatch.h"

namespace shell {

namespace {

void restartCountdown() { Shell().askCountdown = ui::stopwatch::New(Config().ASK_RATE_SEC); }
bool countdownElapsed() { return !Shell().askCountdown || Shell().askCountdown->isElapsed(); }

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += (out.empty() ? "" : ";") + l;
  return out;
}

}  // namespace

void MenuTasks::onMenuShowed() {
  showUpdateNotify([this] { autoConnect([this] { giveReward([this] { prompt(); }); }); });
}

void MenuTasks::showUpdateNotify(std::function<void()> next) {
  auto& g = Global();
  if (!hooks::entry().isJustUpdated || isUpdateNotifyShowed || device().isApple) return next();
  isUpdateNotifyShowed = true;
  const std::string file = std::string("changelog") + (g.language == Language::English ? "2" : "") + ".txt";
  auto text = vutils::fileToString(file);
  if (!text) return next();  // no notice to show
  std::string lines = *text;
  for (auto& c : lines)
    if (c == '\n') c = ';';
  MessageDialogOptions o;
  o.dialog.title = std::string(Tx(UPDATE_TITLE, g.settings.lang()));
  o.dialog.message = lines;
  o.dialog.scrollHeight = 350;
  o.onClosed = std::move(next);
  ShowMessageDialog(std::move(o))->name = "updateDialog";
}

void MenuTasks::autoConnect(std::function<void()> next) {
  const bool run = !hooks::social().isConnected && !autoConnected && Global().player && Global().player->isLoggedIn;
  autoConnected = true;
  if (!run || !connect) return next();
  MenuConnectOptions o;
  o.onClosed = std::move(next);
  connect(std::move(o));
}

void MenuTasks::giveReward(std::function<void()> next) {
  auto& p = Global().player;
  if (!p || (!p->isWaitForReward && !p->isWaitForLikeReward.value_or(false))) {
    if (next) next();
    return;
  }
  const bool rating = p->isWaitForReward;
  RewardRequest r;
  r.coins = COINS_VOTE_REWARD;
  r.stars = STARS_VOTE_REWARD;
  r.keepRank = true;
  r.onClosed = [rating, next] {
    auto& pl = Global().player;
    if (rating) {
      if (next) next();
      pl->isWaitForReward = false;
    } else {
      pl->isWaitForLikeReward = false;
    }
    SaveProfile();
    if (!rating && next) next();
  };
  vutils::GiveReward(r);
}

void MenuTasks::prompt() {
  auto& p = Global().player;
  if (!p) return;
  if (!p->isRated && !p->isRateAsked) {
    if (!countdownElapsed()) return;
    restartCountdown();
    showRateDialog();
  } else if (!p->isLikeAsked.value_or(false)) {
    if (!countdownElapsed()) return;
    restartCountdown();
    vutils::showLikeDialog();
    SaveProfile();
  }
}

std::shared_ptr<MessageDialog> MenuTasks::showRateDialog() {
  auto& g = Global();
  std::vector<std::string> lines = Tx(RATED_MSG, g.language);
  const std::string store = device().isAndroid ? "Google Play" : "App Store";
  for (auto& l : lines)
    for (std::size_t at; (at = l.find("Google Play")) != std::string::npos && store != "Google Play";)
      l.replace(at, 11, store);
  if (g.player) {
    g.player->isRateAsked = true;
    SaveProfile();
  }
  MessageDialogOptions o;
  o.dialog.title = std::string(Tx(RATE_TITLE, g.language));
  o.dialog.color = "303030";
  o.dialog.message = joinLines(lines);
  o.dialog.messageIconObject = DialogIcon(pictures::kRatePicture);
  o.dialog.labels = {std::string(Tx(RATE_OK, g.language)), std::string(Tx(RATE_LATER, g.language))};
  o.dialog.buttonColor = "f4f4f4";
  o.dialog.buttonStrokeColor = "bcbcbc";
  o.dialog.autoSizeButton = true;
  o.scaleRatio = 0.9;
  auto holder = std::make_shared<std::weak_ptr<MessageDialog>>();
  o.dialog.listener = [holder](ui::DialogEvent& e) {
    auto d = holder->lock();
    if (!d) return;
    if (e.index != 1) return d->closeDialog();
    auto open = [] {
      if (Global().player) Global().player->isRated = true;
      SaveProfile();
      if (auto* entry = GameEntry::current()) entry->RateMe();
    };
    if (Config().NO_PARENT_GATE) {
      d->closeDialog(open);
    } else {
      d->removeDialog();
      ShowParentGate(open);
    }
  };
  auto md = ShowMessageDialog(std::move(o));
  md->name = "rateDialog";
  *holder = md;
  return md;
}

}  // namespace shell
