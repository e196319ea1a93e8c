#pragma once
// The splash screen's hand-over to the chart.
//
// With the start-up ad skipped (the configuration's default), on the
// simulator, or while the ad guard runs: an interstitial is fetched for later
// and the chart follows 2000 ms after the splash showed. Otherwise the
// connection is tested after 3000 ms (8 s time-out): offline goes on at once,
// online waits for the interstitial. A safety timer goes on at 10000 ms in
// any case and drops the ad manager's pending callback.
//
// Going on happens once: it cancels every timer of the kit (so the waiting
// and safety timers cannot run it again) and changes to the chart.

#include <functional>
#include <memory>

namespace ui {
class Stopwatch;
}

namespace chart {

class AdManager;

struct SplashFlowDeps {
  AdManager* ads = nullptr;
  bool skipStartupAds = true;
  bool simulator = false;
  bool adGuard = false;
  // Tests the connection: exactly one of onOnline, onOffline runs.
  std::function<void(double timeoutSec, std::function<void()> onOnline, std::function<void()> onOffline)> testIfOnline;
  std::function<void()> goOn;  // the change to the chart screen
};

class SplashFlow : public std::enable_shared_from_this<SplashFlow> {
 public:
  static constexpr double kSafetyMs = 10000;
  static constexpr double kSkipWaitMs = 2000;
  static constexpr double kTestAfterMs = 3000;
  static constexpr double kTestTimeoutSec = 8;

  explicit SplashFlow(SplashFlowDeps d) : d_(std::move(d)) {}
  void start();
  bool wentOn() const { return wentOn_; }
  double startedAt() const { return startedAt_; }

 private:
  void goOn();
  SplashFlowDeps d_;
  bool wentOn_ = false;
  double startedAt_ = 0;
  std::shared_ptr<ui::Stopwatch> watch_;
};

}  // namespace chart
