#pragma once
// The game entry on the virtual clock with the simulated audio backend, on
// the screen of a device profile (the content area is its pixels), with a
// fresh documents directory. Scene changes are read from the debug log,
// where the entry writes each one.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/software_renderer.h"
#include "engine/native/device.h"
#include "engine/native/native.h"
#include "engine/net/http.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/config.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/net.h"
#include "modules/common/tables.h"
#include "modules/common/vutils.h"
#include "online/server_helper.h"
#include "shell/game_entry.h"
#include "shell/main_menu.h"
#include "shell/shell_state.h"
#include "shell/social_connection.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "tests/support/loopback_http.h"

namespace shell_test {

inline engine::DeviceProfile profile(const std::string& name) { return *engine::findDeviceProfile(name); }

inline testing_support::HarnessOptions screenOf(const engine::DeviceProfile& dev, bool pixels) {
  testing_support::HarnessOptions o;
  o.width = dev.pixelWidth;
  o.height = dev.pixelHeight;
  if (pixels) o.renderer = std::make_unique<engine::SoftwareRenderer>(o.width, o.height);
  return o;
}

inline testing_support::HarnessOptions withDocuments(testing_support::HarnessOptions o, std::filesystem::path docs) {
  o.documentsDir = std::move(docs);
  return o;
}

// A scene that records the parameters of each entry.
struct RecordingScene : engine::OldScene {
  std::vector<nlohmann::json> entered;
  void enterScene(engine::OldSceneEvent& e) override { entered.push_back(e.paramsJson()); }
};

struct Game {
  // documents: the documents directory of an earlier run to start on (the
  // game launched again); empty: a fresh one.
  explicit Game(const std::string& device = "desktop", bool pixels = false, std::filesystem::path documents = {})
      : dev(profile(device)), h(withDocuments(screenOf(dev, pixels), std::move(documents))) {
    ResetGlobal();
    SetConfig(AppConfig{});
    AppRandom().seed(23);  // the menu's clouds stand where they stood in the goldens
  }
  ~Game() {
    entry.reset();
    ResetGlobal();
    SetConfig(AppConfig{});
  }
  engine::DeviceProfile dev;
  testing_support::Harness h;
  std::unique_ptr<shell::GameEntry> entry;
  std::vector<std::string> log;

  shell::GameEntry& start(shell::GameEntryOptions o = {}) {
    o.device = dev;
    o.simulatedAudio = true;
    entry = std::make_unique<shell::GameEntry>(h.rt(), std::move(o));
    entry->start();
    hooks::log().dbg = [this](const std::string& line) { log.push_back(line); };
    h.advance(50);
    return *entry;
  }
  // Writes the records of a returning player whose language is chosen.
  void returningPlayer(int language = 1, const std::string& version = AppConfig{}.GAME_VERSION) {
    std::ofstream(h.documentsDir() / "settings.json")
        << nlohmann::json{{"language", language}, {"version", version}}.dump();
    std::ofstream(h.documentsDir() / "player.json") << R"({"coins": 120, "stars": 7, "ranks": 9, "score": 40})";
  }
  engine::OldSceneManager& sb() { return *Global().storyboard; }
  std::string scene() { return sb().currentName(); }
  bool exists(const std::string& file) { return std::filesystem::exists(h.documentsDir() / file); }
  void back() { h.key("back"); }
  bool exitRequested() { return engine::Native::of(h.rt()).exitRequested(); }
  // Replaces a registered scene by a recording one.
  RecordingScene& record(const std::string& name) {
    auto s = std::make_shared<RecordingScene>();
    sb().addScene(name, [s] { return s; });
    recorders.push_back(s);
    return *s;
  }
  std::vector<std::shared_ptr<RecordingScene>> recorders;
};

// The app server at url with its shared secret, nothing left of an earlier
// test's connection or requests; leaveAppServer forgets them again.
inline void leaveAppServer() {
  online::server().reset();
}
inline void useAppServer(const std::string& url, const std::string& secret) {
  leaveAppServer();
  AppConfig c;
  c.SERVER_URL = url;
  c.APP_SECRET = Secret(secret);
  SetConfig(c);
}

// The app server at serverUrl and the social network's loopback peer graph,
// which also answers the online test.
template <class GraphPeer>
inline void usePeers(const std::string& serverUrl, const std::string& secret, GraphPeer& graph) {
  AppConfig c;
  c.SERVER_URL = serverUrl;
  c.APP_SECRET = Secret(secret);
  c.ONLINE_TEST_URL = graph.url("/online");
  SetConfig(c);
  graph.on("GET", "/online", testing_support::Reply{200, "ok"});
  graph.pointClient();
}

// Whether every exchange with the loopback peers has finished.
inline bool networkSettled() { return !hooks::net().http || hooks::net().http->pendingCount() == 0; }
// ms of the virtual clock, every exchange with the peers finished before
// each frame; afterFrame, when given, runs after each.
inline void runSettled(testing_support::Harness& h, double ms, const std::function<void()>& afterFrame = {}) {
  const double end = h.rt().getTimer() + ms;
  while (h.rt().getTimer() < end) {
    h.pollUntil(networkSettled);
    h.frame();
    if (afterFrame) afterFrame();
  }
}

// The three screen classes as a test's parameter: one test per screen
// class keeps each short under the sanitizers.
class OnEachScreen : public ::testing::TestWithParam<const char*> {};
inline std::string ScreenName(const ::testing::TestParamInfo<const char*>& i) { return i.param; }
#define INSTANTIATE_ON_EACH_SCREEN(suite) \
  INSTANTIATE_TEST_SUITE_P(Screens, suite, ::testing::Values("phone", "tallphone", "tablet"), shell_test::ScreenName)

// A tap in the middle of the object of that name.
inline void tapObject(Game& g, const std::string& name) {
  auto* o = g.h.find(name);
  ASSERT_TRUE(o) << name;
  auto b = o->contentBounds();
  g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

// Minigame id from its tile in the minigame corner (on the page that shows
// it), played before (no instruction), in play.
inline void playMinigameTile(Game& g, int id) {
  MinigameRecord r;
  r.id = id;
  r.isInstructionShowed = true;
  vutils::saveMinigame(r);
  tapObject(g, "tile" + std::to_string(id));
  g.h.advance(400 + 3100 + 1000);
}

// The panel a menu button opens, on the phone, the tall phone and the tablet
// in Thai and English, against the goldens "shell/<golden>-<device>-th|en".
// check, when given, looks at the open panel on each screen beside its golden.
inline void expectPanelPictures(const std::string& button, double openMs, const std::string& golden,
                                const std::function<void(Game&, const std::string& device)>& check = {}) {
  for (const char* device : {"phone", "tallphone", "tablet"}) {
    for (int language : {1, 2}) {
      Game g(device, true);
      g.returningPlayer(language);
      g.start();
      g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE)->onMenuShowed = [] {};
      g.h.advance(9500);
      tapObject(g, button);
      g.h.advance(openMs);
      const std::string name = "shell/" + golden + "-" + device + (language == 1 ? "-th" : "-en");
      EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(), name));
      if (check) check(g, device);
    }
  }
}

}  // namespace shell_test
