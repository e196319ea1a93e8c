// The game as a child runs it: every service hook installed by the real
// entry (the list read from foundation/global.h and the service headers in
// foundation/hooks/ themselves, so a hook added later cannot be forgotten),
// and the flows that cross the game's pieces through that entry against the loopback peers: a letter traced on
// the map reaching the app server, a minigame's best and the wheel's payout
// sent, a share from each of its three screens passing the gate to the
// graph peer, a gate not passed sending nothing, friends standing on the
// map, the score board rising on a map return, and online play on one
// machine with the peers as their programs (a login from the settings).

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/io/files.h"
#include "engine/native/text_field.h"
#include "engine/net/http.h"
#include "engine/scene/layers.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/drawing.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/level.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/net.h"
#include "foundation/hooks/online.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/speech.h"
#include "foundation/hooks/texts.h"
#include "foundation/hooks/writing.h"
#include "maps/mapscene.h"
#include "maps/vwalker.h"
#include "minigames/game.h"
#include "minigames/game_scene.h"
#include "minigames/minigame_menu.h"
#include "modules/common/numbers.h"
#include "modules/common/vutils.h"
#include "online/levelup_dialog.h"
#include "online/server_helper.h"
#include "shell/message_dialogs.h"
#include "shell/social_connection.h"
#include "shell_fixture.h"
#include "tests/support/app_server_peer.h"
#include "tests/support/child_process.h"
#include "tests/support/graph_peer.h"
#include "ui/counter_bars.h"
#include "ui/vdialog.h"
#include "ui/vimagedialog.h"
#include "ui/vparentgate.h"
#include "ui/vscoreboard.h"
#include "tests/writing/old_screens_fixture.h"
#include "writing/game/tracing_rules.h"
#include "writing/tracing/write_scene.h"
#include "writing/game/writewordgame.h"

using namespace shell_test;

namespace {

// --- the hook list ------------------------------------------------------------

// The names of a struct's own members declared as std::function (not those
// of its nested structs), from its opening brace in text on.
std::vector<std::string> hookNamesOfStruct(const std::string& text, std::size_t start) {
  std::vector<std::string> names;
  int depth = 0;
  std::string stmt;
  for (std::size_t i = text.find('{', start) + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' || c == '(' || c == '<') ++depth;
    if (c == '}' || c == ')' || c == '>') --depth;
    if (depth < 0) break;  // the struct's closing brace
    stmt += c;
    if (c != ';' || depth != 0) continue;
    const auto at = stmt.find_first_not_of(" \n\t");
    if (at != std::string::npos && stmt.compare(at, 14, "std::function<") == 0) {
      // The names after the template's closing bracket, before any initialiser.
      int d = 0;
      std::size_t j = at + 13;
      for (; j < stmt.size(); ++j) {
        if (stmt[j] == '<' || stmt[j] == '(') ++d;
        if (stmt[j] == '>' || stmt[j] == ')') --d;
        if (d == 0 && stmt[j] == '>') break;
      }
      std::stringstream rest(stmt.substr(j + 1));
      std::string part;
      while (std::getline(rest, part, ',')) {
        std::string name;
        for (char ch : part) {
          if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') name += ch;
          else if (!name.empty()) break;
        }
        if (!name.empty()) names.push_back(name);
      }
    }
    stmt.clear();
  }
  return names;
}

std::string headerWithoutComments(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string text, line;
  while (std::getline(in, line)) {
    if (auto c = line.find("//"); c != std::string::npos) line.erase(c);
    text += line + "\n";
  }
  return text;
}

// Every hook as "struct::member": GlobalState's own (foundation/global.h)
// and those of each service's struct in foundation/hooks/ (a struct X that
// its header hands out as "X& x();"), read from the headers.
std::vector<std::string> hookNamesInHeaders() {
  const std::filesystem::path foundation = std::filesystem::path(TESTS_DIR) / ".." / "foundation";
  std::vector<std::string> names;
  const auto global = headerWithoutComments(foundation / "global.h");
  const auto start = global.find("struct GlobalState {");
  EXPECT_NE(start, std::string::npos);
  if (start != std::string::npos)
    for (const auto& n : hookNamesOfStruct(global, start)) names.push_back("GlobalState::" + n);
  std::size_t services = 0;
  for (const auto& entry : std::filesystem::directory_iterator(foundation / "hooks")) {
    if (entry.path().extension() != ".h") continue;
    const auto text = headerWithoutComments(entry.path());
    for (std::size_t at = text.find("struct "); at != std::string::npos; at = text.find("struct ", at + 7)) {
      std::size_t e = at + 7;
      while (e < text.size() && (std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '_')) ++e;
      const std::string type = text.substr(at + 7, e - at - 7);
      if (type.empty() || text.compare(e, 2, " {") != 0) continue;
      std::string accessor = type;
      accessor[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(accessor[0])));
      if (text.find(type + "& " + accessor + "();") == std::string::npos) continue;  // a request type
      ++services;
      for (const auto& n : hookNamesOfStruct(text, at)) names.push_back(type + "::" + n);
    }
  }
  EXPECT_GT(services, 10u) << "the service headers were not read";
  return names;
}

}  // namespace

