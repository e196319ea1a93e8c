// The checkpoint marker: its parts, show and hide, pulse and ripple,
// explode and reset (the rollback of the tracing screens), on the virtual
// clock; the letter navigation ring; a golden row of markers.

#include "writing/tracing/write_helper.h"

#include <gtest/gtest.h>

#include "engine/backend/software_renderer.h"
#include "foundation/constants.h"
#include "modules/common/layout.h"
#include "modules/common/sprite_helper.h"
#include "tests/support/harness.h"
#include "tests/writing/picture_harness.h"

using testing_support::Harness;
using write_helper::NewCheckPoint;

TEST(CheckPoint, PartsFromTheBottomUpAndTheNumberPlacedByItsLabel) {
  Harness h;
  // Frames and colourIndex count from 1 but CHECKPOINT_COLORS counts from 0, so colourIndex 3
  // shows frame 3 and fills the dot with entry 2.
  auto one = NewCheckPoint({.x = 40, .y = 50, .colourIndex = 3, .kind = writing::MarkerKind::Lift, .rotation = 90});
  ASSERT_EQ(one->numChildren(), 4u);
  EXPECT_EQ(one->child(0), one->focusCircle);
  EXPECT_EQ(one->child(1), one->pointSprite);
  EXPECT_EQ(one->child(2), one->circle);
  EXPECT_EQ(one->child(3), one->text);
  EXPECT_EQ(one->kind, writing::MarkerKind::Lift);
  EXPECT_EQ(one->x(), 40);
  EXPECT_DOUBLE_EQ(one->focusCircle->alpha(), 0);
  EXPECT_EQ(one->pointSprite->sprite->currentFrame(), 3);
  EXPECT_EQ(one->pointSprite->rotation(), 90);
  EXPECT_EQ(one->rotation(), 0) << "the picture alone turns";
  EXPECT_EQ(one->circle->fillColor(), ConvHexColorRGBA(std::string(CHECKPOINT_COLORS[2])));
  EXPECT_EQ(one->text->x(), 0) << "label 1 stays centred";
  EXPECT_DOUBLE_EQ(one->width(), 30);

  auto two = NewCheckPoint({.index = 2, .label = 2, .colourIndex = 4, .useColourSheet = true});
  // Label 2 sits one unit to the right, where label 1 stays at 0.
  EXPECT_EQ(two->text->x(), 1);
  EXPECT_FALSE(two->circle->isVisible()) << "the colour sheet hides the dot";
  EXPECT_TRUE(two->text->isVisible());
  two->setColor(7);
  EXPECT_EQ(two->pointSprite->sprite->currentFrame(), 7);
  two->setText("9");
  EXPECT_EQ(two->text->text(), "9");
  two->removeSelf();
  EXPECT_TRUE(two->isRemoved());
  EXPECT_TRUE(two->pointSprite->removedMark);
}

