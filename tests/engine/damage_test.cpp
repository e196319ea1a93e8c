// Redrawing only what changed: every frame the software renderer draws in
// part (or skips) must be byte for byte the frame drawn whole, whatever
// changed; and a small change must cost a small area.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/display/mask.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "tests/support/harness.h"
#include "tests/support/whole_frames.h"

using namespace engine;
using testing_support::Harness;
using testing_support::WholeFrameCheck;

namespace {

const std::string kGolden = std::string(TESTS_DIR) + "/golden/";

struct Checked {
  Harness h;
  WholeFrameCheck* check;
  Checked(int w, int h)
      : h(testing_support::drawingAt(w, h, std::make_unique<WholeFrameCheck>(w, h))), check(static_cast<WholeFrameCheck*>(this->h.rt().renderer())) {}
  Stage& stage() { return h.stage(); }
};

// Pictures of every kind of drawing call, overlapping one another: upright,
// scaled, turned, mirrored and tinted pictures, a masked one, shapes, a line,
// text, and a clipping container with a scaled picture cut by its box.
struct Board {
  std::shared_ptr<Rect> rect;
  std::shared_ptr<Circle> circle;
  std::shared_ptr<Image> upright, scaled, turned, mirrored, masked, clippedPicture;
  std::shared_ptr<Line> line;
  std::shared_ptr<Text> text;
  std::shared_ptr<Container> box;
  std::shared_ptr<Group> group;
};

Board build(Stage& st) {
  Board b;
  st.setBackground(0.96, 0.95, 0.90);
  b.group = Group::make();
  st.insert(b.group);
  b.rect = newRect(*b.group, 60, 50, 90, 50);
  b.rect->setFillColor(0.9, 0.3, 0.2, 0.7);
  b.circle = newCircle(*b.group, 100, 70, 26);
  b.circle->setFillColor(0.2, 0.4, 0.9, 0.8);
  b.upright = newImage(st, kGolden + "checker.png", 150, 60);
  b.scaled = newImage(st, kGolden + "checker.png", 200, 90);
  b.scaled->setXScale(2.3), b.scaled->setYScale(1.7);
  b.turned = newImage(st, kGolden + "checker.png", 120, 130);
  b.turned->setRotation(30);
  b.mirrored = newImage(st, kGolden + "checker.png", 230, 140);
  b.mirrored->setXScale(-1.5);
  b.mirrored->setFillColor(1, 1, 0.3);
  b.masked = newImage(st, kGolden + "checker.png", 40, 150);
  b.masked->setSize(40, 40);
  b.masked->setMask(Mask::make(kGolden + "disc_mask.png"));
  b.line = newLine(st, 16, 100, 50, 120);
  b.line->append(84, 96);
  b.line->setStrokeWidth(6);
  b.line->setStrokeColor(0.1, 0.6, 0.3);
  TextOptions t;
  t.text = "ผู้ใหญ่ น้ำ";
  t.font = "Loma";
  t.fontSize = 24;
  t.x = 150;
  t.y = 170;
  b.text = newText(st, t);
  b.text->setFillColor(0.1, 0.1, 0.2);
  b.box = newContainer(st, 250, 40, 60, 50);
  b.clippedPicture = newImage(*b.box, kGolden + "checker.png", 10, 5);
  b.clippedPicture->setXScale(1.6), b.clippedPicture->setYScale(1.6);
  return b;
}

struct Change {
  const char* what;
  std::function<void(Board&, int frame)> step;
};

}  // namespace

