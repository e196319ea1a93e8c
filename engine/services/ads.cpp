/*
 * Loads and shows ad units and reports what became of them to listeners. In both providers here
 * load and show queue their events through the runtime, and notify then hands each one to the init
 * listener, the other listeners and any waiting loadAndShow. HouseAds puts pictures on the stage,
 * while ScriptedAds only keeps state and plays out delays and failures. Posted callbacks hold a
 * weak pointer to alive_, so those still queued when a provider is destroyed do nothing.
 */
#include "engine/services/ads.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/display/shapes.h"

namespace engine::services {

const char* adUnitName(AdUnit u) {
  switch (u) {
    case AdUnit::Banner: return "banner";
    case AdUnit::Interstitial: return "interstitial";
    case AdUnit::RewardedVideo: return "rewardedVideo";
  }
  return "?";
}

void AdsService::addProvider(std::unique_ptr<AdsProvider> p) {
  if (!p) return;
  std::string n = p->name();
  // Tested before the insertion below, after which the map is no longer empty; the first provider
  // added becomes the current one.
  bool first = providers_.empty();
  providers_[n] = std::move(p);
  if (first) current_ = providers_[n].get();
}

bool AdsService::setCurrentProvider(const std::string& name) {
  auto* p = provider(name);
  if (!p) return false;
  current_ = p;
  return true;
}

AdsProvider* AdsService::provider(const std::string& name) const {
  auto it = providers_.find(name);
  return it == providers_.end() ? nullptr : it->second.get();
}

// ---- listeners and showing once loaded ----------------------------------------

std::uint64_t AdsProvider::listen(AdListener listener) {
  const std::uint64_t id = nextListener_++;
  others_[id] = std::move(listener);
  return id;
}

void AdsProvider::unlisten(std::uint64_t id) { others_.erase(id); }

// A unit unknown to the provider counts as not loaded, so it goes through load and its error event
// ends the wait.
void AdsProvider::loadAndShow(AdUnit unit, const AdShowOptions& opts) {
  if (isLoaded(unit).value_or(false)) {
    show(unit, opts);
    return;
  }
  showWhenLoaded_[unit] = opts;
  load(unit);
}

void AdsProvider::notify(const AdEvent& ev) {
  // The wait ends before the listeners hear of it, so a request they make
  // again (a retry after an error) waits anew.
  std::optional<AdShowOptions> showNow;
  if (auto it = showWhenLoaded_.find(ev.unit); it != showWhenLoaded_.end()) {
    // The options are copied out because the erase on the next line invalidates the iterator.
    if (ev.phase == "loaded") showNow = it->second;
    if (ev.phase == "loaded" || ev.phase == "error" || ev.phase == "failed") showWhenLoaded_.erase(it);
  }
  if (listener_) {
    AdListener first = listener_;  // the listener may start the provider again
    first(ev);
  }
  // A listener may add or take away listeners: those taken away hear no more.
  const auto others = others_;
  // Iterating over the copy keeps the loop valid while listeners change others_; one added during
  // this event is not in the copy and first hears the next event.
  for (const auto& [id, fn] : others)
    if (others_.count(id)) fn(ev);
  if (showNow) show(ev.unit, *showNow);
}

// ---- house provider ---------------------------------------------------------

HouseAds::HouseAds(Runtime& rt, Options opts) : rt_(rt), opts_(std::move(opts)) {}

HouseAds::~HouseAds() {
  *alive_ = false;
  // The timer's callback uses this without an alive_ check, so it must be cancelled here.
  if (videoTimer_) rt_.timers().cancel(videoTimer_);
  hide();
}

void HouseAds::emit(AdEvent ev) {
  ev.provider = opts_.name;
  rt_.post([alive = std::weak_ptr<bool>(alive_), this, ev] {
    if (alive.lock()) notify(ev);
  });
}

void HouseAds::init(const std::string&, AdListener listener) {
  setListener(std::move(listener));
  AdEvent ev;
  ev.phase = "init";
  emit(ev);
  if (opts_.cacheVideos) load(AdUnit::RewardedVideo);
}

// Loading opens no picture: it checks that the unit has files and that a factory exists. The
// factory runs in show, which can therefore still fail after "loaded".
void HouseAds::load(AdUnit unit) {
  auto it = opts_.pictures.find(unit);
  AdEvent ev;
  ev.unit = unit;
  if (it == opts_.pictures.end() || it->second.empty() || !opts_.makeImage) {
    ev.phase = "error";
    ev.isError = true;
    ev.response = "no house picture";
  } else {
    loaded_[unit] = true;
    ev.phase = "loaded";
  }
  emit(ev);
}

bool HouseAds::show(AdUnit unit, const AdShowOptions& o) {
  AdEvent ev;
  ev.unit = unit;
  std::shared_ptr<DisplayObject> img;
  // loaded_ becomes true only in load, after the file list was found non-empty and makeImage set,
  // so the modulo below never divides by zero.
  if (loaded_[unit]) {
    auto& files = opts_.pictures[unit];
    std::size_t& i = next_[unit];
    // The counter grows without bound and the modulo wraps it: with 3 files, i = 3 serves file 0
    // again. It advances even when the factory returns null, so the next show tries the following
    // picture.
    img = opts_.makeImage(files[i % files.size()]);
    ++i;
  }
  if (!img) {
    ev.phase = unit == AdUnit::RewardedVideo ? "failed" : "error";
    ev.isError = true;
    ev.response = "not loaded";
    emit(ev);
    return false;
  }
  Stage& st = rt_.stage();
  if (unit == AdUnit::Banner) {
    if (auto old = banner_.lock()) old->removeSelf();
    if (img->width() > 0) {
      // One factor for both axes keeps the shape: a 640 by 100 picture on 320 px of content gets
      // 0.5 and becomes 320 by 50.
      const double s = st.contentW() / img->width();
      img->setXScale(s);
      img->setYScale(s);
    }
    double h = img->contentHeight();
    // o.y is the banner's top edge and y its middle. With a content height of 480 and h = 50, o.y
    // = 0 gives 25, while o.y = 460 gives 485, past the bottom, and so becomes 455.
    double y = o.y + h / 2 > st.contentH() ? st.contentH() - h / 2 : o.y + h / 2;
    img->setPosition(st.contentW() / 2, y);
    img->name = "ads.banner";
    st.insert(img);
    banner_ = img;
  } else {
    if (auto old = cover_.lock()) old->removeSelf();
    auto cover = makeCover(img, unit);
    st.insert(cover);
    cover_ = cover;
    if (o.animated) {
      cover->setAlpha(0);
      rt_.transitions().to(cover, TweenParams().alpha(1).withTime(250));
    }
    if (unit == AdUnit::Interstitial) {
      // The stage holds the cover, which may outlive this provider, hence the alive_ check before
      // close.
      cover->onTap([this, alive = std::weak_ptr<bool>(alive_)](TapEvent&) {
        if (alive.lock()) close(AdUnit::Interstitial, false);
        return true;
      });
    } else {
      videoTimer_ = rt_.timers().performWithDelay(opts_.videoMs, [this] {
        // The handle is cleared once the timer has fired, so the destructor does not cancel a
        // spent one.
        videoTimer_ = {};
        close(AdUnit::RewardedVideo, true);
      });
    }
    cover->onTouch([](TouchEvent&) { return true; });  // the ad takes every touch while it covers the app
    // Showing uses up a full-screen ad, so the unit must be loaded again; a banner stays loaded.
    loaded_[unit] = false;
  }
  ev.phase = "shown";
  emit(ev);
  return true;
}

std::shared_ptr<Group> HouseAds::makeCover(const std::shared_ptr<DisplayObject>& img, AdUnit unit) {
  Stage& st = rt_.stage();
  const double w = st.contentW(), h = st.contentH();
  auto cover = Group::make();
  cover->name = unit == AdUnit::Interstitial ? "ads.interstitial" : "ads.rewardedVideo";
  cover->setHitTestable(true);
  auto backdrop = Rect::make(w, h);
  backdrop->setFillColor(0.08, 0.1, 0.14);  // the app beneath is hidden whole
  backdrop->setPosition(w / 2, h / 2);
  cover->insert(backdrop);
  // The whole picture, as large as the screen lets it be.
  const double pw = img->width(), ph = img->height();
  // The smaller ratio makes both sides fit: a 640 by 480 picture on a 320 by 480 screen gets
  // min(0.5, 1) = 0.5 and becomes 320 by 240. A picture without a size keeps factor 1, which
  // avoids dividing by zero.
  const double k = pw > 0 && ph > 0 ? std::min(w / pw, h / ph) : 1;
  img->setSize(pw * k, ph * k);
  img->setPosition(w / 2, h / 2);
  cover->insert(img);
  return cover;
}

// A watched video queues "watched" before "closed", so a reward can be given before the app
// resumes. Reusing ev is fine because emit takes its own copy.
void HouseAds::close(AdUnit unit, bool watched) {
  if (auto c = cover_.lock()) c->removeSelf();
  cover_.reset();
  AdEvent ev;
  ev.unit = unit;
  if (watched) {
    ev.phase = "watched";
    emit(ev);
  }
  ev.phase = "closed";
  emit(ev);
  // The next video is cached once this one has gone.
  if (opts_.cacheVideos && unit == AdUnit::RewardedVideo) load(AdUnit::RewardedVideo);
}

// Takes down the banner alone and sends no event; a full-screen cover stays until close.
void HouseAds::hide() {
  if (auto b = banner_.lock()) b->removeSelf();
  banner_.reset();
}

std::optional<bool> HouseAds::isLoaded(AdUnit unit) const {
  if (!opts_.pictures.count(unit)) return std::nullopt;
  auto it = loaded_.find(unit);
  return it != loaded_.end() && it->second;
}

// Moves the unit's turn to the file's index: with files a, b, c, asking for c sets 2, and the show
// after that wraps to a. An unlisted file leaves the turn as it was.
void HouseAds::serveNext(AdUnit unit, const std::string& file) {
  const auto& files = opts_.pictures[unit];
  if (auto it = std::find(files.begin(), files.end(), file); it != files.end())
    next_[unit] = static_cast<std::size_t>(it - files.begin());
}

double HouseAds::bannerHeight() const {
  auto b = banner_.lock();
  // The picture can still be held elsewhere after leaving the stage, so a successful lock alone
  // does not mean that it shows.
  return b && !b->isRemoved() ? b->contentHeight() : 0;
}

// ---- scripted provider --------------------------------------------------------

ScriptedAds::ScriptedAds(Runtime& rt, std::string name) : rt_(rt), name_(std::move(name)) {}

ScriptedAds::~ScriptedAds() {
  *alive_ = false;
  for (auto h : timers_) rt_.timers().cancel(h);
}

// A delay of zero or less is posted rather than run at once, so the callback does not run inside
// the load or show that asked for it.
void ScriptedAds::later(double ms, std::function<void()> fn) {
  auto guarded = [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)] {
    if (alive.lock()) fn();
  };
  if (ms <= 0)
    rt_.post(guarded);
  else
    timers_.push_back(rt_.timers().performWithDelay(ms, guarded));
}

