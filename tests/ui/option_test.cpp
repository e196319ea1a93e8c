/*
 * Checks the selector that steps through pages or captions with two arrows. Tests tap the real
 * arrows at their measured centres and read the index, value and caption, while a listener records
 * the steps. Without a mask a step is finished when the listener hears of it; with one, the
 * listener hears at the start of a slide and the index follows at its end.
 */
#include "ui/voption.h"

#include <array>

#include <gtest/gtest.h>

#include "foundation/global.h"
#include "modules/script/thai_text.h"
#include "tests/support/harness.h"

using testing_support::Harness;

namespace {
std::string caption(ui::OptionSelector& s) { return static_cast<ThaiText&>(*s.captionTxt).getText(); }
engine::Point middle(engine::DisplayObject& o) {
  auto b = o.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}
// Holds neither pages nor keys; a test has to add one of them before making a selector.
ui::OptionOptions base() {
  ui::OptionOptions o;
  o.defaultImage = "images/arrow-white-128.png";
  o.width = 400;
  return o;
}
}  // namespace

TEST(OptionSelector, PageModeWrapsBothWays) {
  Harness h;
  ResetGlobal();
  auto o = base();
  o.pageNums = 3;
  std::vector<int> seen;
  o.listener = [&](ui::OptionEvent& e) {
    EXPECT_EQ(e.nextIndex, e.index);  // without a mask the step is done first
    seen.push_back(e.index);
  };
  auto s = ui::voption::New(o);
  h.stage().insert(s);
  EXPECT_EQ(s->contentBounds().xMin, 0);  // top-left at the parent's origin
  EXPECT_EQ(caption(*s), "1/3");
  auto next = middle(*s->nextBtn), prev = middle(*s->prevBtn);
  for (int i = 0; i < 3; ++i) {
    h.tap(next.x, next.y);
    h.advance(1000);  // past the arrow's double-press guard
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(caption(*s), "1/3");
  // No wait is needed before this tap, and stepping back from page 1 wraps to page 3.
  h.tap(prev.x, prev.y);
  EXPECT_EQ(caption(*s), "3/3");
  EXPECT_EQ(s->value, "3");
  // A tap on the caption area and a swipe on it step too.
  auto mid = middle(*s->captionBg);
  h.advance(1000);
  h.tap(mid.x, mid.y);
  EXPECT_EQ(s->index, 1);
  h.advance(1000);
  // A drag of 40 px to the left steps forward, from 1 to 2.
  h.drag(mid.x + 20, mid.y, mid.x - 20, mid.y, 4, 60);
  EXPECT_EQ(s->index, 2);
}

TEST(OptionSelector, CaptionsValuesAndSetIndex) {
  Harness h;
  ResetGlobal();
  auto o = base();
  // A plain string is the same in both languages, while a pair gives Thai first and English
  // second. There is one value fewer than keys, to try the fallback.
  o.keys = {std::string("ไทย"), std::array<std::string, 2>{"ภาษา", "Language"}, std::string("x")};
  o.values = {"th", "lang"};
  for (Language lang : {Language::Thai, Language::English}) {
    Global().settings.language = lang;
    auto s = ui::voption::New(o);
    EXPECT_EQ(s->captionOf(1), "ไทย");
    EXPECT_EQ(s->captionOf(2), lang == Language::Thai ? "ภาษา" : "Language");
  }
  auto s = ui::voption::New(o);
  EXPECT_EQ(s->value, "th");
  s->setIndex(std::string("2"));
  EXPECT_EQ(s->index, 2);
  EXPECT_EQ(s->value, "lang");
  // 0 lies before the first entry and wraps to the last, 3; 9 lies past the end and gives the
  // first, not a remainder.
  s->setIndex(0);
  EXPECT_EQ(s->index, 3);
  EXPECT_EQ(s->value, "x");  // no value: its key
  s->setIndex(9);
  EXPECT_EQ(s->index, 1);
  s->limitRange(2, 3);
  EXPECT_EQ(s->getNextIndex(1), 3);
  EXPECT_EQ(s->getNextIndex(4), 1);
  s->releaseRange();
  EXPECT_EQ(s->getNextIndex(1), 1);
}

TEST(OptionSelector, MaskedSlide) {
  Harness h;
  ResetGlobal();
  auto o = base();
  o.pageNums = 4;
  o.maskFile = true;
  o.maskWidth = 160;
  std::vector<std::pair<int, int>> events;
  // -1 stands for an event without a next index.
  o.listener = [&](ui::OptionEvent& e) { events.emplace_back(e.index, e.nextIndex.value_or(-1)); };
  auto s = ui::voption::New(o);
  h.stage().insert(s);
  auto next = middle(*s->nextBtn);
  h.tap(next.x, next.y);
  EXPECT_TRUE(s->isBusy);
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{1, 2}}));
  // The index stays at 1 until the slide has ended, although the event already names 2.
  EXPECT_EQ(s->index, 1);
  h.advance(1000);
  h.tap(next.x, next.y);  // a new second, but the slide is over: this one steps
  EXPECT_EQ(s->index, 2);
  EXPECT_EQ(events.size(), 2u);
  h.advance(80);
  EXPECT_TRUE(s->isBusy);
  h.advance(1000);
  // During a slide, taps do nothing.
  s->forward();
  // The slide begun by forward is still running, so this tap adds no event: the third one is
  // forward's own, and the index ends at 4, not past it.
  h.tap(next.x, next.y);
  EXPECT_EQ(events.size(), 3u);
  h.advance(200);
  EXPECT_FALSE(s->isBusy);
  EXPECT_EQ(s->index, 4);
  EXPECT_EQ(caption(*s), "4/4");
}
