#include "shell/social_connection.h"

#include "engine/core/runtime.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/writing.h"
#include "shell/rewards.h"
#include "ui/server_indicator.h"
#include "ui/vscoreboard.h"

namespace shell {

AppServerPort& AppServer() {
  static AppServerPort port;
  return port;
}

namespace {
void later(std::function<void()> fn) {
  if (fn) engine::rt().post(std::move(fn));
}
void setLoggedIn(bool on) {
  hooks::social().isConnected = on;
  if (Global().player) Global().player->isLoggedIn = on;
}
}  // namespace

void Connect(ConnectOptions o) {
  auto& port = AppServer();
  auto failed = [o] {
    setLoggedIn(false);
    SaveProfile();
    if (o.onError) o.onError();
  };
  if (!port.facebookConnect) return later(failed);
  port.facebookConnect(
      [o](std::optional<std::vector<online::RankEntry>> list) {
        if (list) {
          UpdateWalkerDict(*list, {.keepList = false, .clearCache = true});
          setLoggedIn(true);
          if (o.onComplete) o.onComplete();
        } else {
          setLoggedIn(false);
          if (o.onError) o.onError();
        }
        SaveProfile();
        RefreshPlayerRank(true);
      },
      failed, [o] {
        if (o.onCancel) o.onCancel();
      });
}

void Disconnect(std::function<void()> onComplete) {
  if (AppServer().logout) AppServer().logout();
  hooks::maps().walkerDict.clear();
  setLoggedIn(false);
  SaveProfile();
  if (onComplete) onComplete();
}

void Save(SaveOptions o) {
  if (!hooks::social().isConnected) return;
  auto ind = LoadIndicator();
  if (ind) {
    ind->setPosition("bottomRight");
    ind->setLoadType(INDICATOR_SAVING);
    ind->onHide = [](ui::ServerIndicator&) {};
    if (o.indicator) ind->show();
  }
  if (AppServer().save) {
    AppServer().save([o, ind](bool ok) {
      if (ind) ok ? ind->loaded(1000) : ind->fail(1000);
      engine::rt().timers().performWithDelay(1000, [o, ok] {
        if (ok && o.onComplete) o.onComplete();
        if (!ok && o.onError) o.onError();
      });
    });
  }
  RearrangeFriendsRank();
}

void RefreshPlayerRank(bool showOnBoard) {
  if (!AppServer().getRank) return;
  AppServer().getRank([showOnBoard](std::optional<double> position) {
    if (!position) return;
    hooks::writing().currentRank = *position;
    if (auto board = Scoreboard(); board && showOnBoard) board->setRank(static_cast<long>(*position));
  });
}

}  // namespace shell
