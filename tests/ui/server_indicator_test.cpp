/*
 * Follows a status pill from a busy message with running dots to a finished or failed one that
 * fades out after a delay. A load type picks the busy words, show() starts the dots, and loaded()
 * or fail() swaps in the closing words and starts the delay before onHide. Once it has failed, a
 * late loaded() is ignored. The tests move the harness clock past each of these points and read
 * the text, the icons and the pill's bounds.
 */
#include "ui/server_indicator.h"

#include <gtest/gtest.h>

#include "foundation/constants.h"
#include "foundation/global.h"
#include "tests/support/harness.h"
#include "ui/game_ui.h"

using testing_support::Harness;
using ui::ServerIndicator;

namespace {

// The onHide callback captures this, so a Fixture must stay where it was built and not be copied
// or moved.
struct Fixture {
  Harness h;
  std::shared_ptr<ServerIndicator> ind;
  int hides = 0;
  ServerIndicator* hiddenWith = nullptr;
  Fixture() {
    ResetGlobal();
    // message() chooses its words by this language, so it is fixed after the reset and before the
    // indicator is made.
    Global().language = Language::English;
    ind = ui::game_ui().createLoadIndicator();
    ind->onHide = [this](ServerIndicator& s) {
      ++hides;
      hiddenWith = &s;
    };
  }
  std::string shown() const { return ind->text->getText(); }
  // Right edge of the pill in content coordinates.
  double rightEdge() const { return ind->background->contentBounds().xMax; }
};

std::string msg(int kind) { return ServerIndicator::message(kind); }

}  // namespace

TEST(ServerIndicator, MadeHiddenAtTheBottomLeft) {
  Fixture f;
  EXPECT_FALSE(f.ind->isVisible());
  EXPECT_EQ(f.ind->loadType, INDICATOR_LOADING);
  auto b = f.ind->background->contentBounds();
  EXPECT_NEAR(b.xMin, 15, 0.01);
  EXPECT_NEAR(b.yMax, 1024 - 15, 0.01);
}

TEST(ServerIndicator, DotsRunAtAConstantWidth) {
  Fixture f;
  f.ind->show();
  // All three dots are there at first, so the width taken below is that of the longest text. The
  // first tick, 300 ms later, drops them to none and the pill must not shrink with the text.
  EXPECT_EQ(f.shown(), msg(INDICATOR_LOADING) + "...");
  double w = f.ind->background->width();
  // The ticker shows no dot, one, two and three dots, 300 ms each, over and over.
  const char* expected[] = {"", ".", "..", "...", "", "."};
  for (const char* dots : expected) {
    f.h.advance(300);
    EXPECT_EQ(f.shown(), msg(INDICATOR_LOADING) + dots);
    EXPECT_DOUBLE_EQ(f.ind->background->width(), w);
  }
  EXPECT_TRUE(f.ind->isVisible());
  EXPECT_DOUBLE_EQ(f.ind->alpha(), 1);
}

TEST(ServerIndicator, StaticShowHasNoDotsAndKeepsTheError) {
  Fixture f;
  f.ind->isError = true;
  f.ind->setLoadType(INDICATOR_SWTICHING);
  f.ind->show(true);
  f.h.advance(1000);
  EXPECT_EQ(f.shown(), msg(INDICATOR_SWTICHING));
  EXPECT_FALSE(f.ind->timer);
  // A static show leaves the error flag alone, unlike the animated show(), which clears it.
  EXPECT_TRUE(f.ind->isError);
}

TEST(ServerIndicator, LoadedAfterFailChangesNothing) {
  Fixture f;
  f.ind->setLoadType(INDICATOR_SAVING);
  f.ind->show();
  f.h.advance(500);
  f.ind->fail();
  f.h.advance(1000);
  f.ind->loaded(100);  // a late success after the time-out
  f.h.advance(200);
  EXPECT_EQ(f.shown(), msg(INDICATOR_FAIL));
  EXPECT_TRUE(f.ind->errorImage->isVisible());
  EXPECT_FALSE(f.ind->okImage->isVisible());
  // 1200 ms have passed since fail(). Had loaded(100) taken effect, its OK picture and words would
  // be showing by now.
  EXPECT_EQ(f.hides, 0);
  f.h.advance(1000);  // the failure's 2000 ms delay, then the 200 ms fade
  EXPECT_EQ(f.hides, 1);
  EXPECT_EQ(f.shown(), msg(INDICATOR_FAIL));
}

