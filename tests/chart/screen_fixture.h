#pragma once
// A chart app on the virtual clock with a scripted ads provider, for the
// tests of the chart screen's controls, overlays and ads, and for its golden
// pictures on the device profiles (random picks seeded, so every drawing is
// the same from run to run).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "chart/card.h"
#include "chart/chart_app.h"
#include "chart/chart_screen.h"
#include "chart/entry.h"
#include "engine/audio/audio.h"
#include "engine/backend/software_renderer.h"
#include "engine/native/alert.h"
#include "engine/native/device.h"
#include "engine/native/native.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/widget/scroll_view.h"
#include "foundation/global.h"
#include "modules/common/tables.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "ui/vparentgate.h"

namespace chart_test {

// The settings of a later run in a language (1 Thai, 2 English).
inline std::string laterRunSettings(int language) {
  return R"({"language":)" + std::to_string(language) + R"(,"version":"1.3.5","opened":2,"nextAsk":99})";
}

using namespace chart;

inline testing_support::HarnessOptions pixelOptions(bool pixels) {
  testing_support::HarnessOptions o;
  if (pixels) o.renderer = std::make_unique<engine::SoftwareRenderer>(o.width, o.height);
  return o;
}
// The content area of a device profile: its pixels.
inline testing_support::HarnessOptions deviceOptions(const engine::DeviceProfile& dev) {
  testing_support::HarnessOptions o;
  o.width = dev.pixelWidth;
  o.height = dev.pixelHeight;
  return o;
}

struct ScreenTest : ::testing::Test {
  explicit ScreenTest(bool pixels = false) : h(pixelOptions(pixels)) {}
  // On the screen of a device profile; launch() runs the app on it.
  explicit ScreenTest(const engine::DeviceProfile& dev) : h(deviceOptions(dev)), device(dev) {}
  testing_support::Harness h;
  std::unique_ptr<ChartEntry> entry;
  std::shared_ptr<engine::services::ScriptedAds> ads;
  std::size_t eventsFrom = 0;  // events before this index are forgotten
  std::optional<engine::DeviceProfile> device;  // the profile launch() uses by default
  bool bannerAvailable = true;
  // The poll offers the hide-ads video 5 s after the banner shows; tests
  // that do not look at it have it made already.
  bool allowOffer = false;
  // Applied to each new scripted provider before the app starts.
  std::function<void(engine::services::ScriptedAds&)> scriptAds;
  // The app's own house provider in place of the scripted one (pictures of
  // its ads); ads stays null then.
  bool houseAds = false;
  // What the cards speak through; null: the speech module's clips.
  std::shared_ptr<Speaker> speaker;

  void SetUp() override {
    ResetApp();
    ResetGlobal();
    AppRandom().seed(1);
  }
  void TearDown() override { entry.reset(); }

  void writeSettings(const std::string& text) { std::ofstream(h.documentsDir() / "settings.json") << text; }
  std::optional<ChartSettings> saved() { return SettingsFile(h.documentsDir() / "settings.json").read(); }

  // Starts the app (a new run when called again) and waits until the chart shows.
  void launch(const std::string& settings = laterRunSettings(1),
              std::optional<engine::DeviceProfile> onDevice = std::nullopt) {
    start(settings, onDevice);
    if (bannerAvailable && ads) ads->load(engine::services::AdUnit::Banner);
    for (int i = 0; i < 400 && entry->scenes().currentName() != "portraitscene"; ++i) {
      h.frame();
      // The first launch asks for the language first.
      if (i == 40 && h.find("language.en")) tapObject("language.en");
    }
    h.advance(400);  // the scene change has ended
    if (!allowOffer && screen()) screen()->banner.isWatchVideoAsked = true;
  }
  // Starts the app (a new run when called again) and runs its first frame.
  void start(const std::string& settings, std::optional<engine::DeviceProfile> onDevice = std::nullopt) {
    const engine::DeviceProfile dev = onDevice ? *onDevice : device ? *device : android();
    if (!settings.empty()) writeSettings(settings);
    entry.reset();
    ResetApp();
    eventsFrom = 0;
    ads = houseAds ? nullptr : std::make_shared<engine::services::ScriptedAds>(h.rt());
    if (ads && scriptAds) scriptAds(*ads);
    EntryOptions o;
    o.documentsDir = h.documentsDir();
    o.simulatedAudio = true;
    o.device = dev;
    o.ads = ads;
    o.speaker = speaker;
    o.onlineTest = [](double, std::function<void()>, std::function<void()> off) { off(); };
    entry = std::make_unique<ChartEntry>(h.rt(), o);
    entry->start();
    h.frame();
  }
  static engine::DeviceProfile android() {
    engine::DeviceProfile d = engine::defaultDeviceProfile();
    d.platformName = "Android";
    d.isSimulator = false;
    return d;
  }

