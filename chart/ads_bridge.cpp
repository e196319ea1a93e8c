#include "chart/ads_bridge.h"

#include "engine/services/ads.h"

namespace chart {

namespace {

using engine::services::AdEvent;
using engine::services::AdUnit;

AdUnit unitOf(const std::string& kind) {
  if (kind == "banner") return AdUnit::Banner;
  if (kind == "video") return AdUnit::RewardedVideo;
  return AdUnit::Interstitial;
}

class ServicesBackend : public AdsBackend {
 public:
  explicit ServicesBackend(engine::services::AdsProvider* p) : p_(p) {}

  void init(const std::string& appId, std::function<void(Event)> listener) override {
    listener_ = std::move(listener);
    if (p_) p_->init(appId, [this](const AdEvent& e) { onProviderEvent(e); });
  }
  void load(const std::string& kind, const std::string&, bool) override {
    if (p_) p_->load(unitOf(kind));
  }
  void show(const std::string& kind, const std::string&, bool testMode, double x, double y) override {
    if (!p_) return;
    AdUnit u = unitOf(kind);
    engine::services::AdShowOptions o;
    o.x = x;
    o.y = y;
    o.testMode = testMode;
    // A unit that is not loaded (the banner too: the house provider serves
    // only what it has loaded) is loaded first and shown once it has.
    if (!p_->isLoaded(u).value_or(false)) {
      showWhenLoaded_[static_cast<int>(u)] = true;
      showOpts_ = o;
      p_->load(u);
      return;
    }
    p_->show(u, o);
  }
  void hide() override {
    if (p_) p_->hide();
  }
  std::optional<bool> isLoaded(const std::string& kind) override {
    return p_ ? p_->isLoaded(unitOf(kind)) : std::nullopt;
  }
  double bannerHeight() override { return p_ ? p_->bannerHeight() : 0; }

 private:
  void emit(Event e) {
    if (listener_) listener_(e);
  }
  void onProviderEvent(const AdEvent& e) {
    const int u = static_cast<int>(e.unit);
    if (e.phase == "loaded") {
      emit(Event::Loaded);
      if (showWhenLoaded_[u]) {
        showWhenLoaded_[u] = false;
        p_->show(e.unit, showOpts_);
      }
    } else if (e.phase == "shown") {
      watched_ = false;
      emit(Event::Shown);
    } else if (e.phase == "error" || e.phase == "failed") {
      showWhenLoaded_[u] = false;
      emit(Event::Error);
    } else if (e.phase == "watched") {
      watched_ = true;
      emit(Event::VideoWatched);
    } else if (e.phase == "closed" && e.unit == AdUnit::RewardedVideo && !watched_) {
      emit(Event::VideoClosedEarly);
    } else {
      emit(Event::Other);
    }
  }

  engine::services::AdsProvider* p_;
  std::function<void(Event)> listener_;
  bool showWhenLoaded_[3] = {false, false, false};
  engine::services::AdShowOptions showOpts_;
  bool watched_ = false;
};

}  // namespace

std::shared_ptr<AdsBackend> makeServicesAdsBackend(engine::services::AdsProvider* provider) {
  return std::make_shared<ServicesBackend>(provider);
}

}  // namespace chart
