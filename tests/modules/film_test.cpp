// Film rectangle, photo-letter popup and spinner group on the virtual clock.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/runtime.h"
#include "engine/display/paths.h"
#include "engine/io/files.h"
#include "foundation/global.h"
#include "modules/common/film.h"
#include "modules/common/sprite_helper.h"
#include "tests/modules/png.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary resource directory, filled in SetUp with small generated
// pictures, so nothing here depends on the game's own pack. The harness is a member, so it is
// built before SetUp and still lives while TearDown runs.
struct FilmTest : ::testing::Test {
  testing_support::Harness h;
  fs::path res = testing_support::makeTempDir("film-res");
  void SetUp() override {
    ResetGlobal();
    ContentBounds() = {0, 0, 1024, 768, 768, 1024};
    engine::io::setResourceDir(res);
    for (int i = 1; i <= 7; ++i) test_png::write(res / ("images/frames/frame" + std::to_string(i) + ".png"), 300, 400);
    test_png::write(res / "images/mini/wheel-ok.png", 80, 60);
    test_png::write(res / "images/spinner.png", 64, 64);
    // Frames are squares as high as the picture, so 40 by 10 cuts into four; the 400 ms below then
    // give 100 ms a frame.
    test_png::write(res / "sprites/3585.png", 40, 10);  // 4 frames in 400 ms, one pass
    fs::create_directories(res / "data");
    std::ofstream(res / "data/3585.xml") << "<l id='3585' label='ก' spelling='Gor' time='400' loopCount='0' "
                                            "startFrame='1' stopFrame='4' loop='1'><pencil x='1' y='1'/><sensor x='1' y='1'/></l>";
  }
  void TearDown() override {
    // Global state outlives a fixture: the registry is emptied and the resource directory unset
    // before the files are deleted, so the next test starts without leftovers of this one.
    spriteHelper::registry().clear();
    engine::io::setResourceDir({});
    fs::remove_all(res);
    ResetGlobal();
  }
  // The id matches the sheet and the data file written in SetUp. Translation and spriteId stay
  // unset, which the first popup test relies on; the second adds a translation itself.
  LetterData letter() {
    LetterData d;
    d.id = 3585;
    d.label = "ก";
    d.spelling = "Gor";
    return d;
  }
};

TEST_F(FilmTest, AFilmFadesInAndOutOverItsDurationAndIsThenRemoved) {
  auto film = CreateFilmRect(0.7, {.duration = 150});
  h.stage().insert(film);
  EXPECT_FALSE(film->isVisible());
  film->show();
  // Half of the 150 ms fade, so about half of 0.7; the tolerance leaves room for whole frames.
  h.advance(75);
  EXPECT_NEAR(film->alpha(), 0.35, 0.05);
  h.advance(100);
  EXPECT_DOUBLE_EQ(film->alpha(), 0.7);
  bool done = false;
  film->hide([&] { done = true; });
  // Checked before the clock moves: the listener goes as the fade out starts, not when it ends, so
  // a fading film holds back no touch.
  EXPECT_FALSE(film->hasTouchListener());
  h.advance(200);
  EXPECT_TRUE(done);
  EXPECT_TRUE(film->isRemoved());
}

TEST_F(FilmTest, ADisabledFilmLetsATapThroughAndAnEnabledOneSwallowsIt) {
  int below = 0, touched = 0, released = 0;
  auto button = engine::newRect(h.stage(), 384, 512, 100, 100);
  button->onTouch([&](engine::TouchEvent& e) {
    // Counts only the start of a touch, so one tap adds one although it also has an end.
    below += e.phase == engine::TouchPhase::Began;
    return true;
  });
  auto film = CreateFilmRect(0.5, {.onTouch = [&](engine::TouchEvent&) { ++touched; },
                                   .onRelease = [&](engine::TouchEvent&) { ++released; }});
  h.stage().insert(film);
  film->show();
  h.advance(400);
  film->disable();
  h.tap(384, 512);
  EXPECT_EQ(below, 1);
  EXPECT_EQ(touched, 0);
  film->enable();
  h.touchBegan(384, 512);
  h.touchMoved(390, 512);
  // The start and the move together make a single onTouch call.
  EXPECT_EQ(touched, 1);
  h.touchEnded(390, 512);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(below, 1);
}

TEST_F(FilmTest, AKeptFilmSurvivesHideAndCatchesTouchesAgain) {
  int touched = 0;
  auto film = CreateFilmRect(0.5, {.keepAlive = true});
  h.stage().insert(film);
  film->show();
  h.advance(400);
  film->hide();
  h.advance(400);
  EXPECT_FALSE(film->isRemoved());
  EXPECT_TRUE(film->hasTouchListener());
  // Set after creation and after a hide, so the film has to look up its handler when the touch
  // comes.
  film->onTouch = [&](engine::TouchEvent&) { ++touched; };
  film->show();
  h.advance(400);
  h.tap(10, 10);
  EXPECT_EQ(touched, 1);
}

