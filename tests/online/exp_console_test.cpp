// The experience console's count on the virtual clock.
#include "foundation/hooks/dialogs.h"
#include "progress/progress.h"
#include "online/exp_console.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/display/text.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/online.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/sound.h"
#include "modules/common/vutils.h"
#include "engine/io/files.h"
#include "tests/support/app_server_peer.h"
#include "tests/support/harness.h"
#include "ui/progress_bars.h"

using namespace online;

namespace {

// Stands in for the sound player and only logs requests, so a test can count a sound without
// audio. A plain play is logged as channel 0. The callback given to playOnChannel is dropped and
// never called, so nothing that waits for a sound to end goes on here.
struct Plays : SoundPlayerService {
  std::vector<std::pair<int, int>> played;  // sound id, channel
  void play(int id) override { played.push_back({id, 0}); }
  void playOnChannel(int id, int channel, std::function<void()>) override { played.push_back({id, channel}); }
  int count(int id) const {
    return static_cast<int>(std::count_if(played.begin(), played.end(), [&](auto& p) { return p.first == id; }));
  }
};

// The harness is declared first and so destroyed last, after the console and the sounds. Tests
// call make() themselves, because a console reads the player record and the hooks while it is
// built: whatever a test wants it to see must be set before that.
struct ConsoleTest : ::testing::Test {
  testing_support::Harness h;
  std::shared_ptr<Plays> sounds = std::make_shared<Plays>();
  std::shared_ptr<ExpConsole> c;
  void SetUp() override {
    ResetGlobal();
    Global().player = PlayerRecord{};
    // The game entry's GiveReward, without its popup.
    hooks::dialogs().giveReward = progress::PayReward;
    hooks::sound().soundPlayer = sounds;
    // rpgConsole() is shared by the whole program, and a test may leave a callback there that
    // refers to its own locals. It is cleared before and after each test so that no later level-up
    // calls into a finished one.
    rpgConsole().onLevelUp = nullptr;
  }
  void TearDown() override {
    if (c) c->removeSelf();
    rpgConsole().onLevelUp = nullptr;
    ResetGlobal();
  }
  void make() {
    c = ExpConsole::New();
    h.stage().insert(c);
  }
};

TEST_F(ConsoleTest, AGainCountsUpTickByTickAcrossALevel) {
  make();
  std::vector<std::string> texts;
  std::optional<AddExpEvent> done;
  // From level 1 with 0 of 30, a gain of 84 fills the 30 and leaves 54 of the 81 that level 2
  // needs.
  c->addExp(84, [&](const AddExpEvent& e) { done = e; });
  // Saved before the count starts.
  EXPECT_EQ(vutils::loadPlayer()->level, 2);
  EXPECT_EQ(vutils::loadPlayer()->exp, 54);
  EXPECT_EQ(c->gainTxt->text(), "(+84)");
  // Increment 9 every 9 * 600 / 84 = 64.3 ms: each change of the texts, with its time.
  std::vector<double> times;
  const double t0 = h.rt().getTimer();
  // The frame limit turns a count that never ends into a failed ASSERT_TRUE(done) instead of an
  // endless loop.
  for (int i = 0; i < 120 && !done; ++i) {
    h.frame();
    const std::string now = c->levelTxt->text() + " " + c->expTxt->text();
    // The comma keeps both pushes under the if, so texts and times stay the same length and share
    // their indexes.
    if (texts.empty() || texts.back() != now) texts.push_back(now), times.push_back(h.rt().getTimer() - t0);
  }
  ASSERT_TRUE(done);
  // What an increment carries past 30 is dropped: the count takes a tick more.
  EXPECT_EQ(texts, (std::vector<std::string>{"LEVEL 1 XP 0/30", "LEVEL 1 XP 9/30", "LEVEL 1 XP 18/30", "LEVEL 1 XP 27/30",
                                             "LEVEL 2 XP 30/30", "LEVEL 2 XP 9/81", "LEVEL 2 XP 18/81",
                                             "LEVEL 2 XP 27/81", "LEVEL 2 XP 36/81", "LEVEL 2 XP 45/81",
                                             "LEVEL 2 XP 54/81"}));
  // Eleven texts are the starting one plus ten ticks. Level 1 takes four (9, 18, 27, then 36 cut
  // to 30) and level 2 takes six (9 to 54). Index 1 is thus the first tick, and index 10 comes
  // nine intervals, about 579 ms, after it.
  ASSERT_EQ(times.size(), 11u);
  EXPECT_NEAR(times[1], 64.3, 17);
  EXPECT_NEAR(times[10] - times[1], 9 * 64.3, 17);  // a tick shows in the frame it falls in
  EXPECT_EQ(c->levelTxt->text(), "LEVEL 2");
  EXPECT_EQ(c->expTxt->text(), "XP 54/81");
  EXPECT_EQ(done->level, 2);
  EXPECT_EQ(done->exp, 54);
  EXPECT_TRUE(done->isLevelUp);
  EXPECT_FALSE(done->isReachMax);
  EXPECT_EQ(sounds->count(WINK_SOUND), 1);
  EXPECT_GE(texts.size(), 9u);
}

TEST_F(ConsoleTest, AnExactFillEndsAtZeroOfTheNextLevel) {
  make();
  std::optional<AddExpEvent> done;
  c->addExp(30, [&](const AddExpEvent& e) { done = e; });
  h.advance(2000);
  ASSERT_TRUE(done);
  // A gain of exactly 30 must not stop at a full 30/30: the text moves on to level 2's total and
  // the bar empties.
  EXPECT_EQ(c->expTxt->text(), "XP 0/81");
  EXPECT_EQ(c->expBar->percent(), 0);
}

TEST_F(ConsoleTest, FillingLevel98ShowsMaxed) {
  Global().player->level = 98;
  Global().player->exp = 3000;
  make();
  std::optional<AddExpEvent> done;
  c->addExp(500, [&](const AddExpEvent& e) { done = e; });
  // Level 98 needs 3078, so from 3000 only 78 of the 500 fit. The gain shown is the part that
  // counts, not the amount asked for.
  EXPECT_EQ(c->gainTxt->text(), "(+78)");
  h.advance(2000);
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->isReachMax);
  EXPECT_EQ(c->gainTxt->text(), "MAXED!");
  EXPECT_EQ(c->levelTxt->text(), "LEVEL 99");
  // Unlike the exact fill at level 1, reaching 99 keeps the full total of level 98 on show, as
  // there is no next level to start at zero.
  EXPECT_EQ(c->expTxt->text(), "XP 3078/3078");
}

