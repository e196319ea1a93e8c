#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/backend/canvas.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/widget/button.h"
#include "engine/widget/scroll_view.h"
#include "engine/widget/slider.h"
#include "engine/widget/table_view.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// An 18x18 sheet of nine 6x6 frames, as the card sheets are cut.
std::shared_ptr<ImageSheet> cardSheet() {
  ensureSdl();
  SurfacePtr s = makeSurface(18, 18);
  SDL_FillRect(s.get(), nullptr, 0xff8080c0);
  SheetOptions o;
  o.frameWidth = 6;
  o.frameHeight = 6;
  return ImageSheet::make(pictureFromSurface(s), o);
}

struct Presses {
  int press = 0, release = 0;
};

std::shared_ptr<Button> cardButton(Presses& p, double x, double y) {
  ButtonOptions o;
  o.sheet = cardSheet();
  o.width = 200;
  o.height = 100;
  o.x = x;
  o.y = y;
  o.label = "กขค";
  o.onPress = [&p](ButtonEvent&) { ++p.press; };
  o.onRelease = [&p](ButtonEvent&) { ++p.release; };
  return Button::make(o);
}

}  // namespace

TEST(WidgetButton, NineSlicePressAndRelease) {
  Harness h;
  Presses p;
  auto b = cardButton(p, 300, 300);
  ASSERT_NE(b, nullptr);
  h.stage().insert(b);
  // Nine slices for each look; the corners keep their 6 px, the middle stretches.
  EXPECT_DOUBLE_EQ(b->width(), 200);
  EXPECT_EQ(b->getLabel(), "กขค");

  h.touchBegan(300, 300);
  EXPECT_EQ(p.press, 1);
  EXPECT_TRUE(b->isPressed());
  // Off the button: default look, and no release there.
  h.touchMoved(450, 300);
  EXPECT_FALSE(b->isPressed());
  h.touchMoved(310, 305);
  EXPECT_TRUE(b->isPressed());
  h.touchEnded(310, 305);
  EXPECT_EQ(p.release, 1);
  EXPECT_FALSE(b->isPressed());

  h.touchBegan(300, 300);
  h.touchMoved(450, 300);
  h.touchEnded(450, 300);
  EXPECT_EQ(p.release, 1);

  // Frames out of the sheet: no button.
  ButtonOptions bad;
  bad.sheet = cardSheet();
  bad.width = bad.height = 50;
  bad.frames = {1, 2, 3, 4, 5, 6, 7, 8, 10};
  EXPECT_EQ(Button::make(bad), nullptr);
}

TEST(WidgetScrollView, VerticalDragOnAButtonHandsOverToTheView) {
  Harness h;
  std::vector<std::string> phases;
  ScrollViewOptions o;
  o.left = 0, o.top = 100, o.width = 400, o.height = 400;
  o.scrollHeight = 1200;
  o.horizontalScrollDisabled = true;
  o.listener = [&](ScrollEvent& e) {
    phases.push_back(e.phase);
    return true;
  };
  auto sv = ScrollView::make(o);
  h.stage().insert(sv);
  Presses p;
  auto b = cardButton(p, 200, 150);  // content coordinates: at (200, 250) on screen
  sv->insert(b);

  h.touchBegan(200, 250);
  EXPECT_EQ(p.press, 1);
  h.touchMoved(200, 245);  // 5 px: still the button's
  EXPECT_TRUE(b->isPressed());
  EXPECT_DOUBLE_EQ(sv->getContentPosition().y, 0);
  h.touchMoved(203, 230);  // past 10 px: the view takes the touch
  EXPECT_FALSE(b->isPressed());
  EXPECT_TRUE(sv->isDragging());
  h.touchMoved(203, 150);
  EXPECT_NEAR(sv->getContentPosition().y, -80, 1e-9);  // follows from where it took over
  EXPECT_DOUBLE_EQ(sv->getContentPosition().x, 0);     // horizontal scrolling is off
  h.touchEnded(203, 150);
  h.advance(2000);
  EXPECT_EQ(p.release, 0);
  ASSERT_GE(phases.size(), 3u);
  EXPECT_EQ(phases.front(), "began");
  EXPECT_EQ(phases.back(), "ended");

  // Locked: the drag stays with the button and the content does not move.
  Point before = sv->getContentPosition();
  sv->setIsLocked(true);
  h.drag(200, 300, 200, 150);
  EXPECT_DOUBLE_EQ(sv->getContentPosition().y, before.y);
  sv->setIsLocked(false);
}

