// The brand builders and the global animate on the virtual clock.
#include "ui/zozuzade_ui.h"

#include <gtest/gtest.h>

#include "foundation/constants.h"
#include "foundation/xml_loader.h"
#include "modules/script/thai_text.h"
#include "tests/support/harness.h"
#include "tests/ui/letter_fixture.h"
#include "foundation/global.h"

using testing_support::Harness;

// Runs one rectangle through several animations in turn. Each starts from what the last one left
// behind, so the order of the steps matters.
TEST(Animate, SlidesAndZoomsIn800Ms) {
  Harness h;
  auto r = engine::Rect::make(100, 50);
  h.stage().insert(r);
  r->setPosition(300, 400);
  bool done = false;
  ASSERT_TRUE(ui::animate(r, ANIMATED_SLIDE_FROM_RIGHT, [&] { done = true; }));
  h.frame();
  EXPECT_GT(r->x(), 768 + 50 - 1);  // starts just beyond the right edge (in-out-expo barely moves at first)
  // One frame and 700 ms are short of the 800 ms; another 120 go past it, so the callback must
  // come in between.
  h.advance(700);
  EXPECT_FALSE(done);
  h.advance(120);
  EXPECT_TRUE(done);
  // A slide in ends at the place the rectangle had before the call, so the caller sets the final
  // position first.
  EXPECT_DOUBLE_EQ(r->x(), 300);

  ui::animate(r, ANIMATED_SLIDE_TO_TOP);
  h.advance(820);
  // Half of the 50 px height above the top edge, which is just out of sight.
  EXPECT_DOUBLE_EQ(r->y(), -25);
  ui::animate(r, ANIMATED_ZOOM_OUT);
  h.advance(820);
  // Zooming out stops at a tenth of the size, not at 0; it is the alpha that hides the object.
  EXPECT_DOUBLE_EQ(r->xScale(), 0.1);
  EXPECT_DOUBLE_EQ(r->alpha(), 0);
  // Numbers outside the known animations start nothing and give a false result.
  EXPECT_FALSE(ui::animate(r, 0));
  EXPECT_FALSE(ui::animate(r, 11));
  // Plain tweens: the kit's cancelAll leaves them alone.
  r->setAlpha(1), r->setXScale(1), r->setYScale(1);
  // The zoom out left the rectangle at alpha 0 and scale 0.1, which is why both were set back by
  // hand before this.
  ui::animate(r, ANIMATED_ZOOM_IN);
  h.rt().kit().cancelAll();
  h.advance(820);
  EXPECT_DOUBLE_EQ(r->alpha(), 1);
}

// Builds a letter photo and checks its texts, stacking and position, then shows it without and
// with the play flag, and last checks the random choice of a frame.
TEST(LetterPhoto, FrameTextsAndShow) {
  Harness h;
  LetterResources res("");
  ResetGlobal();
  auto p = ui::zozuzade_ui::newLetterPhoto("ก", 384, 512, 4);
  EXPECT_EQ(p->frameIndex, 4);
  // Without a spelling the lower line reads "Zozu Zade"; the pronunciation line the pronoun.
  EXPECT_EQ(std::dynamic_pointer_cast<engine::Text>(p->lowerLine)->text(), "Zozu Zade");
  EXPECT_EQ(std::dynamic_pointer_cast<ThaiText>(p->pronounLine)->rawText, "กอ");
  // Stacked frame, big letter, picture, lower line, pronunciation line.
  EXPECT_EQ(p->indexOf(p->photoFrame.get()), 0u);
  EXPECT_EQ(p->indexOf(p->photoSprite.get()), 2u);
  EXPECT_EQ(p->indexOf(p->pronounLine.get()), 4u);
  auto fb = p->photoFrame->contentBounds();
  EXPECT_DOUBLE_EQ((fb.xMin + fb.xMax) / 2, 384);
  EXPECT_DOUBLE_EQ((fb.yMin + fb.yMax) / 2, 512);

  int shown = 0, pictureDone = 0;
  p->show(false, [&] { ++shown; }, [&] { ++pictureDone; });
  h.advance(420);
  EXPECT_DOUBLE_EQ(p->xScale(), 1);
  EXPECT_EQ(shown + pictureDone, 0);  // without the play flag only the zoom

  // With the play flag the first callback comes after the zoom, and the picture then runs its own
  // animation and calls the second one when it ends.
  p->show(true, [&] { ++shown; }, [&] { ++pictureDone; });
  h.advance(420);
  EXPECT_EQ(shown, 1);
  auto* s = dynamic_cast<spriteHelper::LetterSprite*>(p->photoSprite.get());
  h.advance(40);
  EXPECT_TRUE(s->animating);
  h.advance(1000);
  EXPECT_EQ(pictureDone, 1);
  p->remove();
  EXPECT_TRUE(p->isRemoved());

  // Without a frame index one of the seven at random.
  for (int i = 0; i < 20; ++i) {
    // Twenty draws check only that the number stays within 1 to 7, not that each frame turns up.
    auto r = ui::zozuzade_ui::newLetterPhoto("ข");
    EXPECT_GE(r->frameIndex, 1);
    EXPECT_LE(r->frameIndex, 7);
    r->remove();
  }
}

