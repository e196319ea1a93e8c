// Sprite factories and the registry on the virtual clock.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/display/paths.h"
#include "engine/io/files.h"
#include "foundation/global.h"
#include "modules/common/sprite_helper.h"
#include "tests/modules/png.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using namespace spriteHelper;

struct SpriteHelperTest : ::testing::Test {
  // Declared first, so the harness is built before the other members and destroyed after them;
  // TearDown still runs while it is alive.
  testing_support::Harness h;
  fs::path res = testing_support::makeTempDir("sprite-res");
  void SetUp() override {
    ResetGlobal();
    // The registry outlives a single test, so leftovers would upset the size checks below.
    registry().clear();
    engine::io::setResourceDir(res);
    test_png::write(res / "images/strip.png", 248, 31);
    test_png::write(res / "images/strip2.png", 900, 90);
    // Letter 3585 has a 4-frame animation; 3586 has data but no picture.
    test_png::write(res / "sprites/3585.png", 40, 10);
    // 400 ms over 4 frames is 100 ms a frame, and the timings in the tests rest on this.
    writeData(3585, "time='400' loopCount='2' startFrame='1' stopFrame='4' loop='0'");
    writeData(3586, "");
  }
  void TearDown() override {
    registry().clear();
    engine::io::setResourceDir({});
    fs::remove_all(res);
  }
  void writeData(int code, const std::string& attrs) {
    fs::create_directories(res / "data");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a test reads it. The attributes go in unescaped and must already be valid XML.
    std::ofstream(res / "data" / (std::to_string(code) + ".xml"))
        << "<letter id='" << code << "' label='x' pronoun='p' spelling='s' " << attrs
        << "><pencil x='1' y='1'/><sensor x='1' y='1'/></letter>";
  }
};

TEST_F(SpriteHelperTest, StripsAreCutAsAUniformGrid) {
  auto a = newSprite({.imagePath = "images/strip.png", .imageWidth = 248, .imageHeight = 31, .frameWidth = 31,
                      .frameHeight = 31});
  auto b = newSprite({.imagePath = "images/strip2.png", .imageWidth = 900, .imageHeight = 90, .frameWidth = 90,
                      .frameHeight = 90});
  ASSERT_TRUE(a && b);
  // The count comes from the widths: 248 / 31 = 8 here and 900 / 90 = 10 for the other strip.
  EXPECT_EQ(a->frameCount, 8);
  EXPECT_EQ(b->frameCount, 10);
  EXPECT_EQ(a->sprite->currentFrame(), 1);
  EXPECT_FALSE(a->sprite->isPlaying());
  EXPECT_EQ(registry().size(), 2u);
}

TEST_F(SpriteHelperTest, CleanRemovesStripsAndTheirSheetsOnce) {
  auto a = newSprite({.imagePath = "images/strip.png", .imageWidth = 248, .imageHeight = 31, .frameWidth = 31,
                      .frameHeight = 31});
  h.stage().insert(a);
  clean();
  EXPECT_TRUE(a->isRemoved());
  EXPECT_TRUE(a->removedMark);
  EXPECT_EQ(a->sheet, nullptr);
  EXPECT_TRUE(registry().empty());
  // The sheet is already null here, so a second removal must cope with that.
  a->removeSelfAndSheet();  // nothing more happens
  EXPECT_TRUE(a->isRemoved());
}

TEST_F(SpriteHelperTest, ALetterWithoutAPictureIsATextThatPausingDrops) {
  auto t = newSpriteFromLetter(3586, false);
  EXPECT_TRUE(t->isText);
  EXPECT_EQ(t->sprite, nullptr);
  EXPECT_EQ(t->pronoun, "p");
  // A text has no sprite to run, yet it still counts as animating, and that state is what the
  // pause meets.
  t->playSprite();
  EXPECT_TRUE(t->animating);
  pauseAllSprites();
  EXPECT_TRUE(t->removedMark);
  EXPECT_TRUE(registry().empty());
}

TEST_F(SpriteHelperTest, ALetterRunEndsAtItsStopFrameAfterItsLoopsThenReloads) {
  auto s = newSpriteFromLetter(3585, false);
  ASSERT_FALSE(s->isText);
  h.stage().insert(s);
  int done = 0;
  int frameAtDone = 0;
  s->playSprite({.onComplete = [&] { ++done, frameAtDone = s->sprite->currentFrame(); }, .reloading = true});
  // Adding 100 rather than 1 would make a wrongly accepted second call show up in the final count.
  s->playSprite({.onComplete = [&] { done += 100; }});  // ignored while running
  h.advance(1000);  // two passes and part of the third
  EXPECT_TRUE(s->animating);
  // Two passes take 800 ms and the third reaches frame 4 at 1100 ms, so 1250 ms in total is past
  // the stop. The completion has not run yet: the run ends first, and the reload and callback
  // follow later.
  h.advance(250);   // the stop frame of the third pass
  EXPECT_FALSE(s->animating);
  EXPECT_EQ(s->sprite->currentFrame(), 4);
  EXPECT_EQ(done, 0);
  h.advance(1000);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(frameAtDone, 1);  // the first frame is back before onComplete
}

