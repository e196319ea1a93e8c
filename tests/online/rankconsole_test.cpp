// The letter ranking strip against the app-server peer: global, friends and
// offline, a writer's drawing fetched and replayed, the slow-load indicator
// that cancel and kill always end.
#include "online/rankconsole.h"

#include <gtest/gtest.h>

#include "engine/backend/software_renderer.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/widget/scroll_view.h"
#include "modules/script/stroke.h"
#include "modules/common/vutils.h"
#include "online/leaderboard.h"
#include "online/signup.h"
#include "tests/online/online_fixture.h"
#include "tests/support/golden.h"
#include "ui/server_indicator.h"
#include "ui/vbutton.h"
#include "writing/pen/drawsmooth.h"
#include "foundation/hooks/drawing.h"
#include "foundation/hooks/online.h"
#include "foundation/hooks/social.h"
#include "foundation/global.h"

using namespace online;
using online_test::OnlineFixture;

namespace {

// Fixture for the strip tests: the peer holds three writings of letter 3585, and the strip's
// callbacks write into completed and taps. A test that wants the connected look calls connect()
// before make(), then load(). Without connect() the player keeps the id "0" from the base fixture.
struct StripTest : OnlineFixture {
  std::shared_ptr<RankConsole> strip;
  // Pointers into the strip's own entries, so they may be read only while the strip lives.
  std::vector<Ranker*> completed;
  int taps = 0;
  void SetUp() override {
    OnlineFixture::SetUp();
    peer.addPlayer(R"({"facebookId":"222","name":"Fon"})");
    peer.addPlayer(R"({"facebookId":"333","name":"Ton"})");
    // After the points come the accuracy in percent and the time in milliseconds. In the points
    // "|" ends a stroke and ";" parts its points, so the next writing has two strokes of two
    // points.
    peer.addWriting("333", 3585, "10,10;60,60|", 71, 5200);
    peer.addWriting("222", 3585, "10,60;60,10|20,20;40,40|", 95, 3100);
    peer.addWriting("111", 3585, "1,1;2,2|", 80, 4000);
  }
  void TearDown() override {
    // The strip goes before the base fixture clears the HTTP client, the social client and the
    // globals. The comma keeps both calls under the one if, for tests that made no strip.
    if (strip) strip->kill(), strip->removeSelf();
    OnlineFixture::TearDown();
  }
  void connect() {
    // Both are set together: the hook reports the connection, and the id "111" matches a seeded
    // writing, which gives the own entry its 80 % and 4000 ms.
    hooks::social().isConnected = true;
    Global().player->facebookId = std::string("111");
  }
  void make(const std::string& mode = "global") {
    strip = RankConsole::New(3585, {.mode = mode,
                                    .onLoadLetterComplete = [this](Ranker& r) { completed.push_back(&r); },
                                    .onLoadLetter = [this] { ++taps; }});
    strip->setPosition(384, 500);
    h.stage().insert(strip);
  }
  void load() {
    strip->start(false);
    // The first wait ends the requests that start() made. The frame lets the strip act on the
    // replies, and the second wait ends whatever requests that frame started.
    settle();
    h.frame();
    settle();
    h.advance(1000);  // the entries have popped in
  }
};

// The peer was given the writers as 333, 222, 111, while the entries must stand as 222, 111, 333,
// with accuracies 95, 80 and 71. Three writers still give ten entries, the last seven of them
// empty.
TEST_F(StripTest, TheGlobalRankingFillsTheEntriesInReplyOrder) {
  connect();
  make();
  load();
  auto ask = peer.requestsTo("/social/getletterranks/");
  ASSERT_EQ(ask.size(), 1u);
  EXPECT_EQ(ask[0].value("letterId"), "3585");
  EXPECT_EQ(ask[0].value("mode"), "global");
  ASSERT_EQ(strip->entries.size(), 10u);
  EXPECT_EQ(strip->entries[0]->data.facebookId, "222");  // 95 %
  EXPECT_EQ(strip->entries[1]->data.facebookId, "111");
  EXPECT_EQ(strip->entries[2]->data.facebookId, "333");
  // The positions run on through the empty entries, so the tenth has position 10 without a writer.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(strip->entries[k]->data.position, k + 1);
  EXPECT_TRUE(strip->entries[2]->roundBorderImg->isEnabled());
  EXPECT_FALSE(strip->entries[3]->roundBorderImg->isEnabled());  // empty: no taps
  // The own entry holds the player's result.
  EXPECT_EQ(strip->userRanker->accurateTxt->text(), "80%");
  EXPECT_EQ(strip->userRanker->speedTxt->text(), "4.000s");
  EXPECT_DOUBLE_EQ(strip->entries[0]->alpha(), 1);
  // The mode in use is also kept in the settings, beside the strip's own copy.
  EXPECT_EQ(Global().settings.rankMode, "global");
  EXPECT_TRUE(strip->modeTaps);
}

// The player keeps the id "0" here, so no friends list is asked for. One request goes to the
// single-rank route instead, and the strip fills up with ten empty entries.
TEST_F(StripTest, FriendsWithoutASocialIdAndOffline) {
  make("friends");
  load();
  EXPECT_TRUE(peer.requestsTo("/social/getletterranks/").empty());
  EXPECT_EQ(peer.requestsTo("/social/getletterrank/").size(), 1u);
  ASSERT_EQ(strip->entries.size(), 10u);
  for (auto& e : strip->entries) EXPECT_FALSE(e->roundBorderImg->isEnabled());
  // Not connected: the offline look, no result of its own, the mode button does nothing.
  EXPECT_TRUE(strip->isOffline);
  EXPECT_EQ(strip->modeLabel->text(), "OFFLINE");
  EXPECT_EQ(strip->userRanker->speedTxt->text(), "N/A");
  strip->onModeBtn();
  h.advance(1000);
  // Still the one request from load(): a mode change would have sent another within the 1000 ms
  // just passed.
  EXPECT_EQ(peer.requestsTo("/social/getletterrank/").size(), 1u);
  // The own entry replays the player's own writing.
  strip->onRankerRelease(*strip->userRanker);
  // No frame or wait stands between the tap and this check, so the own entry completes inside
  // onRankerRelease itself.
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_TRUE(completed[0]->offline);
}

TEST_F(StripTest, ATappedWritersDrawingIsFetchedAndReplayed) {
  connect();
  make();
  load();
  drawsmooth::InstallReplayHook();
  auto* first = strip->entries[0].get();
  strip->onRankerRelease(*first);
  // onLoadLetter fires at the tap, before the drawing has come, and onLoadLetterComplete only with
  // the drawing.
  EXPECT_EQ(taps, 1);
  EXPECT_DOUBLE_EQ(first->roundBorderImg->alpha(), 0.3);  // focused
  // This wait runs at the present virtual time, so the indicator's 1000 ms cannot pass however
  // slowly the peer answers.
  until([&] { return !completed.empty(); });
  auto fetch = peer.requestsTo("/social/getdrawpoints/");
  ASSERT_EQ(fetch.size(), 1u);
  // The drawing is asked for by the row's own id, not by the writer's social id.
  EXPECT_EQ(fetch[0].value("lettersId"), first->data.id);
  EXPECT_EQ(first->drawPoints, "10,60;60,10|20,20;40,40|");
  EXPECT_FALSE(strip->fader->isVisible());  // within 1000 ms: no indicator, never disabled
  EXPECT_FALSE(strip->indicator);
  // What the writing game does with it: the strokes replayed point by point.
  auto canvas = engine::Group::make();
  h.stage().insert(canvas);
  DrawingProgress last;
  bool replayed = false;
  AnimateDrawing({.linePoints = GetLinePointsFromString(*first->drawPoints),
                  .canvas = canvas,
                  .onDrawing = [&](const DrawingProgress& p) { last = p; },
                  .onComplete = [&](const DrawingProgress&) { replayed = true; }});
  h.advance(500);
  EXPECT_TRUE(replayed);
  // Two strokes of two points each: the total counts the whole drawing, not the last stroke.
  EXPECT_EQ(last.totalPoints, 4);
}

// Both ways of ending a slow load run on the same strip. Cancel goes first because the strip must
// still take a tap in the second round, and kill comes last.
TEST_F(StripTest, CancelAndKillAlwaysEndTheSlowLoad) {
  connect();
  make();
  load();
  for (bool killIt : {false, true}) {
    // The peer keeps the reply back, so the load stays open past the 1000 ms after which the
    // indicator appears. The 1100 ms below step just over that limit.
    peer.hold("/social/getdrawpoints/");
    completed.clear();
    strip->onRankerRelease(*strip->entries[1]);
    h.advance(1100);
    EXPECT_TRUE(strip->fader->isVisible());
    ASSERT_TRUE(strip->indicator);
    EXPECT_TRUE(strip->indicator->isVisible());
    if (killIt) strip->kill();
    else strip->cancel();
    h.advance(400);
    EXPECT_FALSE(strip->fader->isVisible()) << killIt;
    EXPECT_DOUBLE_EQ(strip->indicator->alpha(), 0) << killIt;  // faded out
    // The reply is let go only after the cancel or kill, so it reaches a strip that no longer
    // waits for it. The 2000 ms that follow give a delayed callback time to show itself.
    peer.release("/social/getdrawpoints/");
    settle();
    h.advance(2000);
    EXPECT_TRUE(completed.empty()) << killIt;  // the late drawing is dropped
    EXPECT_FALSE(strip->fader->isVisible()) << killIt;
  }
}

// start(true) fetches the ranking without showing it, and showAndStart() later shows the same
// data. The request count stays at one until the mode changes.
TEST_F(StripTest, ASilentLoadShowsWithoutASecondRequest) {
  connect();
  make();
  strip->setAlpha(0);
  strip->start(true);
  settle();
  h.frame();
  settle();
  EXPECT_TRUE(strip->loaded);
  EXPECT_DOUBLE_EQ(strip->entries[0]->alpha(), 0);  // nothing shows yet
  strip->showAndStart(500);
  // Covers the 500 ms given to showAndStart and the entries' own appearance after it.
  h.advance(1500);
  EXPECT_DOUBLE_EQ(strip->alpha(), 1);
  EXPECT_DOUBLE_EQ(strip->entries[0]->alpha(), 1);
  EXPECT_EQ(peer.requestsTo("/social/getletterranks/").size(), 1u);
  // The mode button switches to friends and loads again.
  strip->onModeBtn();
  // Time passes before the wait, because settle() ends at once when nothing is pending and would
  // miss a request that starts later.
  h.advance(1500);
  settle();
  h.frame();
  settle();
  auto asks = peer.requestsTo("/social/getletterranks/");
  ASSERT_EQ(asks.size(), 2u);
  // A connected player's friends list uses the same route as the global one, and only the mode
  // value differs.
  EXPECT_EQ(asks[1].value("mode"), "friends");
  EXPECT_EQ(strip->mode, "friends");
}

}  // namespace

