/*
 * Drives single chart cards by hand on the virtual clock and checks what they show and when their
 * callbacks run. A fake speaker keeps the completion callback of each utterance, so a test decides
 * when the speech ends and measures the fades from that moment. The fixture builds cards from
 * empty groups, since only alphas and callbacks matter here. The usual order is make, play, end
 * the speech, then advance in steps that land just before and just after each expected change.
 */
#include <gtest/gtest.h>

#include "chart/card.h"
#include "engine/time/timers.h"
#include "tests/support/harness.h"

using namespace chart;
using engine::Group;
using testing_support::Harness;

namespace {

struct SpeechLog : Speaker {
  std::vector<Utterance> said;
  std::function<void()> pending;
  bool hasClip = true;
  bool say(const Utterance& what, std::function<void()> done) override {
    said.push_back(what);
    // Without a clip the callback is dropped and never called: the false result alone tells the
    // card to finish by itself.
    if (!hasClip) return false;
    pending = std::move(done);
    return true;
  }
  // Forgets the callback without running it, so a cancelled utterance never reports its end.
  void cancel() override { pending = nullptr; }
  void end() {
    // Moved out and cleared before the call, so a callback that speaks again can store a new
    // pending one without losing it.
    auto f = std::move(pending);
    pending = nullptr;
    if (f) f();
  }
};

struct CardFixture : ::testing::Test {
  Harness h;
  std::shared_ptr<SpeechLog> speech = std::make_shared<SpeechLog>();
  int mode = 3;
  std::shared_ptr<ChartCard> make(ChartKind chart, bool withPhoto) {
    auto c = ChartCard::make();
    c->kind = chart;
    c->utterance = chart == ChartKind::Numbers  ? Utterance::numeral("1")
                   : chart == ChartKind::Tones ? Utterance::vowel(33)
                                               : Utterance::letter("ก");
    c->symbolTxt = c->add(Group::make());
    c->rtgsNameTxt = c->add(Group::make());
    if (chart == ChartKind::Numbers) {
      c->digitTxt = c->add(Group::make());
      // The digit takes the symbol's place, so it starts hidden.
      c->digitTxt->setAlpha(0);
    }
    if (withPhoto) c->photo = c->add(Group::make());
    c->makeFocusRect = [] { return Group::make(); };
    // Reads the fixture's field at each call, so a test may change mode between cards.
    c->savedMode = [this] { return mode; };
    c->speaker = speech;
    h.stage().insert(c);
    c->setMode(mode);
    return c;
  }
  double t() { return h.rt().getTimer(); }
};

}  // namespace

TEST_F(CardFixture, ConsonantShowsItsPictureAfterTheSpeechAndComesBackAfter1800ms) {
  struct Case {
    int mode;
    double photoShown, textShown, photoRest, textRest;
  } cases[] = {{3, 1, 0, 0.125, 1}, {1, 1, 0, 0, 1}, {2, 0, 1, 1, 0}};
  for (const Case& c : cases) {
    mode = c.mode;
    auto card = make(ChartKind::Consonants, true);
    EXPECT_DOUBLE_EQ(card->photo->alpha(), c.photoRest);
    int done = 0;
    card->play([&] { ++done; });
    ASSERT_EQ(speech->said.back(), Utterance::letter("ก"));
    EXPECT_TRUE(card->playing);
    h.advance(700);  // the clip plays
    EXPECT_DOUBLE_EQ(card->photo->alpha(), c.photoRest) << "nothing before the speech ends";
    speech->end();
    h.advance(90);
    EXPECT_DOUBLE_EQ(card->photo->alpha(), c.photoRest) << "fades start 100 ms late";
    h.advance(530);
    EXPECT_DOUBLE_EQ(card->photo->alpha(), c.photoShown);
    EXPECT_DOUBLE_EQ(card->symbolTxt->alpha(), c.textShown);
    EXPECT_DOUBLE_EQ(card->rtgsNameTxt->alpha(), c.textShown);
    // The waits add up from the end of the speech: 90 + 530 + 1270 = 1890 ms. The fade back starts
    // at 1900, 1800 ms plus the same 100 ms delay.
    h.advance(1800 - 620 + 90);  // 1890 after the speech: the fade back has not begun
    EXPECT_DOUBLE_EQ(card->photo->alpha(), c.photoShown);
    EXPECT_TRUE(card->playing);
    h.advance(430);  // 2320: playing ended at 2300
    EXPECT_FALSE(card->playing);
    EXPECT_EQ(done, 1);
    h.advance(200);
    EXPECT_DOUBLE_EQ(card->photo->alpha(), c.photoRest) << c.mode;
    EXPECT_DOUBLE_EQ(card->symbolTxt->alpha(), c.textRest) << c.mode;
    card->removeSelf();
  }
}

