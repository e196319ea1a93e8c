// The menu's start-up task chain: what's new once per run (never on Apple
// devices), the automatic connection once, an owed reward, and the prompts
// spaced by the countdown; the rating dialog's reward.

#include "shell/menu_tasks.h"

#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "foundation/constants.h"
#include "foundation/hooks/net.h"
#include "foundation/hooks/social.h"
#include "shell/main_menu.h"
#include "shell/message_dialogs.h"
#include "shell/social_connection.h"
#include "online/server_helper.h"
#include "shell_fixture.h"
#include "tests/online/online_fixture.h"
#include "tests/support/app_server_peer.h"

using namespace shell_test;
namespace fs = std::filesystem;

namespace {

// The app's resources with a what's-new file of each language beside them.
struct Changelog {
  fs::path dir = testing_support::makeTempDir("menu-tasks-res");
  fs::path before = engine::io::resourceDir();
  Changelog() {
    for (const auto& e : fs::directory_iterator(before)) fs::create_directory_symlink(e.path(), dir / e.path().filename());
    std::ofstream(dir / "changelog.txt") << "เวอร์ชันใหม่\nแก้ไขข้อผิดพลาด";
    std::ofstream(dir / "changelog2.txt") << "New version\nFixes";
    engine::io::setResourceDir(dir);
  }
  ~Changelog() {
    engine::io::setResourceDir(before);
    fs::remove_all(dir);
  }
};

bool showing(Game& g, const std::string& name) {
  auto* o = g.h.find(name);
  return o && !o->isRemoved();
}

void press(Game& g, const std::string& dialog, int index) {
  auto* d = dynamic_cast<shell::MessageDialog*>(g.h.find(dialog));
  ASSERT_TRUE(d) << dialog;
  auto b = d->dialog->buttons.at(index - 1)->contentBounds();
  g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

}  // namespace

TEST(MenuTasks, ChainRunsOneStepAfterTheOther) {
  Changelog res;
  Game g("android");
  g.returningPlayer(2, "0.1");  // an update: what's new
  std::ofstream(g.h.documentsDir() / "player.json") << R"({"isLoggedIn": true, "isWaitForReward": true, "coins": 5})";
  testing_support::AppServerPeer peer{online_test::kSecret};
  useAppServer(peer.url(), online_test::kSecret);
  AppConfig c = Config();
  c.NO_PARENT_GATE = true;  // an Android device connects without the gate then
  SetConfig(c);
  online_test::ScriptedSocial social;
  auto connects = [&] { return std::count(social.calls.begin(), social.calls.end(), "login publish_actions"); };
  shell::GameEntryOptions o;
  o.connectInBackground = [] {};
  g.start(o);
  shell::Shell().connectedAtStart = false;  // a logged-in player the start did not connect
  online::server().social = &social;
  auto& menu = *g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE);
  menu.onMenuShowed = [] {};  // the intro's end starts no chain of its own
  auto& tasks = menu.tasks;
  tasks.onMenuShowed();
  g.h.advance(300);
  ASSERT_TRUE(showing(g, "updateDialog"));
  EXPECT_EQ(connects(), 0);  // waits for the notice
  press(g, "updateDialog", 1);
  g.h.advance(2000);
  ASSERT_EQ(connects(), 1);
  social.answerLogin(true);
  social.answerMe("111", "Nid");
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(g.h.pollUntil([&] { return hooks::net().http->pendingCount() == 0; }));
    g.h.frame();
  }
  EXPECT_TRUE(hooks::social().isConnected);
  g.h.advance(9000);  // the indicator and the film go, then the owed reward's popup and count
  EXPECT_EQ(Global().player->coins, 5 + COINS_VOTE_REWARD);
  EXPECT_FALSE(Global().player->isWaitForReward);
  EXPECT_FALSE(showing(g, "rateDialog"));  // not within 300 s of the start
  // The next menu show: no notice, no second connection, no second reward.
  tasks.onMenuShowed();
  g.h.advance(6000);
  EXPECT_FALSE(showing(g, "updateDialog"));
  EXPECT_EQ(connects(), 1);
  EXPECT_EQ(Global().player->coins, 5 + COINS_VOTE_REWARD);
  online::server().social = nullptr;
  leaveAppServer();
}

TEST(MenuTasks, NoWhatsNewOnAppleDevices) {
  Changelog res;
  Game g("phone");
  g.returningPlayer(1, "0.1");
  g.start();
  g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE)->tasks.onMenuShowed();
  g.h.advance(300);
  EXPECT_FALSE(showing(g, "updateDialog"));
}

TEST(MenuTasks, PromptsAreSpacedAndTheRatingPaysItsReward) {
  Game g("android");
  g.returningPlayer(2);
  g.start();
  AppConfig c;
  c.NO_PARENT_GATE = true;
  SetConfig(c);
  auto& tasks = g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE)->tasks;
  tasks.onMenuShowed();
  g.h.advance(300);
  EXPECT_FALSE(showing(g, "rateDialog"));  // the first 300 s
  g.h.advance(300000);
  tasks.onMenuShowed();
  g.h.advance(300);
  ASSERT_TRUE(showing(g, "rateDialog"));
  EXPECT_TRUE(Global().player->isRateAsked);
  const Coins coins = Global().player->coins;
  press(g, "rateDialog", 1);
  g.h.advance(3000);
  EXPECT_EQ(engine::Native::of(g.h.rt()).openedURLs().size(), 1u);
  EXPECT_TRUE(Global().player->isRated);
  EXPECT_FALSE(Global().player->isWaitForReward);
  EXPECT_EQ(Global().player->coins, coins + COINS_VOTE_REWARD);
  // The like dialog follows only after ASK_RATE_SEC more seconds.
  tasks.onMenuShowed();
  g.h.advance(300);
  EXPECT_FALSE(Global().player->isLikeAsked.value_or(false));
  g.h.advance(Config().ASK_RATE_SEC * 1000.0);
  tasks.onMenuShowed();
  g.h.advance(300);
  EXPECT_TRUE(Global().player->isLikeAsked.value_or(false));
}

// After an update the notice shows with its faint arrow bobbing 5 px, unless
// DISABLE_UPDATE_NOTIFY keeps it for first runs only.
TEST(MenuTasks, TheWhatsNewNoticeBobsItsArrowAndTheSwitchKeepsItForFirstRuns) {
  Changelog res;
  for (bool disabled : {false, true}) {
    SCOPED_TRACE(disabled ? "switched off" : "shown");
    Game g("android");
    g.returningPlayer(2, "0.1");
    g.start();
    AppConfig c = Config();
    c.DISABLE_UPDATE_NOTIFY = disabled;
    SetConfig(c);
    g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE)->tasks.onMenuShowed();
    g.h.advance(300);
    EXPECT_EQ(showing(g, "updateDialog"), !disabled);
    if (disabled) continue;
    auto* arrow = g.h.find("updateArrow");
    ASSERT_TRUE(arrow);
    EXPECT_DOUBLE_EQ(arrow->alpha(), 0.2);
    double top = arrow->y(), bottom = arrow->y();
    for (int i = 0; i < 60; ++i) {
      g.h.frame();
      top = std::min(top, arrow->y()), bottom = std::max(bottom, arrow->y());
    }
    EXPECT_NEAR(bottom - top, 5, 0.5);
    press(g, "updateDialog", 1);
    g.h.advance(1000);
    EXPECT_FALSE(showing(g, "updateDialog"));
  }
}
