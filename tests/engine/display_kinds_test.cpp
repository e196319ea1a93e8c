// Object kinds: images and sheets (missing files, frames, trims), sprites on
// the virtual clock, containers' hit clipping, lines, mask properties.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/software_renderer.h"
#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/display/mask.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {
const std::string kChecker = std::string(TESTS_DIR) + "/golden/checker.png";  // 24x24, 6-px cells
}

TEST(Image, MissingOrUnreadableFileGivesNoObject) {
  Harness h;
  EXPECT_EQ(Image::make("/nonexistent/picture.png"), nullptr);
  EXPECT_EQ(Image::make("images/not-there.png"), nullptr);
  auto dir = testing_support::makeTempDir("img");
  std::string bogus = (dir / "bogus.png").string();
  std::ofstream(bogus) << "not a picture";
  EXPECT_EQ(Image::make(bogus), nullptr);
  EXPECT_FALSE(canLoadImage(bogus));
  // The factory inserts nothing then.
  EXPECT_EQ(newImage(bogus, 10, 10), nullptr);
  EXPECT_EQ(h.stage().numChildren(), 0u);
  EXPECT_EQ(Mask::make(bogus), nullptr);
  EXPECT_EQ(ImageSheet::make(bogus, {.frameWidth = 4, .frameHeight = 4}), nullptr);
  std::filesystem::remove_all(dir);
}

TEST(Image, NaturalSizeStretchAndDocumentsDir) {
  Harness h;
  auto img = newImage(kChecker, 100, 100);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width(), 24);
  img->setWidth(48);
  EXPECT_EQ(img->naturalWidth(), 24);
  Bounds b = img->contentBounds();
  EXPECT_EQ(b.xMin, 76);
  EXPECT_EQ(b.xMax, 124);
  // Relative paths are taken from the directory they are asked for. The
  // setting is let go after, not pinned to the harness's directory, which
  // the tests after this one in the process do not share.
  io::setDocumentsDir(std::string(TESTS_DIR) + "/golden");
  EXPECT_TRUE(Image::make("checker.png", BaseDir::Documents));
  io::setDocumentsDir({});
}

TEST(ImageSheet, UniformGridAndTrimmedFrames) {
  Harness h;
  auto grid = ImageSheet::make(kChecker, {.frameWidth = 6, .frameHeight = 6});
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->numFrames(), 16);
  EXPECT_EQ(grid->frame(6).x, 6);
  EXPECT_EQ(grid->frame(6).y, 6);
  EXPECT_EQ(ImageSheet::make(kChecker, {.frameWidth = 6, .frameHeight = 6, .numFrames = 5})->numFrames(), 5);
  EXPECT_EQ(Image::make(grid, 0), nullptr);
  EXPECT_EQ(Image::make(grid, 17), nullptr);

  // Frame coordinates given for a sheet at half the file's resolution.
  SheetOptions half;
  half.sheetContentWidth = 12;
  half.sheetContentHeight = 12;
  half.frames = {{.x = 0, .y = 0, .width = 3, .height = 3, .sourceX = 3, .sourceY = 1, .sourceWidth = 8, .sourceHeight = 5}};
  auto trimmed = ImageSheet::make(kChecker, half);
  ASSERT_TRUE(trimmed);
  auto fr = Image::make(trimmed, 1);
  ASSERT_TRUE(fr);
  EXPECT_EQ(fr->width(), 8);  // the untrimmed source size
  EXPECT_EQ(fr->height(), 5);

  // Drawn: the kept 3x3 part (6x6 file pixels, the red top-left cell) sits at
  // (3, 1) inside the 8x5 frame; the rest is empty.
  HarnessOptions o;
  o.width = 20;
  o.height = 20;
  auto sw = std::make_unique<SoftwareRenderer>(20, 20);
  SoftwareRenderer* r = sw.get();
  o.renderer = std::move(sw);
  Harness hp(std::move(o));
  hp.stage().setBackground(0, 0, 0);
  auto shown = newImage(hp.stage(), trimmed, 1, 0, 0);
  shown->setAnchor(0, 0);
  hp.frame();
  EXPECT_EQ(r->pixel(2, 2) & 0xFFFFFF, 0u);
  EXPECT_GT((r->pixel(4, 2) >> 16) & 255, 200u);
  EXPECT_EQ(r->pixel(7, 2) & 0xFFFFFF, 0u);
}

namespace {
struct SpriteRig {
  Harness h;
  std::shared_ptr<Sprite> sp;
  std::vector<std::string> phases;
  explicit SpriteRig(int loops) {
    auto sheet = ImageSheet::make(kChecker, {.frameWidth = 6, .frameHeight = 6});
    sp = newSprite(sheet, {{.name = "idle", .start = 9, .count = 2},
                           {.name = "walk", .start = 1, .count = 4, .time = 400, .loopCount = loops}});
    sp->onSprite([this](SpriteEvent& e) {
      phases.push_back(e.phase);
      return false;
    });
  }
};
}  // namespace