TEST_F(CardFixture, NumeralShowsItsDigitFor1500msAndEnds2000msAfterTheClip) {
  auto card = make(ChartKind::Numbers, false);
  int done = 0, shownAt = -1;
  double clipEnd = 0;
  // The second callback marks the end of the digit's showing, timed from the end of the clip; -1
  // means it has not run yet.
  card->play([&] { ++done; }, [&] { shownAt = static_cast<int>(t() - clipEnd); });
  EXPECT_EQ(speech->said.back(), Utterance::numeral("1"));
  h.advance(300);
  clipEnd = t();
  speech->end();
  h.advance(510);
  EXPECT_DOUBLE_EQ(card->digitTxt->alpha(), 1);
  EXPECT_DOUBLE_EQ(card->symbolTxt->alpha(), 0);
  h.advance(980);  // 1490
  EXPECT_DOUBLE_EQ(card->digitTxt->alpha(), 1);
  EXPECT_EQ(shownAt, -1);
  // Now at 1520 ms, which is why the callback's time must lie from 1500 up to 1520.
  h.advance(30);
  EXPECT_GE(shownAt, 1500);
  EXPECT_LT(shownAt, 1520);
  EXPECT_TRUE(card->playing);
  h.advance(500);  // 2020
  EXPECT_FALSE(card->playing);
  EXPECT_EQ(done, 1);
  EXPECT_DOUBLE_EQ(card->digitTxt->alpha(), 0);
  EXPECT_DOUBLE_EQ(card->symbolTxt->alpha(), 1);
}

TEST_F(CardFixture, ToneAndVowelCardsEndAtOnceAndIgnoreTheViewMode) {
  auto card = make(ChartKind::Tones, false);
  int done = 0;
  card->play([&] { ++done; });
  EXPECT_EQ(speech->said.back().kind, Utterance::Kind::Vowel);
  speech->end();
  // Checked without advancing the clock: these cards have nothing to show after the speech, so
  // done runs inside end().
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(card->playing);
  card->setMode(2);
  // On a consonant card mode 2 hides the text at rest; a tone card keeps its symbol.
  EXPECT_DOUBLE_EQ(card->symbolTxt->alpha(), 1);
}

TEST_F(CardFixture, AMissingClipBringsTheCardBackToRest) {
  speech->hasClip = false;
  auto card = make(ChartKind::Consonants, true);
  // Focused first, so that there is a highlight for the failed play to take away.
  card->focus();
  int done = 0;
  card->play([&] { ++done; });
  // play() has already finished when it returns, although the highlight still needs time to fade.
  EXPECT_FALSE(card->playing);
  EXPECT_EQ(done, 1);
  h.advance(400);
  EXPECT_DOUBLE_EQ(card->focusRect->alpha(), 0);
  EXPECT_DOUBLE_EQ(card->photo->alpha(), 0.125);
}

TEST_F(CardFixture, CancelAllMidwayThenResetRestoresTheRestingLook) {
  auto card = make(ChartKind::Consonants, true);
  card->play();
  speech->end();
  // 400 ms is in the middle of the fade that starts at 100 ms, so the cancel leaves the picture
  // between its two looks.
  h.advance(400);
  ASSERT_GT(card->photo->alpha(), 0.125);
  h.rt().kit().cancelAll();
  h.advance(3000);
  EXPECT_TRUE(card->playing);  // the after step was stopped: the chart resets it
  card->reset();
  EXPECT_FALSE(card->playing);
  // No time passes after reset(): it sets the alphas directly instead of starting new fades.
  EXPECT_DOUBLE_EQ(card->photo->alpha(), 0.125);
  EXPECT_DOUBLE_EQ(card->symbolTxt->alpha(), 1);
}

TEST_F(CardFixture, TouchMovesDecideBetweenTapSwipeAndScroll) {
  struct Case {
    double dx, dy;
    // Sideways 12 with 3 of drift is a swipe, but 7 of drift spoils it without being enough to
    // scroll. At 11 down the scroll wins even over 14 sideways, and 4 each way is still a tap.
    const char* expect;
  } cases[] = {{12, 3, "right"}, {-12, 3, "left"}, {12, 7, "none"}, {3, 11, "scroll"}, {14, 11, "scroll"},
               {4, 4, "tap"}};
  for (const Case& c : cases) {
    auto card = make(ChartKind::Tones, false);
    // Keeps the last callback that ran, so a swipe or scroll also fails if the release afterwards
    // counts as a tap.
    std::string got = "none";
    card->onSwipeLeft = [&] { got = "left"; };
    card->onSwipeRight = [&] { got = "right"; };
    card->handOverToScroll = [&](engine::TouchEvent&) { got = "scroll"; };
    card->onRelease = [&] { got = "tap"; };
    // One event serves all three phases: the start stays at 100 while x and y move, and the card
    // sees the difference.
    engine::TouchEvent e;
    e.xStart = e.x = 100;
    e.yStart = e.y = 100;
    e.phase = engine::TouchPhase::Began;
    card->handleTouch(e);
    EXPECT_DOUBLE_EQ(card->focusRect->alpha(), ChartCard::kFocusAlpha);
    e.phase = engine::TouchPhase::Moved;
    e.x += c.dx;
    e.y += c.dy;
    card->handleTouch(e);
    e.phase = engine::TouchPhase::Ended;
    card->handleTouch(e);
    EXPECT_EQ(got, c.expect) << c.dx << "," << c.dy;
    EXPECT_DOUBLE_EQ(card->focusRect->alpha(), 0);
    card->removeSelf();
  }
}