TEST(WidgetScrollView, ScrollToPositionOverTimeWithCompletion) {
  Harness h;
  ScrollViewOptions o;
  o.width = 300, o.height = 300, o.scrollHeight = 1000, o.hideBackground = true;
  auto sv = ScrollView::make(o);
  h.stage().insert(sv);
  int done = 0;
  sv->scrollToPosition({std::nullopt, -500.0, 400, [&] { ++done; }});
  h.advance(200);
  double mid = sv->getContentPosition().y;
  EXPECT_LT(mid, -100);
  EXPECT_GT(mid, -500);
  EXPECT_EQ(done, 0);
  h.advance(250);
  EXPECT_EQ(done, 1);
  EXPECT_DOUBLE_EQ(sv->getContentPosition().y, -500);
  // Immediate form.
  sv->scrollToPosition({std::nullopt, -100.0, 0, [&] { ++done; }});
  EXPECT_DOUBLE_EQ(sv->getContentPosition().y, -100);
  EXPECT_EQ(done, 2);
  sv->scrollTo("bottom", 0);
  EXPECT_DOUBLE_EQ(sv->getContentPosition().y, -700);
  // A touch during a scroll-to stops it, without its completion.
  sv->scrollToPosition({std::nullopt, 0.0, 400, [&] { ++done; }});
  h.advance(50);
  h.touchBegan(10, 10);
  h.touchEnded(10, 10);
  h.advance(500);
  EXPECT_EQ(done, 2);
}

TEST(WidgetScrollView, FlickCoastsAndPullBouncesBack) {
  Harness h;
  ScrollViewOptions o;
  o.left = 0, o.top = 0, o.width = 400, o.height = 400, o.scrollHeight = 4000;
  auto sv = ScrollView::make(o);
  h.stage().insert(sv);
  // A quick flick upwards: the content goes on moving after the finger lifts.
  h.drag(200, 350, 200, 150, 4, 60);
  double atRelease = sv->getContentPosition().y;
  EXPECT_TRUE(sv->isMoving());
  h.advance(3000);
  EXPECT_LT(sv->getContentPosition().y, atRelease - 100);
  EXPECT_FALSE(sv->isMoving());

  // Pulled down past the top, slowly: half the distance, then back to 0.
  sv->scrollTo("top", 0);
  h.touchBegan(200, 100);
  h.advance(300);
  h.touchMoved(200, 200);
  h.advance(300);
  EXPECT_NEAR(sv->getContentPosition().y, 50, 1e-9);
  h.touchEnded(200, 200);
  h.advance(ScrollView::kBounceMs + 50);
  EXPECT_DOUBLE_EQ(sv->getContentPosition().y, 0);

  // Without bounce the content stops at the end.
  ScrollViewOptions stiff = o;
  stiff.isBounceEnabled = false;
  auto sv2 = ScrollView::make(stiff);
  h.stage().insert(sv2);
  h.touchBegan(200, 100);
  h.touchMoved(200, 300);
  EXPECT_DOUBLE_EQ(sv2->getContentPosition().y, 0);
  h.touchEnded(200, 300);
}