namespace {

// A fixture built by hand inside a plain TEST, so that each language gets its own. The test must
// therefore call SetUp and TearDown itself.
struct StripPicture : OnlineFixture {
  explicit StripPicture(int w) : OnlineFixture(pixelsOf(w)) {}
  // Static because it runs before the base class exists, to make that base's argument.
  static testing_support::HarnessOptions pixelsOf(int w) {
    testing_support::HarnessOptions o;
    o.width = w, o.height = 160;
    o.renderer = std::make_unique<engine::SoftwareRenderer>(o.width, o.height);
    return o;
  }
  // Test declares TestBody pure virtual, so an object made by hand needs this empty body.
  void TestBody() override {}
};

// The strip as the score frame shows it, in Thai and English.
TEST(StripPictures, TheStripWithThreeWriters) {
  for (Language lang : {Language::Thai, Language::English}) {
    StripPicture f(600);
    f.SetUp();
    // Set after SetUp, which resets the globals and would undo the language, and before the strip
    // is made.
    Global().language = lang;
    hooks::social().isConnected = true;
    Global().player->facebookId = std::string("111");
    f.peer.addWriting("333", 3585, "1,1;2,2|", 71, 5200);
    f.peer.addWriting("222", 3585, "1,1;2,2|", 95, 3100);
    f.peer.addWriting("111", 3585, "1,1;2,2|", 80, 4000);
    auto bg = engine::Rect::make(600, 160);
    bg->setFillColor(engine::Color{0.4, 0.7, 0.9, 1});
    bg->setPosition(300, 80);
    f.h.stage().insert(bg);
    auto strip = RankConsole::New(3585, {});
    strip->setPosition(300, 80);
    f.h.stage().insert(strip);
    strip->start(false);
    f.settle();
    f.h.frame();
    f.settle();
    f.h.advance(1000);
    EXPECT_TRUE(testing_support::matchesGolden(f.h.picture().get(),
                                               std::string("online/strip-") + (lang == Language::Thai ? "th" : "en")));
    // Done while the fixture still holds its HTTP client and globals, as TearDown takes them away.
    strip->kill();
    strip->removeSelf();
    f.TearDown();
  }
}

}  // namespace

