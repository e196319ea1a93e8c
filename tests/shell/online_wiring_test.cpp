// The game entry wired to online play: the app-server port against the
// app-server peer, the experience console with the maps' avatar tile, the
// bars counting after a reward, the ranking strip the writing game makes;
// pictures of the console and of the strip's connect prompt.

#include "progress/progress.h"
#include "shell/online_wiring.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/display/text.h"
#include "engine/net/http.h"
#include "engine/scene/layers.h"
#include "foundation/config.h"
#include "foundation/hooks/net.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/writing.h"
#include "maps/vwalker.h"
#include "modules/common/vutils.h"
#include "online/exp_console.h"
#include "online/rankconsole.h"
#include "online/server_helper.h"
#include "shell/social_connection.h"
#include "shell_fixture.h"
#include "tests/support/app_server_peer.h"
#include "tests/support/golden.h"
#include "ui/counter_bars.h"

using namespace shell_test;

namespace {

constexpr const char* kSecret = "s3cr&t";

// The entry of a returning player, its server the peer.
struct Wired : ::testing::Test {
  testing_support::AppServerPeer peer{kSecret};
  Game g{"phone"};
  void SetUp() override {
    useAppServer(peer.url(), kSecret);
    g.returningPlayer();
    g.start();
  }
  void TearDown() override { leaveAppServer(); }
  void settle() {
    ASSERT_TRUE(g.h.pollUntil([&] { return hooks::net().http->pendingCount() == 0; }));
    g.h.frame();
  }
};

TEST_F(Wired, TheShellReachesTheAppServer) {
  peer.addPlayer(R"({"facebookId":"222","name":"Fon","score":900})");
  peer.addPlayer(R"({"facebookId":"111","name":"Nid","score":40})");
  hooks::social().isConnected = true;
  Global().player->facebookId = std::string("111");
  bool saved = false;
  progress::Save({.onComplete = [&] { saved = true; }});
  settle();
  g.h.advance(1100);
  EXPECT_TRUE(saved);
  auto sent = peer.requestsTo("/social/loadranks/");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].value("facebookId"), "111");
  // The rank goes to the score board and to what the maps and the writing game read.
  shell::RefreshPlayerRank(true);
  settle();
  ASSERT_EQ(peer.requestsTo("/social/getrank/").size(), 1u);
  ASSERT_TRUE(hooks::writing().currentRank);
  EXPECT_EQ(*hooks::writing().currentRank, 2);
  // The writing game's saves: the writing, and the record only while connected.
  LetterRecord letter;
  letter.id = 3585;
  letter.drawPoints = "5,5;6,6|";
  vutils::saveLetter(letter);
  Global().player->writingId = 3585;
  std::optional<std::pair<bool, std::string>> wrote;
  hooks::writing().saveWriting(letter, [&](bool ok, const std::string& m) { wrote = {ok, m}; });
  settle();
  ASSERT_TRUE(wrote);
  EXPECT_TRUE(wrote->first);
  EXPECT_EQ(wrote->second, "added");
  hooks::social().isConnected = false;
  std::optional<bool> sentRecord;
  hooks::writing().savePlayer([&](bool ok) { sentRecord = ok; });
  g.h.frame();
  ASSERT_TRUE(sentRecord);
  EXPECT_FALSE(*sentRecord);
  EXPECT_EQ(peer.requestsTo("/social/loadranks/").size(), 1u);  // nothing more was sent
}

// The writing game's save of a writing is a success only on a reply that
// says so: an answer without a body (empty, an error status, a connection
// dropped before any reply, a body that is no JSON) is a failure, with no message.
TEST_F(Wired, AWritingSaveAnsweredWithoutABodyIsNoSuccess) {
  LetterRecord letter;
  letter.id = 3585;
  letter.drawPoints = "5,5;6,6|";
  vutils::saveLetter(letter);
  Global().player->writingId = 3585;
  testing_support::Reply dropped;
  dropped.drop = true;
  const std::pair<const char*, testing_support::Reply> replies[] = {
      {"an empty 200", testing_support::Reply{200, ""}},
      {"an empty 500", testing_support::Reply{500, ""}},
      {"a dropped connection", dropped},
      {"a body that is no JSON", testing_support::Reply{200, "result=200"}},
  };
  for (const auto& [what, reply] : replies) {
    SCOPED_TRACE(what);
    peer.script("/social/savewriting/", reply);
    std::optional<std::pair<bool, std::string>> wrote;
    hooks::writing().saveWriting(letter, [&](bool ok, const std::string& m) { wrote = {ok, m}; });
    settle();
    ASSERT_TRUE(wrote);
    EXPECT_FALSE(wrote->first);
    EXPECT_EQ(wrote->second, "");
  }
  EXPECT_EQ(peer.requestsTo("/social/savewriting/").size(), std::size(replies));
}