TEST_F(ConsoleTest, TheAddExpDialogHandsOverToTheLevelUp) {
  make();
  std::vector<std::string> log;
  int levelUps = 0;
  rpgConsole().onLevelUp = [&] { ++levelUps; };
  c->showAddExpDialog(84, {.onShowed = [&] { log.push_back("showed"); },
                           .onClosing = [&] { log.push_back("closing"); },
                           .onClosed = [&] { log.push_back("closed"); }});
  h.advance(480);
  EXPECT_TRUE(log.empty());
  h.advance(40);  // 300 ms in, 200 ms wait
  EXPECT_EQ(log, std::vector<std::string>{"showed"});
  // The count of 84 takes ten ticks of 64.3 ms, about 643 ms, which the 700 covers. By the end of
  // the further 1000 the dialog has begun to close, but onClosed is still held back.
  h.advance(700 + 1000);
  EXPECT_EQ(log, (std::vector<std::string>{"showed", "closing"}));
  h.advance(300);  // hidden: the level-up dialog for level 2
  EXPECT_EQ(levelUps, 1);
  ASSERT_TRUE(h.find("levelUpDialog"));
  EXPECT_EQ(h.find<engine::Text>("levelNumber")->text(), "2");
  h.advance(2000);
  ASSERT_TRUE(Global().onDeviceBackBtn);
  Global().onDeviceBackBtn();  // closes it: the reward of level 2, then onClosed
  h.advance(3000);
  EXPECT_EQ(log, (std::vector<std::string>{"showed", "closing", "closed"}));
  // The reward for level 2 is 2000 coins, paid once when the level-up dialog closes, on top of the
  // fresh record's zero.
  EXPECT_EQ(Global().player->coins, 2000);
  // At the top level nothing shows and onClosed comes at once.
  Global().player->level = 99;
  bool closed = false;
  c->showAddExpDialog(10, {.onClosed = [&] { closed = true; }});
  EXPECT_TRUE(closed);
}

}  // namespace

