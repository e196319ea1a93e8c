#pragma once
// The chart entry: start-up and the first screen.
//
// Start-up hides the status bar, takes the visible content rectangle (the
// content area is the device's pixels, so it is all of it), loads the
// settings, listens to the back key, starts the ad manager with the house
// provider, drops an expired ad guard, defaults the view mode, counts the
// launch and saves. The first launch (or a record without a language or a
// version) opens the language dialog without a close button; every other
// launch goes straight to the splash screen, which hands over to the chart.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/io/files.h"
#include "engine/native/device.h"
#include "foundation/device.h"

namespace engine {
class Runtime;
class SceneManager;
namespace audio {
class Audio;
}
namespace services {
class AdsProvider;
class Analytics;
}
}  // namespace engine

namespace chart {

struct ChartConfig;
class Speaker;

struct EntryOptions {
  std::filesystem::path documentsDir;  // empty: the engine's documents directory
  engine::DeviceProfile device = engine::defaultDeviceProfile();
  bool simulatedAudio = false;  // tests: the audio backend on the virtual clock
  // The first ads provider; null: the house provider.
  std::shared_ptr<engine::services::AdsProvider> ads;
  // The connection test (timeout s, online, offline); null: the engine's online test.
  std::function<void(double, std::function<void()>, std::function<void()>)> onlineTest;
  // Tests: changes the configuration values after they are read.
  std::function<void(ChartConfig&)> adjustConfig;
  // What the chart's cards speak through; null: the Thai speech module's clips.
  std::shared_ptr<Speaker> speaker;
};

class ChartEntry {
 public:
  ChartEntry(engine::Runtime& rt, EntryOptions o);
  ~ChartEntry();
  ChartEntry(const ChartEntry&) = delete;
  ChartEntry& operator=(const ChartEntry&) = delete;

  static ChartEntry* current();

  // Start-up, then the first screen.
  void start();
  void gotoSplash();
  // The on-screen back button (only with SHOW_BACK_BUTTON): its release is
  // the back key's; keepOnTop brings it to the front on every frame.
  void createDeviceBackButton(bool keepOnTop);
  void gotoChart();
  // Leaves the app the way the platform does; nothing on a platform it does not know.
  void exitApp();
  bool exited() const { return exited_; }
  // The records are another chart's now (two on one documents directory):
  // start() showed only the message saying so, whose button leaves.
  bool refusedAsSecond() const { return refusedAsSecond_; }
  // Removes a scene on the next frame (never from inside its own phase).
  void removeSceneLater(const std::string& name);

  engine::SceneManager& scenes() { return *scenes_; }
  engine::audio::Audio& audio() { return *audio_; }
  engine::services::AdsProvider* adsProvider() { return ads_.get(); }
  engine::services::Analytics* analytics() { return analytics_.get(); }
  const engine::DeviceProfile& device() const { return opts_.device; }
  std::function<void(double, std::function<void()>, std::function<void()>)> onlineTest() const {
    return opts_.onlineTest;
  }

 private:
  // Global's two languages take the chart's choice.
  void useChartLanguage();

  engine::Runtime& rt_;
  EntryOptions opts_;
  std::unique_ptr<engine::SceneManager> scenes_;
  std::unique_ptr<engine::audio::Audio> audio_;
  std::shared_ptr<engine::services::AdsProvider> ads_;
  std::unique_ptr<engine::services::Analytics> analytics_;
  std::uint64_t backId_ = 0;
  std::uint64_t backBtnFrame_ = 0;
  bool exited_ = false;
  // One chart at a time on a documents directory (engine/io/files.h).
  std::unique_ptr<engine::io::DirectoryLock> recordsLock_;
  bool refusedAsSecond_ = false;
  void refuseAsSecond();
};

}  // namespace chart