TEST_F(FilmTest, ThePhotoLetterPlaysItsIdsAnimationThenShowsOkAndClosesOnlyWhatItStarted) {
  int screenTicks = 0;
  // A count of 0 repeats without end. If closing the popup cancelled everything on the kit, this
  // counter would stop too.
  h.rt().kit().performWithDelay(100, [&] { ++screenTicks; }, 0);  // the screen's own clock on the kit
  bool showed = false, closed = false;
  auto p = ShowPhotoLetter(letter(), {.onShowed = [&] { showed = true; },
                                      .onClose = [&](engine::DisplayObject&) { closed = true; }});
  ASSERT_TRUE(p->photoSprite);
  EXPECT_EQ(p->photoSprite->id, 3585);  // no spriteId: the record's id
  EXPECT_EQ(p->translationText, nullptr);  // no translation, no brackets
  EXPECT_DOUBLE_EQ(p->xScale(), 0.1);
  h.advance(850);
  EXPECT_TRUE(showed);
  EXPECT_DOUBLE_EQ(p->xScale(), 1);
  h.advance(100);
  EXPECT_TRUE(p->photoSprite->animating);
  EXPECT_FALSE(p->okButton->isVisible());
  h.advance(450);  // the animation has run
  EXPECT_FALSE(p->photoSprite->animating);
  EXPECT_DOUBLE_EQ(p->okButton->alpha(), 0);  // waiting its 600 ms
  // The wait of 600 ms, then 320 ms that cover the button's pop-in.
  h.advance(600 + 320);  // 600 ms later the OK button has popped in
  EXPECT_TRUE(p->okButton->isVisible());
  EXPECT_DOUBLE_EQ(p->okButton->alpha(), 1);
  const int ticksBefore = screenTicks;
  h.tap(p->okButton->x(), p->okButton->y());
  // The popup and its button go within the tap itself; the film is only checked 400 ms later,
  // after its fade.
  EXPECT_TRUE(p->shouldRemove);
  EXPECT_TRUE(p->isRemoved());
  EXPECT_TRUE(p->okButton->isRemoved());
  h.advance(400);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(p->filmRect->isRemoved());
  EXPECT_GT(screenTicks, ticksBefore);  // the screen's timer still runs
  // The shared pointer keeps the removed popup readable. A pop-in started now would reset the
  // button's alpha, so the unchanged values show that the call did nothing.
  p->showOkButton(0);  // after close: nothing
  EXPECT_DOUBLE_EQ(p->okButton->alpha(), 1);
  EXPECT_DOUBLE_EQ(p->okButton->xScale(), 1);
}

TEST_F(FilmTest, WithOnSpritePlayedTheCallerShowsOkAndClosingWithoutOnCloseRemovesTheFilm) {
  PhotoLetterPopup* played = nullptr;
  auto d = letter();
  d.translation = "chicken";
  auto p = ShowPhotoLetter(d, {.onSpritePlayed = [&](engine::DisplayObject& t) {
                                 played = dynamic_cast<PhotoLetterPopup*>(&t);
                               }});
  ASSERT_TRUE(p->translationText);
  // In the test above the button was there after 2320 ms, so its absence at 3000 ms shows that
  // onSpritePlayed replaces the automatic button.
  h.advance(3000);
  EXPECT_EQ(played, p.get());
  EXPECT_FALSE(p->okButton->isVisible());
  p->showOkButton(0);
  h.advance(400);
  EXPECT_TRUE(p->okButton->isVisible());
  h.tap(10, 10);  // a touch on the film closes it too
  h.advance(400);
  EXPECT_TRUE(p->isRemoved());
  EXPECT_TRUE(p->filmRect->isRemoved());
}

TEST_F(FilmTest, TheSpinnerTurns180DegreesASecondAndHideAndStopStopsAfterTheFade) {
  auto s = CreateSpinnerGroup();
  h.stage().insert(s);
  ASSERT_TRUE(s->loaderImg);
  s->showAndPlay(nullptr, 300);
  // The fade in plus one frame at 60 a second, so the measurement starts after the fade has ended.
  h.advance(300 + 1000 / 60.0);
  EXPECT_TRUE(s->isPlaying());
  const double r0 = s->loaderImg->rotation();
  h.advance(1000);
  // At 60 frames a second one frame turns 3 degrees, so 3.5 allows for one frame more or less.
  EXPECT_NEAR(s->loaderImg->rotation() - r0, 180, 3.5);
  h.rt().kit().cancelAll();  // the fades are not the kit's
  s->hideAndStop(300);
  // Halfway through the fade the spinner must still turn; 200 ms later, at 350 of 300 ms, it must
  // have stopped.
  h.advance(150);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_LT(s->alpha(), 1);
  h.advance(200);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_DOUBLE_EQ(s->xScale(), 1);
  const double r1 = s->loaderImg->rotation();
  // A spinner still running would turn another 90 degrees in this time.
  h.advance(500);
  EXPECT_DOUBLE_EQ(s->loaderImg->rotation(), r1);
}

}  // namespace