TEST(CheckPoint, ShowAndHideByMovementsAndFades) {
  Harness h;
  auto m = NewCheckPoint({});
  h.stage().insert(m);
  m->setAlpha(0);
  bool shown = false;
  // A delay of 100 and a time of 300 end the movement at 400 ms: 250 ms falls midway, and 450 ms
  // is past the end and the callback.
  m->transitionTo(100, 300, 1, 1, 1, [&] { shown = true; });
  h.advance(250);
  EXPECT_GT(m->alpha(), 0);
  EXPECT_LT(m->alpha(), 1);
  h.rt().kit().cancelAll();  // plain: the kit's cancel leaves it
  h.advance(200);
  EXPECT_TRUE(shown);
  EXPECT_DOUBLE_EQ(m->alpha(), 1);

  // The number fades out, then the dot; the arrow stays.
  m->setIndexTextVisible(false, true);
  // Each fade takes 500 ms and the dot's begins only after the number's, so after 510 ms the
  // number is gone while the dot is still full.
  h.advance(510);
  EXPECT_DOUBLE_EQ(m->text->alpha(), 0);
  EXPECT_DOUBLE_EQ(m->circle->alpha(), 1);
  h.advance(510);
  EXPECT_DOUBLE_EQ(m->circle->alpha(), 0);
  // A number caught half faded counts as not shown: both fade back in.
  m->setIndexTextVisible(false, true);
  h.advance(250);
  m->setIndexTextVisible(true, true);
  h.advance(1050);
  EXPECT_DOUBLE_EQ(m->circle->alpha(), 1);
  EXPECT_DOUBLE_EQ(m->text->alpha(), 1);
  // Without the second argument the change is immediate and switches visibility instead of fading
  // alpha, so the checks need no clock advance.
  m->setIndexTextVisible(false);
  EXPECT_FALSE(m->text->isVisible());
  EXPECT_FALSE(m->circle->isVisible());

  // explode runs on the kit: alpha 0 and scale 0.2, or stopped by the kit's cancel.
  m->explode();
  h.advance(350);
  EXPECT_DOUBLE_EQ(m->alpha(), 0);
  EXPECT_DOUBLE_EQ(m->xScale(), 0.2);
  // The marker is already at alpha 0 from the first run. Ending above 0.3 therefore shows both
  // that explode starts again from a visible marker and that the cancel stopped it after 100 ms.
  m->explode();
  h.advance(100);
  h.rt().kit().cancelAll();
  h.advance(400);
  EXPECT_GT(m->alpha(), 0.3);
}

TEST(CheckPoint, PulseCyclesEverySecondWithARippleUntilStopped) {
  Harness h;
  auto m = NewCheckPoint({});
  h.stage().insert(m);
  m->startFocusing();
  EXPECT_TRUE(m->focusing);
  EXPECT_DOUBLE_EQ(m->focusCircle->alpha(), 0.5);
  // Half a cycle is 500 ms. In that time the marker grows to PULSE_SCALE while the ripple doubles
  // in size and fades from 0.5 to 0; the next half brings the marker back to 1.
  h.advance(505);
  EXPECT_NEAR(m->xScale(), write_helper::PULSE_SCALE, 1e-3);
  EXPECT_NEAR(m->focusCircle->xScale(), 2, 1e-3);
  EXPECT_NEAR(m->focusCircle->alpha(), 0, 1e-3);
  h.advance(500);
  EXPECT_NEAR(m->xScale(), 1, 0.02);
  h.advance(500);  // the second cycle
  EXPECT_NEAR(m->xScale(), write_helper::PULSE_SCALE, 0.02);
  // Stopped near the peak, the marker must still glide back to 1 within about half a second and
  // then hold there.
  m->stopFocusing();
  EXPECT_FALSE(m->focusing);
  h.advance(520);
  EXPECT_NEAR(m->xScale(), 1, 1e-9);
  h.advance(2000);
  EXPECT_NEAR(m->xScale(), 1, 1e-9);

  // explode on a pulsing marker stops the pulse first.
  m->startFocusing();
  h.advance(300);
  m->explode();
  // A pulse left running would go through three more half cycles in this time and pull the scale
  // away from 0.2.
  h.advance(1500);
  EXPECT_DOUBLE_EQ(m->xScale(), 0.2);
  EXPECT_DOUBLE_EQ(m->alpha(), 0);

  // A ripple calls back when done; focus waits 100 ms more than its delay.
  int rippled = 0;
  // With a delay of 200 the ripple starts at 300 ms, and its callback must fall between 650 and
  // 750 ms.
  m->focus([&] { ++rippled; }, 200);
  h.advance(650);
  EXPECT_EQ(rippled, 0);
  h.advance(100);
  EXPECT_EQ(rippled, 1);
  m->focus2([&] { ++rippled; });
  h.advance(420);
  EXPECT_EQ(rippled, 2);
}