TEST_F(Wired, TheMapsGetTheConsoleWithTheTileAndTheCountingBars) {
  ASSERT_TRUE(Config().RPG_ENABLED);
  Global().player->level = 1, Global().player->exp = 0, Global().player->avatarIndex = 4;
  std::vector<std::string> log;
  ShowAddExpDialog({.exp = 84,
                    .onShown = [&] { log.push_back("shown"); },
                    .onClosing = [&] { log.push_back("closing"); },
                    .onClosed = [&] { log.push_back("closed"); }});
  auto c = shell::RpgConsole();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->parent(), &engine::topLayer(g.h.rt().stage()));
  EXPECT_DOUBLE_EQ(c->x(), g.h.rt().contentWidth() / 2.0);
  // The maps' still player tile, offline: the anonymous face once shown.
  auto* tile = dynamic_cast<vwalker::Walker*>(c->avatar.get());
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->opt.type, vwalker::PLAYER_WALKER);
  EXPECT_TRUE(tile->disabled);
  EXPECT_EQ(tile->imagePath, "images/walkers/anonymous.png");
  g.h.advance(600);
  EXPECT_EQ(log, std::vector<std::string>{"shown"});
  g.h.advance(2500);
  EXPECT_EQ(log, (std::vector<std::string>{"shown", "closing"}));
  EXPECT_EQ(Global().player->level, 2);
  ASSERT_TRUE(g.h.find("levelUpDialog"));  // the level-up dialog for level 2 follows
  EXPECT_EQ(shell::RpgConsole(), c);       // one console for the run
  // The bars count to the new values; the coin bar's end calls back.
  bool counted = false;
  CountRewardBars({.coins = 5120, .stars = 9, .ranks = 11, .starsGain = 2, .onCoinsCounted = [&] { counted = true; }});
  g.h.advance(100);
  EXPECT_FALSE(counted);
  g.h.advance(1000);
  EXPECT_TRUE(counted);
  EXPECT_EQ(shell::Shell().coinsGroup->getText(), 5120);
  EXPECT_EQ(shell::Shell().starsGroup->value1, 9);
  EXPECT_EQ(shell::Shell().starsGroup->value2, 11);
}

TEST_F(Wired, TheWritingGameGetsTheRankingStrip) {
  ASSERT_TRUE(hooks::writing().newRankConsole);
  auto handle = hooks::writing().newRankConsole({.letterId = 3585, .mode = "global"});
  ASSERT_TRUE(handle);
  auto* strip = dynamic_cast<online::RankConsole*>(handle->view().get());
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->letterId, 3585);
  handle->isNewRecord = true;
  handle->start(true);
  EXPECT_TRUE(strip->isNewRecord);
  handle->kill();
  EXPECT_TRUE(strip->isDead);
}

}  // namespace

namespace {

std::string suffixOf(const char* device, int language) {
  return std::string(device) + (language == 1 ? "-th" : "-en");
}

TEST(OnlinePictures, TheConsoleWithItsTileOnEachScreenInBothLanguages) {
  for (const char* device : {"phone", "tallphone", "tablet"})
    for (int language : {1, 2}) {
      Game g(device, true);
      g.returningPlayer(language);
      g.start();
      {
        const auto png = testing_support::AppServerPeer::pngBytes(60, 60, 0x4fc3f7);
        std::ofstream(g.h.documentsDir() / "111-s.jpg", std::ios::binary)
            .write(png.data(), std::streamsize(png.size()));
      }
      hooks::social().isConnected = true;
      Global().player->facebookId = std::string("111");
      Global().player->level = 12, Global().player->exp = 260;
      auto c = shell::RpgConsole();
      ASSERT_TRUE(c);
      c->showAddExpDialog(40, {});
      g.h.advance(300 + 200 + 700);  // shown, counted
      EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(), "online/console-" + suffixOf(device, language)));
    }
}

TEST(OnlinePictures, TheStripsConnectPromptOnEachScreenInBothLanguages) {
  for (const char* device : {"phone", "tallphone", "tablet"})
    for (int language : {1, 2}) {
      Game g(device, true);
      g.returningPlayer(language);
      g.start();
      auto strip = online::RankConsole::New(3585, {});
      const double w = g.h.rt().contentWidth(), h = g.h.rt().contentHeight();
      const double scale = std::min(1.0, (w - 10) / strip->contentWidth());
      strip->setXScale(scale), strip->setYScale(scale);
      strip->setPosition(w / 2, h * 0.3);
      engine::topLayer(g.h.rt().stage()).insert(strip);
      strip->start(false);
      g.h.advance(1500);  // no server: the offline look
      online::showConnectFacebookDialog({});
      g.h.advance(2000);
      EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(),
                                                 "online/connect-prompt-" + suffixOf(device, language)));
      strip->kill();
    }
}

}  // namespace
