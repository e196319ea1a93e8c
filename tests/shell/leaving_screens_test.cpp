// Leaving a screen of the game leaves nothing of it behind: once a child has
// left it (the back key, its own way out) and the change of screens has
// settled, no timer or transition made while it showed still runs, the back
// key's entries it took are given back, and the back key works on the
// screen below. One table over the screens, each reached and left through
// the game entry as a child does: every minigame kind, the word-writing
// game, the reward wheel, the main menu's intro, the letter ranking strip,
// the legacy games, the screens the main menu opens and the book.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/io/files.h"
#include "engine/net/http.h"
#include "foundation/config.h"
#include "legacy/kit.h"
#include "maps/mapscene.h"
#include "minigames/game.h"
#include "minigames/game_scene.h"
#include "minigames/minigame_menu.h"
#include "minigames/roulette.h"
#include "modules/common/vutils.h"
#include "modules/script/letter_data.h"
#include "online/rankconsole.h"
#include "online/ranker.h"
#include "online/server_helper.h"
#include "shell/online_wiring.h"
#include "shell/scene_changes.h"
#include "shell/social_connection.h"
#include "shell_fixture.h"
#include "tests/shell/play_steps.h"
#include "tests/support/app_server_peer.h"
#include "tests/support/leftovers.h"
#include "foundation/hooks/net.h"
#include "foundation/hooks/writing.h"
#include "writing/game/tracing_rules.h"
#include "writing/game/writewordgame.h"
#include "foundation/global.h"

using namespace shell_test;