TEST(CheckPoint, ResetIsTheRollbackAndCancelsEverythingRunning) {
  Harness h;
  auto m = NewCheckPoint({.index = 3, .label = 3, .colourIndex = 2});
  h.stage().insert(m);
  m->cancelTransition();  // nothing running: nothing happens
  EXPECT_DOUBLE_EQ(m->alpha(), 1);
  int fired = 0;
  // This is due at 200 ms, inside the 300 ms wait before reset(), so a count of 0 needs it
  // cancelled already by one of the calls in between.
  m->timer = h.rt().timers().performWithDelay(200, [&] { ++fired; });
  m->transitionTo(0, 1000, 0.5, 2, 2);
  m->startFocusing();
  m->setIndexTextVisible(false, true);
  // 300 ms lands in the middle of the movement, the pulse and the number's fade, so any of them
  // surviving reset() would shift the values during the 3000 ms that follow.
  h.advance(300);
  m->reset();
  EXPECT_DOUBLE_EQ(m->alpha(), 0);
  EXPECT_DOUBLE_EQ(m->xScale(), 1);
  // reset() is not expected to restore the number's alpha, only to freeze it, so the value is
  // taken here and compared later.
  double text = m->text->alpha();
  h.advance(3000);
  EXPECT_DOUBLE_EQ(m->alpha(), 0);
  EXPECT_DOUBLE_EQ(m->xScale(), 1);
  EXPECT_DOUBLE_EQ(m->focusCircle->alpha(), 0);
  EXPECT_DOUBLE_EQ(m->text->alpha(), text) << "the number's fade was cancelled";
  EXPECT_EQ(fired, 0) << "the screen's timer too";
}

TEST(CheckPoint, LetterNavigationIsARingOverTheLetterList) {
  // The ring follows the list's own order, not the codes: 3630 leads to 3636, and 3659 to 3635.
  // Its ends join, 3620 to 3585. A code outside the list, such as 3622, gets the first letter as
  // next and the last as previous.
  struct Case {
    int code, next, previous;
  } cases[] = {{3620, 3585, 3634}, {3585, 3586, 3620}, {3630, 3636, 3629},
               {3659, 3635, 3658}, {3636, 3637, 3630}, {3622, 3585, 3620}};  // 3622 is not in the list
  for (auto& c : cases) {
    EXPECT_EQ(write_helper::GetNextLetterId(c.code), c.next) << c.code;
    EXPECT_EQ(write_helper::GetPreviousLetterId(c.code), c.previous) << c.code;
  }
  // Designated initialisers may name just some fields; the rest keep their defaults, 0 for a
  // coordinate and 255 for a colour channel.
  write_helper::Point p{.x = 5};
  EXPECT_EQ(p.y, 0);
  write_helper::Color c{.r = 10};
  EXPECT_EQ(c.g, 255);
  EXPECT_EQ(c.b, 255);
}

TEST(CheckPoint, GoldenRowOfMarkers) {
  engine::SoftwareRenderer* sw = nullptr;
  auto ho = writing_pictures::pixels(260, 60, sw);
  Harness h(std::move(ho));
  h.stage().setBackground(0.25, 0.28, 0.33);
  // Markers run from x 15 to 240 on two alternating rows, turning 40 degrees more each time, so
  // the tenth is back upright at 360. The last four use the colour sheet and so show no dot.
  for (int i = 1; i <= 10; ++i) {
    auto m = NewCheckPoint({.index = i,
                            .label = double(i),
                            .x = 25.0 * i - 10,
                            .y = i % 2 ? 20.0 : 42.0,
                            .colourIndex = i,
                            .rotation = (i - 1) * 40.0,
                            .useColourSheet = i > 6});
    if (i == 5) m->setIndexTextVisible(false);  // the arrow alone
    h.stage().insert(m);
  }
  h.frame();
  sw->render(h.stage());
  EXPECT_TRUE(testing_support::matchesGolden(sw->surface(), "writing/markers"));
}
