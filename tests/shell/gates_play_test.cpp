// Played through the entry as a child plays, on the virtual clock, against
// the loopback app server and social network: a returning logged-in
// player's start (the connection in the background, the menu answering
// taps, at most one parental gate), rating the app and receiving its reward
// (kept on disk, also after the game is launched again), the way into the
// drawing book, and the whole screens of the parental gate and the settings
// panel.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/display/text.h"
#include "engine/native/native.h"
#include "engine/net/http.h"
#include "engine/prefs/prefs.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/hooks/net.h"
#include "foundation/hooks/social.h"
#include "foundation/records.h"
#include "maps/bookscene.h"
#include "online/server_helper.h"
#include "shell/message_dialogs.h"
#include "shell/settings_panel.h"
#include "shell_fixture.h"
#include "tests/shell/play_steps.h"
#include "maps/mapscene.h"
#include "foundation/hooks/dialogs.h"
#include "tests/support/app_server_peer.h"
#include "tests/support/golden.h"
#include "tests/support/graph_peer.h"
#include "ui/counter_bars.h"
#include "ui/vparentgate.h"

using namespace shell_test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSecret = "s3cr&t";

// The game launched on a documents directory that outlives it, its servers
// the app-server peer and the graph peer; launched again on the same
// directory, it starts on the records the earlier run left.
struct Play : ::testing::Test {
  testing_support::AppServerPeer peer{kSecret};
  testing_support::GraphPeer graph;
  fs::path docs = testing_support::makeTempDir("play-docs");
  std::unique_ptr<Game> g;
  int gatesShown = 0;
  bool gateUp = false;
  std::size_t shareSessions = 0;  // share flows begun, when counted

  // The records of a returning player whose language is chosen.
  void SetUp() override { returningPlayer(1); }
  void returningPlayer(int language) {
    std::ofstream(docs / "settings.json") << nlohmann::json{{"language", language}, {"version", AppConfig{}.GAME_VERSION}}.dump();
    std::ofstream(docs / "player.json") << R"({"coins": 120, "stars": 7, "ranks": 9, "score": 40})";
  }
  void TearDown() override {
    stop();
    fs::remove_all(docs);
  }
  // A returning player's records alone in the folder, launched with pixels.
  void launchFresh(const std::string& device, int language) {
    stop();
    fs::remove_all(docs);
    fs::create_directories(docs);
    returningPlayer(language);
    launch(device, true);
  }
  void launch(const std::string& device = "android", bool pixels = false) {
    stop();
    g = std::make_unique<Game>(device, pixels, docs);
    shell_test::usePeers(peer.url(), kSecret, graph);
    gatesShown = 0;
    gateUp = false;
    shareSessions = 0;
    g->start();
    watch();
  }
  void stop() {
    if (!g) return;
    online::server().reset();
    g.reset();
  }
  // A gate coming up counts once, however long it stays.
  void watch() {
    auto* gate = g->h.find("parentGate");
    const bool up = gate && gate->isVisible() && !gate->isRemoved();
    if (up && !gateUp) ++gatesShown;
    gateUp = up;
  }
  // ms of the virtual clock, every exchange with the peers finished before each frame.
  void run(double ms) {
    shell_test::runSettled(g->h, ms, [this] { watch(); });
  }
  void tapAt(const engine::DisplayObject& o) {
    auto b = o.contentBounds();
    g->h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    watch();
  }
  void tap(const std::string& name) {
    auto* o = g->h.find(name);
    ASSERT_TRUE(o) << name;
    tapAt(*o);
  }
  // An adult holds the named shape to the end of the count.
  void passGate() {
    auto* gate = g->h.find<ui::ParentGate>("parentGate");
    ASSERT_TRUE(gate);
    auto b = gate->shapes.at(static_cast<std::size_t>(gate->target - 1))->contentBounds();
    const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    g->h.touchBegan(x, y);
    run(ui::ParentGate::kHoldSeconds * 1000 + 300);
    g->h.touchEnded(x, y);
    run(1000);
  }
  PlayerRecord onDisk() { return records::loadTable<PlayerRecord>("player.json").value_or(PlayerRecord{}); }
  std::size_t logins() { return graph.requestsTo("/login").size(); }
  shell::MainMenu& menu() { return *g->sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE); }
};

// The settings panel's connection button: the adult passes every gate
// that comes; the connection follows.
void connectFromTheSettings(Play& t) {
  t.run(9500);
  t.tap("settingButton");
  t.run(1500);
  t.tap("settingConnectionButton");
  for (int i = 0; i < 4; ++i) {
    t.run(1500);
    if (t.gateUp) t.passGate();
  }
  t.run(6000);
}

}  // namespace