TEST(Sprite, LoopEventsOnTheVirtualClock) {
  SpriteRig s(0);
  EXPECT_EQ(s.sp->sequence(), "idle");
  ASSERT_TRUE(s.sp->setSequence("walk"));
  EXPECT_FALSE(s.sp->setSequence("run"));
  s.sp->play();
  EXPECT_TRUE(s.sp->isPlaying());
  s.h.advance(350);
  EXPECT_EQ(s.sp->currentFrame(), 4);  // 100 ms a frame
  EXPECT_EQ(s.phases, (std::vector<std::string>{"began"}));
  s.h.advance(650);  // t = 1000: two passes done
  EXPECT_EQ(s.phases, (std::vector<std::string>{"began", "loop", "loop"}));
  EXPECT_EQ(s.sp->currentFrame(), 3);
  EXPECT_TRUE(s.sp->isPlaying());
}

TEST(Sprite, CountedLoopsEndAndPauseKeepsThePhase) {
  SpriteRig s(2);
  s.sp->setSequence("walk");
  s.sp->play();
  s.h.advance(150);
  s.sp->pause();
  EXPECT_EQ(s.sp->currentFrame(), 2);
  s.h.advance(5000);
  EXPECT_EQ(s.sp->currentFrame(), 2);
  s.sp->play();  // resumes 50 ms into frame 2: no second "began"
  s.h.advance(100);
  EXPECT_EQ(s.sp->currentFrame(), 3);
  s.h.advance(1000);
  EXPECT_EQ(s.phases, (std::vector<std::string>{"began", "loop", "ended"}));
  EXPECT_FALSE(s.sp->isPlaying());
  EXPECT_EQ(s.sp->currentFrame(), 4);  // stays on the last frame

  s.sp->setFrame(2);
  EXPECT_EQ(s.sp->currentFrame(), 2);
  // A removed sprite stops and sends nothing.
  s.sp->play();
  s.sp->removeSelf();
  s.phases.clear();
  s.h.advance(1000);
  EXPECT_TRUE(s.phases.empty());
  EXPECT_FALSE(s.sp->isPlaying());
}

TEST(Container, TakesHitsOnlyInsideItsBox) {
  Harness h;
  auto box = newContainer(100, 100, 40, 40);  // box 80..120
  box->name = "box";
  auto big = newRect(*box, 0, 0, 200, 200);
  big->name = "big";
  auto hits = [&](double x, double y) {
    std::vector<DisplayObject*> out;
    h.stage().collectHits(x, y, 1, out);
    std::vector<std::string> names;
    for (auto* o : out) names.push_back(o->name);
    return names;
  };
  EXPECT_EQ(hits(110, 110), (std::vector<std::string>{"big", "box", "stage"}));
  EXPECT_TRUE(hits(130, 110).empty());  // on the rect, outside the box
  EXPECT_EQ(box->width(), 40);
  box->setAnchor(0, 0);  // the box now spans 100..140
  EXPECT_EQ(hits(130, 110).size(), 3u);
  EXPECT_TRUE(hits(90, 110).empty());
  EXPECT_EQ(box->contentBounds().xMin, 100);
}

TEST(Line, AppendsInPlaceAndBoundsFollow) {
  Harness h;
  auto l = newLine(10, 10, 30, 10);
  l->setStrokeWidth(4);
  EXPECT_EQ(l->x(), 10);
  l->append(30, 50);
  ASSERT_EQ(l->numPoints(), 3u);
  EXPECT_EQ(l->point(2).y, 40);
  Bounds b = l->contentBounds();
  EXPECT_EQ(b.xMin, 8);
  EXPECT_EQ(b.yMax, 52);
}

TEST(Mask, MaskPositionIsAnimatableByName) {
  Harness h;
  auto img = newImage(kChecker, 50, 50);
  img->setMask(Mask::make(std::string(TESTS_DIR) + "/golden/disc_mask.png"));
  h.rt().transitions().to(img, TweenParams().set(Prop::MaskX, 40).set(Prop::MaskY, -20).withTime(100));
  h.advance(200);
  EXPECT_DOUBLE_EQ(img->maskX(), 40);
  EXPECT_DOUBLE_EQ(img->maskY(), -20);
}

TEST(Group, CreationHookHearsOfEveryGroupMadeWhileSet) {
  Harness h;
  std::vector<Group*> made;
  auto before = Group::make();
  setGroupCreatedListener([&](Group& g) { made.push_back(&g); });
  auto a = Group::make();
  auto c = newContainer(10, 10, 5, 5);  // a group kind too
  newRect(10, 10, 5, 5);                // not a group
  setGroupCreatedListener(nullptr);
  auto after = Group::make();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0], a.get());
  EXPECT_EQ(made[1], static_cast<Group*>(c.get()));
}
