/*
 * Passes saved results on to the app server and turns its reply into indicator states and delayed
 * callbacks. The record given to player() is not read here: server().save() gets only the two
 * handlers, which both end in the shared lambda answered.
 */
#include "online/progress_sync.h"

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/social.h"
#include "online/server_helper.h"
#include "ui/server_indicator.h"

namespace online {

void ServerSync::player(const PlayerRecord&, const progress::SaveOptions& o) {
  if (!hooks::social().isConnected) return;
  auto ind = std::dynamic_pointer_cast<ui::ServerIndicator>(hooks::maps().loadIndicator);
  if (ind) {
    ind->setPosition("bottomRight");
    ind->setLoadType(INDICATOR_SAVING);
    ind->onHide = [](ui::ServerIndicator&) {};
    if (o.indicator) ind->show();
  }
  // A decoded reply ("register" or "save") is the server taking the record.
  auto answered = [o, ind](bool ok) {
    if (ind) ok ? ind->loaded(1000) : ind->fail(1000);
    // Waits the same 1000 ms that loaded or fail was given. The copy of o keeps the callbacks
    // alive after player() has returned.
    engine::rt().timers().performWithDelay(1000, [o, ok] {
      if (ok && o.onComplete) o.onComplete();
      if (!ok && o.onError) o.onError();
    });
  };
  server().save({.onComplete = [answered](const ServerEvent&) { answered(true); },
                 .onError = [answered](const ServerEvent&) { answered(false); }});
  if (afterPlayerSent_) afterPlayerSent_();
}

void ServerSync::minigame(const MinigameRecord& record) { server().saveMinigame(record); }

}  // namespace online