TEST(WholeGame, EveryServiceHookIsInstalledByTheEntry) {
#define HOOK(type, accessor, n) {#type "::" #n, [] { return static_cast<bool>(hooks::accessor().n); }}
  const std::map<std::string, std::function<bool()>> installed = {
      HOOK(Log, log, flurryLog), HOOK(Log, log, dbg),
      HOOK(Level, level, getCoinBonus), HOOK(Level, level, getEventRank),
      HOOK(Speech, speech, speakLetter),
      HOOK(Dialogs, dialogs, showMessageDialog), HOOK(Dialogs, dialogs, showImageDialog),
      HOOK(Dialogs, dialogs, newTextBox), HOOK(Dialogs, dialogs, showParentGate), HOOK(Dialogs, dialogs, giveReward),
      HOOK(Dialogs, dialogs, subscribe), HOOK(Dialogs, dialogs, newShareSession),
      HOOK(Dialogs, dialogs, createPolicyGroup), HOOK(Dialogs, dialogs, showParentGateOr),
      HOOK(Drawing, drawing, animateDrawing), HOOK(Drawing, drawing, skipAnimateDrawing),
      HOOK(Texts, texts, newThaiText),
      HOOK(Social, social, facebookLogin),
      HOOK(Bars, bars, setCoinsText), HOOK(Bars, bars, setStarsText),
      HOOK(Writing, writing, writeGameReturn), HOOK(Writing, writing, saveWriting),
      HOOK(Writing, writing, savePlayer), HOOK(Writing, writing, refreshPlayerRank),
      HOOK(Writing, writing, newRankConsole),
      HOOK(Entry, entry, saveProfile), HOOK(Entry, entry, saveSettings), HOOK(Entry, entry, switchLanguage),
      HOOK(Entry, entry, showExitDialog), HOOK(Entry, entry, exitApp), HOOK(Entry, entry, showNetworkErrorDialog),
      HOOK(Entry, entry, showLockPopup), HOOK(Entry, entry, reportError),
      HOOK(Scenes, scenes, changeToWriteWordScene), HOOK(Scenes, scenes, changeToFreeWriteScene), HOOK(Scenes, scenes, changeMapScene),
      HOOK(Scenes, scenes, changeToMiniGameMenuScene), HOOK(Scenes, scenes, changeToMiniGameScene),
      HOOK(Scenes, scenes, returnToMiniGameMenu), HOOK(Scenes, scenes, showBackButton),
      HOOK(Maps, maps, showAddExpDialog), HOOK(Maps, maps, countRewardBars),
      HOOK(Online, online, newAvatarTile), HOOK(Online, online, showFacebookConnectDialog),
  };
#undef HOOK
  // What each screen sets for itself while it is shown: no service.
  const std::set<std::string> screenHandlers = {"GlobalState::homeButtonOnRelease", "GlobalState::onDeviceBackBtn",
                                                "GlobalState::previousBackHandler", "Bars::helpButtonOnRelease"};
  Game g;
  g.returningPlayer();
  g.start();
  g.h.advance(1000);
  const auto names = hookNamesInHeaders();
  ASSERT_GT(names.size(), 40u) << "the headers were not read";
  for (const auto& name : names) {
    if (screenHandlers.count(name)) continue;
    auto it = installed.find(name);
    if (it == installed.end()) {
      ADD_FAILURE() << name << " is a hook this test does not know: install it in the game entry and list it here";
      continue;
    }
    EXPECT_TRUE(it->second()) << name << " is still at its default after the entry started";
  }
  // The services held as objects.
  EXPECT_TRUE(hooks::speech().speech);
  EXPECT_TRUE(hooks::sound().soundPlayer);
  EXPECT_TRUE(hooks::maps().scoreboard && hooks::maps().loadIndicator && Global().homeButton && hooks::bars().helpButton);
}

