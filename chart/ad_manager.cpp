/*
 * Sends the app's ad requests to two providers and turns the events they report into callbacks.
 * Shows of interstitials and videos through the first provider pass the time gates; fetches and
 * banners do not. Requests keep their callback in one shared slot, onComplete_, which onEvent and
 * onVideoEvent run later. start must come first: it sets the options, the time origin and the
 * listeners, which capture this.
 */
#include "chart/ad_manager.h"

#include <cmath>

namespace chart {

namespace {
void call(const AdManager::Callback& f) {
  if (f) f();
}
// Rounds down, so 179,999 ms counts as 179 and still fails a 180-second cool-down.
long wholeSeconds(double ms) { return static_cast<long>(std::floor(ms / 1000.0)); }
}  // namespace

AdManager::AdManager(std::shared_ptr<AdsBackend> backend, std::function<double()> nowMs, bool simulator,
                     std::shared_ptr<VideoAdsBackend> video)
    : backend_(std::move(backend)), video_(std::move(video)), nowMs_(std::move(nowMs)), simulator_(simulator) {}

// A given cool-down stays fixed; without one it begins at 180 seconds and grows in passGates.
// Starting again restarts the initial delay but keeps lastShowTime_.
void AdManager::start(const AdOptions& o) {
  opts_ = o;
  cooldown_ = o.cooldown.value_or(180);
  fixedCooldown_ = o.cooldown.has_value();
  startTime_ = now();
  if (backend_) backend_->init(o.defaultAppID, [this](AdsBackend::Event e) { onEvent(e); });
  if (o.vungleAppID && video_) {
    videoStarted_ = true;
    video_->init(*o.vungleAppID, [this](VideoAdsBackend::Event e) { onVideoEvent(e); });
  }
}

// The first request after the initial delay passes without a cool-down check. By default the
// second needs 180 seconds since the last pass, the third 270, the fourth 405. A refusal changes
// neither the time nor the cool-down.
bool AdManager::passGates(const Callback& onSkip) {
  requestKind_ = "interstitial";
  const double t = now();
  // A delay of 5 refuses up to 5 whole seconds and passes from 6; a delay of 0 still refuses
  // during the first second.
  if (wholeSeconds(t - startTime_) <= opts_.initialDelay) {
    call(onSkip);
    return false;
  }
  if (!lastShowTime_) {
    lastShowTime_ = t;
    return true;
  }
  if (wholeSeconds(t - *lastShowTime_) < cooldown_) {
    call(onSkip);
    return false;
  }
  if (!fixedCooldown_) cooldown_ *= 1.5;
  lastShowTime_ = t;
  return true;
}

void AdManager::showUnit(const std::string& kind, const std::string& unit, Callback onShown, Callback onSkip) {
  // A refusal returns before onComplete_ is replaced, so an earlier pending request keeps its
  // callback.
  if (!passGates(onSkip)) return;
  onComplete_ = onShown;
  // The retry repeats the same request (same unit), through the gates again.
  onRetry_ = [this, kind, unit, onShown, onSkip] { showUnit(kind, unit, onShown, onSkip); };
  if (simulator_) {
    call(onShown);
    return;
  }
  // A loaded ad shows at once; another is loaded first and then shown.
  if (backend_) backend_->show(kind, unit, opts_.testMode, 0, 0);
  errorCount_ = 1;
}

void AdManager::showInterstitial(Callback onShown, Callback onSkip) {
  showUnit("interstitial", opts_.interstitialAppID, std::move(onShown), std::move(onSkip));
}

void AdManager::showAdmobInterstitialVideo(Callback onShown, Callback onSkip) {
  showUnit("video", opts_.videoAppID, std::move(onShown), std::move(onSkip));
}

void AdManager::showHideAdsVideo(std::function<void(bool)> onResult) {
  // One answer per offer, whichever comes first: refused by the gates (also
  // on a retry), an error, closed early, or watched to the end.
  auto pending = std::make_shared<std::function<void(bool)>>(std::move(onResult));
  // The event handler, the skip callback and the retry hold copies of finish; they share pending,
  // so the first answer empties it for all.
  auto finish = [pending](bool watched) {
    if (!*pending) return;
    auto f = std::move(*pending);
    *pending = nullptr;
    f(watched);
  };
  // Set before showUnit, because the gates may refuse during that call and the skip callback then
  // clears it.
  onVideoResult_ = finish;
  showUnit("video", opts_.videoAppID, nullptr, [this, finish] {
    onVideoResult_ = nullptr;
    finish(false);
  });
  // Nothing to watch on the simulator: no guard is earned.
  if (simulator_ && *pending) {
    onVideoResult_ = nullptr;
    finish(false);
  }
}

// Fetches leave the cool-down and requestKind_ as they are.
void AdManager::fetchUnit(const std::string& kind, const std::string& unit, Callback onLoaded) {
  onComplete_ = onLoaded;
  onRetry_ = [this, kind, unit, onLoaded] { fetchUnit(kind, unit, onLoaded); };
  if (simulator_) {
    call(onLoaded);
    return;
  }
  if (backend_) backend_->load(kind, unit, opts_.testMode);
  errorCount_ = 1;
}

void AdManager::fetchInterstitial(Callback onLoaded) {
  fetchUnit("interstitial", opts_.interstitialAppID, std::move(onLoaded));
}

void AdManager::fetchInterstitialVideo(Callback onLoaded) {
  fetchUnit("video", opts_.videoAppID, std::move(onLoaded));
}

void AdManager::showBanner(Callback onShown) {
  onComplete_ = onShown;
  onRetry_ = [this, onShown] { showBanner(onShown); };
  requestKind_ = "banner";
  // Far below the screen: the service puts the banner on the bottom edge.
  if (backend_) backend_->show("banner", opts_.bannerAppID, opts_.testMode, 0, 100000);
}

void AdManager::hideBanner() {
  if (backend_) backend_->hide();
}

std::optional<bool> AdManager::isLoaded() {
  if (!backend_) return std::nullopt;
  return backend_->isLoaded("interstitial");
}

double AdManager::isBannerShowing() { return backend_ ? backend_->bannerHeight() : 0; }

void AdManager::showVungleInterstitialVideo(Callback onComplete) {
  onComplete_ = std::move(onComplete);
  // Without animation, turning with the device. A provider never started
  // shows nothing.
  if (videoStarted_) video_->show(false, true);
}

void AdManager::onVideoEvent(VideoAdsBackend::Event e) {
  switch (e) {
    case VideoAdsBackend::Event::FailedToStart:
      if (alert) {
        const bool th = thai && thai();
        alert(th ? "เกิดข้อผิดพลาด" : "Error",
              th ? "วิดีโอยังไม่พร้อม กรุณาลองใหม่อีกครั้งภายหลัง" : "Video is not ready, please try again later.",
              th ? "ตกลง" : "OK");
      }
      break;
    case VideoAdsBackend::Event::Cached:
      isVideoReady_ = true;
      break;
    case VideoAdsBackend::Event::Watched: {
      Callback f = onComplete_;
      call(f);
      break;
    }
    case VideoAdsBackend::Event::Closed:
      isVideoReady_ = false;
      break;
    case VideoAdsBackend::Event::Started:
    case VideoAdsBackend::Event::Other:
      break;
  }
}

void AdManager::onEvent(AdsBackend::Event e) {
  switch (e) {
    case AdsBackend::Event::Error: {
      ++errorCount_;
      // With the count at 0, as after a load, an error repeats the request; from 1 it makes 2 and
      // ends it. The callback then runs although no ad came.
      if (errorCount_ > 1) {
        Callback f = std::move(onComplete_);
        onComplete_ = nullptr;
        errorCount_ = 0;
        if (auto v = std::move(onVideoResult_)) v(false);
        onVideoResult_ = nullptr;
        call(f);
      } else {
        // Copied because the retry assigns onRetry_ again while it runs, which would destroy the
        // function being executed.
        Callback r = onRetry_;
        call(r);
      }
      break;
    }
    case AdsBackend::Event::Loaded: {
      isVideoReady_ = true;
      errorCount_ = 0;
      Callback f = onComplete_;
      call(f);
      break;
    }
    case AdsBackend::Event::Shown: {
      errorCount_ = 0;
      Callback f = onComplete_;
      call(f);
      // The null callback replaces onComplete_, so the preload's Loaded event does not run the
      // shown callback again.
      if (requestKind_ == "interstitial" && opts_.autoPreload) fetchInterstitial(nullptr);
      break;
    }
    case AdsBackend::Event::VideoWatched:
    case AdsBackend::Event::VideoClosedEarly: {
      auto v = std::move(onVideoResult_);
      // Cleared before the answer is given, so an offer made from inside it keeps its own handler.
      onVideoResult_ = nullptr;
      if (v) v(e == AdsBackend::Event::VideoWatched);
      break;
    }
    case AdsBackend::Event::Other:
      break;
  }
}

}  // namespace chart