// Checks the score frame's layout relative to its background picture, first without buttons and
// then with two, followed by its orientation handler and its way of hiding.
TEST(BrandScoreFrame, StarsCaptionButtonsAndOrientation) {
  Harness h;
  auto bare = ui::zozuzade_ui::newScoreFrame(384, 512, "เก่งมาก", 2);
  EXPECT_EQ(bare->buttonGroup->numChildren(), 0u);
  // A score of 2 shows the first two stars and hides the third, which has index 2.
  EXPECT_TRUE(bare->stars[1]->isVisible());
  EXPECT_FALSE(bare->stars[2]->isVisible());
  EXPECT_EQ(bare->caption->text(), "เก่งมาก");
  auto fb = bare->bgImage->contentBounds();
  EXPECT_NEAR((fb.xMin + fb.xMax) / 2, 384, 1e-9);
  auto sb = bare->starsGroup->contentBounds();
  EXPECT_NEAR((sb.xMin + sb.xMax) / 2, 384, 1e-9);
  // Distances are taken from the background's top edge: the star row starts 7 px below it and the
  // caption is centred 125 px below it.
  EXPECT_NEAR(sb.yMin - fb.yMin, 7, 1e-9);
  auto cb = bare->caption->contentBounds();
  EXPECT_NEAR((cb.yMin + cb.yMax) / 2 - fb.yMin, 125, 1e-9);
  EXPECT_NEAR((cb.xMin + cb.xMax) / 2, 384, 1e-9);
  bare->hideStars();
  for (auto& s : bare->stars) EXPECT_FALSE(s->isVisible());

  int presses = 0;
  auto f = ui::zozuzade_ui::newScoreFrame(384, 512, "x", 3,
                                          {{"images/star.png", 90, [&] { ++presses; }}, {"images/star.png", 90, {}}});
  ASSERT_EQ(f->buttons.size(), 2u);
  // The left edges are 95 px apart, 5 more than the 90 given for each button.
  EXPECT_NEAR(f->buttons[1]->contentBounds().xMin - f->buttons[0]->contentBounds().xMin, 95, 1e-9);
  auto bb = f->buttonGroup->contentBounds();
  auto ffb = f->bgImage->contentBounds();
  // The button row ends 30 px above the background's bottom edge.
  EXPECT_NEAR(ffb.yMax - bb.yMax, 30, 1e-9);
  auto b0 = f->buttons[0]->contentBounds();
  h.touchBegan((b0.xMin + b0.xMax) / 2, (b0.yMin + b0.yMax) / 2);
  h.touchEnded((b0.xMin + b0.xMax) / 2, (b0.yMin + b0.yMax) / 2);
  EXPECT_EQ(presses, 1);

  int turns = 0;
  f->setOrientationChangeHandler([&](engine::OrientationEvent&) { ++turns; });
  engine::OrientationEvent e;
  e.type = "landscapeLeft";
  h.rt().dispatchGlobal(e);
  EXPECT_EQ(turns, 1);
  // clean() takes the handler off the global events, so the same event sent again must not be
  // counted.
  f->clean();
  h.rt().dispatchGlobal(e);
  EXPECT_EQ(turns, 1);

  f->setAlpha(0.2);
  ASSERT_TRUE(f->hide(ANIMATED_SLIDE_TO_BOTTOM));
  // hide() puts alpha back to 1 at once, before the slide begins, so a half-faded frame leaves
  // fully visible.
  EXPECT_DOUBLE_EQ(f->alpha(), 1);
  h.advance(820);
  // The slide ends with the frame's centre half its height below the 1024 px screen, so its top
  // edge lies on the bottom edge.
  EXPECT_NEAR(f->y(), 1024 + f->contentHeight() / 2, 1e-6);
}