TEST_F(Play, ConnectingFromTheSettingsAsksOneGate) {
  launch();
  connectFromTheSettings(*this);
  EXPECT_EQ(gatesShown, 1);
  EXPECT_TRUE(hooks::social().isConnected);
  EXPECT_TRUE(onDisk().isLoggedIn);
  EXPECT_EQ(logins(), 1u);
}

// Launched again after a run that connected, the connection runs in the
// background as the menu comes up: no gate stands in front of the menu, the
// child's taps end the intro and open the settings panel and the map, and
// the player is connected once.
TEST_F(Play, AReturningLoggedInPlayersStartShowsAtMostOneGateAndTheMenuTakesTaps) {
  launch();
  connectFromTheSettings(*this);
  ASSERT_TRUE(onDisk().isLoggedIn);
  const std::size_t before = logins();

  launch();
  run(1000);
  EXPECT_EQ(gatesShown, 0) << "a gate in front of the intro";
  tapAt(*menu().background);  // ends the intro
  run(1500);
  EXPECT_FALSE(menu().introPending()) << "the tap ended the intro";
  tap("settingButton");
  run(1500);
  EXPECT_TRUE(menu().settingPanel && menu().settingPanel->isVisible()) << "the settings button answers";
  menu().closeSetting();
  run(12000);  // past the time the menu's own connection came
  EXPECT_EQ(gatesShown, 0);
  EXPECT_EQ(logins(), before + 1) << "connected again once in this run";
  EXPECT_TRUE(hooks::social().isConnected);
  tap("menu-play");
  run(1500);
  EXPECT_EQ(g->scene(), "mapscene") << "the play button answers";
}

namespace {

std::string shown(const char* device, int language) { return std::string(device) + (language == 1 ? "-th" : "-en"); }

// The rating prompt as the menu shows it 300 s after the start: the child
// plays on the map, comes home, and the rating dialog is there.
void comeHomeAfterThePromptTime(Play& t) {
  t.run(9500);
  t.tap("menu-play");
  t.run(1500);
  t.g->h.advance(300000);  // on the map, nothing on the network
  t.tap("homeButton");
  t.run(2000);
}

void pressDialogButton(Play& t, const std::string& dialog, int index) {
  auto* d = t.g->h.find<shell::MessageDialog>(dialog);
  ASSERT_TRUE(d) << dialog;
  t.tapAt(*d->dialog->buttons.at(static_cast<std::size_t>(index - 1)));
}

}  // namespace

