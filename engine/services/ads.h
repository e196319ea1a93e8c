#pragma once
// Ads: an interface with banner, interstitial and rewarded-video units and
// the events the app expects. No outside ads SDK: the app's provider is a
// house provider showing the app's own pictures; tests use a scripted one.
// Every event arrives later, on the event thread; a failing ad never stops
// the app.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/timers.h"

namespace engine {
class Runtime;
class DisplayObject;
class Group;
}  // namespace engine

namespace engine::services {

enum class AdUnit { Banner, Interstitial, RewardedVideo };
const char* adUnitName(AdUnit u);  // "banner", "interstitial", "rewardedVideo"

struct AdEvent {
  std::string provider;
  // "init", "loaded" (for a provider that caches its videos by itself: a
  // cached ad is available), "shown" (a video: it started), "error",
  // "closed", "watched" (a rewarded video played through), "failed" (a
  // rewarded video did not start).
  std::string phase;
  AdUnit unit = AdUnit::Interstitial;
  bool isError = false;
  std::string response;  // the reason of an error
};
using AdListener = std::function<void(const AdEvent&)>;

struct AdShowOptions {
  double x = 0, y = 0;  // banner placement; y beyond the content's bottom puts it at the bottom
  bool testMode = false;
  bool animated = true;     // a full-screen ad comes in with an animation (false: at once)
  bool autoRotate = false;  // a full-screen ad turns with the device
};

class AdsProvider {
 public:
  virtual ~AdsProvider() = default;
  virtual std::string name() const = 0;
  // Starts the provider; listener hears its events from then on, in place
  // of an earlier init's.
  virtual void init(const std::string& appId, AdListener listener) = 0;
  virtual void load(AdUnit unit) = 0;
  // False when the unit cannot be shown now (an "error" event follows,
  // "failed" for a rewarded video).
  virtual bool show(AdUnit unit, const AdShowOptions& opts = {}) = 0;
  virtual void hide() = 0;
  // Nothing when the unit is unknown to the provider.
  virtual std::optional<bool> isLoaded(AdUnit unit) const = 0;
  // Height of the shown banner in content px; 0 when none shows.
  virtual double bannerHeight() const = 0;

  // A listener beside init's: it hears every event from now on until
  // unlisten(id), and taking it away leaves init's listener alone.
  std::uint64_t listen(AdListener listener);
  void unlisten(std::uint64_t id);
  // Shows a loaded unit at once; another is loaded first and shown once its
  // "loaded" event has reached the listeners (an error of the unit ends the
  // wait; the later of two waiting requests gives the options).
  void loadAndShow(AdUnit unit, const AdShowOptions& opts = {});

 protected:
  void setListener(AdListener listener) { listener_ = std::move(listener); }
  bool hasListener() const { return static_cast<bool>(listener_) || !others_.empty(); }
  // Hands the event to init's listener and then to the others.
  void notify(const AdEvent& ev);

 private:
  AdListener listener_;
  std::map<std::uint64_t, AdListener> others_;
  std::uint64_t nextListener_ = 1;
  std::map<AdUnit, AdShowOptions> showWhenLoaded_;
};

// Holds the providers by name and forwards to the current one.
class AdsService {
 public:
  void addProvider(std::unique_ptr<AdsProvider> p);
  bool setCurrentProvider(const std::string& name);
  AdsProvider* current() const { return current_; }
  AdsProvider* provider(const std::string& name) const;

