#pragma once
// The ad manager: the chart's only way to the ads service.
//
// It keeps the unit ids, gates interstitials by a start-up delay and a
// cool-down, keeps the one pending callback of the last request, retries a
// failed request once, and tells the chart whether a video ad is ready. One
// instance per run; a request made while another is pending replaces its
// callback, and the earlier caller is never called.
//
// Clock: the engine clock in ms; whole seconds are floor(ms / 1000).

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace chart {

// What the ad manager needs of the ads service's first provider.
class AdsBackend {
 public:
  enum class Event { Loaded, Shown, Error, VideoWatched, VideoClosedEarly, Other };
  virtual ~AdsBackend() = default;
  virtual void init(const std::string& appId, std::function<void(Event)> listener) = 0;
  virtual void load(const std::string& kind, const std::string& unit, bool testMode) = 0;
  // Shows an ad of the kind ("interstitial", "video", "banner"); an
  // interstitial that is not loaded yet is loaded and then shown.
  virtual void show(const std::string& kind, const std::string& unit, bool testMode, double x, double y) = 0;
  virtual void hide() = 0;
  // Nothing when the service cannot tell.
  virtual std::optional<bool> isLoaded(const std::string& kind) = 0;
  // The banner height shown, 0 without one.
  virtual double bannerHeight() = 0;
};

// What the ad manager needs of the ads service's second provider: rewarded
// video, which the provider caches by itself.
class VideoAdsBackend {
 public:
  enum class Event { FailedToStart, Started, Cached, Watched, Closed, Other };
  virtual ~VideoAdsBackend() = default;
  virtual void init(const std::string& appId, std::function<void(Event)> listener) = 0;
  // Shows the cached video (FailedToStart when there is none).
  virtual void show(bool animated, bool autoRotate) = 0;
};

struct AdOptions {
  std::string defaultAppID, interstitialAppID, videoAppID, bannerAppID;
  bool testMode = false;
  std::optional<double> cooldown;  // seconds; given means fixed
  bool autoPreload = false;
  std::optional<std::string> vungleAppID;  // the second provider's app id; unset: it is never started
  double initialDelay = 0;  // seconds
};

class AdManager {
 public:
  using Callback = std::function<void()>;

  // nowMs: the engine clock; simulator: requests are answered at once;
  // video: the second provider (null: there is none).
  AdManager(std::shared_ptr<AdsBackend> backend, std::function<double()> nowMs, bool simulator = false,
            std::shared_ptr<VideoAdsBackend> video = nullptr);

  void start(const AdOptions& o);  // the module's `new`
  void fetchInterstitial(Callback onLoaded);
  void fetchInterstitialVideo(Callback onLoaded);
  void showInterstitial(Callback onShown, Callback onSkip = {});
  void showAdmobInterstitialVideo(Callback onShown, Callback onSkip = {});
  // The hide-ads video: onResult(true) only when the video was watched to
  // the end; false when it was refused, failed or closed early.
  void showHideAdsVideo(std::function<void(bool watched)> onResult);
  void showBanner(Callback onShown);
  void hideBanner();
  std::optional<bool> isLoaded();
  double isBannerShowing();
  void cancel() { onComplete_ = nullptr; }
  // The second provider's video, shown at once (no gate); onComplete runs
  // when it has been watched.
  void showVungleInterstitialVideo(Callback onComplete);

  // Opens a native alert with a title, a message and one button (the app
  // installs it; null: the user is told nothing), in Thai while thai()
  // says so (null: English).
  std::function<void(const std::string& title, const std::string& message, const std::string& button)> alert;
  std::function<bool()> thai;

  bool isVideoReady() const { return isVideoReady_; }
  double currentCooldown() const { return cooldown_; }
  bool hasPending() const { return static_cast<bool>(onComplete_); }
  int errorCount() const { return errorCount_; }
  const std::string& requestKind() const { return requestKind_; }

  // The backends' listeners.
  void onEvent(AdsBackend::Event e);
  void onVideoEvent(VideoAdsBackend::Event e);
  bool videoStarted() const { return videoStarted_; }

 private:
  // True when the request passes the gates; calls onSkip otherwise.
  bool passGates(const Callback& onSkip);
  void showUnit(const std::string& kind, const std::string& unit, Callback onShown, Callback onSkip);
  void fetchUnit(const std::string& kind, const std::string& unit, Callback onLoaded);
  double now() const { return nowMs_(); }

  std::shared_ptr<AdsBackend> backend_;
  std::shared_ptr<VideoAdsBackend> video_;
  bool videoStarted_ = false;
  std::function<double()> nowMs_;
  bool simulator_;
  AdOptions opts_;
  double cooldown_ = 180;
  bool fixedCooldown_ = false;
  double startTime_ = 0;
  std::optional<double> lastShowTime_;
  std::string requestKind_;
  int errorCount_ = 0;
  Callback onComplete_, onRetry_;
  std::function<void(bool)> onVideoResult_;
  bool isVideoReady_ = false;
};

}  // namespace chart
