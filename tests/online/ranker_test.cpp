// The ranking entry: rank colours, texts, focus and blink, and the picture
// download with its bounded retries.
#include "online/ranker.h"

#include <gtest/gtest.h>

#include "engine/backend/software_renderer.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "tests/online/online_fixture.h"
#include "tests/support/golden.h"
#include "ui/vbutton.h"
#include "foundation/global.h"

using namespace online;
using online_test::OnlineFixture;

namespace {

// Up to position 11 the colours cycle by five, so 7 gives 2 and 10 gives 5. Later rows leave that
// cycle: 12 and 30 both give 1 and 31 gives 2, so a plain remainder would fail the table. Position
// 0 has the separate number 0.
TEST(RankColours, EveryPositionHasOneOfTheFiveColours) {
  const std::pair<double, int> rows[] = {{0, 0}, {1, 1}, {3, 3}, {5, 5}, {6, 1}, {7, 2}, {8, 3},
                                         {9, 4}, {10, 5}, {11, 1}, {12, 1}, {17, 1}, {23, 1}, {29, 1}, {30, 1}, {31, 2}};
  for (auto [p, n] : rows) EXPECT_EQ(Ranker::colorNumberOf(p), n) << p;
  // The table only samples positions, so this checks the range 1 to 5 for each position from 1 to
  // 199.
  for (int p = 1; p < 200; ++p) {
    const int n = Ranker::colorNumberOf(p);
    EXPECT_TRUE(n >= 1 && n <= 5) << p;
  }
  EXPECT_EQ(Ranker::colorOf(Ranker::colorNumberOf(3)), "ff8a00");
  EXPECT_EQ(Ranker::colorOf(Ranker::colorNumberOf(7)), "b867ad");
  EXPECT_EQ(Ranker::colorOf(0), "000000");
  EXPECT_EQ(SpeedText(2500), "2.500s");
  // 999999 stands for no time. Other values are milliseconds shown as seconds with three decimals,
  // padded with zeros as in the next case.
  EXPECT_EQ(SpeedText(999999), "N/A");
  EXPECT_EQ(SpeedText(61), "0.061s");
}

struct RankerTest : OnlineFixture {
  std::shared_ptr<Ranker> make(RankEntry row) {
    auto r = Ranker::New({.row = row});
    h.stage().insert(r);
    return r;
  }
};

// An empty entry shows "-" for its accuracy when built but "0%" after a refresh, although its row
// is the same. load() only stores the new row, and refresh() writes it into the texts.
TEST_F(RankerTest, TextsOfAFilledAndAnEmptyEntry) {
  Global().language = Language::English;
  auto r = make(RankEntry{.score = 0, .position = 3, .speed = 2500, .accurate = 87});
  EXPECT_EQ(r->rankTxt->text(), "Rank 3");
  EXPECT_EQ(r->speedTxt->text(), "2.500s");
  EXPECT_EQ(r->accurateTxt->text(), "87%");
  EXPECT_EQ(r->color, "ff8a00");
  auto e = make(RankEntry{});
  EXPECT_EQ(e->rankTxt->text(), "No rank yet");
  EXPECT_EQ(e->speedTxt->text(), "N/A");
  EXPECT_EQ(e->accurateTxt->text(), "-");
  EXPECT_TRUE(e->isLoaded);  // no social id: nothing to download
  e->refresh();
  EXPECT_EQ(e->accurateTxt->text(), "0%");
  // load changes the texts only at refresh, never the colour pictures.
  e->load(RankEntry{.position = 2, .speed = 1200, .accurate = 50});
  EXPECT_EQ(e->rankTxt->text(), "No rank yet");
  e->refresh();
  EXPECT_EQ(e->rankTxt->text(), "Rank 2");
  // Position 2 would give colour number 2, but the entry keeps the 0 it was built with.
  EXPECT_EQ(e->colorNumber, 0);
  EXPECT_EQ(peer.requestCount(), 0u);
}

// focus() dims the border to 0.3 at once. startFocus() then swings it between 0.3 and 1, with 500
// ms for each way.
TEST_F(RankerTest, FocusBlinkAndUnfocus) {
  auto r = make(RankEntry{.position = 1});
  auto& b = *r->roundBorderImg;
  r->focus();
  EXPECT_DOUBLE_EQ(b.alpha(), 0.3);
  r->startFocus();
  h.advance(500);
  EXPECT_NEAR(b.alpha(), 1, 0.05);
  h.advance(500);
  EXPECT_NEAR(b.alpha(), 0.3, 0.05);
  // Five more full swings of 1000 ms bring the border back near 0.3, which shows the blink still
  // runs.
  h.advance(5000);  // without end
  EXPECT_LT(b.alpha(), 1);
  r->unfocus();
  // unfocus() needs its time to bring the border back to exactly 1. The stopFocus(true) after it
  // must leave that value alone.
  h.advance(520);
  EXPECT_DOUBLE_EQ(b.alpha(), 1);
  r->stopFocus(true);
  EXPECT_DOUBLE_EQ(b.alpha(), 1);
}

TEST_F(RankerTest, AFailedPictureIsTriedAgainWithGrowingWaitsAndAFewTimesOnly) {
  auto r = make(RankEntry{.facebookId = "777", .position = 4});  // the peer has no picture: 404
  EXPECT_FALSE(r->isLoaded);
  auto asked = [&] { return peer.requestsTo("/777/picture").size(); };
  // Waits for the first failure as well as the first request, so the times below count from the
  // moment the retry wait begins.
  until([&] { return asked() == 1 && http.pendingCount() == 0; });
  // Each row is a step in milliseconds and the requests made in total by its end. The second
  // request comes between 900 and 1100 ms. The third stays away for the next 1900 ms and comes in
  // the 200 ms after. The fourth and fifth follow within 4000 and 8000 ms.
  const std::pair<double, std::size_t> steps[] = {{900, 1}, {200, 2}, {1900, 2}, {200, 3}, {4000, 4}, {8000, 5}};
  for (auto [ms, n] : steps) {
    h.advance(ms);
    // Ends the failed request before the clock moves on, so the next wait starts from this step.
    settle();
    EXPECT_EQ(asked(), n) << "after " << ms;
  }
  h.advance(60000);
  settle();
  EXPECT_EQ(asked(), 5u);  // never in a loop
  // A picture that comes replaces the avatar; a killed entry asks nothing more.
  peer.setPicture("888", testing_support::AppServerPeer::pngBytes(48, 48, 0x3366cc));
  auto ok = make(RankEntry{.facebookId = "888"});
  until([&] { return ok->isLoaded; });
  EXPECT_TRUE(engine::io::fileExists(engine::io::documentsDir() / "888-s.jpg"));
  auto dead = make(RankEntry{.facebookId = "999"});
  dead->kill();
  h.advance(20000);
  settle();
  // One request is allowed because the entry may have asked before kill() reached it. Retries
  // would make it more.
  EXPECT_LE(peer.requestsTo("/999/picture").size(), 1u);
}

}  // namespace