namespace {

// The letter is saved first, since the last writing is what goes out after the sign-up. Confirming
// starts a chain of requests, so waits and frames alternate to let each reply start the next step.
// onDone has already run before the panel is gone.
TEST_F(StripTest, TheSignUpPromptRegistersThenSendsTheLastWriting) {
  LetterRecord letter;
  letter.id = 3585;
  letter.drawPoints = "5,5;6,6|";
  vutils::saveLetter(letter);
  bool done = false;
  showAddPlayerDialog([&] { done = true; });
  h.advance(400);  // grown in: the sign-up opens
  auto& d = *leaderboard().dialog;
  ASSERT_TRUE(d.isVisible());
  d.confirmStep("Nok");
  d.onConfirm();
  settle();
  h.frame();
  settle();
  h.advance(400);
  settle();
  h.frame();
  EXPECT_TRUE(done);
  EXPECT_EQ(peer.requestsTo("/leaderboard/loadranks/").size(), 1u);
  EXPECT_EQ(peer.requestsTo("/social/savewriting/").size(), 1u);
  h.advance(500);
  EXPECT_FALSE(leaderboard().panel);  // closed and removed
}

// The prompt takes over the global back handler and must put the former one back. Of the two
// presses only the second may reach the screen, so the count ends at 1.
TEST_F(StripTest, TheBackKeyClosesTheSignUpPrompt) {
  int screenBack = 0;
  Global().onDeviceBackBtn = [&] { ++screenBack; };
  showAddPlayerDialog({});
  h.advance(400);
  Global().onDeviceBackBtn();
  h.advance(600);
  EXPECT_FALSE(leaderboard().panel);
  Global().onDeviceBackBtn();  // the screen's own handler is back
  EXPECT_EQ(screenBack, 1);
}

}  // namespace