namespace {

constexpr const char* kSecret = "s3cr&t";

// The game of a returning player past the main menu's intro, its app server
// and picture service the peer (whose writers have no pictures).
struct World {
  testing_support::AppServerPeer peer{kSecret};
  Game g;
  World() {
    useAppServer(peer.url(), kSecret);
    g.returningPlayer();
    engine::net::setHost("graph", peer.url());
    peer.addPlayer(R"({"facebookId":"222","name":"Fon"})");
    peer.addPlayer(R"({"facebookId":"333","name":"Ton"})");
    peer.addWriting("333", 3585, "10,10;60,60|", 71, 5200);
    peer.addWriting("222", 3585, "10,60;60,10|20,20;40,40|", 95, 3100);
  }
  ~World() {
    engine::net::setHost("graph", "");
    leaveAppServer();
  }
  void start() {
    g.start();
    Global().player->isMinigameInstructionShowed = true;
  }
  void pastIntro() {
    start();
    g.h.advance(9500);
  }
  // The first map, from the menu's play button.
  void onTheMap() {
    pastIntro();
    tapObject(g, "menu-play");
    g.h.advance(3000);
  }
  void settle() {
    g.h.pollUntil(networkSettled);
    g.h.frame();
  }
  // The minigame corner from the main menu's button, on the page of game id.
  minigames::MinigameMenu& corner() { return *g.sb().getSceneAs<minigames::MinigameMenu>("minigame-scene"); }
  void toCorner(int id = 1) {
    pastIntro();
    tapObject(g, "menu-minigame");
    g.h.advance(1500);
    if (id > 6) corner().nextPage(), g.h.advance(1000);
  }
  minigames::Game* game(int id) {
    auto* s = g.sb().getSceneAs<minigames::GameScene>("minigame" + std::to_string(id));
    return s ? s->game() : nullptr;
  }
  // A game from its tile, played before (no instruction), in play.
  void play(int id) { playMinigameTile(g, id); }
  // The back key, pressed once the last press is 2 s old (it takes one press each 2 s).
  void back() {
    g.back();
    g.h.advance(2100);
  }
};

struct Screen {
  std::string name;
  std::function<void(World&)> reach;  // to where the screen opens from
  std::function<void(World&)> open;   // the screen opened and in use
  std::function<void(World&)> leave;  // the child's way out
  std::string below;                  // the scene shown afterwards
  // The back key on the screen below: it leads there.
  std::string backLeadsTo;
  // How long the way out takes before nothing of the screen may run: the
  // change of screens, or a screen's own closing animation.
  double settleMs = 1000;
};

std::vector<Screen> screens() {
  std::vector<Screen> out;
  // Every minigame kind (and the word-writing game, 8): left by the back key
  // in the middle of play, just after a wrong answer (its notice pending).
  for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
    out.push_back({"minigame " + std::to_string(id), [id](World& w) { w.toCorner(id); },
                   [id](World& w) {
                     w.play(id);
                     if (auto* m = w.game(id)) m->doWrong();
                     w.g.h.advance(100);
                   },
                   [](World& w) { w.g.back(); }, "minigame-scene", shell::MENU_SCENE});
  // The reward wheel: a game left with stars, the wheel stopped and skipped
  // to its result (the starburst turning), closed by the back key.
  out.push_back({"the reward wheel",
                 [](World& w) {
                   w.toCorner();
                   w.play(1);
                   auto* m = w.game(1);
                   ASSERT_TRUE(m);
                   m->starCount = 3;
                   m->back();
                   w.g.h.advance(400);
                 },
                 [](World& w) {
                   w.g.h.advance(700);  // the film, then the wheel grows in and turns
                   ASSERT_TRUE(w.corner().wheel());
                   w.back();  // stop
                   w.back();  // skip
                   ASSERT_TRUE(w.corner().wheel() && w.corner().wheel()->gain);
                   ASSERT_TRUE(w.g.h.find("starburst"));
                 },
                 [](World& w) { w.g.back(); }, "minigame-scene", shell::MENU_SCENE});
  // The main menu's intro (the logo falling, the touch sign blinking), left
  // by a tap on the background.
  out.push_back({"the main menu's intro", [](World&) {},
                 [](World& w) {
                   w.start();
                   w.g.h.advance(1500);
                   ASSERT_TRUE(w.g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE)->introPending());
                 },
                 [](World& w) { w.g.h.tap(40, 600); }, shell::MENU_SCENE, "", 0});
  // The letter ranking strip the writing game gets from the entry, its
  // writers' pictures failing (tried again later), killed as the writing
  // game kills it when left, its view staying in the left screen's.
  auto strip = std::make_shared<std::shared_ptr<RankConsoleHandle>>();
  out.push_back({"the letter ranking strip", [](World& w) { w.pastIntro(); },
                 [strip](World& w) {
                   ASSERT_TRUE(hooks::writing().newRankConsole);
                   *strip = hooks::writing().newRankConsole({.letterId = 3585, .mode = "global"});
                   auto view = (*strip)->view();
                   view->setPosition(w.g.h.rt().contentWidth() / 2.0, w.g.h.rt().contentHeight() / 2.0);
                   w.g.h.stage().insert(view);
                   (*strip)->showAndStart(500);
                   // Until each picture was asked for twice: the next try waits 2 s.
                   for (int i = 0; i < 400 && w.peer.requestsTo("/222/picture").size() < 2; ++i) {
                     w.settle();
                     w.g.h.advance(50);
                   }
                   w.settle();
                   ASSERT_EQ(w.peer.requestsTo("/222/picture").size(), 2u);
                 },
                 [strip](World& w) {
                   (*strip)->kill();
                   (*strip)->view()->setVisible(false);
                 },
                 shell::MENU_SCENE, ""});
  // The legacy games, started from the minigame corner, left by the back key.
  for (const auto& game : legacy::legacyGameNames())
    out.push_back({"legacy " + game, [](World& w) { w.toCorner(); },
                   [game](World& w) {
                     ASSERT_TRUE(legacy::startLegacyGame(game));
                     w.g.h.advance(4000);
                   },
                   [](World& w) { w.g.back(); }, "minigame-scene", shell::MENU_SCENE});
  // The screens of the main menu's buttons, left by the back key.
  for (auto [button, scene] : {std::pair{"menu-play", "mapscene"}, {"menu-memorize", "chantscene"},
                               {"menu-train", "trainscene"}, {"menu-gallery", "galleryscene"}})
    out.push_back({scene, [](World& w) { w.pastIntro(); },
                   [button](World& w) {
                     tapObject(w.g, button);
                     w.g.h.advance(3000);
                   },
                   [](World& w) { w.g.back(); }, shell::MENU_SCENE, ""});
  // The main menu left by its play button for the first map.
  out.push_back({"the main menu for the map", [](World& w) { w.pastIntro(); }, [](World& w) { w.g.h.advance(500); },
                 [](World& w) { tapObject(w.g, "menu-play"); }, maps::MapScene::NAME, shell::MENU_SCENE});
  // The writing game from the first map's egg of ก, left by the back key
  // half-way through the letter, back on the map it came from: neither
  // screen's timers run on there.
  out.push_back({"the writing game from the map", [](World& w) { w.onTheMap(); },
                 [](World& w) {
                   auto* map = w.g.sb().getSceneAs<maps::MapScene>(maps::MapScene::NAME);
                   ASSERT_TRUE(map && map->eggFor(3585));
                   const auto b = map->eggFor(3585)->button->contentBounds();
                   w.g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
                   w.g.h.advance(3000);
                   auto* game = w.g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
                   ASSERT_TRUE(game && game->board());
                   const auto strokes = writegame::IdealTouches(LoadLetterData(3585), 6);
                   const auto at = [&](const engine::Point& p) { return game->letterGroup()->localToContent(p.x, p.y); };
                   w.g.h.touchBegan(at(strokes[0][0]).x, at(strokes[0][0]).y);
                   for (std::size_t i = 1; i < strokes[0].size() / 2; ++i)
                     w.g.h.touchMoved(at(strokes[0][i]).x, at(strokes[0][i]).y);
                   w.g.h.advance(300);
                 },
                 [](World& w) { w.g.back(); }, maps::MapScene::NAME, shell::MENU_SCENE, 2000});
  // The same letter traced to its result frame, left by its OK for the
  // map's reward.
  out.push_back({"the writing game's result frame", [](World& w) { w.onTheMap(); },
                 [](World& w) {
                   auto* map = w.g.sb().getSceneAs<maps::MapScene>(maps::MapScene::NAME);
                   ASSERT_TRUE(map && map->eggFor(3585));
                   play_steps::tapOn(w.g, *map->eggFor(3585)->button);
                   w.g.h.advance(3000);
                   auto* game = play_steps::writingGame(w.g);
                   ASSERT_TRUE(game && game->board());
                   play_steps::trace(w.g, *game);
                 },
                 [](World& w) {
                   auto* game = play_steps::writingGame(w.g);
                   ASSERT_TRUE(game);
                   play_steps::pressFrameButton(w.g, *game, true);
                 },
                 maps::MapScene::NAME, "", 2000});  // the back key waits for the map's reward
  // The book of letters, which no menu button opens yet.
  out.push_back({"bookscene", [](World& w) { w.pastIntro(); },
                 [](World& w) {
                   w.g.sb().gotoScene("bookscene");
                   w.g.h.advance(3000);
                 },
                 [](World& w) { w.g.back(); }, shell::MENU_SCENE, ""});
  return out;
}

