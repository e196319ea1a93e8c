/*
 * Checks the event score board against a local HTTP peer: its time request, its rank refresh and
 * its sliding panel. init() asks the peer for the seconds left; a usable answer fills the time
 * text, queries the rank at once and repeats that each minute until the countdown ends. Other
 * answers leave an error or expiry text and no countdown. The fixture points the configuration and
 * the network and rank hooks at its own objects, so these must be in place before init(). Network
 * replies arrive in real time while time-outs and refreshes follow the harness clock, which is why
 * the tests both poll and advance.
 */
#include "ui/event_scoreboard.h"

#include <gtest/gtest.h>

#include "engine/net/http.h"
#include "foundation/config.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/level.h"
#include "foundation/hooks/net.h"
#include "tests/support/harness.h"
#include "tests/support/loopback_http.h"
#include "ui/game_ui.h"

using testing_support::Harness;
using testing_support::LoopbackHttp;
using testing_support::Reply;

namespace {

Reply json(std::string body, int status = 200) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = "application/json";
  return r;
}

// Member order matters: the harness is declared first and so destroyed last, after the HTTP client
// that was built on its runtime.
struct Board {
  Harness h;
  LoopbackHttp peer;
  std::unique_ptr<engine::net::Http> http;
  std::shared_ptr<ui::TogglableScoreboard> board;
  int rankQueries = 0, serverErrors = 0;
  double position = 12;
  // Copied before the constructor body changes the address, so the destructor can put the original
  // back.
  AppConfig saved = Config();

  explicit Board(bool fullMode = true) {
    ResetGlobal();
    Global().language = Language::English;
    http = std::make_unique<engine::net::Http>(h.rt());
    // The hook holds a plain pointer; the fixture keeps ownership of the client.
    hooks::net().http = http.get();
    AppConfig c = Config();
    c.SERVER_URL = peer.url();
    SetConfig(c);
    // The answer is posted, so it arrives on a later turn of the runtime, not inside the call. The
    // position is copied when asked: changing it affects only later queries.
    hooks::level().getEventRank = [this](std::function<void(std::optional<double>)> done) {
      ++rankQueries;
      h.rt().post([done, p = position] { done(p); });
    };
    ui::ScoreboardOptions o;
    o.fullMode = fullMode;
    o.onServerError = [this] { ++serverErrors; };
    board = ui::game_ui().createTogglableScoreboard(o);
  }
  ~Board() {
    // The board goes first, while the client and runtime it works with are still alive.
    board.reset();
    SetConfig(saved);
    ResetGlobal();
  }
  // Polls frames until the time request has ended, then runs two more.
  void settle() {
    h.pollUntil([&] { return http->pendingCount() == 0; });
    // The reply may lead to a rank query whose answer is only posted; the extra frames let it
    // reach the board.
    h.frame();
    h.frame();
  }
  // Polls frames until the peer has the request.
  bool waitSent() {
    // Tests that hold a reply need this before they advance the clock, or the time-out could pass
    // before the request has arrived.
    return h.pollUntil([&] { return sentCount() > 0; });
  }
  std::size_t sentCount() const { return peer.requestCount(); }
  std::string time() const { return board->timeTxt->text(); }
  std::string error() const { return std::string(Tx(SCORE_BOARD_ERROR, Language::English)); }
};

}  // namespace

TEST(EventScoreboard, GoodReplyShowsTheTimeAndRefreshesTheRankEveryMinute) {
  Board f;
  // 90061 = 86400 + 3600 + 60 + 1, one of each unit. The unknown field is ignored.
  f.peer.on("GET", "/leaderboard/timeleft/", json(R"({"seconds": 90061, "other": "x"})"));
  f.board->setScore(1234567);
  EXPECT_EQ(f.board->scoreTxt->text(), "1,234,567");
  f.board->init();
  f.settle();
  EXPECT_EQ(f.time(), "1d 1h 1m 1s");
  EXPECT_TRUE(f.board->running());
  EXPECT_EQ(f.rankQueries, 1);  // at once
  EXPECT_EQ(f.board->rankTxt->text(), "12");
  f.position = 3;
  // At 59 s the refresh is not yet due; the next 1100 ms carry the clock past 60 s.
  f.h.advance(59000);
  EXPECT_EQ(f.rankQueries, 1);
  f.h.advance(1100);
  EXPECT_EQ(f.rankQueries, 2);
  EXPECT_EQ(f.board->rankTxt->text(), "3");
  EXPECT_EQ(f.time(), "1d 1h 1m 1s");  // not counted down on the screen
  EXPECT_EQ(f.serverErrors, 0);
  ASSERT_EQ(f.peer.requestCount(), 1u);
  EXPECT_EQ(f.peer.requests()[0].method, "GET");
}

