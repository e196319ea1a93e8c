/*
 * Holds the one app-wide object and brings it up: startUp reads the settings, starts the ad
 * manager, brings the ad guard up to date, counts the launch and saves at the end. The settings
 * record is the state these steps share. The back key runs apart from them, through one
 * replaceable handler tied to the life of its owner.
 */
#include "chart/chart_app.h"

#include <algorithm>
#include <chrono>

#include "foundation/checked_number.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/log.h"

namespace chart {

namespace {
std::unique_ptr<ChartApp>& slot() {
  static std::unique_ptr<ChartApp> app;
  return app;
}
}  // namespace

ChartApp& App() {
  if (!slot()) slot() = std::make_unique<ChartApp>();
  return *slot();
}

ChartApp& ResetApp() {
  slot() = std::make_unique<ChartApp>();
  return *slot();
}

ChartApp::ChartApp() {
  settings.language = ENGLISH;
  wallSeconds = [] {
    return static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  };
}

void ChartApp::SaveSettings() {
  // A failed write leaves the record in memory; the app goes on.
  (void)file().write(settings);
}

void ChartApp::LoadSettings() {
  auto loaded = file().read();
  if (!loaded) {
    SaveSettings();
  } else {
    settings = *loaded;
  }
  // A first run lands here too: the fresh record has a language but no version. The language is
  // not filled in, so a record without one asks again at the next launch.
  if (!settings.version || !settings.language) {
    SELECT_LANGUAGE_REQUIRED = true;
    settings.version = config.GAME_VERSION;
    SaveSettings();
  }
}

void ChartApp::startUp(std::shared_ptr<AdsBackend> ads, std::function<double()> engineNowMs) {
  LoadSettings();
  AdOptions o;
  o.bannerAppID = isApple ? config.BANNER_APP_ID_APPLE : config.BANNER_APP_ID_ANDROID;
  o.interstitialAppID = isApple ? config.INTERST_APP_ID_APPLE : config.INTERST_APP_ID_ANDROID;
  o.videoAppID = isApple ? config.VIDEO_APP_ID_APPLE : config.VIDEO_APP_ID_ANDROID;
  o.defaultAppID = o.interstitialAppID;
  o.testMode = config.AD_TEST_MODE;
  o.cooldown = config.AD_COOLDOWN_SEC;
  o.initialDelay = 1;
  adsHelper = std::make_unique<AdManager>(std::move(ads), std::move(engineNowMs), isSimulator);
  adsHelper->start(o);
  capAdGuard();
  // adGuardActive() tests only that adTimer is there, so a spent guard has to be removed: earned
  // at 1000, it goes at 15400, 14400 s later.
  if (settings.adTimer && saturatingSub(wallSeconds(), *settings.adTimer) >= config.GUARD_SEC) settings.adTimer.reset();
  if (!settings.displayMode) settings.displayMode = config.DEFAULT_DISPLAY_MODE;
  settings.opened = std::min(saturatingAdd(settings.opened.value_or(0), 1), kMaxLaunches);
  SaveSettings();
}

std::int64_t ChartApp::GetAdGuardRemainSec() const {
  if (!settings.adTimer) return 0;
  // Earned at 1000 with the clock at 5000, 10400 s are left; with the clock set back to 500 the
  // sum is 14900 and the clamp gives 14400.
  std::int64_t left = saturatingSub(config.GUARD_SEC, saturatingSub(wallSeconds(), *settings.adTimer));
  return std::clamp<std::int64_t>(left, 0, config.GUARD_SEC);
}

bool ChartApp::capAdGuard() {
  const std::int64_t now = wallSeconds();
  // A clock outside the record's range is left alone: the wait is still capped.
  if (!settings.adTimer || *settings.adTimer <= now || now < 0 || now > kLastAdTimer) return false;
  settings.adTimer = now;
  return true;
}

void ChartApp::setBackHandler(std::function<void()> fn, std::weak_ptr<void> owner) {
  backHandler_ = std::move(fn);
  backOwner_ = std::move(owner);
  // Tells a handler that never had an owner, which may run, from one whose owner has died; the
  // weak pointer looks expired in both cases.
  backOwned_ = !backOwner_.expired();
}

void ChartApp::clearBackHandler(const void* owner) {
  auto o = backOwner_.lock();
  if (!backOwned_ || !o || o.get() == owner) {
    backHandler_ = nullptr;
    backOwner_.reset();
    backOwned_ = false;
  }
}

bool ChartApp::hasBackHandler() const {
  if (!backHandler_) return false;
  return !backOwned_ || !backOwner_.expired();
}

bool ChartApp::BackDeviceButtonHandler(const std::string& keyName, bool down) {
  if (keyName != "back") return false;
  if (down) {
    backDownPress = true;
  } else if (backDownPress) {
    onDeviceBackBtn();
  }
  return true;
}

void ChartApp::onDeviceBackBtn() {
  if (!hasBackHandler()) return;
  auto keep = backOwner_.lock();  // the owner stays alive while its handler runs
  // Run from a copy, since the handler may clear or replace backHandler_ while it runs.
  auto fn = backHandler_;
  fn();
}

void ChartApp::FlurryLog(const std::string& name) {
  if (!config.ANALYTIC_ENABLE || isSimulator) return;
  if (analytics) analytics(name);
}

}  // namespace chart