namespace {

TEST_F(StripTest, MoreThanTenWritersStandInTheOneScrollingRow) {
  connect();
  // Accuracies 50 down to 41 all lie below the seeded 71, so these ten follow the three seeded
  // writers and the last takes position 13.
  for (int k = 0; k < 10; ++k) peer.addWriting(std::to_string(400 + k), 3585, "1,1;2,2|", 50 - k, 6000);
  make();
  load();
  ASSERT_EQ(strip->entries.size(), 13u);
  const auto& first = *strip->entries[0];
  const auto& last = *strip->entries[12];
  EXPECT_EQ(last.data.position, 13);
  EXPECT_TRUE(last.roundBorderImg->isEnabled());
  EXPECT_DOUBLE_EQ(last.y(), first.y());  // the same row, not under the strip
  EXPECT_GT(last.x(), strip->entries[9]->x());
  // Scrolled to its end the row shows the thirteenth writer inside the strip.
  strip->scroll->scrollTo("right", 0);
  // The frame lets the scrolled position take effect before the bounds are read.
  h.frame();
  const auto b = last.contentBounds();
  const auto view = strip->scroll->contentBounds();
  EXPECT_GE(b.xMin, view.xMin - 1);
  EXPECT_LE(b.xMax, view.xMax + 1);
}

TEST_F(StripTest, TheConnectPromptSendsTheLastWritingOnceConnected) {
  LetterRecord letter;
  letter.id = 3585;
  letter.drawPoints = "5,5;6,6|";
  vutils::saveLetter(letter);
  std::vector<FacebookConnectRequest> asked;
  // A recorder replaces the dialog, so the test itself plays the user's answer by calling the
  // stored callbacks.
  hooks::online().showFacebookConnectDialog = [&](const FacebookConnectRequest& r) { asked.push_back(r); };
  int done = 0;
  showConnectFacebookDialog([&] { ++done; });
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_TRUE(asked[0].yIndicator);
  EXPECT_DOUBLE_EQ(*asked[0].yIndicator, h.rt().contentHeight() / 2.0);
  // Declined: nothing is sent and the prompt ends.
  if (asked[0].onCancel) asked[0].onCancel();
  if (asked[0].onClosed) asked[0].onClosed();
  h.advance(500);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(peer.requestsTo("/social/savewriting/").empty());
  // Connected: the last writing goes out, then onDone.
  showConnectFacebookDialog([&] { ++done; });
  // A declined prompt does not block the next one: a second request reaches the hook.
  ASSERT_EQ(asked.size(), 2u);
  asked[1].onComplete();
  settle();
  h.frame();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(peer.requestsTo("/social/savewriting/").size(), 1u);
}

}  // namespace
