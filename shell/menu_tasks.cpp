#include "shell/menu_tasks.h"

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "foundation/hooks/texts.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/social.h"
#include "modules/common/vutils_dialogs.h"
#include "modules/common/vutils_device.h"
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


}  // namespace

void MenuTasks::onMenuShowed() {
  // With DISABLE_UPDATE_NOTIFY the notice shows on a first run only.
  if (Config().DISABLE_UPDATE_NOTIFY && !hooks::entry().isFirstRun)
    return autoConnect([this] { giveReward([this] { prompt(); }); });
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
  // A faint arrow near the bottom-right corner bobs to say the text scrolls.
  auto bob = std::make_shared<engine::Handle>();
  o.onCreate = [bob](ui::DialogEvent& e) {
    auto arrow = engine::Image::make(pictures::kDownArrow);
    if (!arrow || !e.dialog || !e.dialog->borderRect) return;
    const double w = e.dialog->borderRect->width(), h = e.dialog->borderRect->height();
    arrow->name = "updateArrow";
    arrow->setAlpha(0.2);
    arrow->setPosition(w / 2 - 40, h / 2 - 70);
    e.dialog->insert(arrow);
    engine::TweenParams down = engine::TweenParams{}.y(arrow->y() + 5).withTime(300);
    down.iterations = 0;
    down.reverse = true;
    *bob = engine::rt().kit().to(arrow, down);
  };
  o.onClosing = [bob](ui::DialogEvent&) { engine::rt().kit().cancel(*bob); };
  ShowMessageDialog(std::move(o))->name = "updateDialog";
}

void MenuTasks::autoConnect(std::function<void()> next) {
  // The start's background connection, whatever came of it, was this run's.
  const bool run = !hooks::social().isConnected && !autoConnected && !Shell().connectedAtStart && Global().player &&
                   Global().player->isLoggedIn;
  autoConnected = true;
  if (!run || !connect) return next();
  MenuConnectOptions o;
  o.onClosed = std::move(next);
  connect(std::move(o));
}

namespace {

// Step 3, also run 500 ms after a rating, when the menu may have gone.
void payOwedReward(std::function<void()> next) {
  auto& p = Global().player;
  auto& paying = Shell().payingOwedReward;
  // One owed reward at a time: a menu show while one is being paid passes.
  if (!p || paying || (!p->isWaitForReward && !p->isWaitForLikeReward.value_or(false))) {
    if (next) next();
    return;
  }
  const bool rating = p->isWaitForReward;
  paying = true;
  RewardRequest r;
  r.coins = COINS_VOTE_REWARD;
  r.stars = STARS_VOTE_REWARD;
  r.keepRank = true;
  // The flag goes in the save that keeps the new amounts: a stop before it
  // pays the reward at the next menu show, a stop after it never twice.
  r.onCredited = [rating] {
    Shell().payingOwedReward = false;
    auto& pl = Global().player;
    if (rating) pl->isWaitForReward = false;
    else pl->isWaitForLikeReward = false;
  };
  r.onClosed = [next] {
    if (next) next();
  };
  vutils::GiveReward(r);
}

}  // namespace

void MenuTasks::giveReward(std::function<void()> next) { payOwedReward(std::move(next)); }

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