namespace {

// A row of entries (positions 1 to 6, none, and a filled own entry), in both languages.
TEST(RankerPicture, ARowOfEntries) {
  // Uses a bare harness without the peer, as these rows carry no social id. ResetGlobal is called
  // by hand at both ends of each round.
  for (Language lang : {Language::Thai, Language::English}) {
    testing_support::HarnessOptions o;
    o.width = 600, o.height = 130;
    o.renderer = std::make_unique<engine::SoftwareRenderer>(o.width, o.height);
    testing_support::Harness h(std::move(o));
    ResetGlobal();
    Global().language = lang;
    auto bg = engine::Rect::make(600, 130);
    bg->setFillColor(engine::Color{0.93, 0.95, 0.98, 1});
    bg->setPosition(300, 65);
    h.stage().insert(bg);
    for (int i = 0; i < 8; ++i) {
      RankEntry row;
      // The first six rows fall from 98 % to 63 % and slow from 1800 to 5050 ms. The last two keep
      // the default values.
      if (i < 6) row.position = i + 1, row.accurate = 98 - 7 * i, row.speed = 1800 + 650 * i;
      row.avatarIndex = i % 7;
      auto r = Ranker::New({.row = row, .autoScaleText = true});
      r->setPosition(row.position);
      r->setX(40 + i * 73);
      r->setY(62);
      h.stage().insert(r);
    }
    h.advance(50);
    EXPECT_TRUE(testing_support::matchesGolden(h.picture().get(),
                                               std::string("online/rankers-") + (lang == Language::Thai ? "th" : "en")));
    ResetGlobal();
  }
}

}  // namespace
