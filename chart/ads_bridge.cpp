/*
 * Adapts the engine's ads provider to the ad manager's two backend interfaces. Requests go down as
 * ad units, and events come back through onProviderEvent, which translates their phase strings for
 * the stored listener. The provider is not owned: with a null one requests do nothing, and a given
 * one must outlive the backend.
 */
#include "chart/ads_bridge.h"

#include <cstdint>
#include <set>

#include "engine/services/ads.h"

namespace chart {

namespace {

using engine::services::AdEvent;
using engine::services::AdUnit;

// A kind that is neither banner nor video falls back to the interstitial.
AdUnit unitOf(const std::string& kind) {
  if (kind == "banner") return AdUnit::Banner;
  if (kind == "video") return AdUnit::RewardedVideo;
  return AdUnit::Interstitial;
}

class ServicesBackend : public AdsBackend {
 public:
  ServicesBackend(engine::services::AdsProvider* p, bool listenOnly) : p_(p), listenOnly_(listenOnly) {}
  ~ServicesBackend() override {
    // The subscription's callback captures this, so it must end with the object. An id of 0 means
    // there is none.
    if (p_ && listenId_) p_->unlisten(listenId_);
  }

  // In listen-only mode the app id goes unused and the provider is only subscribed to. A second
  // init then replaces the listener but keeps the one subscription, as another would deliver
  // events twice.
  void init(const std::string& appId, std::function<void(Event)> listener) override {
    listener_ = std::move(listener);
    if (!p_) return;
    auto hear = [this](const AdEvent& e) { onProviderEvent(e); };
    if (!listenOnly_)
      p_->init(appId, hear);
    else if (!listenId_)
      listenId_ = p_->listen(hear);
  }
  void load(const std::string& kind, const std::string&, bool) override {
    if (!p_) return;
    // Noted before the call, so an event raised during load passes the filter in onProviderEvent.
    asked_.insert(unitOf(kind));
    p_->load(unitOf(kind));
  }
  void show(const std::string& kind, const std::string&, bool testMode, double x, double y) override {
    if (!p_) return;
    AdUnit u = unitOf(kind);
    asked_.insert(u);
    engine::services::AdShowOptions o;
    o.x = x;
    o.y = y;
    o.testMode = testMode;
    // A unit that is not loaded (the banner too: the house provider serves
    // only what it has loaded) is loaded first and shown once it has.
    p_->loadAndShow(u, o);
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
    // A subscription can bring events of units this backend never requested; those are dropped.
    if (listenOnly_ && !asked_.count(e.unit)) return;
    if (e.phase == "loaded") {
      emit(Event::Loaded);
    } else if (e.phase == "shown") {
      // Reset at each show so that a close can be judged: shown, watched, closed ends in Other,
      // while shown, closed gives VideoClosedEarly.
      watched_ = false;
      emit(Event::Shown);
    } else if (e.phase == "error" || e.phase == "failed") {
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
  bool listenOnly_;
  std::uint64_t listenId_ = 0;
  std::set<AdUnit> asked_;
  std::function<void(Event)> listener_;
  bool watched_ = false;
};

class ServicesVideoBackend : public VideoAdsBackend {
 public:
  explicit ServicesVideoBackend(engine::services::AdsProvider* p) : p_(p) {}

  void init(const std::string& appId, std::function<void(Event)> listener) override {
    listener_ = std::move(listener);
    if (p_) p_->init(appId, [this](const AdEvent& e) { onProviderEvent(e); });
  }
  void show(bool animated, bool autoRotate) override {
    if (!p_) return;
    engine::services::AdShowOptions o;
    o.animated = animated;
    o.autoRotate = autoRotate;
    p_->show(AdUnit::RewardedVideo, o);
  }

 private:
  // Events of other units and unlisted phases arrive as Other, which the ad manager ignores.
  // Unlike in ServicesBackend, the error phase is among them; only failed reports a failure.
  void onProviderEvent(const AdEvent& e) {
    if (!listener_) return;
    Event out = Event::Other;
    if (e.unit == AdUnit::RewardedVideo) {
      if (e.phase == "failed") out = Event::FailedToStart;
      if (e.phase == "shown") out = Event::Started;
      if (e.phase == "loaded") out = Event::Cached;
      if (e.phase == "watched") out = Event::Watched;
      if (e.phase == "closed") out = Event::Closed;
    }
    listener_(out);
  }

  engine::services::AdsProvider* p_;
  std::function<void(Event)> listener_;
};

}  // namespace

std::shared_ptr<AdsBackend> makeServicesAdsBackend(engine::services::AdsProvider* provider) {
  return std::make_shared<ServicesBackend>(provider, false);
}

// Joins a provider without initialising it, and passes on only events of units requested through
// this backend.
std::shared_ptr<AdsBackend> listenToServicesAds(engine::services::AdsProvider* provider) {
  return std::make_shared<ServicesBackend>(provider, true);
}

std::shared_ptr<VideoAdsBackend> makeServicesVideoBackend(engine::services::AdsProvider* provider) {
  return std::make_shared<ServicesVideoBackend>(provider);
}

}  // namespace chart