namespace {

// The rating dialog's body: the app's picture (on Android the store's badge
// under it) and the lines to its right; in the reward variant a star and a
// coin stand in the room the reward line leaves after its two amounts.
std::shared_ptr<engine::Group> rateBody(const std::vector<std::string>& lines, bool reward) {
  auto body = engine::Group::make();
  double right = 0;
  if (auto pic = DialogIcon(pictures::kRatePicture)) {
    const auto b = pic->contentBounds();
    pic->translate(-b.xMin, 5 - b.yMin);
    body->insert(pic);
    right = pic->contentWidth();
    if (device().isAndroid) {
      if (auto store = engine::Image::make(pictures::kRateStoreBadge)) {
        store->setPosition(right / 2, 5 + pic->contentHeight() + store->height() / 2);
        body->insert(store);
        right = std::max(right, right / 2 + store->width() / 2);
      }
    }
  }
  const double x = right + 15;
  constexpr double kSize = 30, kLineGap = 40;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto t = NewText(lines[i], std::string(PRIMARY_FONT), kSize);
    t->setFillColor(0, 0, 0);
    t->setAnchor(0, 0);
    t->setPosition(x, static_cast<double>(i) * kLineGap);
    t->name = "rateLine" + std::to_string(i + 1);
    body->insert(t);
    if (!reward) continue;
    // The room is a run of spaces after an amount: the star after the
    // first, the coin after the second.
    const std::string& line = lines[i];
    std::size_t from = 0;
    for (const char* icon : {pictures::kStarIcon, pictures::kCoinIcon}) {
      const std::size_t gap = line.find("    ", from);
      if (gap == std::string::npos) break;
      std::size_t end = line.find_first_not_of(' ', gap);
      if (end == std::string::npos) end = line.size();
      auto width = [&](std::size_t n) { return NewText(line.substr(0, n) + "|", std::string(PRIMARY_FONT), kSize)->measuredWidth(); };
      const double bar = NewText("|", std::string(PRIMARY_FONT), kSize)->measuredWidth();
      const double centre = (width(gap) + width(end)) / 2 - bar;
      if (auto pic = engine::Image::make(icon)) {
        pic->setPosition(x + centre, static_cast<double>(i) * kLineGap + t->height() / 2);
        pic->name = icon == pictures::kStarIcon ? "rateStar" : "rateCoin";
        body->insert(pic);
      }
      from = end;
    }
  }
  // The dialog stands a body with buttons on its middle: centred, then 7 px right.
  const auto b = body->contentBounds();
  body->setPosition(-(b.xMin + b.xMax) / 2 + 7, 0);
  return body;
}

}  // namespace

std::shared_ptr<MessageDialog> MenuTasks::showRateDialog() {
  auto& g = Global();
  // Thanks once rated, and on Apple devices, whose store allows no reward.
  const bool reward = !device().isApple && !(g.player && g.player->isRated);
  std::vector<std::string> lines = Tx(reward ? RATE_MSG : RATED_MSG, g.language);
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
  o.dialog.body = rateBody(lines, reward);
  o.dialog.labels = {std::string(Tx(RATE_OK, g.language)), std::string(Tx(RATE_LATER, g.language))};
  o.dialog.buttonColor = "f4f4f4";
  o.dialog.buttonStrokeColor = "bcbcbc";
  o.dialog.autoSizeButton = true;
  o.dialog.enableShadow = true;
  o.scaleRatio = 0.9;
  auto holder = std::make_shared<std::weak_ptr<MessageDialog>>();
  o.dialog.listener = [holder, reward](ui::DialogEvent& e) {
    auto d = holder->lock();
    if (!d) return;
    if (e.index != 1) return d->closeDialog();
    d->dialog->setVisible(false);
    RestoreBackDeviceHandler(d->backKey);
    auto open = [holder, reward] {
      if (auto* entry = GameEntry::current()) entry->RateMe();
      auto closeIfShown = [holder] {
        if (auto m = holder->lock(); m && !m->isClosing() && !m->isRemoved()) m->closeDialog();
      };
      if (!reward) return closeIfShown();
      if (auto& pl = Global().player) {
        pl->isRated = true;
        pl->isWaitForReward = true;
        SaveProfile();
      }
      engine::rt().timers().performWithDelay(500, [closeIfShown] {
        closeIfShown();
        payOwedReward(nullptr);
      });
    };
    if (Config().NO_PARENT_GATE) return open();
    d->removeDialog();
    ShowParentGate(open);
  };
  auto md = ShowMessageDialog(std::move(o));
  md->name = "rateDialog";
  *holder = md;
  return md;
}

}  // namespace shell