// --- flows against the loopback peers -------------------------------------------

namespace {

constexpr const char* kSecret = "s3cr&t";

// A returning player, connected to the social network as "111" (Nid), the
// entry's servers the app-server peer and the graph peer.
struct OnlineGame : ::testing::Test {
  testing_support::AppServerPeer peer{kSecret};
  testing_support::GraphPeer graph;
  std::unique_ptr<Game> g;
  void start(const std::string& device = "android", bool pixels = false, shell::GameSwitches switches = {}) {
    stop();
    g = std::make_unique<Game>(device, pixels);
    g->returningPlayer();
    shell_test::usePeers(peer.url(), kSecret, graph);
    peer.addPlayer(R"({"facebookId":"111","name":"Nid","score":40})");
    shell::GameEntryOptions o;
    o.switches = switches;
    g->start(o);
    hooks::social().isConnected = true;
    Global().player->facebookId = std::string("111");
    Global().player->name = std::string("Nid");
    Global().player->level = 40;  // far from the next level: no level-up dialog
  }
  // The app-server client lets go of its timers while the runtime still runs.
  void stop() {
    if (!g) return;
    online::server().reset();
    g.reset();
  }
  void TearDown() override { stop(); }
  // ms of the virtual clock, every exchange with the peers finished before each frame.
  void run(double ms) {
    shell_test::runSettled(g->h, ms);
    g->h.pollUntil(shell_test::networkSettled);
  }
  // Runs until the object of that name is on screen (at most 20 s).
  bool shown(const std::string& name) {
    for (int i = 0; i < 200; ++i) {
      auto* o = g->h.find(name);
      if (o && o->isVisible() && o->alpha() >= 1) return true;
      run(100);
    }
    return false;
  }
  void tapAt(const engine::DisplayObject& o) {
    auto b = o.contentBounds();
    g->h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  void tap(const std::string& name) {
    auto* o = g->h.find(name);
    ASSERT_TRUE(o) << name;
    tapAt(*o);
  }
  // Drags the writing game's pen along the letter's strokes.
  void trace(writegame::WriteWordGame& w, long code) {
    for (const Stroke& s : writegame::IdealTouches(LoadLetterData(code), 6)) {
      auto* lg = w.letterGroup();
      auto at = [&](const engine::Point& p) { return lg->localToContent(p.x, p.y); };
      g->h.touchBegan(at(s[0]).x, at(s[0]).y);
      for (std::size_t i = 1; i < s.size(); ++i) g->h.touchMoved(at(s[i]).x, at(s[i]).y);
      g->h.touchEnded(at(s.back()).x, at(s.back()).y);
    }
  }
  // From the menu onto the first map, and into the writing game with ก.
  writegame::WriteWordGame* writeFirstLetter() {
    run(9500);
    tap("menu-play");
    run(1500);
    EXPECT_EQ(g->scene(), "mapscene");
    auto* map = g->sb().getSceneAs<maps::MapScene>("mapscene");
    if (!map || !map->eggFor(3585)) return nullptr;
    tapAt(*map->eggFor(3585)->button);
    run(2000);
    EXPECT_EQ(g->scene(), writegame::WriteWordGame::NAME);
    auto* w = g->sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
    if (!w) return nullptr;
    run(600);
    trace(*w, 3585);
    // The letter's photo card, closed by a tap beside it, then the result frame.
    for (int i = 0; i < 100 && !w->photoCard(); ++i) run(50);
    EXPECT_TRUE(w->photoCard());
    run(1200);
    g->h.tap(3, 3);
    run(300);
    return w;
  }
};

// The shown texts under root, depth first.
void textsUnder(const engine::DisplayObject& root, std::vector<std::string>& out) {
  if (auto* t = dynamic_cast<const engine::Text*>(&root)) out.push_back(t->text());
  if (auto* grp = dynamic_cast<const engine::Group*>(&root))
    for (const auto& c : grp->children()) textsUnder(*c, out);
}

// The innermost message dialog of the entry on screen.
shell::MessageDialog* topDialog(engine::Group& root) {
  shell::MessageDialog* found = nullptr;
  for (const auto& c : root.children()) {
    if (auto* d = dynamic_cast<shell::MessageDialog*>(c.get()); d && d->isVisible()) found = d;
    if (auto* grp = dynamic_cast<engine::Group*>(c.get()))
      if (auto* inner = topDialog(*grp)) found = inner;
  }
  return found;
}

}  // namespace

TEST_F(OnlineGame, ALetterTracedOnTheMapReachesTheAppServerAndTheLeaderboardShowsTheChild) {
  start();
  auto* w = writeFirstLetter();
  ASSERT_TRUE(w);
  auto writings = peer.requestsTo("/social/savewriting/");
  ASSERT_EQ(writings.size(), 1u);
  EXPECT_EQ(writings[0].value("letterId"), "3585");
  EXPECT_EQ(writings[0].value("facebookId"), "111");
  EXPECT_FALSE(writings[0].value("points").value_or("").empty());
  // Back on the map the reward runs to its save, which sends the player.
  ASSERT_TRUE(shown("okButton"));
  tap("okButton");
  run(1000);
  ASSERT_EQ(g->scene(), "mapscene");
  auto* map = g->sb().getSceneAs<maps::MapScene>("mapscene");
  for (int i = 0; i < 300 && map->touchLocked(); ++i) run(100);
  ASSERT_FALSE(map->touchLocked()) << "the reward ran to its end";
  run(1500);
  auto saves = peer.requestsTo("/social/loadranks/");
  ASSERT_FALSE(saves.empty());
  EXPECT_EQ(saves.back().value("facebookId"), "111");
  EXPECT_EQ(std::stod(saves.back().value("highscore").value_or("0")), Global().player->coins);
  // The ranking from the menu lists the child with that score.
  Global().homeButtonOnRelease();
  run(1500);
  ASSERT_EQ(g->scene(), shell::MENU_SCENE);
  tap("menu-ranking");
  run(2500);
  auto* board = g->h.find("rankTable");
  ASSERT_TRUE(board);
  std::vector<std::string> texts;
  textsUnder(*board, texts);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Nid"), texts.end());
}

namespace {
// Presses the right (or a wrong) shape of the parental gate on screen.
void answerGate(OnlineGame& t, bool right) {
  t.run(600);
  auto* gate = t.g->h.find<ui::ParentGate>("parentGate");
  ASSERT_TRUE(gate);
  const int target = gate->target;
  auto& shape = gate->shapes[static_cast<std::size_t>(right ? target - 1 : target % 3)];
  auto c = shape->localToContent(0, 0);
  t.g->h.touchBegan(c.x, c.y);
  t.run(2200);
  t.g->h.touchEnded(c.x, c.y);
  t.run(800);
}
}  // namespace

// Online play on one machine as the README gives it: the app-server peer and
// the social network's graph peer started as their programs, the game given
// the addresses they print, a login from the settings panel through the
// parental gate (once), a letter traced; the peer's tables hold the writing
// and the player, and the ranking from the menu shows the player by name.
TEST_F(OnlineGame, OnOneMachineALoginFromTheSettingsBringsATracedLetterToThePeerAndTheRanking) {
  const auto dir = testing_support::makeTempDir("online-play");
  const auto db = dir / "peer.sqlite";
  // Gone after the peers, however the test ends: the hosts given, the folder.
  struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() {
      engine::net::setHost("graph", "");
      engine::net::setHost("social", "");
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } cleanup{dir};
  auto peerRows = [&db](const std::string& sql) { return testing_support::AppServerPeer::rowsIn(db.string(), sql); };
  testing_support::ChildProgram server(APP_SERVER_PEER_PROGRAM, {"--db", db.string(), "--secret", kSecret});
  testing_support::ChildProgram social(GRAPH_PEER_PROGRAM, {"--name", "Ploy"});
  auto env = server.printedEnvironment();
  env.merge(social.printedEnvironment());
  ASSERT_TRUE(env.count("APP_SERVER_URL") && env.count("APP_HOST_GRAPH") && env.count("APP_HOST_SOCIAL"));
  env["APP_APP_SECRET"] = kSecret;
  stop();
  g = std::make_unique<Game>("phone");  // off Android: the parental gates show
  g->returningPlayer();
  // The configuration and the hosts as the program reads them at start.
  ConfigReport report;
  SetConfig(LoadConfigFile((engine::io::resourceDir() / "config" / "settings.json").string(),
                           [&env](const std::string& name) -> std::optional<std::string> {
                             auto it = env.find(name);
                             return it == env.end() ? std::nullopt : std::optional(it->second);
                           },
                           &report));
  EXPECT_TRUE(report.warnings.empty());
  engine::net::setHost("graph", env["APP_HOST_GRAPH"]);
  engine::net::setHost("social", env["APP_HOST_SOCIAL"]);
  g->start();
  run(9500);
  ASSERT_EQ(g->scene(), shell::MENU_SCENE);
  tap("settingButton");
  run(1000);
  tap("settingConnectionButton");
  answerGate(*this, true);
  run(3000);
  EXPECT_FALSE(g->h.find("parentGate")) << "a second gate after the one just passed";
  ASSERT_TRUE(hooks::social().isConnected);
  EXPECT_EQ(Global().player->facebookId, SocialId(std::string("1001")));
  EXPECT_EQ(Global().player->name, std::string("Ploy"));
  run(3000);  // the indicator and the film go

  auto* w = writeFirstLetter();
  ASSERT_TRUE(w);
  const auto writings = peerRows("SELECT player, letter, length(points) FROM writings");
  ASSERT_EQ(writings.size(), 1u);
  EXPECT_EQ(writings[0][0], "1001");
  EXPECT_EQ(writings[0][1], "3585");
  EXPECT_GT(std::stoi(writings[0][2]), 0);
  ASSERT_TRUE(shown("okButton"));
  tap("okButton");
  run(1000);
  ASSERT_EQ(g->scene(), "mapscene");
  // The reward on the map: the first letter levels the player up.
  ASSERT_TRUE(shown("levelUpDialog"));
  run(2500);
  auto* levelUp = g->h.find<ui::ImageDialog>("levelUpDialog");
  ASSERT_TRUE(levelUp && levelUp->okButton);
  tapAt(*levelUp->okButton);
  auto* map = g->sb().getSceneAs<maps::MapScene>("mapscene");
  for (int i = 0; i < 300 && map->touchLocked(); ++i) run(100);
  ASSERT_FALSE(map->touchLocked()) << "the reward ran to its end";
  run(1500);
  const auto players =
      peerRows("SELECT json_extract(row, '$.name'), json_extract(row, '$.score') FROM players WHERE key = '1001'");
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0][0], "Ploy");
  const double score = std::stod(players[0][1]);
  EXPECT_GT(score, 0);

  // Home, the ranking behind its gate: the player by name with the score.
  Global().homeButtonOnRelease();
  run(1500);
  ASSERT_EQ(g->scene(), shell::MENU_SCENE);
  tap("menu-ranking");
  answerGate(*this, true);
  run(2500);
  auto* board = g->h.find("rankTable");
  ASSERT_TRUE(board);
  std::vector<std::string> texts;
  textsUnder(*board, texts);
  std::string all;
  for (auto& t : texts) all += t + " | ";
  EXPECT_NE(all.find("Ploy"), std::string::npos) << all;
  EXPECT_EQ(all.find(DEFAULT_NAME), std::string::npos) << all;
  EXPECT_NE(all.find(Commas(score)), std::string::npos) << all;
}