TEST(LeavingScreens, NothingOfAScreenRunsOnAndItsBackKeyIsGivenBack) {
  for (const auto& s : screens()) {
    SCOPED_TRACE(s.name);
    World w;
    s.reach(w);
    if (testing::Test::HasFatalFailure()) continue;
    const std::uint64_t firstToken = Global().nextBackHandlerToken;
    testing_support::Span shown;
    s.open(w);
    if (testing::Test::HasFatalFailure()) continue;
    const std::string at = w.g.scene();
    shown.close();
    const std::uint64_t leftToken = Global().nextBackHandlerToken;  // the screen below may take its own again
    s.leave(w);
    w.g.h.advance(s.settleMs);
    EXPECT_EQ(w.g.scene(), s.below) << "left from " << at;
    w.settle();
    EXPECT_EQ(shown.stillRunning(w.g.h.rt()), "") << "made on " << at << " and still running after it was left";
    std::vector<std::uint64_t> kept;
    for (const auto& e : Global().backHandlerStack)
      if (e.token >= firstToken && e.token < leftToken) kept.push_back(e.token);
    EXPECT_TRUE(kept.empty()) << kept.size() << " back-key entries taken on " << at << " were not given back";
    if (!s.backLeadsTo.empty()) {
      w.g.h.advance(1100);
      w.back();
      w.g.h.advance(1000);
      EXPECT_EQ(w.g.scene(), s.backLeadsTo) << "the back key on " << s.below;
    }
  }
}

}  // namespace