namespace {

// A tile that records what the console asks of it.
struct FakeTile : AvatarTileHandle {
  std::shared_ptr<engine::Group> group = engine::Group::make();
  std::string id;
  std::vector<std::string> calls;
  std::shared_ptr<engine::DisplayObject> view() override { return group; }
  void loadAnonymous() override { calls.push_back("anonymous"); }
  // The id is written into the log at the moment of the call, so "cache 111" also proves that
  // setFacebookId came before the load.
  void loadFromCache() override { calls.push_back("cache " + id); }
  void refresh() override { calls.push_back("refresh " + id); }
  void setFacebookId(const std::string& s) override { id = s; }
};

TEST_F(ConsoleTest, TheTileTakesThePlayersSocialIdAndFollowsTheConnection) {
  auto tile = std::make_shared<FakeTile>();
  std::vector<std::string> made;
  hooks::online().newAvatarTile = [&](const std::string& id) {
    made.push_back(id);
    tile->id = id;
    return tile;
  };
  make();
  ASSERT_EQ(made, std::vector<std::string>{"0"});
  EXPECT_EQ(c->avatar, tile->group);
  EXPECT_EQ(tile->group->parent(), c.get());
  // The player has connected since: loadAvatar takes the record's id.
  Global().player->facebookId = std::string("111");
  c->loadAvatar();
  EXPECT_EQ(c->facebookId, "111");
  // Showing refreshes the tile when connected, else the anonymous face.
  c->show();
  hooks::social().isConnected = true;
  Global().player->facebookId = std::string("222");
  // show() reads the record again: the id moves from 111 to 222 without another loadAvatar.
  c->show();
  EXPECT_EQ(c->facebookId, "222");
  EXPECT_EQ(tile->calls, (std::vector<std::string>{"cache 111", "anonymous", "refresh 222"}));
  // A console with a social id of its own keeps it on loadAvatar.
  ExpConsoleOptions o;
  o.facebookId = "333";
  // The hook hands this second console the same FakeTile, so the calls of the first one have to be
  // checked before it is built.
  auto other = ExpConsole::New(o);
  other->loadAvatar();
  EXPECT_EQ(other->facebookId, "333");
  EXPECT_EQ(made.back(), "333");
}

TEST_F(ConsoleTest, WithoutTheTileAPlainPictureFollowsTheSameCalls) {
  Global().player->avatarIndex = 3;
  Global().player->facebookId = std::string("111");
  make();
  ASSERT_TRUE(c->avatar);
  EXPECT_EQ(c->avatar->name, "plainAvatar");
  auto* g = dynamic_cast<engine::Group*>(c->avatar.get());
  // The group stays in place for the console's whole life in this test; refresh and offline swap
  // its single child, which is what the pointers below compare.
  ASSERT_TRUE(g && g->numChildren() == 1);
  auto* face = g->child(0).get();
  c->refresh();  // nothing cached: the avatar stays
  EXPECT_EQ(g->child(0).get(), face);
  {
    const auto png = testing_support::AppServerPeer::pngBytes(40, 40, 0x4fc3f7);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before refresh looks for it. It holds PNG data under a .jpg name, so the picture must be
    // recognised by its content.
    std::ofstream(engine::io::documentsDir() / "111-s.jpg", std::ios::binary)
        .write(png.data(), std::streamsize(png.size()));
  }
  c->refresh();
  ASSERT_EQ(g->numChildren(), 1);
  auto* cached = g->child(0).get();
  EXPECT_NE(cached, face);
  // Going offline replaces the cached picture although its file is still there.
  c->offline();
  EXPECT_NE(g->child(0).get(), cached);
  engine::io::removeFile(engine::io::documentsDir() / "111-s.jpg");
}

}  // namespace