// Both ways to the social login on the menu, the settings panel's connection
// button and the menu's Connect button with its join dialog, ask the parental
// gate once, and the player is connected.
TEST_F(OnlineGame, EachWayToTheLoginOnTheMenuAsksTheParentalGateOnce) {
  for (const std::string way : {"settings panel", "join dialog"}) {
    stop();
    g = std::make_unique<Game>("phone");
    g->returningPlayer();
    AppConfig c;
    c.SERVER_URL = peer.url();
    c.APP_SECRET = Secret(kSecret);
    SetConfig(c);
    graph.pointClient();
    const auto logins = graph.requestsTo("/login").size();
    g->start();
    run(9500);
    if (way == "settings panel") {
      tap("settingButton");
      run(1000);
      tap("settingConnectionButton");
    } else {
      tap("menu-connect");
      run(600);
      auto* d = dynamic_cast<shell::MessageDialog*>(g->h.find("messageDialog"));
      ASSERT_TRUE(d) << way;
      tapAt(*d->dialog->buttons.at(0));
    }
    answerGate(*this, true);
    run(3000);
    EXPECT_FALSE(g->h.find("parentGate")) << way << ": a second gate after the one just passed";
    EXPECT_EQ(graph.requestsTo("/login").size(), logins + 1) << way;
    EXPECT_TRUE(hooks::social().isConnected) << way;
  }
}

