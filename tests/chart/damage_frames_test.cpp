// The chart through its entry on the tall phone, drawn in part: every frame
// of scrolling (the cards' pixels moved, not drawn again), a fling coasting
// to rest, swiping to the next chart and a card's tap is byte for byte the
// frame drawn whole, in both languages.

#include <gtest/gtest.h>

#include "engine/widget/scroll_view.h"
#include "screen_fixture.h"
#include "tests/support/whole_frames.h"

using namespace chart_test;

namespace {
struct TallChart : ScreenTest {
  TallChart() : ScreenTest(*engine::findDeviceProfile("tallphone")) {}
};
}  // namespace

TEST_F(TallChart, FramesDrawnInPartEqualWholeFramesInBothLanguages) {
  for (int language : {1, 2}) {
    const std::string settings = laterRunSettings(language);
    SCOPED_TRACE(settings);
    auto checked = std::make_unique<testing_support::WholeFrameCheck>(h.rt());
    auto* check = checked.get();
    h.rt().setRenderer(std::move(checked));
    launch(settings);
    h.advance(2000);
    auto b = card(1, 5)->contentBounds();
    const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    h.drag(x, y, x + 3, y - 300, 10, 300);  // scroll
    h.advance(1500);
    // A fling: a quick flick, and the chart coasting by fractions of a pixel
    // a frame until it rests. Its content stands on whole pixels, so the
    // coast's frames move pixels too.
    const int shiftedBefore = check->shiftedFrames(), partialBefore = check->partial;
    const long pixelsBefore = check->partialPixels;
    h.drag(x, y + 200, x, y - 400, 6, 100);
    h.advance(3000);
    EXPECT_LT(screen()->grid.currentChart->view->getContentPosition().y, -900) << "the flick coasted";
    EXPECT_GT(check->shiftedFrames() - shiftedBefore, 40) << "the coast's frames moved pixels";
    // Only the uncovered strip and the cards the window's edges cut are
    // drawn: about a sixteenth of the screen a frame (at fractional places
    // every card that rounded otherwise was drawn again: 1.1 of 2.7 million
    // pixels a frame).
    const long screenPixels = long(h.rt().contentWidth()) * h.rt().contentHeight();
    const int partials = check->partial - partialBefore;
    ASSERT_GT(partials, 0);
    EXPECT_LT((check->partialPixels - pixelsBefore) / partials, screenPixels / 8);
    h.drag(x, y - 400, x, y + 200, 6, 100);  // and back
    h.advance(3000);
    h.tap(x, (b.yMin + b.yMax) / 2 - 300);  // a card
    h.advance(1500);
    h.drag(x, y, x - 40, y + 2, 4, 60);  // the next chart
    h.advance(800);
    EXPECT_EQ(check->mismatch, "");
    EXPECT_GT(check->checked, 100);
    // The scroll moved the pixels that only moved.
    EXPECT_GT(check->shiftedFrames(), 5);
  }
}