// Rating pays 30000 coins and 10 stars, rank points kept, once an adult has
// passed the gate: on disk as the popup has counted, still there when the
// game is launched again, and paid once. A stop between the store page and
// the popup keeps the reward owed, and the next start pays it.
TEST_F(Play, RatingTheAppPaysItsRewardOnceKeptOnDiskAcrossALaunch) {
  for (bool stopsBeforeThePopup : {false, true}) {
    SCOPED_TRACE(stopsBeforeThePopup ? "stopped before the popup" : "stays to the popup");
    returningPlayer(1);
    launch("android");
    comeHomeAfterThePromptTime(*this);
    auto* dialog = g->h.find("rateDialog");
    ASSERT_TRUE(dialog) << "the prompt";
    EXPECT_TRUE(g->h.find("rateStar") && g->h.find("rateCoin")) << "the reward's icons";
    auto* line = g->h.find<engine::Text>("rateLine3");
    EXPECT_TRUE(line && line->text().find("30,000") != std::string::npos) << "the line naming the reward";
    pressDialogButton(*this, "rateDialog", 1);
    run(500);
    ASSERT_EQ(gatesShown, 1);
    auto* gate = g->h.find<ui::ParentGate>("parentGate");
    ASSERT_TRUE(gate);
    auto b = gate->shapes.at(static_cast<std::size_t>(gate->target - 1))->contentBounds();
    g->h.touchBegan((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    for (int i = 0; i < 400 && gateUp; ++i) run(10);
    ASSERT_FALSE(gateUp);
    g->h.touchEnded((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    const auto& opened = engine::Native::of(g->h.rt()).openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], Config().GOOGLE_PLAY_URL);
    EXPECT_TRUE(onDisk().isRated);
    EXPECT_TRUE(onDisk().isWaitForReward) << "owed before it is paid";
    EXPECT_EQ(onDisk().coins, 120);
    if (stopsBeforeThePopup) {
      stop();
      launch("android");
      run(9500);  // the intro; the menu's tasks pay what is owed
    }
    run(6000);
    EXPECT_EQ(onDisk().coins, 120 + COINS_VOTE_REWARD);
    EXPECT_EQ(onDisk().stars, 7 + STARS_VOTE_REWARD);
    EXPECT_EQ(onDisk().ranks, 9) << "rank points kept";
    EXPECT_FALSE(onDisk().isWaitForReward);
    EXPECT_EQ(shell::Shell().coinsGroup->getText(), 120 + COINS_VOTE_REWARD);

    launch("android");
    EXPECT_EQ(Global().player->coins, 120 + COINS_VOTE_REWARD);
    run(9500);
    tap("menu-play");
    run(1500);
    tap("homeButton");
    run(6000);
    EXPECT_EQ(onDisk().coins, 120 + COINS_VOTE_REWARD) << "paid once";
    EXPECT_FALSE(g->h.find("rateDialog")) << "asked once";
    stop();
  }
}

// The drawing book from the menu: its button in the corner, the book on the
// letter traced last (an earlier version's drawing in the preference
// store), and home again.
TEST_F(Play, TheDrawingBookIsReachedFromTheMenuByTaps) {
  {
    engine::prefs::Store older(docs / "preferences.sqlite3");
    older.set("p3585", std::string("60,240;60,130;80,95;120,70;170,65;215,85;240,125;240,240|40,130;60,130"));
    older.set("s3585", 85.0);
  }
  for (int language : {1, 2}) {
    returningPlayer(language);
    launch("phone", true);
    run(9500);
    tap("menu-book");
    run(1500);
    ASSERT_EQ(g->scene(), maps::BookScene::NAME);
    EXPECT_TRUE(testing_support::matchesGolden(g->h.picture().get(), "play/book-" + shown("phone", language)));
    auto* book = g->sb().getSceneAs<maps::BookScene>(maps::BookScene::NAME);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->shownCode(), 3585);
    ASSERT_TRUE(book->percentText());
    EXPECT_EQ(book->percentText()->text(), "85%");
    tap("homeButton");
    run(1500);
    EXPECT_EQ(g->scene(), shell::MENU_SCENE);
  }
}

namespace {

// The ink of the gate's two instruction lines: the first line (the
// request and the shape's name) and the second (how long to hold).
std::pair<engine::Bounds, engine::Bounds> instructionInk(ui::ParentGate& gate) {
  auto& lines = *gate.instruction;
  engine::Bounds first = engine::contentInkBounds(*lines.child(0));
  const engine::Bounds name = engine::contentInkBounds(*lines.child(1));
  first.yMin = std::min(first.yMin, name.yMin), first.yMax = std::max(first.yMax, name.yMax);
  return {first, engine::contentInkBounds(*lines.child(2))};
}

}  // namespace

// The parental gate as the settings panel's connection button opens it, and
// the settings panel of a player the start connected again, on the phone,
// the tall phone and the tablet in both languages; the gate's two lines
// keep apart on each.
TEST_F(Play, PicturesOfTheGateAndOfTheSettingsPanelOfAConnectedPlayer) {
  for (const char* device : {"phone", "tallphone", "tablet"})
    for (int language : {1, 2}) {
      SCOPED_TRACE(shown(device, language));
      launchFresh(device, language);
      run(9500);
      tap("settingButton");
      run(1500);
      tap("settingConnectionButton");
      run(1500);
      auto* gate = g->h.find<ui::ParentGate>("parentGate");
      ASSERT_TRUE(gate);
      EXPECT_TRUE(testing_support::matchesGolden(g->h.picture().get(), "play/gate-" + shown(device, language)));
      const auto [first, second] = instructionInk(*gate);
      EXPECT_LT(first.yMax, second.yMin) << "a mark of one line touches the other";
      passGate();
      run(6000);
      ASSERT_TRUE(onDisk().isLoggedIn);

      launch(device, true);
      run(9500);
      tap("settingButton");
      run(1500);
      EXPECT_TRUE(hooks::social().isConnected);
      EXPECT_TRUE(testing_support::matchesGolden(g->h.picture().get(), "play/settings-" + shown(device, language)));
    }
}

// The rating dialog as the child meets it coming home: its reward variant
// on Android, the store's badge under the picture and a star and a coin in
// the reward line; on an Apple device the thanks without a reward.
TEST_F(Play, PicturesOfTheRatingDialog) {
  for (const char* device : {"android", "phone"})
    for (int language : {1, 2}) {
      SCOPED_TRACE(shown(device, language));
      launchFresh(device, language);
      comeHomeAfterThePromptTime(*this);
      ASSERT_TRUE(g->h.find("rateDialog"));
      EXPECT_EQ(g->h.find("rateStar") != nullptr, std::string(device) == "android");
      EXPECT_TRUE(testing_support::matchesGolden(g->h.picture().get(), "play/rate-" + shown(device, language)));
    }
}

namespace {

// A step that leaves the child's part of the game, as a child reaches it
// from a screen that offers it (up to where the parental gate comes), and
// how many times it has started.
struct OutsideStep {
  const char* name;
  const char* device;
  std::function<void(Play&)> reach;
  std::function<std::size_t(Play&)> started;
};

std::size_t urlsOpened(Play& t, const std::string& url) {
  const auto& opened = engine::Native::of(t.g->h.rt()).openedURLs();
  return static_cast<std::size_t>(std::count(opened.begin(), opened.end(), url));
}

void pressMessageButton(Play& t, int index) {
  auto* d = t.g->h.find<shell::MessageDialog>("messageDialog");
  ASSERT_TRUE(d) << "the dialog in front";
  t.tapAt(*d->dialog->buttons.at(static_cast<std::size_t>(index - 1)));
}

std::vector<OutsideStep> outsideSteps() {
  const auto logins = [](Play& t) { return t.logins(); };
  const auto rate = [](Play& t) {
    comeHomeAfterThePromptTime(t);
    pressDialogButton(t, "rateDialog", 1);
  };
  return {
      {"connecting from the settings panel", "android",
       [](Play& t) {
         t.run(9500);
         t.tap("settingButton");
         t.run(1500);
         t.tap("settingConnectionButton");
       },
       logins},
      {"connecting from the menu's button", "android",
       [](Play& t) {
         t.run(9500);
         t.tap("menu-connect");
         t.run(1500);
         pressMessageButton(t, 1);
       },
       logins},
      {"rating from the prompt on coming home", "android", rate,
       [](Play& t) { return urlsOpened(t, Config().GOOGLE_PLAY_URL); }},
      {"rating on an Apple phone", "phone", rate, [](Play& t) { return urlsOpened(t, Config().APP_STORE_URL); }},
      {"sharing a letter's result frame", "android",
       [](Play& t) {
         auto& begin = hooks::dialogs().newShareSession;
         ASSERT_TRUE(begin);
         begin = [&t, inner = begin](const ShareSessionRequest& r) {
           ++t.shareSessions;
           inner(r);
         };
         t.run(9500);
         t.tap("menu-play");
         t.run(2000);
         auto* map = t.g->sb().getSceneAs<maps::MapScene>(maps::MapScene::NAME);
         ASSERT_TRUE(map && map->eggFor(3585));
         t.tapAt(*map->eggFor(3585)->button);
         t.run(3000);
         auto* w = play_steps::writingGame(*t.g);
         ASSERT_TRUE(w && w->board());
         play_steps::trace(*t.g, *w);
         ASSERT_TRUE(t.g->h.runFramesUntil([&] { return w->photoCard() != nullptr; }, 10000));
         t.run(1200);
         t.g->h.tap(3, 3);
         ASSERT_TRUE(t.g->h.runFramesUntil([&] { return w->frameState() == writegame::FrameStage::Waiting; }, 20000));
         auto* share = w->frame().shareButton.get();
         ASSERT_TRUE(share);
         ASSERT_TRUE(t.g->h.runFramesUntil([&] { return play_steps::shownAlpha(share) == 1; }, 5000));
         t.tapAt(*share);
       },
       [](Play& t) { return t.shareSessions; }},
  };
}

// The gate's shape of number n (1..3) held to the end of the count.
void holdShape(Play& t, int n) {
  auto* gate = t.g->h.find<ui::ParentGate>("parentGate");
  ASSERT_TRUE(gate);
  auto b = gate->shapes.at(static_cast<std::size_t>(n - 1))->contentBounds();
  const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  t.g->h.touchBegan(x, y);
  t.run(ui::ParentGate::kHoldSeconds * 1000 + 300);
  t.g->h.touchEnded(x, y);
  t.run(1000);
}

}  // namespace

// Every step out of the child's part of the game waits for the parental
// gate, from each screen that offers it: the tap brings the gate and starts
// nothing; a wrong shape held closes the gate and starts nothing; the right
// one, the next time, starts the step once.
TEST_F(Play, EveryOutsideStepWaitsForTheParentalGate) {
  for (const auto& step : outsideSteps())
    for (bool right : {false, true}) {
      SCOPED_TRACE(std::string(step.name) + (right ? ", the right shape" : ", a wrong shape"));
      launchFresh(step.device, 2);
      ui::ParentGate::resetFailures();
      const std::size_t before = step.started(*this);
      step.reach(*this);
      if (HasFatalFailure()) return;
      run(1500);
      ASSERT_TRUE(gateUp) << "no gate after the tap";
      EXPECT_EQ(step.started(*this), before) << "started before the gate was passed";
      auto* gate = g->h.find<ui::ParentGate>("parentGate");
      ASSERT_TRUE(gate);
      if (right) passGate();
      else holdShape(*this, gate->target % 3 + 1);  // another shape than the one named
      run(6000);
      if (!right) {
        EXPECT_FALSE(gateUp) << "the gate stays after a wrong answer";
      }
      EXPECT_EQ(step.started(*this), before + (right ? 1 : 0));
    }
}