TEST_F(OnlineGame, FriendsFromTheAppServerStandOnTheMapAndTheBoardRisesOnAReturn) {
  start();
  peer.addPlayer(R"({"facebookId":"2002","name":"Ploy","score":500,"location":3586})");
  Global().player->friends = std::string("2002");
  run(9500);  // the menu's intro
  bool connected = false;
  // (Connect asks no gate itself: the join dialog and the settings panel ask first.)
  shell::Connect({.onComplete = [&] { connected = true; }, .onError = {}, .onCancel = {}});
  run(1600);
  ASSERT_TRUE(connected);
  ASSERT_EQ(hooks::maps().walkerDict[3586].size(), 1u);
  tap("menu-play");
  run(1500);
  auto* map = g->sb().getSceneAs<maps::MapScene>("mapscene");
  ASSERT_TRUE(map);
  ASSERT_EQ(map->friendWalkers().size(), 1u);
  EXPECT_EQ(map->friendWalkers()[0]->opt.facebookId, "2002");
  EXPECT_EQ(map->friendWalkers()[0]->opt.name, "Ploy");
  // A return from the writing game with coins: the score board rises over
  // the film while the counters run, and goes when the reward is over.
  auto board = shell::Scoreboard();
  ASSERT_TRUE(board);
  EXPECT_FALSE(board->isVisible());
  Global().homeButtonOnRelease();
  run(1500);
  ASSERT_EQ(g->scene(), shell::MENU_SCENE);
  writegame::VisitResult back;
  back.coinsGain = 100, back.starsGain = 3, back.scoreGain = 900, back.expGain = 10;
  writegame::LeaveWriting("mapscene", "zoomOutInFade", 300, writegame::MapParamsOf(back));
  bool rose = false;
  for (int i = 0; i < 200 && !rose; ++i) {
    run(50);
    rose = board->isVisible() && board->alpha() > 0.9;
  }
  EXPECT_TRUE(rose);
  for (int i = 0; i < 300 && map->touchLocked(); ++i) run(100);
  run(1000);
  EXPECT_TRUE(!board->isVisible() || board->alpha() == 0);
  // Leaving the map sets the bars to the record without counting.
  Global().homeButtonOnRelease();
  run(1500);
  EXPECT_EQ(g->scene(), shell::MENU_SCENE);
  EXPECT_EQ(shell::Shell().coinsGroup->getText(), Global().player->coins);
}

