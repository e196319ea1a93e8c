// Automatic reading: the play-all button reads the chart shown from its
// first card to its last, one card per interval, scrolling each new row to
// the top. A tap anywhere stops it (no ad follows); the natural end shows
// the stop toast and then asks for an interstitial.
//
// The run is one repeating kit timer that a row's scroll pauses, so the
// step after a new row comes one interval after the scroll ended. A card
// without a clip is highlighted and skipped over by the next step: the run
// never waits for speech. The busy indicator turns on plain transitions.

#include <memory>

#include "chart/chart_app.h"
#include "chart/chart_screen.h"
#include "chart/look.h"
#include "engine/core/runtime.h"
#include "engine/native/native.h"
#include "engine/scene/layers.h"
#include "engine/widget/scroll_view.h"
#include "modules/common/film.h"

namespace chart {

using engine::TweenParams;

namespace {

double intervalFor(ChartKind chart) {
  switch (chart) {
    case ChartKind::Consonants: return 4000;
    case ChartKind::Numbers: return 3500;
    case ChartKind::Vowels:
    case ChartKind::Tones: return 2500;
  }
  return 2500;
}

constexpr double kFocusToPlayMs = 500;
constexpr double kScrollMs = 500;
constexpr double kStartDelayMs = 600;  // after the start toast has faded
constexpr double kEndDelayMs = 500;    // from the step that finds no card to the stop
constexpr double kAdAfterStopMs = 1000;

}  // namespace

void ChartScreen::onPlayBtnRelease() {
  if (reading.filmRect) reading.filmRect->removeSelf();
  auto& rt = engine::rt();
  reading.filmRect = newRect(rt.contentWidth(), rt.contentHeight(), "ffffff");
  reading.filmRect->setAlpha(0.01);
  reading.filmRect->setPosition(rt.contentWidth() / 2, rt.contentHeight() / 2);
  reading.filmRect->setHitTestable(true);
  reading.filmRect->name = "autoPlay.film";
  std::weak_ptr<int> alive = alive_;
  reading.filmRect->onTouch([this, alive](engine::TouchEvent& e) {
    if (!alive.expired() && e.phase == engine::TouchPhase::Ended) stopAutoPlay([] {});
    return true;
  });
  engine::topLayer(rt.stage()).insert(reading.filmRect);
  App().FlurryLog("AUTOPLAY");
  if (reading.playBtn) rt.kit().to(reading.playBtn, TweenParams{}.xScale(0.01).yScale(0.01).alpha(0).withTime(300));
  if (auto* sg = dynamic_cast<SpinnerGroup*>(reading.spinnerGroup.get())) sg->showAndPlay();
  const bool thai = App().language() == THAI;
  NotifyOptions n;
  n.text = thai ? "เริ่มอ่านแบบอัตโนมัติ" : "AutoPlay has started.";
  n.color = "teal";
  n.duration = 1300;
  n.onComplete = [this, alive] {
    if (alive.expired() || !grid.currentChart) return;
    if (grid.currentChart->view && std::abs(grid.currentChart->view->getContentPosition().y) > 0.5)
      scrollViewTo(*grid.currentChart->view, {std::nullopt, 0.0, kScrollMs, {}});
    ChartApp& app = App();
    if (app.GetAdGuardRemainSec() == 0 && app.adsHelper) app.adsHelper->fetchInterstitial({});
    engine::rt().kit().performWithDelay(kStartDelayMs, [this, alive] {
      if (!alive.expired()) autoPlay();
    });
  };
  toast.show(n);
}

void ChartScreen::autoPlay() {
  if (!grid.currentChart) return;
  auto& rt = engine::rt();
  engine::Native::of(rt).setIdleTimer(false);
  const double interval = intervalFor(grid.currentChart->kind);
  reading.autoPlayCards = grid.currentChart->cards;
  reading.autoPlayCount = 0;
  std::weak_ptr<int> alive = alive_;
  auto step = [this, alive] {
    if (alive.expired()) return;
    auto& kit = engine::rt().kit();
    ++reading.autoPlayCount;
    const int k = reading.autoPlayCount;
    if (k > static_cast<int>(reading.autoPlayCards.size())) {
      kit.cancel(reading.autoPlayTimer);
      kit.performWithDelay(kEndDelayMs, [this, alive] {
        if (alive.expired()) return;
        stopAutoPlay([this, alive] {
          engine::rt().kit().performWithDelay(kAdAfterStopMs, [this, alive] {
            if (!alive.expired()) showAds();
          });
        });
      });
      return;
    }
    auto card = reading.autoPlayCards[static_cast<std::size_t>(k - 1)];
    std::weak_ptr<ChartCard> wc = card;
    auto turn = [this, alive, wc] {
      if (alive.expired()) return;
      auto& kt = engine::rt().kit();
      if (engine::rt().timers().isPaused(reading.autoPlayTimer)) kt.resume(reading.autoPlayTimer);
      auto c = wc.lock();
      if (!c) return;
      c->focus(true);
      kt.performWithDelay(kFocusToPlayMs, [wc] {
        if (auto cc = wc.lock()) {
          cc->unfocus(true);
          cc->play();
        }
      });
    };
    const bool rowStart = k > 1 && (grid.columns == 1 || k % grid.columns == 1);
    if (rowStart) {
      kit.pause(reading.autoPlayTimer);
      if (!scrollTo(*card, turn)) turn();
    } else {
      turn();
    }
  };
  reading.autoPlayTimer = rt.kit().performWithDelay(interval, step, 0);
  step();
}

void ChartScreen::stopAutoPlay(std::function<void()> onComplete) {
  auto& rt = engine::rt();
  rt.kit().cancelAll();
  reading.autoPlayTimer = {};
  engine::Native::of(rt).setIdleTimer(true);
  if (reading.playBtn)
    rt.kit().to(reading.playBtn,
                TweenParams{}.xScale(reading.oldXScale).yScale(reading.oldYScale).alpha(1).withTime(300));
  if (auto* sg = dynamic_cast<SpinnerGroup*>(reading.spinnerGroup.get())) sg->hideAndStop();
  resetAllCards();
  cancelSpeech();
  if (reading.filmRect) {
    reading.filmRect->setAlpha(0);
    reading.filmRect->setHitTestable(false);
    reading.filmRect->removeSelf();
  }
  const bool thai = App().language() == THAI;
  NotifyOptions n;
  n.text = thai ? "อ่านอัตโนมัติหยุดแล้ว" : "AutoPlay has stopped.";
  n.color = "red";
  n.duration = 1300;
  n.onComplete = std::move(onComplete);
  toast.show(n);
}

}  // namespace chart
