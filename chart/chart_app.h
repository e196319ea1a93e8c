#pragma once
// The chart entry's app-wide state and start-up: the settings record and its
// file, the launch count, the ad guard, the back key protocol and the ad
// manager. One ChartApp lives for the whole run (App()).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "chart/ad_manager.h"
#include "chart/device_class.h"
#include "chart/settings.h"
#include "engine/native/alert.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/log.h"

namespace engine {
class DisplayObject;
}

namespace chart {

// The configuration values the chart reads (constants of the build).
struct ChartConfig {
  std::string GAME_VERSION = "1.3.5";
  int DEFAULT_DISPLAY_MODE = 3;
  bool SKIP_STARTUP_ADS = true;  // the splash does not wait for an interstitial
  bool SKIP_EXIT_ADS = true;     // no interstitial when leaving with the back key
  bool SKIP_ACTIVE_ADS = true;   // no interstitial after menu or chart changes
  bool AD_TEST_MODE = false;
  int AD_COOLDOWN_SEC = 180;
  std::int64_t GUARD_SEC = 14400;  // 4 hours without ads after the hide-ads video
  bool ANALYTIC_ENABLE = true;
  bool DEBUG = false;             // the on-screen debug log from the start
  bool SHOW_BACK_BUTTON = false;  // an on-screen back button (devices without a back key)
  // Ad units of the house provider (settings; any text serves it).
  std::string BANNER_APP_ID_ANDROID = "house-banner", BANNER_APP_ID_APPLE = "house-banner";
  std::string INTERST_APP_ID_ANDROID = "house-interstitial", INTERST_APP_ID_APPLE = "house-interstitial";
  std::string VIDEO_APP_ID_ANDROID = "house-video", VIDEO_APP_ID_APPLE = "house-video";
};

class ChartApp {
 public:
  ChartApp();

  ChartConfig config;
  // In memory before loading: language 1, nothing else.
  ChartSettings settings;
  std::filesystem::path documentsDir;
  bool SELECT_LANGUAGE_REQUIRED = false;
  bool backDownPress = false;
  bool isApple = false;
  bool isSimulator = false;
  bool isiPhoneX = false;
  ScreenClass screenClass;  // from the device's pixels, settled at start-up  // the notched tall phone: a 95 px band on top
  // The one tracked native alert (rating prompt, hide-ads offer, the ads
  // notice): each cancels the one held here before opening its own.
  engine::AlertHandle Alert;

  // Wall clock, seconds since the epoch (the ad guard).
  std::function<std::int64_t()> wallSeconds;
  std::unique_ptr<AdManager> adsHelper;
  // Visible content height / content height (1: the content area is the device's pixels).
  double Scaling = 1;
  // The on-screen back button, when SHOW_BACK_BUTTON is set.
  std::shared_ptr<engine::DisplayObject> deviceBackBtn;

  // The back key's present handler (the chart screen installs one) and the
  // owner it belongs to: a handler whose owner has gone is never run.
  void setBackHandler(std::function<void()> fn, std::weak_ptr<void> owner);
  // Clears the handler when it still belongs to owner.
  void clearBackHandler(const void* owner);
  bool hasBackHandler() const;

  SettingsFile file() const { return SettingsFile(documentsDir / "settings.json"); }
  void SaveSettings();
  void LoadSettings();

  // Start-up steps that need no screen: settings, ad manager, ad guard,
  // view mode default, launch count; ends with a save.
  void startUp(std::shared_ptr<AdsBackend> ads, std::function<double()> engineNowMs);
  // The first screen is the forced language dialog.
  bool languageChoiceForced() const { return settings.opened.value_or(0) == 1 || SELECT_LANGUAGE_REQUIRED; }

  // Key events: true for the back key (the system never acts on it).
  bool BackDeviceButtonHandler(const std::string& keyName, bool down);
  void onDeviceBackBtn();

  // The seconds the ad guard has left, never more than its whole time.
  std::int64_t GetAdGuardRemainSec() const;
  // A guard earned after the clock's now (the clock was set back) runs its
  // whole time from now, as the parental gate's wait does; true when moved.
  bool capAdGuard();
  bool adGuardActive() const { return settings.adTimer.has_value(); }
  int displayMode() const { return settings.displayMode.value_or(config.DEFAULT_DISPLAY_MODE); }
  Language language() const { return settings.lang(); }

  // Analytics events logged (names only), when analytics is on.
  std::function<void(const std::string&)> analytics;
  void FlurryLog(const std::string& name);

 private:
  std::function<void()> backHandler_;
  std::weak_ptr<void> backOwner_;
  bool backOwned_ = false;
};

ChartApp& App();
// A fresh ChartApp (tests; a new run).
ChartApp& ResetApp();

}  // namespace chart