TEST_F(OnlineGame, AMinigamesBestAndTheWheelsPayoutReachTheAppServer) {
  start();
  MinigameRecord played;
  played.id = 1;
  played.isInstructionShowed = true;
  vutils::saveMinigame(played);
  Global().player->isMinigameInstructionShowed = true;
  run(9500);
  tap("menu-minigame");
  run(1500);
  ASSERT_EQ(g->scene(), "minigame-scene");
  auto* menu = g->sb().getSceneAs<minigames::MinigameMenu>("minigame-scene");
  ASSERT_TRUE(menu && menu->page() && !menu->page()->boxes.empty());
  tapAt(*menu->page()->boxes[0]->button);
  run(33 + 300 + 50 + 3100);
  auto* scene = g->sb().getSceneAs<minigames::GameScene>("minigame1");
  ASSERT_TRUE(scene && scene->game());
  auto* game = scene->game();
  // The game won: its best goes to the app server.
  game->accurate = 92, game->speed = 41000, game->starCount = 3;
  game->save();
  run(200);
  auto sent = peer.requestsTo("/social/saveminigame/");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].value("gameId"), "1");
  EXPECT_EQ(sent[0].value("accurate"), "92");
  EXPECT_EQ(sent[0].value("facebookId"), "111");
  // Back on the menu the wheel pays, and the payout is saved and sent.
  const auto savesBefore = peer.requestsTo("/social/loadranks/").size();
  game->back();
  run(400 + 300 + 350);
  ASSERT_EQ(g->scene(), "minigame-scene");
  ASSERT_TRUE(menu->wheel());
  const Coins coins = Global().player->coins;
  const Stars stars = Global().player->stars;
  for (int press : {1, 2}) {  // stop, then skip
    (void)press;
    ASSERT_TRUE(Global().onDeviceBackBtn);
    Global().onDeviceBackBtn();
    run(100);
  }
  run(1500);
  EXPECT_TRUE(Global().player->coins > coins || Global().player->stars > stars);
  auto saved = vutils::loadPlayer();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->coins, Global().player->coins);
  auto saves = peer.requestsTo("/social/loadranks/");
  ASSERT_EQ(saves.size(), savesBefore + 1);
  EXPECT_EQ(std::stod(saves.back().value("highscore").value_or("0")), Global().player->coins);
}