TEST(WidgetSlider, MovedAndEndedEvents) {
  Harness h;
  std::vector<std::pair<std::string, double>> events;
  SliderOptions o;
  o.left = 100, o.top = 200, o.width = 210, o.value = 50;
  o.listener = [&](SliderEvent& e) { events.emplace_back(e.phase, e.value); };
  auto s = Slider::make(o);
  h.stage().insert(s);
  double y = s->y();
  EXPECT_NEAR(s->handle()->x(), 0, 1e-9);  // the middle at 50

  h.touchBegan(100 + 21, y);  // 10 % along the track
  h.touchMoved(100 + 400, y + 30);  // past the end, and off the track: still dragging
  h.touchEnded(100 + 400, y + 30);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].first, "moved");
  EXPECT_NEAR(events[0].second, 10, 1e-9);
  EXPECT_EQ(events[1], (std::pair<std::string, double>{"moved", 100}));
  EXPECT_EQ(events[2], (std::pair<std::string, double>{"ended", 100}));

  s->setValue(25);
  EXPECT_EQ(events.size(), 3u);  // no event from code
  EXPECT_DOUBLE_EQ(s->value(), 25);
  s->setValue(180);
  EXPECT_DOUBLE_EQ(s->value(), 100);
}

TEST(WidgetTableView, RendersOnlyRowsNearTheWindow) {
  Harness h;
  std::vector<int> rendered;
  std::vector<std::pair<std::string, int>> touches;
  TableViewOptions o;
  o.left = 0, o.top = 0, o.width = 490, o.height = 378, o.rowHeight = 63;
  o.rowColor = Color{0.9, 0.93, 0.96, 1};
  o.rowOverColor = Color{1, 0.98, 0.82, 1};
  o.onRowRender = [&](RowEvent& e) {
    rendered.push_back(e.row->index());
    auto t = Text::make("row " + std::to_string(e.row->index()), "Loma", 20);
    e.row->insert(t);
  };
  o.onRowTouch = [&](RowEvent& e) { touches.emplace_back(e.phase, e.row->index()); };
  auto tv = TableView::make(o);
  h.stage().insert(tv);
  for (int i = 0; i < 6; ++i) tv->insertRow();
  // Six rows fit exactly: no scroll bar.
  EXPECT_FALSE(tv->scrollBar()->isVisible());
  for (int i = 0; i < 194; ++i) tv->insertRow();
  EXPECT_TRUE(tv->scrollBar()->isVisible());
  EXPECT_EQ(tv->numRows(), 200);
  // The window (6 rows) and one window below: 12 rows.
  EXPECT_EQ(tv->numRendered(), 12);
  EXPECT_EQ(rendered.size(), 12u);

  std::weak_ptr<DisplayObject> first = tv->rowAt(1)->weak_from_this();
  tv->scrollToPosition({std::nullopt, -63.0 * 100, 0, {}});
  EXPECT_EQ(tv->rowAt(1), nullptr);
  EXPECT_TRUE(first.expired() || first.lock()->isRemoved());  // a late picture finds its row gone
  EXPECT_NE(tv->rowAt(101), nullptr);
  EXPECT_LE(tv->numRendered(), 19);

  // Press colour while the finger rests, release on lift.
  TableRow* row = tv->rowAt(102);
  ASSERT_NE(row, nullptr);
  h.touchBegan(100, 63 + 30);
  EXPECT_EQ(row->background()->fillColor(), (Color{1, 0.98, 0.82, 1}));
  h.touchEnded(100, 63 + 30);
  EXPECT_EQ(row->background()->fillColor(), (Color{0.9, 0.93, 0.96, 1}));
  EXPECT_EQ(touches, (std::vector<std::pair<std::string, int>>{{"press", 102}, {"release", 102}}));

  // A vertical move hands the row's touch to the table.
  touches.clear();
  double y0 = tv->getContentPosition().y;
  h.drag(100, 200, 100, 100, 5, 500);
  EXPECT_LT(tv->getContentPosition().y, y0 - 50);
  EXPECT_EQ(touches.back().first, "cancelled");
}