  ChartScreen* screen() { return entry->scenes().getSceneAs<ChartScreen>("portraitscene"); }
  engine::audio::SimBackend& sim() { return *entry->audio().sim(); }
  engine::Alerts& alerts() { return engine::Alerts::of(h.rt()); }
  engine::Native& native() { return engine::Native::of(h.rt()); }
  std::shared_ptr<ChartCard> card(int chart, int pos) {
    return screen()->grid.charts[static_cast<std::size_t>(chart - 1)]->allCards[static_cast<std::size_t>(pos - 1)];
  }
  void tapAt(const engine::DisplayObject& o) {
    auto b = o.contentBounds();
    h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  void tapObject(const std::string& name) {
    auto* o = h.find(name);
    ASSERT_NE(o, nullptr) << name;
    tapAt(*o);
  }
  // The analytics events of this run, in order.
  std::vector<std::string> events() const {
    const auto& all = entry->analytics()->recorded();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(eventsFrom, all.size())), all.end()};
  }
  void clearEvents() { eventsFrom = entry->analytics()->recorded().size(); }
  int countEvents(const std::string& name) const {
    auto e = events();
    return static_cast<int>(std::count(e.begin(), e.end(), name));
  }
  bool logged(const std::string& name) const { return countEvents(name) > 0; }
  int countCalls(const std::string& call) const {
    return static_cast<int>(std::count(ads->calls().begin(), ads->calls().end(), call));
  }
  // Holds the shape the parental gate names until it passes.
  void passGate() {
    auto* gate = h.find<ui::ParentGate>("parentGate");
    ASSERT_NE(gate, nullptr);
    h.advance(400);
    auto& shape = *gate->shapes[static_cast<std::size_t>(gate->target - 1)];
    auto b = shape.contentBounds();
    h.touchBegan((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    h.advance(2600);
    h.touchEnded((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    h.advance(2000);
  }
  // Draws one frame with the software renderer (attached only for it, so
  // the frames before stay cheap) and compares it with the golden
  // tests/golden/chart/<name>.png.
  void shot(const std::string& name) { EXPECT_TRUE(testing_support::matchesGolden(picture().get(), "chart/" + name)); }
  std::shared_ptr<SDL_Surface> picture() {
    h.rt().setRenderer(std::make_unique<engine::SoftwareRenderer>(h.rt()));
    auto pic = h.picture();
    h.rt().setRenderer(nullptr);
    return pic;
  }
};

// A picture case: a device profile, a chart language (1 English, 2 Thai)
// and what to show (a chart or a page number; 0 where there is no choice).
struct ScreenCase {
  const char* device;
  int language;
  int index = 0;
};
inline engine::DeviceProfile profileOf(const ScreenCase& c) { return *engine::findDeviceProfile(c.device); }
// "<what>-<device>-<en|th>[-<index>]": the golden's name and the test's.
inline std::string caseName(const std::string& what, const ScreenCase& c) {
  return what + "-" + c.device + (c.language == 2 ? "-th" : "-en") + (c.index ? "-" + std::to_string(c.index) : "");
}
inline void PrintTo(const ScreenCase& c, std::ostream* os) { *os << caseName("", c).substr(1); }
// The same as a test name ("tablet_th_2").
inline std::string caseTestName(const ::testing::TestParamInfo<ScreenCase>& info) {
  std::string n = caseName("", info.param).substr(1);
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
}
// Every device profile, each in both languages (nothing to choose).
inline std::vector<ScreenCase> everyProfileAndLanguage() {
  std::vector<ScreenCase> out;
  for (const auto& p : engine::deviceProfiles())
    for (int language : {1, 2}) out.push_back({p.name.c_str(), language, 0});
  return out;
}
inline std::string caseSettings(const ScreenCase& c) { return laterRunSettings(c.language); }

}  // namespace chart_test