TEST_F(SpriteHelperTest, SkipStopsAtTheLastLetterFrameAndPlayingAgainWorks) {
  auto s = newSpriteFromLetter(3585, false);
  h.stage().insert(s);
  int done = 0;
  s->playSprite({.onComplete = [&] { ++done; }});
  // At 100 ms a frame this is the middle of frame 2, so reaching frame 4 can only come from the
  // skip.
  h.advance(150);
  skipAllSprites();
  EXPECT_FALSE(s->animating);
  EXPECT_EQ(s->sprite->currentFrame(), 4);
  // Well beyond the whole run of about 1100 ms, which shows that a skipped run drops its
  // completion instead of delaying it.
  h.advance(3000);
  EXPECT_EQ(done, 0);
  s->playSprite();
  EXPECT_TRUE(s->animating);
  EXPECT_TRUE(s->sprite->isPlaying());
}

TEST_F(SpriteHelperTest, NumbersBeyondAnIntInTheLetterDataTakeTheDefaults) {
  // Found by a hostile tester: a plain cast of these is undefined behaviour.
  test_png::write(res / "sprites/3587.png", 40, 10);
  // Covers a huge value, a NaN, a negative, an infinity and an integer too large for 32 bits. The
  // checks expect 0 for the loop count and 1 for both frames.
  writeData(3587, "time='1e300' loopCount='nan' startFrame='-1e300' stopFrame='inf' loop='99999999999'");
  auto s = newSpriteFromLetter(3587, false);
  ASSERT_TRUE(s && s->sprite);
  EXPECT_EQ(s->dataLoopCount, 0);
  EXPECT_EQ(s->startFrame, 1);
  EXPECT_EQ(s->stopFrame, 1);
}

TEST_F(SpriteHelperTest, PauseAndResumeTouchOnlyRunningSprites) {
  auto running = newSpriteFromLetter(3585, false);
  auto idle = newSpriteFromLetter(3585, false);
  h.stage().insert(running);
  h.stage().insert(idle);
  running->playSprite();
  h.advance(50);
  pauseAllSprites();
  EXPECT_TRUE(running->shouldResume);
  EXPECT_FALSE(running->sprite->isPlaying());
  // Taken after the pause, then compared 500 ms later; a sprite still running would have moved on
  // by five frames, which is a different frame in a cycle of four.
  const int frame = running->sprite->currentFrame();
  h.advance(500);
  EXPECT_EQ(running->sprite->currentFrame(), frame);
  resumeAllSprites();
  EXPECT_TRUE(running->sprite->isPlaying());
  EXPECT_FALSE(running->shouldResume);
  // The idle sprite was never playing, so resuming must not start it.
  EXPECT_FALSE(idle->sprite->isPlaying());
  // A sprite removed with its group is dropped without failing.
  idle->removeSelf();
  pauseAllSprites();
  // Only the running sprite is left: the removed one has been dropped from the registry.
  EXPECT_EQ(registry().size(), 1u);
}

TEST_F(SpriteHelperTest, NamedSheetSpritesOwnTheirSheets) {
  EXPECT_EQ(vsprite::New(""), nullptr);
  // A grid of 8 by 6 cells of 258 pixels has room for 48, but the sprite is expected to report 44
  // frames, so the count does not come from the image size alone.
  test_png::write(res / "sprites/consonants256.png", 8 * 258, 6 * 258);
  auto a = vsprite::New("consonants256");
  auto b = vsprite::New("consonants256");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->sheet, b->sheet);
  EXPECT_EQ(a->frameCount, 44);
  // Both sprites use the same picture, so freeing one sheet must leave the other's intact.
  a->removeSelfAndSheet();
  EXPECT_EQ(a->sheet, nullptr);
  EXPECT_NE(b->sheet, nullptr);
  auto pic = newSpriteFromTexturePacker4Sheet("sprites/consonants256.png", "sprites.consonants256", "3585");
  ASSERT_TRUE(pic);
  // An unknown frame name yields null rather than a sprite.
  EXPECT_EQ(newSpriteFromTexturePacker4Sheet("sprites/consonants256.png", "sprites.consonants256", "48"), nullptr);
}

}  // namespace