 private:
  std::map<std::string, std::unique_ptr<AdsProvider>> providers_;
  AdsProvider* current_ = nullptr;
};

// The house provider: shows the app's own pictures. A banner is a picture at
// the bottom (or at the given place), scaled with its shape kept to span the
// screen's width as an adaptive banner does; an interstitial covers the
// screen until tapped; a rewarded video shows for videoMs and then reports
// "watched". Full-screen ads are the picture fitted whole into the screen on
// a backdrop (never stretched), fading in over 250 ms when animated. Their
// autoRotate changes nothing: the cover fills the content area, which turns
// with the app.
//
// With cacheVideos it behaves as a rewarded-video provider: it caches its
// video by itself once started and again after each video has closed, each
// time reporting it "loaded" (a cached ad is available).
class HouseAds : public AdsProvider {
 public:
  using ImageFactory = std::function<std::shared_ptr<DisplayObject>(const std::string& file)>;
  struct Options {
    std::string name = "house";
    std::map<AdUnit, std::vector<std::string>> pictures;  // files per unit, served in turn
    ImageFactory makeImage;                                // null: nothing can be shown
    double videoMs = 5000;
    bool cacheVideos = false;
  };
  HouseAds(Runtime& rt, Options opts);
  ~HouseAds() override;

  std::string name() const override { return opts_.name; }
  void init(const std::string& appId, AdListener listener) override;
  void load(AdUnit unit) override;
  bool show(AdUnit unit, const AdShowOptions& opts = {}) override;
  void hide() override;
  std::optional<bool> isLoaded(AdUnit unit) const override;
  double bannerHeight() const override;
  // The next show of unit serves file (when it is one of the unit's
  // pictures); the turn goes on from it.
  void serveNext(AdUnit unit, const std::string& file);

 private:
  void emit(AdEvent ev);
  void close(AdUnit unit, bool watched);
  // The full-screen cover of a picture: a backdrop with the picture fitted whole.
  std::shared_ptr<Group> makeCover(const std::shared_ptr<DisplayObject>& img, AdUnit unit);

  Runtime& rt_;
  Options opts_;
  std::map<AdUnit, bool> loaded_;
  std::map<AdUnit, std::size_t> next_;
  std::weak_ptr<DisplayObject> banner_, cover_;
  Handle videoTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A provider whose behaviour tests choose: delays, failures, banner height.
class ScriptedAds : public AdsProvider {
 public:
  struct Script {
    double loadDelayMs = 0;
    int failLoads = 0;  // the first N loads fail
    int failShows = 0;  // the first N shows fail
    double showDelayMs = 0;
    double closeAfterMs = -1;  // shown ads close by themselves after this (-1: only hide() closes)
    double watchMs = 1000;     // rewarded video: "watched" this long after "shown"
  };
  ScriptedAds(Runtime& rt, std::string name = "scripted");
  ~ScriptedAds() override;

  Script& script(AdUnit unit) { return scripts_[unit]; }
  void setBannerHeight(double h) { bannerHeightSetting_ = h; }
  const std::vector<std::string>& calls() const { return calls_; }  // "init appId", "load banner", ...
  // The options of the unit's last show.
  std::optional<AdShowOptions> lastShow(AdUnit unit) const;
  // The user closes the unit's shown ad (a rewarded video before its end:
  // "closed" without "watched"). False when none shows.
  bool userClose(AdUnit unit);

  std::string name() const override { return name_; }
  void init(const std::string& appId, AdListener listener) override;
  void load(AdUnit unit) override;
  bool show(AdUnit unit, const AdShowOptions& opts = {}) override;
  void hide() override;
  std::optional<bool> isLoaded(AdUnit unit) const override;
  double bannerHeight() const override { return bannerShown_ ? bannerHeightSetting_ : 0; }

 private:
  void later(double ms, std::function<void()> fn);
  void emit(AdUnit unit, const std::string& phase, bool isError = false, const std::string& why = "");

  Runtime& rt_;
  std::string name_;
  std::map<AdUnit, Script> scripts_;
  std::map<AdUnit, AdShowOptions> lastShow_;
  std::map<AdUnit, bool> loaded_;
  std::map<AdUnit, int> loadsTried_, showsTried_;
  std::map<AdUnit, bool> showing_;
  bool bannerShown_ = false;
  double bannerHeightSetting_ = 90;
  std::vector<std::string> calls_;
  std::vector<Handle> timers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine::services
