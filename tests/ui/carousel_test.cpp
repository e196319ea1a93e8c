// The dot carousel and the language flag.
#include <gtest/gtest.h>

#include "foundation/global.h"
#include "modules/script/thai_text.h"
#include "tests/support/harness.h"
#include "engine/backend/canvas.h"
#include "engine/display/image.h"
#include "engine/display/paths.h"
#include "foundation/constants.h"
#include "ui/flag.h"
#include "ui/vdotmenu.h"

using testing_support::Harness;

namespace {
struct Fixture {
  Harness h;
  ui::DotMenuPtr m;
  std::vector<std::string> calls;
  Fixture() {
    ResetGlobal();
    ui::DotMenuOptions o;
    o.labels = {"one", "two", "three", "four"};
    o.onSwipeBegan = [this] { calls.push_back("began"); };
    o.onSwipeEnd = [this] { calls.push_back("end " + std::to_string(m->index)); };
    m = ui::vdotmenu::New(o);
  }
  std::string title() { return static_cast<ThaiText&>(*m->title).getText(); }
  std::vector<double> alphas() {
    std::vector<double> a;
    for (auto& d : m->dots) a.push_back(d->alpha());
    return a;
  }
  void tapDot(int n) {
    auto b = m->dots[static_cast<std::size_t>(n - 1)]->contentBounds();
    h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
};
}  // namespace

TEST(DotMenu, PagesWrapBothWays) {
  Fixture f;
  EXPECT_EQ(f.m->index, 1);
  EXPECT_EQ(f.alphas(), (std::vector<double>{1, 0.3, 0.3, 0.3}));
  // The row's middle 64 px above the bottom, dots 32 px apart.
  auto b0 = f.m->dots[0]->contentBounds(), b1 = f.m->dots[1]->contentBounds();
  EXPECT_NEAR(b1.xMin - b0.xMax, 32, 1e-6);
  EXPECT_NEAR((f.m->contentBounds().yMin + f.m->contentBounds().yMax) / 2, 1024 - 64, 1e-6);
  f.h.drag(400, 500, 300, 500);  // swipe left on the film
  EXPECT_EQ(f.m->index, 2);
  EXPECT_EQ(f.title(), "two");
  f.h.tap(400, 500);  // a film tap: next
  f.m->nextPage();
  f.m->nextPage();  // from page 4 to page 1
  EXPECT_EQ(f.m->index, 1);
  f.h.drag(300, 500, 400, 500);  // swipe right: back to the last page
  EXPECT_EQ(f.m->index, 4);
  EXPECT_EQ(f.title(), "four");
  EXPECT_EQ(f.alphas(), (std::vector<double>{0.3, 0.3, 0.3, 1}));
  EXPECT_EQ(f.calls.front(), "began");
  EXPECT_EQ(f.calls.back(), "end 4");
  EXPECT_EQ(f.calls.size(), 10u);
}

TEST(DotMenu, DotTapsAndDisable) {
  Fixture f;
  f.tapDot(3);
  EXPECT_EQ(f.m->index, 3);
  EXPECT_EQ(f.title(), "three");
  EXPECT_EQ(f.calls, (std::vector<std::string>{"end 3"}));  // no onSwipeBegan for a dot
  f.h.advance(200);
  f.tapDot(3);  // the same clock second: refused by the dot's guard
  EXPECT_EQ(f.calls.size(), 1u);
  f.h.advance(1000);
  f.tapDot(3);  // the current dot: the page stays, the dot stays lit
  EXPECT_EQ(f.calls, (std::vector<std::string>{"end 3", "end 3"}));
  EXPECT_DOUBLE_EQ(f.m->dots[2]->alpha(), 1);
  f.m->disable();
  bool below = false;
  f.h.rt().addEventListener("touch", [&](engine::Event&) { return below = true; });
  f.h.drag(400, 500, 300, 500);
  f.h.tap(400, 500);
  EXPECT_EQ(f.m->index, 3);
  EXPECT_FALSE(below);  // the film still swallows them
  f.h.advance(1000);
  f.tapDot(1);
  EXPECT_EQ(f.m->index, 1);
  f.m->destroy();
  EXPECT_TRUE(f.m->filmRect->isRemoved());
  EXPECT_TRUE(f.m->title->isRemoved());
}

TEST(Flag, CodeCaptionAndKey) {
  Harness h;
  auto th = ui::flag::New("TH");
  EXPECT_EQ(th->key, "th");
  EXPECT_EQ(th->text->text(), "ไทย");
  EXPECT_EQ(dynamic_cast<engine::Image*>(th->image.get())->naturalWidth(), 120);  // the real picture
  // The caption's middle on the picture's bottom edge.
  auto pb = th->image->contentBounds(), tb = th->text->contentBounds();
  EXPECT_NEAR((tb.yMin + tb.yMax) / 2, pb.yMax, 1e-6);
  EXPECT_NEAR((tb.xMin + tb.xMax) / 2, (pb.xMin + pb.xMax) / 2, 1e-6);
  EXPECT_EQ(ui::flag::New("xx")->text->text(), "");
  ui::FlagOptions o;
  o.fontSize = 28;
  EXPECT_EQ(ui::flag::New("rn", o)->text->fontSize(), 28);
}

// The caption's upper half lies on the picture; the picture keeps that band
// clear so no caption, up to the 28 px of the language dialogs, covers the flag.
TEST(Flag, CaptionClearsTheFlag) {
  Harness h;
  for (const char* code : {"th", "en", "jp", "kr", "cn", "la", "rn"}) {
    for (double size : {20.0, 28.0}) {
      ui::FlagOptions o;
      o.font = std::string(PRIMARY_FONT);
      o.fontSize = size;
      auto f = ui::flag::New(code, o);
      auto pic = engine::loadPicture(engine::resolvePath(std::string("images/flags/") + code + ".png"));
      ASSERT_TRUE(pic) << code;
      int lowest = -1;  // the last row with any paint
      for (int y = 0; y < pic->height; ++y)
        for (int x = 0; x < pic->width; ++x)
          if (engine::surfacePixel(pic->surface.get(), x, y) >> 24) lowest = y;
      ASSERT_GE(lowest, 0) << code;
      double scale = f->image->height() / pic->height;
      auto pb = f->image->contentBounds(), tb = f->text->contentBounds();
      EXPECT_GT(tb.yMin, pb.yMin + (lowest + 1) * scale) << code << " at " << size;
    }
  }
}