TEST(DamageFrames, EqualFramesDrawnWholeWhateverChanges) {
  const std::vector<Change> changes = {
      {"a sub-pixel drift", [](Board& b, int) { b.upright->translate(-0.09, 0); }},
      {"whole-pixel moves", [](Board& b, int i) { b.scaled->translate(i % 2 ? 3 : -2, 1); }},
      {"a turning picture", [](Board& b, int) { b.turned->rotate(7); }},
      {"a mirrored picture moving", [](Board& b, int) { b.mirrored->translate(-1.5, 0.5); }},
      {"a group's alpha", [](Board& b, int i) { b.group->setAlpha(0.3 + 0.1 * (i % 5)); }},
      {"a group hidden and shown", [](Board& b, int i) { b.group->setVisible(i % 2 == 0); }},
      {"the order of overlapping objects",
       [](Board& b, int i) { i % 2 ? b.group->toFront() : b.group->toBack(); }},
      {"a child's order inside a group", [](Board& b, int i) { i % 2 ? b.rect->toFront() : b.circle->toFront(); }},
      {"a moving mask", [](Board& b, int i) { b.masked->setMaskX(i % 7 - 3); }},
      {"a growing line", [](Board& b, int i) { b.line->append(90 + 9 * i, 100 + (i % 3) * 8); }},
      {"a new text", [](Board& b, int i) { b.text->setText(i % 2 ? "น้ำ" : "ปี่ ผู้ใหญ่"); }},
      {"a scaled picture scrolled in its clip", [](Board& b, int) { b.clippedPicture->translate(-3, -2); }},
      {"a container moving", [](Board& b, int) { b.box->translate(-4, 3); }},
      {"a colour change", [](Board& b, int i) { b.circle->setFillColor(0.1 * (i % 9), 0.5, 0.2); }},
      {"an object removed and one made",
       [](Board& b, int i) {
         SafeRemoveObject(b.rect);
         b.rect = newRect(*b.group, 60 + i, 50, 90, 50);
         b.rect->setFillColor(0.2, 0.8, 0.3);
       }},
      {"the background", [](Board& b, int i) { b.rect->stage()->setBackground(0.1 * (i % 9), 0.9, 0.9); }},
      {"several at once, far apart",
       [](Board& b, int) {
         b.upright->translate(1, 0);
         b.box->translate(0, 1);
         b.masked->translate(-1, 0);
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Checked s(320, 200);
    Board b = build(s.stage());
    s.h.frame();
    for (int i = 0; i < 12; ++i) {
      c.step(b, i);
      s.h.frame();
    }
    EXPECT_EQ(s.check->mismatch, "");
    EXPECT_GE(s.check->checked, 12);
  }
}

TEST(DamageFrames, ASmallChangeRedrawsASmallAreaAndNoChangeNothing) {
  Checked s(768, 1024);
  Board b = build(s.stage());
  s.h.frame();
  const int checked = s.check->checked;
  // A drift of 0.09 px a frame moves the picture by a pixel about every 11
  // frames: the frames between draw nothing.
  for (int i = 0; i < 60; ++i) {
    b.upright->translate(-0.09, 0);
    s.h.frame();
  }
  EXPECT_EQ(s.check->checked - checked, 60);
  EXPECT_GE(s.check->skipped, 50);
  EXPECT_GE(s.check->partial, 4);
  // Each frame that drew took the picture's old and new places (and what
  // they overlap), not the screen.
  EXPECT_LT(s.check->partialPixels / s.check->partial, 768 * 1024 / 20);
  EXPECT_EQ(s.check->mismatch, "");
}

TEST(DamageFrames, ALargeScaledPictureIsRedrawnInPartAsWhole) {
  // Stretched to more pixels than a texture's list keeps (kept on its own),
  // and to more than is kept at all (stretched whole for each draw).
  for (const double w : {1190.0, 2390.0}) {
    Checked s(1200, 1000);
    auto big = newImage(s.stage(), kGolden + "checker.png", 600, 500);
    big->setSize(w, w * 990 / 1190);
    auto dot = newCircle(s.stage(), 300, 300, 20);
    dot->setFillColor(1, 0, 0, 0.5);
    s.h.frame();
    for (int i = 0; i < 8; ++i) {
      dot->translate(13, 7);
      s.h.frame();
    }
    EXPECT_EQ(s.check->mismatch, "") << w;
    EXPECT_GE(s.check->partial, 8) << w;
  }
}

namespace {
// A list scrolled in its clip (280x300 on a 320x400 screen): rows of
// tinted, faded and scaled pictures, texts, fills and a line, some across
// the clip's edges; a turned picture, a masked one and a nested clip among
// them; a bar fixed in the clip and a translucent band over it all. Under
// the list: the background, a translucent fill over the whole clip, or a
// picture that stays put.
struct List {
  std::shared_ptr<Container> box;
  std::shared_ptr<Group> rows;
  std::shared_ptr<Rect> bar, tint;
  std::shared_ptr<Text> label;
};

enum class Under { Background, Fill, Picture };

List buildList(Stage& st, Under under) {
  List l;
  st.setBackground(0.93, 0.93, 0.95);
  if (under == Under::Fill) {
    auto fill = newRect(st, 160, 200, 300, 320);
    fill->setFillColor(0.2, 0.5, 0.8, 0.4);
  }
  if (under == Under::Picture) {
    auto pic = newImage(st, kGolden + "checker.png", 140, 220);
    pic->setSize(100, 120);
  }
  l.box = newContainer(st, 160, 200, 280, 300);
  l.rows = Group::make();
  l.box->insert(l.rows);
  for (int r = 0; r < 9; ++r) {
    const double y = -170 + r * 70;
    auto card = newRect(*l.rows, -60, y, 120, 60);
    card->setFillColor(1, 1, 1, r % 2 ? 1.0 : 0.8);
    auto pic = newImage(*l.rows, kGolden + "checker.png", -90, y);
    pic->setFillColor(0.9, 0.5 + 0.05 * r, 0.3);
    auto big = newImage(*l.rows, kGolden + "checker.png", 60, y);
    big->setSize(37, 41);
    big->setAlpha(0.7);
    TextOptions t;
    t.text = r % 2 ? "ผู้ใหญ่" : "น้ำ ปี่";
    t.font = "Loma";
    t.fontSize = 20;
    t.x = -30;
    t.y = y;
    auto text = newText(*l.rows, t);
    text->setFillColor(0.1, 0.1, 0.3);
    if (r == 2) l.label = text;
  }
  auto turned = newImage(*l.rows, kGolden + "checker.png", 100, -40);
  turned->setRotation(25);
  auto masked = newImage(*l.rows, kGolden + "checker.png", 110, 120);
  masked->setSize(40, 40);
  masked->setMask(Mask::make(kGolden + "disc_mask.png"));
  auto nested = newContainer(*l.rows, 100, 250, 50, 30);
  auto inNested = newImage(*nested, kGolden + "checker.png", 5, 3);
  inNested->setXScale(1.6), inNested->setYScale(1.6);
  auto line = newLine(*l.rows, -120, -100, -40, 300);
  line->append(20, 330);
  line->setStrokeWidth(5);
  line->setStrokeColor(0.8, 0.2, 0.4, 0.9);
  l.bar = newRect(*l.box, 134, -100, 6, 80);  // fixed in the clip
  l.bar->setFillColor(0, 0, 0, 0.4);
  l.tint = newRect(st, 160, 120, 320, 30);  // over the list
  l.tint->setFillColor(0.9, 0.1, 0.1, 0.3);
  return l;
}

struct Scroll {
  const char* what;
  Under under;
  std::function<void(List&, int frame)> step;
  bool moves;  // pixels of the frame before are moved, not drawn again
};
}  // namespace

// A list scrolling in its clip over a plain colour moves the pixels that
// only moved and draws the rest; over anything else it draws as before.
// Either way each frame is the frame drawn whole.
TEST(DamageFrames, ScrolledListsEqualFramesDrawnWhole) {
  const std::vector<Scroll> scrolls = {
      {"up by whole pixels", Under::Background, [](List& l, int) { l.rows->translate(0, -7); }, true},
      {"down, faster each frame", Under::Background, [](List& l, int i) { l.rows->translate(0, 2 + 3 * i); }, true},
      {"sideways and both ways", Under::Background, [](List& l, int i) { l.rows->translate(i % 2 ? 5 : -3, -4); },
       true},
      {"by parts of pixels", Under::Background, [](List& l, int) { l.rows->translate(0, -2.6); }, true},
      {"over a translucent fill", Under::Fill, [](List& l, int) { l.rows->translate(0, -9); }, true},
      {"while a row changes and the bar moves", Under::Background,
       [](List& l, int i) {
         l.rows->translate(0, -6);
         l.label->setText(i % 2 ? "ปี่" : "ผู้ใหญ่ น้ำ");
         l.bar->translate(0, 2);
       },
       true},
      {"while the band over it fades", Under::Fill,
       [](List& l, int i) {
         l.rows->translate(0, 5);
         l.tint->setAlpha(0.2 + 0.05 * i);
       },
       true},
      {"over a picture that stays put", Under::Picture, [](List& l, int) { l.rows->translate(0, -7); }, false},
      {"further than the clip", Under::Background, [](List& l, int i) { l.rows->translate(0, i % 2 ? 320 : -320); },
       false},
  };
  for (const Scroll& c : scrolls) {
    SCOPED_TRACE(c.what);
    Checked s(320, 400);
    List l = buildList(s.stage(), c.under);
    s.h.frame();
    for (int i = 0; i < 12; ++i) {
      c.step(l, i);
      s.h.frame();
    }
    EXPECT_EQ(s.check->mismatch, "");
    EXPECT_EQ(s.check->checked, 13);
    if (c.moves) {
      EXPECT_GE(s.check->shiftedFrames(), 10);
      // What was drawn: the uncovered strips and what changed, not the list.
      EXPECT_LT(s.check->partialPixels / s.check->partial, 280 * 300 / 2);
    } else {
      EXPECT_EQ(s.check->shiftedFrames(), 0);
    }
  }
}
