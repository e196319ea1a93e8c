#include "ui/vmenu.h"

#include <gtest/gtest.h>

#include "foundation/global.h"
#include "tests/support/harness.h"
#include "ui/common.h"

using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {
struct Fixture {
  Harness h;
  ui::SideMenuPtr m;
  std::vector<std::string> calls;
  explicit Fixture(HarnessOptions ho = {}) : h(std::move(ho)) {
    ResetGlobal();
    ui::MenuOptions o;
    o.listener = [this](ui::MenuRow& r) { calls.push_back("row " + r.name); };
    o.filmListener = [this] { calls.push_back("film"); };
    o.onShow = [this] { calls.push_back("show"); };
    o.onShown = [this] { calls.push_back("shown"); };
    o.onHide = [this] { calls.push_back("hide"); };
    o.onHidden = [this] { calls.push_back("hidden"); };
    m = ui::vmenu::New(o);
    for (const char* n : {"a", "b", "c"}) m->addItem(n);
  }
  engine::Point rowMiddle(int i) {
    auto b = m->items[static_cast<std::size_t>(i)]->contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
};
}  // namespace

TEST(SideMenu, DefaultSizesFromTheContentHeight) {
  HarnessOptions ho;
  ho.width = 1080;
  ho.height = 1920;
  Fixture f(std::move(ho));
  EXPECT_DOUBLE_EQ(f.m->fontSize, 60);
  EXPECT_DOUBLE_EQ(f.m->lineHeight, 96);
  EXPECT_DOUBLE_EQ(f.m->items[0]->text->fontSize(), 60);
  // Parked just off the left edge; rows stacked from the panel's top.
  EXPECT_NEAR(f.m->panel->contentBounds().xMax, 0, 1e-6);
  EXPECT_NEAR(f.m->items[2]->contentBounds().yMin, 2 * 96, 1e-6);
  // Without an icon the text starts at 30 % of the row's width.
  EXPECT_NEAR(f.m->items[0]->text->contentBounds().xMin - f.m->items[0]->contentBounds().xMin, 0.3 * 540, 1e-6);
}

TEST(SideMenu, SlidesInAndOutOnPlainTransitions) {
  Fixture f;
  f.m->show();
  f.m->show();  // ignored while the first slide runs
  f.h.rt().kit().pauseAll();  // a screen-wide pause does not hold the slide
  f.h.advance(250);
  EXPECT_FALSE(f.m->isShowing);
  EXPECT_TRUE(f.m->showing);
  f.h.advance(270);
  EXPECT_TRUE(f.m->isShowing);
  EXPECT_NEAR(f.m->panel->contentBounds().xMin, 0, 1e-6);
  EXPECT_NEAR(f.m->filmRect->alpha(), 0.5, 1e-9);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"show", "shown"}));
  // A touch on the film reaches filmListener; a swipe left on the panel hides.
  f.h.tap(700, 500);
  f.h.drag(300, 900, 200, 900, 2, 20);  // below the rows
  EXPECT_TRUE(f.m->hiding);
  f.h.advance(460);
  EXPECT_TRUE(f.m->isShowing);
  f.h.advance(60);
  EXPECT_FALSE(f.m->isShowing);
  EXPECT_NEAR(f.m->panel->contentBounds().xMax, 0, 1e-6);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"show", "shown", "film", "hide", "hidden"}));
}

TEST(SideMenu, RowHighlightAndSelection) {
  Fixture f;
  f.m->setVisible(true);
  auto a = f.rowMiddle(0), c = f.rowMiddle(2);
  f.h.touchBegan(a.x, a.y);
  EXPECT_EQ(f.m->items[0]->background->fillColor(), ui::Hex("c5e5f1"));
  f.h.touchMoved(a.x + 11, a.y);
  EXPECT_EQ(f.m->items[0]->background->fillColor(), ui::Hex("ffffff"));
  f.h.touchEnded(a.x + 11, a.y);
  // Begun on the first row, ended on the third: the third.
  f.h.touchBegan(a.x, a.y);
  f.h.touchMoved(c.x, c.y);
  f.h.touchEnded(c.x, c.y);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"row a", "row c"}));
  f.m->addBottom("v1.0");
  EXPECT_NEAR(f.m->bottom->contentBounds().yMax, 1024, 1e-6);
  f.m->destroy();
  EXPECT_TRUE(f.m->filmRect->isRemoved());
  EXPECT_FALSE(f.m->isShowing);
}
