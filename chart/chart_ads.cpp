// Ads on the chart screen: the banner at the bottom (the charts and the side
// menu end above it), the poll every 5000 ms that brings it back, ends the
// ad guard and offers the hide-ads video once, and the interstitials that
// other controls ask for.
//
// The poll is a plain timer, so the screen's kit-wide cancels leave it
// alone; making room for the banner waits 33 ms on the kit behind the
// hourglass overlay.

#include <memory>

#include "chart/ads_bridge.h"
#include "chart/chart_app.h"
#include "chart/chart_screen.h"
#include "chart/entry.h"
#include "chart/rating_prompt.h"
#include "engine/core/runtime.h"
#include "engine/native/alert.h"
#include "engine/services/ads.h"
#include "foundation/hooks/log.h"

namespace chart {

namespace {
constexpr double kPollMs = 5000;
constexpr double kAlertWaitMs = 30000;  // the offer waits while another alert is open
constexpr double kTrialRetryMs = 66;    // the ads trial tries again this long after an error

// The app's own banners take turns; the first one a screen shows is the one
// in its language (the Thai art carries the suffix "2").
void houseBannerOfTheLanguageFirst() {
  ChartEntry* entry = ChartEntry::current();
  auto* house = entry ? dynamic_cast<engine::services::HouseAds*>(entry->adsProvider()) : nullptr;
  if (house)
    house->serveNext(engine::services::AdUnit::Banner,
                     App().language() == THAI ? "images/house-banner2.png" : "images/house-banner.png");
}
}  // namespace

void ChartScreen::startShowSequence() {
  std::weak_ptr<int> alive = alive_;
  auto bannerStart = [this, alive] {
    if (alive.expired()) return;
    houseBannerOfTheLanguageFirst();
    showBanner();
    restoreBanner();
  };
  if (App().settings.opened.value_or(0) == 1) {
    instruction.showInstructionFirstTime = true;
    showInstruction(bannerStart);
  } else {
    AskRate();
    bannerStart();
  }
}

void ChartScreen::makeRoom() {
  hourglass.behind([this] {
    prepareMenu();
    prepareCharts(true);
  });
}

void ChartScreen::showBanner() {
  ChartApp& app = App();
  if (app.isSimulator || app.adGuardActive() || !app.adsHelper) return;
  std::weak_ptr<int> alive = alive_;
  app.adsHelper->showBanner([this, alive] {
    if (alive.expired() || banner.adsHeight != 0) return;
    banner.adsHeight = App().adsHelper ? App().adsHelper->isBannerShowing() : 0;
    if (banner.adsHeight > 0) makeRoom();
  });
}

void ChartScreen::removeBanner() {
  if (App().adsHelper) App().adsHelper->hideBanner();
  banner.adsHeight = 0;
  makeRoom();
}

void ChartBanner::cancelBannerPoll() {
  if (bannerPoll) engine::rt().timers().cancel(bannerPoll);
  bannerPoll = {};
}

void ChartScreen::restoreBanner() {
  banner.cancelBannerPoll();
  std::weak_ptr<int> alive = alive_;
  banner.bannerPoll = engine::rt().timers().performWithDelay(
      kPollMs,
      [this, alive] {
        if (alive.expired()) return;
        ChartApp& app = App();
        if (app.adGuardActive()) {
          if (app.capAdGuard()) app.SaveSettings();
          if (app.GetAdGuardRemainSec() == 0) {
            app.settings.adTimer.reset();
            app.SaveSettings();
            showBanner();
          }
          return;
        }
        const double shown = app.adsHelper ? app.adsHelper->isBannerShowing() : 0;
        if (banner.adsHeight == 0 || shown <= 0) {
          showBanner();
          return;
        }
        if (!banner.isWatchVideoAsked && app.adsHelper && app.adsHelper->isVideoReady()) {
          if (app.Alert && engine::Alerts::of(engine::rt()).isShowing(app.Alert)) {
            // Never over another alert: wait, then poll again once it is gone.
            banner.cancelBannerPoll();
            banner.bannerPoll = engine::rt().timers().performWithDelay(
                kAlertWaitMs,
                [this, alive] {
                  if (alive.expired()) return;
                  const ChartApp& a = App();
                  if (!a.Alert || !engine::Alerts::of(engine::rt()).isShowing(a.Alert)) restoreBanner();
                },
                0);
          } else {
            showWatchVideoDialog(false);
          }
        }
      },
      0);
}

void ChartScreen::showWatchVideoDialog(bool force) {
  ChartApp& app = App();
  if (!app.adsHelper || !app.adsHelper->isVideoReady()) return;
  if (banner.isWatchVideoAsked && !force) return;
  auto& alerts = engine::Alerts::of(engine::rt());
  if (app.Alert) alerts.cancel(app.Alert);
  const bool thai = app.language() == THAI;
  std::weak_ptr<int> alive = alive_;
  app.Alert = alerts.show(
      thai ? "รู้หรือไม่?" : "Dislike Ads?",
      thai ? "คุณสามารถปิดโฆษณาชั่วคราว 4 ชั่วโมง โดยการดูคลิปวิดีโอ" : "Watch a short video to hide ads temporarily for 4 hours.",
      {thai ? "ดูภายหลัง" : "Later", thai ? "ดูตอนนี้" : "Watch Now"}, [this, alive](engine::AlertEvent& e) {
        App().Alert = {};
        if (e.action != "clicked" || e.index != 2) return;
        // The guard is earned by a video watched to the end; a refused,
        // failed or skipped video leaves the ads as they were.
        if (!App().adsHelper) return;
        App().adsHelper->showHideAdsVideo([this, alive](bool watched) {
          if (!watched) return;
          ChartApp& a = App();
          a.settings.adTimer = a.wallSeconds();
          a.SaveSettings();
          if (!alive.expired()) removeBanner();
        });
      });
  banner.isWatchVideoAsked = true;
}

void ChartScreen::testAd() {
  banner.adsHeight = 90;
  hourglass.loading();
  std::weak_ptr<int> alive = alive_;
  engine::rt().timers().performWithDelay(33, [this, alive] {
    if (alive.expired()) return;
    prepareMenu();
    prepareCharts(true);
    hourglass.loaded();
  });
}

void ChartScreen::showAds(std::function<void()> onShown) {
  ChartApp& app = App();
  if (app.adGuardActive() || !app.adsHelper) return;
  app.adsHelper->showInterstitial(std::move(onShown));
}

void ChartScreen::showAdmob(AdmobOptions o) {
  ChartEntry* entry = ChartEntry::current();
  engine::services::AdsProvider* provider = entry ? entry->adsProvider() : nullptr;
  if (!provider) return;
  const ChartApp& app = App();
  const bool isBanner = o.type != "interstitial";
  // The ad manager has started the provider: starting it again would take
  // its events from the manager, whose callers wait on them. The trial
  // listens beside it; each try's listener takes the place of the last.
  if (!banner.trialAds) banner.trialAds = listenToServicesAds(provider);
  std::weak_ptr<int> alive = alive_;
  banner.trialAds->init("", [this, alive, o, isBanner](AdsBackend::Event e) {
    if (alive.expired()) return;
    auto& timers = engine::rt().timers();
    if (e == AdsBackend::Event::Error) {
      dbg("ADS ERROR");
      if (banner.trialRetry) timers.cancel(banner.trialRetry);
      banner.trialRetry = timers.performWithDelay(kTrialRetryMs, [this, alive, o] {
        if (!alive.expired()) showAdmob(o);
      });
      return;
    }
    if (isBanner) {
      if (banner.adsHeight == 0) {
        banner.adsHeight = banner.trialAds->bannerHeight();
        if (banner.adsHeight > 0) makeRoom();
      }
    } else if (e == AdsBackend::Event::Shown && o.onClosed) {
      o.onClosed();
    }
    dbg("ADS LOADED");
  });
  if (isBanner)
    banner.trialAds->show("banner", app.isApple ? app.config.BANNER_APP_ID_APPLE : app.config.BANNER_APP_ID_ANDROID,
                          false, 0, 100000);
  else
    banner.trialAds->show("interstitial",
                          app.isApple ? app.config.INTERST_APP_ID_APPLE : app.config.INTERST_APP_ID_ANDROID, true, 0, 0);
}

}  // namespace chart
