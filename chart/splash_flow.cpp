/*
 * Times the splash and hands over once, whichever of timer, connection test or ad callback comes
 * first. The flow must be owned by a shared_ptr before start, which calls shared_from_this; its
 * callbacks hold it weakly.
 */
#include "chart/splash_flow.h"

#include "chart/ad_manager.h"
#include "engine/core/runtime.h"
#include "engine/time/timers.h"
#include "foundation/hooks/log.h"
#include "ui/stopwatch.h"

namespace chart {

void SplashFlow::start() {
  auto& kit = engine::rt().kit();
  startedAt_ = engine::rt().getTimer();
  // Only for the debug log's "loading time" line.
  watch_ = ui::stopwatch::New();
  std::weak_ptr<SplashFlow> self = shared_from_this();
  auto goOn = [self] {
    if (auto s = self.lock()) s->goOn();
  };
  kit.performWithDelay(kSafetyMs, [self, goOn] {
    if (auto s = self.lock(); s && s->d_.ads) s->d_.ads->cancel();
    goOn();
  });
  if (d_.simulator || d_.skipStartupAds || d_.adGuard) {
    if (d_.ads) d_.ads->fetchInterstitial(nullptr);
    kit.performWithDelay(kSkipWaitMs, goOn);
    return;
  }
  kit.performWithDelay(kTestAfterMs, [self, goOn] {
    auto s = self.lock();
    if (!s || s->wentOn_) return;
    if (!s->d_.testIfOnline) {
      goOn();
      return;
    }
    s->d_.testIfOnline(
        kTestTimeoutSec,
        [self, goOn] {
          auto s = self.lock();
          // Tested again because the safety timer may have fired meanwhile: 3000 ms plus an 8 s
          // time-out passes 10000 ms.
          if (!s || s->wentOn_) return;
          if (s->d_.ads) s->d_.ads->fetchInterstitial(goOn);
          else goOn();
        },
        goOn);
  });
}

void SplashFlow::goOn() {
  if (wentOn_) return;
  // Set before the calls below, so a callback they trigger returns at the test above.
  wentOn_ = true;
  if (watch_) dbg("loading time: " + watch_->toElapsedString());
  engine::rt().kit().cancelAll();
  // A late ad event must not run this a second time.
  if (d_.ads) d_.ads->cancel();
  if (d_.goOn) d_.goOn();
}

}  // namespace chart