// Loads a small map written for the test and checks how eggs, letters, stars and paths are placed
// and linked to each other.
TEST(MapGroup, EggsLettersStarsAndMissionPaths) {
  Harness h;
  LetterResources res;
  test_png::write(res.res / "images/egg-blue.png", 120, 150);
  // The group made with number 2 loads this file. It has three eggs and five path points, and each
  // mission point has the same position as one of the eggs.
  res.write("map2.xml",
            "<map color='blue'>"
            "<egg x='100' y='200' label='ก'/><egg x='300' y='200' label='ฎ'/><egg x='500' y='200' label='ป'/>"
            "<path x='1' y='1' type='walk'/><path x='100' y='200' type='mission'/>"
            "<path x='200' y='200' type='walk'/><path x='300' y='200' type='mission'/>"
            "<path x='500' y='200' type='mission'/></map>");
  std::vector<std::string> released;
  auto g = ui::zozuzade_ui::newMapGroup(2, [&](ui::EggButton& e) { released.push_back(e.letterStr); });
  ASSERT_EQ(g->eggs.size(), 3u);
  EXPECT_EQ(g->paths.size(), 5u);
  EXPECT_EQ(g->pathIndex, 1);
  EXPECT_FALSE(g->touchingIndex);
  // Path points are counted from 1 with the walk points included, so the missions are 2, 4 and 5.
  const int missionIndex[] = {2, 4, 5};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(g->eggs[i]->path);
    EXPECT_EQ(g->eggs[i]->path->index, missionIndex[i]);
    for (auto& s : g->eggs[i]->stars) EXPECT_TRUE(s->isVisible());
  }
  // Letters 10 px above the centre; ฎ 12 px higher, ป 12 px lower.
  EXPECT_DOUBLE_EQ(g->eggs[0]->letter->y(), -10);
  EXPECT_DOUBLE_EQ(g->eggs[1]->letter->y(), -22);
  EXPECT_DOUBLE_EQ(g->eggs[2]->letter->y(), 2);
  EXPECT_DOUBLE_EQ(g->eggs[0]->letter->x(), 2);
  // The star row's top 10 px above the egg's bottom edge.
  EXPECT_NEAR(g->eggs[0]->starGroup->contentBounds().yMin, 200 + 75 - 10, 1e-9);
  g->eggs[0]->setStarCount(1);
  EXPECT_FALSE(g->eggs[0]->stars[1]->isVisible());
  // A press on the second egg's centre must hand over that egg, recognised by its letter.
  h.touchBegan(300, 200);
  h.touchEnded(300, 200);
  EXPECT_EQ(released, (std::vector<std::string>{"ฎ"}));
  // No map was written for 9, so loading throws instead of giving back an empty group.
  EXPECT_THROW(ui::zozuzade_ui::newMapGroup(9, {}), XmlError);
}

// Checks the coloured frame's geometry and colours, then the map walker and the plain button, both
// built from a picture written for the test.
TEST(ColorFrameAndWalker, FrameRecoloursItsInnerRectangleAndTheWalkerWaits) {
  Harness h;
  auto f = ui::zozuzade_ui::newColorFrame("ff0000", 200, 300, 100, 80, 8, 10);
  auto ob = f->body->contentBounds();
  EXPECT_DOUBLE_EQ((ob.xMin + ob.xMax) / 2, 200);
  EXPECT_DOUBLE_EQ((ob.yMin + ob.yMax) / 2, 300);
  // The last argument, 10, is taken off the width as a whole: 100 - 10 = 90, which leaves 5 px on
  // either side.
  EXPECT_DOUBLE_EQ(f->inner->width(), 90);
  EXPECT_DOUBLE_EQ(f->inner->contentBounds().xMin - ob.xMin, 5);
  EXPECT_DOUBLE_EQ(f->inner->fillColor().r, 1);
  // The hex colour carries no alpha; the frame gives its inner rectangle 0.66 itself.
  EXPECT_DOUBLE_EQ(f->inner->fillColor().a, 0.66);
  f->setFrameColor("0000ff");
  EXPECT_DOUBLE_EQ(f->inner->fillColor().b, 1);
  // Only the inner rectangle changes colour. The body keeps its full green, which neither ff0000
  // nor 0000ff has.
  EXPECT_DOUBLE_EQ(f->body->fillColor().g, 1);

  LetterResources res;
  test_png::write(res.res / "images/walker.png", 200, 100);
  auto w = ui::zozuzade_ui::createMapWalker("walk", "images/walker.png", 200, 100, 45, 50, 800);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->numFrames(), 8);  // floor(200 / 45) x floor(100 / 50)
  EXPECT_EQ(w->sequence(), "walk");
  // The walker is made with its sequence chosen but standing still; the caller has to start it.
  EXPECT_FALSE(w->isPlaying());
  // A missing picture gives an empty result, for the walker and for the button alike, so callers
  // must check before use.
  EXPECT_FALSE(ui::zozuzade_ui::createMapWalker("walk", "images/none.png", 200, 100, 45, 50));
  EXPECT_FALSE(ui::zozuzade_ui::newButton(0, 0, "images/none.png", {}));
  auto b = ui::zozuzade_ui::newButton(10, 20, "images/walker.png", {});
  ASSERT_TRUE(b);
  // The position given to the button is its top left corner, unlike the colour frame above, which
  // is centred on its position.
  EXPECT_DOUBLE_EQ(b->contentBounds().xMin, 10);
  EXPECT_DOUBLE_EQ(b->contentBounds().yMin, 20);
}