// With 90 s left the rank is queried at 0 and 60 s. The countdown is over before 120 s, so a third
// query never comes.
TEST(EventScoreboard, CountdownEndStopsTheRankRefresh) {
  Board f;
  f.peer.on("GET", "/leaderboard/timeleft/", json(R"({"seconds": 90})"));
  f.board->init();
  f.settle();
  EXPECT_EQ(f.time(), "0d 0h 1m 30s");
  f.h.advance(61000);
  EXPECT_EQ(f.rankQueries, 2);
  f.h.advance(30000);
  EXPECT_FALSE(f.board->running());
  f.h.advance(120000);
  EXPECT_EQ(f.rankQueries, 2);
}

TEST(EventScoreboard, OddRepliesShowTheErrorTextAndStayQuiet) {
  struct Case {
    Reply reply;
    std::string shown;  // empty: the error text
  } cases[] = {
      {json("<html>busy</html>"), ""},
      {json(R"({"seconds": "soon"})"), ""},
      {json(R"({"time": 60})"), ""},
      {json(R"([60])"), ""},
      {json(R"({"seconds": 60})", 500), ""},
      {json(R"({"seconds": 0})"), "Event Expire"},
      {json(R"({"seconds": -5})"), "Event Expire"},
      // Found by a hostile tester: these made a countdown that never ends.
      {json(R"({"seconds": "nan"})"), ""},
      {json(R"({"seconds": "inf"})"), ""},
      {json(R"({"seconds": 1e999})"), ""},
  };
  // A non-JSON body, a wrong type, a missing field or status 500 gives the error text, even if the
  // 500 carries a valid number. Zero and negative seconds mean the event is over. Values that are
  // not finite are refused like other bad ones.
  for (auto& c : cases) {
    Board f;
    f.peer.on("GET", "/leaderboard/timeleft/", c.reply);
    f.board->init();
    f.settle();
    EXPECT_EQ(f.time(), c.shown.empty() ? f.error() : c.shown) << c.reply.body;
    EXPECT_FALSE(f.board->running());
    // Two refresh periods pass, so a countdown started by mistake would show up as rank queries.
    f.h.advance(120000);
    EXPECT_EQ(f.rankQueries, 0);
    EXPECT_EQ(f.serverErrors, 0);  // only a network failure reports
  }
}

TEST(EventScoreboard, TimeOutIsANetworkError) {
  Board f;
  Reply slow = json(R"({"seconds": 100})");
  slow.held = true;
  f.peer.on("GET", "/leaderboard/timeleft/", slow);
  f.board->init();
  ASSERT_TRUE(f.waitSent());
  // The peer never answers in this time. Advancing past 5 s ends the request and, unlike a bad
  // reply, reports to onServerError.
  f.h.advance(5100);  // the 5 s time-out counts on the runtime's clock
  f.h.frame();
  EXPECT_EQ(f.time(), f.error());
  EXPECT_EQ(f.serverErrors, 1);
  f.peer.release();
  // Waits until the peer has really answered, so that the late reply exists before its lack of
  // effect is checked.
  ASSERT_TRUE(f.peer.waitForAnswers(1));
  f.settle();  // the late reply changes nothing
  EXPECT_EQ(f.time(), f.error());
  EXPECT_FALSE(f.board->running());
}

TEST(EventScoreboard, ReplyAfterDestroyIsDropped) {
  Board f;
  Reply slow = json(R"({"seconds": 100})");
  slow.held = true;
  f.peer.on("GET", "/leaderboard/timeleft/", slow);
  f.board->init();
  ASSERT_TRUE(f.waitSent());
  // The request is still under way. The fixture's own pointer keeps the board object alive, so its
  // texts can be read after destroy().
  f.board->destroy();
  EXPECT_TRUE(f.board->removed);
  f.peer.release();
  ASSERT_TRUE(f.peer.waitForAnswers(1));
  f.settle();
  EXPECT_EQ(f.time(), "");
  EXPECT_EQ(f.rankQueries, 0);
}

// Outside full mode init() makes no request, so the time text stays empty.
TEST(EventScoreboard, WithoutFullModeNothingIsSent) {
  Board f(false);
  f.board->init();
  f.settle();
  f.h.advance(1000);
  EXPECT_EQ(f.peer.requestCount(), 0u);
  EXPECT_EQ(f.time(), "");
}

TEST(EventScoreboard, ArrowsSwapAfterEachSlide) {
  Board f(false);
  auto& b = *f.board;
  EXPECT_TRUE(b.hideArrow->isVisible());
  EXPECT_FALSE(b.showArrow->isVisible());
  double leftW = b.leftPart->width();
  b.slideHide();
  f.h.advance(320);
  // For an image 300 px wide and a left part of 50, this is -(300 - 50 - 33) = -217. If x is the
  // panel's left edge, 33 px still show beyond the left part.
  EXPECT_DOUBLE_EQ(b.panel->x(), -(b.panelImage->width() - leftW - 33));
  EXPECT_FALSE(b.hideArrow->isVisible());
  EXPECT_TRUE(b.showArrow->isVisible());
  b.slideShow();
  f.h.advance(320);
  EXPECT_DOUBLE_EQ(b.panel->x(), leftW);
  EXPECT_TRUE(b.hideArrow->isVisible());
  EXPECT_FALSE(b.showArrow->isVisible());
}