// Notifies at once, unlike HouseAds::emit, so callers must already be inside a later() callback
// for events to arrive after the call returns.
void ScriptedAds::emit(AdUnit unit, const std::string& phase, bool isError, const std::string& why) {
  AdEvent ev;
  ev.provider = name_;
  ev.unit = unit;
  ev.phase = phase;
  ev.isError = isError;
  ev.response = why;
  notify(ev);
}

void ScriptedAds::init(const std::string& appId, AdListener listener) {
  calls_.push_back("init " + appId);
  setListener(std::move(listener));
  later(0, [this] { emit(AdUnit::Interstitial, "init"); });
}

void ScriptedAds::load(AdUnit unit) {
  calls_.push_back(std::string("load ") + adUnitName(unit));
  Script s = scripts_[unit];
  // The outcome is fixed at the call, not when the delay ends. With failLoads = 2 the counter
  // reads 0 and 1 for two failures, then 2 < 2 is false and the third load succeeds.
  bool fail = loadsTried_[unit]++ < s.failLoads;
  later(s.loadDelayMs, [this, unit, fail] {
    if (fail) {
      emit(unit, "error", true, "scripted load failure");
    } else {
      loaded_[unit] = true;
      emit(unit, "loaded");
    }
  });
}

bool ScriptedAds::show(AdUnit unit, const AdShowOptions& opts) {
  calls_.push_back(std::string("show ") + adUnitName(unit));
  lastShow_[unit] = opts;
  Script s = scripts_[unit];
  // The counter stands on the left of the || so that it rises on each show, including one refused
  // because the unit is not loaded.
  bool fail = showsTried_[unit]++ < s.failShows || !loaded_[unit];
  if (fail) {
    later(s.showDelayMs, [this, unit] {
      emit(unit, unit == AdUnit::RewardedVideo ? "failed" : "error", true, "scripted show failure");
    });
    return false;
  }
  if (unit != AdUnit::Banner) loaded_[unit] = false;
  later(s.showDelayMs, [this, unit, s] {
    showing_[unit] = true;
    if (unit == AdUnit::Banner) bannerShown_ = true;
    emit(unit, "shown");
    if (unit == AdUnit::RewardedVideo) {
      later(s.watchMs, [this, unit] {
        // userClose clears the flag when the user leaves early; this check then keeps "watched"
        // and a second "closed" from being sent.
        if (!showing_[unit]) return;
        showing_[unit] = false;
        emit(unit, "watched");
        emit(unit, "closed");
      });
    } else if (s.closeAfterMs >= 0) {
      later(s.closeAfterMs, [this, unit] {
        if (!showing_[unit]) return;
        showing_[unit] = false;
        if (unit == AdUnit::Banner) bannerShown_ = false;
        emit(unit, "closed");
      });
    }
  });
  return true;
}

void ScriptedAds::hide() {
  calls_.push_back("hide");
  bannerShown_ = false;
  showing_[AdUnit::Banner] = false;
}

std::optional<AdShowOptions> ScriptedAds::lastShow(AdUnit unit) const {
  auto it = lastShow_.find(unit);
  if (it == lastShow_.end()) return std::nullopt;
  return it->second;
}

// The state changes at once and the event follows later; a unit whose show delay is still running
// does not count as showing yet.
bool ScriptedAds::userClose(AdUnit unit) {
  if (!showing_[unit]) return false;
  showing_[unit] = false;
  if (unit == AdUnit::Banner) bannerShown_ = false;
  later(0, [this, unit] { emit(unit, "closed"); });
  return true;
}

std::optional<bool> ScriptedAds::isLoaded(AdUnit unit) const {
  auto it = loaded_.find(unit);
  // A unit is known once script(), load or show has made its entry in scripts_; before that the
  // answer is nothing rather than false.
  if (it == loaded_.end()) return scripts_.count(unit) ? std::optional<bool>(false) : std::nullopt;
  return it->second;
}

}  // namespace engine::services