// The word-writing minigame hands its word to the writing game; the way
// back through the entry is the minigame menu's, with the wheel for the stars.
TEST_F(OnlineGame, TheWritingGamesWayBackToTheMinigameMenuGoesThroughTheEntry) {
  start();
  run(2000);
  writegame::LeaveWriting("minigame-scene", "flipFadeOutIn", 300,
                          nlohmann::json{{"previousStars", 2}, {"previousGameId", 99}});
  EXPECT_EQ(Global().previousScene, "minigame99");
  run(400 + 300 + 350);
  EXPECT_EQ(g->scene(), "minigame-scene");
  auto* menu = g->sb().getSceneAs<minigames::MinigameMenu>("minigame-scene");
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->wheel());
}

namespace {

// The share of each screen that offers one, up to the sharing flow's start.
struct ShareCase {
  const char* screen;
  const char* device;
  std::function<void(OnlineGame&)> toShare;
};

void shareFromTheWritingGame(OnlineGame& t) {
  ASSERT_TRUE(t.writeFirstLetter());
  ASSERT_TRUE(t.shown("shareButton"));
  t.tap("shareButton");
  answerGate(t, true);  // the writing game's own gate before its flow
}

void shareFromTheLevelUpDialog(OnlineGame& t) {
  t.run(9500);
  Global().player->level = 1, Global().player->exp = 0;
  ShowAddExpDialog({.exp = 60});
  ASSERT_TRUE(t.shown("levelUpDialog"));
  t.run(2500);
  auto* d = t.g->h.find("levelUpDialog");
  ASSERT_TRUE(d);
  auto* b = dynamic_cast<engine::Group*>(d) ? static_cast<engine::Group*>(d)->findByName("shareButton") : nullptr;
  ASSERT_TRUE(b);
  t.tapAt(*b);
  answerGate(t, true);  // the dialog's own gate before its flow
}

void shareFromTheOlderTracingScreen(OnlineGame& t) {
  t.run(9500);
  auto& sb = t.g->sb();
  auto* w = sb.loadSceneAs<writescene::WriteScene>(writescene::WriteScene::CHANGE_NAME);
  ASSERT_TRUE(w);
  w->prepare("ญ");
  sb.gotoScene(writescene::WriteScene::CHANGE_NAME, "", 0, engine::makeParams({{"label", "ญ"}}));
  t.run(9000);
  auto& b = *w->board();
  for (const auto& way : oldscreens::strokeWays(b)) {
    auto pts = oldscreens::along(way);
    auto at = [&](const engine::Point& p) { return b.letterGroup->localToContent(p.x, p.y); };
    t.g->h.touchBegan(at(pts[0]).x, at(pts[0]).y);
    for (std::size_t i = 1; i < pts.size(); ++i) t.g->h.touchMoved(at(pts[i]).x, at(pts[i]).y);
    t.g->h.touchEnded(at(pts.back()).x, at(pts.back()).y);
  }
  ASSERT_TRUE(w->isComplete());
  t.run(1200);
  for (int i = 0; i < 50 && w->state() != STATE_SHOW_PHOTO; ++i) t.run(100);
  ASSERT_EQ(w->state(), STATE_SHOW_PHOTO);
  t.run(1200);
  t.tapAt(*w->photoCard());  // past the photo card
  t.run(21300);
  ASSERT_TRUE(w->shareEnabled());
  t.tapAt(*w->scoreFrame()->buttons[2]);
  t.run(300);
}

const ShareCase kShares[] = {
    {"writing game", "phone", shareFromTheWritingGame},
    {"level-up dialog", "phone", shareFromTheLevelUpDialog},
    {"older tracing screen", "desktop", shareFromTheOlderTracingScreen},  // it shares on a landscape screen
};

}  // namespace