TEST(ServerIndicator, LoadedShowsTheFinishedKindAndHidesAfterItsDelay) {
  struct Case {
    int kind;
    int finished;
    // No value means loaded() is called without an argument, and its own delay of 2000 ms applies.
    std::optional<double> ms;
  } cases[] = {{INDICATOR_LOADING, INDICATOR_LOADED, std::nullopt},
               {INDICATOR_SAVING, INDICATOR_SAVED, 1000},
               {INDICATOR_CANCELING, INDICATOR_CANCELED, std::nullopt},
               {INDICATOR_REQUEST, INDICATOR_RECEIVE, 1000}};
  for (const auto& c : cases) {
    Fixture f;
    f.ind->setLoadType(c.kind);
    f.ind->show();
    f.h.advance(400);
    c.ms ? f.ind->loaded(*c.ms) : f.ind->loaded();
    double delay = c.ms.value_or(2000);
    EXPECT_EQ(f.shown(), msg(c.finished));
    EXPECT_TRUE(f.ind->okImage->isVisible());
    // The fade lasts 200 ms after the delay: 150 ms in, the pill is half gone and onHide has not
    // run; 100 ms more takes it past the end.
    f.h.advance(delay + 150);  // into the fade
    EXPECT_EQ(f.hides, 0) << c.kind;
    EXPECT_LT(f.ind->alpha(), 1);
    f.h.advance(100);
    EXPECT_EQ(f.hides, 1) << c.kind;
    EXPECT_EQ(f.hiddenWith, f.ind.get());
    EXPECT_DOUBLE_EQ(f.ind->alpha(), 0);
    EXPECT_TRUE(f.ind->isVisible());  // stays visible at alpha 0
    f.h.advance(3000);
    // The long wait shows that onHide runs once and does not repeat.
    EXPECT_EQ(f.hides, 1);
  }
}

TEST(ServerIndicator, AlignmentIsKeptWhenTheTextGrows) {
  Fixture f;
  f.ind->setPosition("bottomRight");
  EXPECT_NEAR(f.rightEdge(), 768 - 15, 0.01);
  f.ind->setText(msg(INDICATOR_LOADING) + " and a much longer message", 40);
  // The edge chosen by setPosition() is the anchor, so a longer text grows the pill to the left
  // and its right edge stays at 768 - 15 = 753.
  EXPECT_NEAR(f.rightEdge(), 768 - 15, 0.01);
  f.ind->setPosition("center");
  double y = f.ind->y();
  f.ind->setText("x");
  EXPECT_NEAR(f.ind->background->contentBounds().xMin + f.ind->background->contentWidth() / 2, 384, 0.01);
  EXPECT_DOUBLE_EQ(f.ind->y(), y);
}

TEST(ServerIndicator, AnimatedShowClearsTheErrorAndCancelAllStopsTheDots) {
  Fixture f;
  // The delay is far longer than the test, so the hide that belongs to the failure cannot
  // interfere.
  f.ind->fail(100000);
  f.ind->show();
  EXPECT_FALSE(f.ind->isError);
  f.h.advance(300);
  f.h.rt().kit().cancelAll();  // the indicator runs on the kit
  std::string frozen = f.shown();
  f.h.advance(1200);
  EXPECT_EQ(f.shown(), frozen);
}

TEST(ServerIndicator, OneEllipsisWhileBusyAndFinishedWordsWhenDone) {
  // The messages carry no dots of their own: the running dots are the only ones.
  for (Language lang : {Language::Thai, Language::English}) {
    Global().language = lang;
    // The loop counts through the kinds as integers, so the constants from loading to receive have
    // to stay consecutive, each with a message in both languages.
    for (int kind = INDICATOR_LOADING; kind <= INDICATOR_RECEIVE; ++kind) {
      std::string m = msg(kind);
      // Must stop the test on an empty message, because back() on an empty string is undefined.
      ASSERT_FALSE(m.empty()) << kind;
      EXPECT_NE(m.back(), '.') << m;
    }
  }
  Fixture f;
  f.ind->setLoadType(INDICATOR_REQUEST);
  f.ind->show();
  EXPECT_EQ(f.shown(), "Sending...");
  f.ind->loaded();
  EXPECT_EQ(f.shown(), "Received");
}
