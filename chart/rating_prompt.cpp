#include "chart/rating_prompt.h"

#include <algorithm>

#include "chart/chart_app.h"
#include "engine/core/runtime.h"
#include "engine/native/alert.h"
#include "engine/native/device.h"
#include "engine/native/native.h"
#include "foundation/checked_number.h"
#include "ui/vparentgate.h"
#include "foundation/device.h"

namespace chart {

namespace {
// The store hosts are settings; these are the defaults.
constexpr const char* kAppStoreApp = "itms-apps://itunes.apple.com";
constexpr const char* kAppStoreWeb = "https://itunes.apple.com";
constexpr const char* kPlayStoreWeb = "https://play.google.com/store";
constexpr const char* kPublisher = "pub:Glyphwood";

bool isDesktop(const std::string& platform) {
  return platform == "Linux" || platform == "Win" || platform == "Mac OS X";
}
}  // namespace

StoreIds ownStoreIds() { return {"1000000001", "com.glyphwood.chart"}; }
StoreIds siblingStoreIds() { return {"1000000002", "com.glyphwood.writing"}; }
std::string moreAppsURL() {
  if (isDesktop(engine::device().platformName)) return std::string(kPlayStoreWeb) + "/search?q=" + kPublisher;
  return std::string("market://search?q=") + kPublisher;
}

std::string rateURL(const std::string& platform, const std::string& version, const std::string& appleId,
                    const std::string& packageId) {
  if (platform == "iPhone OS") {
    // A version whose text holds "7.0" (7.0, 7.0.4, and 17.0 as well)
    // opens the store app; every other version the web page of customer
    // reviews.
    const bool seven = version.find("7.0") != std::string::npos;
    if (seven) return std::string(kAppStoreApp) + "/app/id" + appleId;
    return std::string(kAppStoreWeb) + "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=" + appleId +
           "&pageNumber=0&sortOrdering=2&type=Purple+Software&mt=8";
  }
  if (platform == "Android") return "market://details?id=" + packageId;
  // A desktop has no store app: the store's web page opens in the browser.
  if (isDesktop(platform)) return std::string(kPlayStoreWeb) + "/apps/details?id=" + packageId;
  return "";
}

void RateMe(const std::string& appleId, const std::string& packageId) {
  const auto& dev = engine::device();
  const std::string url = rateURL(dev.platformName, dev.platformVersion, appleId, packageId);
  // A page that cannot be opened is not reported; the app counts as rated.
  if (!url.empty()) engine::Native::of(engine::rt()).openURL(url);
  ChartApp& app = App();
  app.FlurryLog("RATE APP");
  app.settings.isRated = true;
  app.SaveSettings();
}

void AskRate() {
  ChartApp& app = App();
  const int opened = app.settings.opened.value_or(0);
  const int nextAsk = app.settings.nextAsk.value_or(2);
  // Launch 1 never asks, nor a launch count that has stopped at its top.
  if (opened == 1 || opened >= kMaxLaunches) return;
  if (opened != nextAsk || app.settings.isRated.value_or(false)) return;
  app.settings.nextAsk = std::min(saturatingAdd(nextAsk, opened), kMaxLaunches);
  app.SaveSettings();
  auto& alerts = engine::Alerts::of(engine::rt());
  if (app.Alert) alerts.cancel(app.Alert);
  const bool thai = app.language() == THAI;
  std::vector<std::string> buttons = thai ? std::vector<std::string>{"ไม่ต้องแสดงอีก", "ไว้คราวหลัง", "ตกลง"}
                                          : std::vector<std::string>{"Never", "Later", "Rate"};
  app.Alert = alerts.show(
      thai ? "โหวตให้แอปของเรา" : "Rate us!",
      thai ? "หากคุณชอบแอปนี้ กรุณากดโหวตให้คะแนนเพื่อเป็นกำลังใจให้เราพัฒนาแอปนี้ให้ดียิ่งขึ้นไป"
           : "Do you enjoy using our app?\nPlease take a moment to rate us!",
      buttons, [](engine::AlertEvent& e) {
        ChartApp& a = App();
        a.Alert = {};
        if (e.action != "clicked") return;
        if (e.index == 1) {
          a.settings.isRated = true;
          a.SaveSettings();
        } else if (e.index == 3) {
          behindParentGate([] {
            const StoreIds ids = ownStoreIds();
            RateMe(ids.appleId, ids.packageId);
          });
        }
      });
}

void behindParentGate(std::function<void()> fn) {
  ui::ParentGateOptions o;
  o.onSuccess = std::move(fn);
  auto gate = ui::vparentgate::New(o);
  gate->name = "parentGate";
  // The gate lies above its film, which it puts straight on the stage.
  engine::rt().stage().insert(gate);
  gate->show();
}

}  // namespace chart