// Each screen's share passes the flow's gate, logs in at the graph peer and
// posts the captured screen with the child's message; a gate not passed
// sends nothing and ends the session with nothing left on screen.
TEST_F(OnlineGame, EachScreensShareReachesTheSocialNetworkOnlyPastTheGate) {
  for (const auto& c : kShares) {
    for (bool passes : {true, false}) {
      SCOPED_TRACE(std::string(c.screen) + (passes ? ", gate passed" : ", gate failed"));
      const auto photos0 = graph.requestsTo("/me/photos").size(), logins0 = graph.requestsTo("/login").size();
      start(c.device, true);
      ui::ParentGate::resetFailures();  // the gate failed in the case before
      c.toShare(*this);
      if (HasFatalFailure()) return;
      answerGate(*this, passes);  // the sharing flow's gate
      for (int i = 0; i < 50 && !g->h.find("shareMessage"); ++i) run(100);
      if (!passes) {
        run(3000);
        EXPECT_EQ(graph.requestsTo("/me/photos").size(), photos0);
        EXPECT_EQ(graph.requestsTo("/login").size(), logins0);
        EXPECT_FALSE(topDialog(g->h.stage())) << "the session ended";
        EXPECT_FALSE(g->h.find("shareMessage"));
        continue;
      }
      auto* field = g->h.find<engine::TextField>("shareMessage");
      ASSERT_TRUE(field) << "the message box";
      field->setText("ก ไก่ ของหนู");
      auto* box = topDialog(g->h.stage());
      ASSERT_TRUE(box);
      auto bb = box->dialog->buttons.at(0)->contentBounds();
      g->h.tap((bb.xMin + bb.xMax) / 2, (bb.yMin + bb.yMax) / 2);
      run(5000);
      auto photos = graph.requestsTo("/me/photos");
      ASSERT_EQ(photos.size(), photos0 + 1);
      EXPECT_EQ(photos.back().params["message"], "ก ไก่ ของหนู");
      EXPECT_EQ(photos.back().files["source"].substr(1, 3), "PNG");
    }
  }
}

// With the switch on, the entry makes the invite button: the ranking shows
// it once its lists are in and hides it as it closes.
TEST_F(OnlineGame, TheInviteButtonComesWithTheRankingWhenSwitchedOn) {
  shell::GameSwitches on;
  on.INVITE_FREINDS = true;
  start("android", false, on);
  ASSERT_TRUE(hooks::maps().inviteBtn);
  auto* invite = g->h.find("inviteButton");
  ASSERT_TRUE(invite);
  EXPECT_EQ(invite->alpha(), 0);
  run(9500);
  tap("menu-ranking");
  run(2500);
  ASSERT_TRUE(g->h.find("rankTable"));
  EXPECT_EQ(invite->alpha(), 1);
  g->back();
  run(1500);
  EXPECT_EQ(invite->alpha(), 0);
}

TEST_F(OnlineGame, WithoutTheSwitchThereIsNoInviteButton) {
  start();
  EXPECT_FALSE(hooks::maps().inviteBtn);
  EXPECT_FALSE(g->h.find("inviteButton"));
}
