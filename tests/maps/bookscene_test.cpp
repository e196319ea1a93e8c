// The drawing book on the virtual clock, from the drawings of the preference
// store: the letter traced last on entering, swipes to the next and the
// previous written letter with wrapping, taps on the strip and the no-data
// picture, the strip's drag and snap-back, replay, speech, the photo card and
// the screen's pictures.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "foundation/constants.h"
#include "tests/maps/gallery_world.h"
#include "ui/game_ui.h"
#include "ui/zozuzade_ui.h"
#include "foundation/global.h"

using gallery_world::World;
using maps::BookScene;

namespace {

testing_support::HarnessOptions screen(int w = 360, int h = 780) {
  testing_support::HarnessOptions o;
  o.width = w, o.height = h;
  return o;
}

struct BookWorld : World {
  explicit BookWorld(testing_support::HarnessOptions o = screen(), Language lang = Language::Thai)
      : World(std::move(o), lang) {
    Global().preference = std::make_shared<engine::prefs::Store>(h.documentsDir() / "preferences.sqlite3");
    Global().preference->set("bgmVolume", 80.0);
    Global().preference->set("fxVolume", 80.0);
  }
  void drawing(long code, double accuracy, bool withStrokes = true) {
    auto& p = *Global().preference;
    const std::string number = std::to_string(code);
    p.set("s" + number, accuracy);
    if (withStrokes) p.set("p" + number, gallery_world::strokeText(20));
  }
  maps::BookTile& tile(BookScene& b, long code) {
    for (auto& t : const_cast<std::vector<maps::BookTile>&>(b.tiles()))
      if (t.code == code) return t;
    throw std::runtime_error("no tile");
  }
};

}  // namespace

TEST(Book, StrokeTextIsReadSkippingEmptyAndBrokenPieces) {
  const auto d = maps::ParseBookDrawing("1,2;3,4||;5,6|x,7;8,9|");
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].size(), 2u);
  EXPECT_EQ(d[0][1].x, 3);
  EXPECT_EQ(d[1].size(), 1u);
  EXPECT_EQ(d[2].size(), 1u);  // "x,7" is no point
  EXPECT_TRUE(maps::ParseBookDrawing("").empty());
  EXPECT_TRUE(maps::ParseBookDrawing("|;|,").empty());
}

TEST(Book, WithoutDrawingsNothingShowsSwipesDoNothingAndATapShowsTheNoDataPicture) {
  BookWorld w;
  auto& b = w.openBook();
  EXPECT_FALSE(b.drawing());
  EXPECT_FALSE(b.soundButton()->isVisible());
  EXPECT_FALSE(b.scoreGroup()->isVisible());
  for (auto& t : b.tiles()) EXPECT_EQ(t.txt->alpha(), 0.4);
  w.swipeOver(*b.drawingArea(), "left");
  w.h.advance(1000);
  EXPECT_FALSE(b.drawing());
  w.tapOn(*b.tiles()[0].group);
  EXPECT_TRUE(b.noData()->isVisible());
  EXPECT_TRUE(b.busy());
  w.h.advance(1150);  // 300 in, 800 held: the shrink starts, the screen is free
  EXPECT_FALSE(b.busy());
  w.h.advance(400);
  EXPECT_FALSE(b.noData()->isVisible());
  EXPECT_EQ(w.playsOf(std::string(SOUNDS[MENU_POP_SOUND - 1])), 0);  // a disabled tile pops no sound
}

TEST(Book, OpensOnTheLastTracedLetterAndSwipesWrapOverTheWrittenOnes) {
  BookWorld w;
  w.drawing(3585, 90);
  w.drawing(3600, 60);
  w.drawing(3630, 40);
  w.drawing(3601, 70, false);  // enabled, but without a drawing
  Global().previousDrawLetterId = 3600;
  auto& b = w.openBook();
  ASSERT_TRUE(b.drawing());
  EXPECT_EQ(b.shownCode(), 3600);
  EXPECT_EQ(b.percentText()->text(), "60%");
  EXPECT_EQ(b.starsShown(), 2);
  EXPECT_TRUE(w.tile(b, 3601).enabled);
  EXPECT_FALSE(w.tile(b, 3586).enabled);
  // Next from 3600 is 3601, which has no drawing: nothing happens.
  b.onSwipeLeft();
  EXPECT_FALSE(b.busy());
  EXPECT_EQ(b.shownCode(), 3600);
  // Previous: 3585; then previous again wraps to the last written letter.
  struct Step {
    bool next;
    long to;
    int stars;
  } steps[] = {{false, 3585, 3}, {false, 3630, 1}, {true, 3585, 3}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.to);
    if (s.next)
      w.swipeOver(*b.drawingArea(), "left");
    else
      w.swipeOver(*b.drawingArea(), "right");
    EXPECT_TRUE(b.busy());
    b.onSwipeLeft();  // ignored while busy
    w.h.advance(850);
    EXPECT_EQ(b.shownCode(), s.to);
    EXPECT_EQ(b.starsShown(), s.stars);
    w.h.advance(350);
    EXPECT_FALSE(b.busy());
    EXPECT_EQ(b.scoreGroup()->alpha(), 1);
  }
}

TEST(Book, ATapOnATileShowsItsDrawingWithThePopOnlyWhenWrittenButADragDoesNot) {
  BookWorld w;
  w.drawing(3585, 90);
  w.drawing(3586, 30);
  auto& b = w.openBook();
  EXPECT_EQ(b.shownCode(), 3585);
  const std::string pop(SOUNDS[MENU_POP_SOUND - 1]);
  w.tapOn(*w.tile(b, 3586).group);
  EXPECT_EQ(b.shownCode(), 3586);
  EXPECT_EQ(b.shownIndex(), 2);
  EXPECT_EQ(b.percentText()->text(), "30%");
  EXPECT_EQ(w.playsOf(pop), 1);
  // A letter scored 0 is disabled, yet its drawing shows on a tap, without the pop.
  w.drawing(3587, 0);
  Global().storyboard->gotoScene("menuscene", "fade", 0);
  w.h.advance(100);
  auto& b2 = w.openBook();
  EXPECT_FALSE(w.tile(b2, 3587).enabled);
  w.tapOn(*w.tile(b2, 3587).group);
  EXPECT_EQ(b2.shownCode(), 3587);
  EXPECT_EQ(b2.starsShown(), 0);
  EXPECT_EQ(w.playsOf(pop), 1);
  // A drag of more than 5 px is no tap.
  auto c = w.centreOf(*w.tile(b2, 3585).group);
  w.h.drag(c.x, c.y, c.x + 20, c.y, 4, 80);
  EXPECT_EQ(b2.shownCode(), 3587);
}

TEST(Book, TheStripFollowsAtHalfSpeedPastItsStartAndSlidesBack) {
  BookWorld w;
  auto& b = w.openBook();
  const double start = b.strip()->x();
  auto c = w.centreOf(*b.tiles()[0].group);
  // Dragging right past the left limit (25 px right of the start).
  w.h.touchBegan(c.x, c.y);
  w.h.touchMoved(c.x + 100, c.y);
  EXPECT_NEAR(b.strip()->x(), start + 25 + 75.0 / 2, 0.5);
  w.h.touchEnded(c.x + 100, c.y);
  w.h.advance(600);
  EXPECT_NEAR(b.strip()->x(), start + 25, 0.5);
  // A flick left coasts and stops inside the limits.
  w.h.drag(c.x, c.y, c.x - 200, c.y, 4, 60);
  const double after = b.strip()->x();
  w.h.advance(3000);
  EXPECT_LT(b.strip()->x(), after);
  // Its right edge may come no further left than 25 px inside the
  // content's right edge (not the strip's window).
  const double minX = 360 - 25 - (44 * 70 - 6);
  EXPECT_GE(b.strip()->x(), minX - 0.5);
  w.h.advance(1000);
  const auto d = w.centreOf(*b.tiles()[20].group);
  w.h.touchBegan(d.x, d.y);
  for (int k = 1; k <= 40; ++k) w.h.touchMoved(d.x - 100.0 * k, d.y);
  w.h.touchEnded(d.x - 4000, d.y);
  w.h.advance(3000);
  EXPECT_NEAR(b.strip()->x(), minX, 0.5);
}

TEST(Book, ReplaySpeechAndThePhotoCard) {
  BookWorld w;
  w.drawing(3585, 90);
  auto& b = w.openBook();
  b.onReplay();
  EXPECT_FALSE(b.replayFinished());
  b.onReplay();  // ignored until it ends
  w.h.advance(3000);
  EXPECT_TRUE(b.replayFinished());
  // The letter is said 200 ms after the press, with the music at 30 %; a
  // second press within those 200 ms restarts the wait.
  b.onSound();
  w.h.advance(150);
  b.onSound();
  w.h.advance(150);
  EXPECT_EQ(w.playsOf("consonants/3585.mp3"), 0);
  w.h.advance(100);
  EXPECT_EQ(w.playsOf("consonants/3585.mp3"), 1);
  w.h.advance(300);  // the fade started with the second press has ended
  ASSERT_TRUE(w.playing("consonants/3585.mp3"));
  EXPECT_NEAR(w.sim().volume(BGM_CHANNEL - 1), 0.3 * 0.8, 0.02);
  w.h.advance(4000);
  EXPECT_NEAR(w.sim().volume(BGM_CHANNEL - 1), 0.8, 0.02);
  // The photo card: a touch while it zooms in does not close it; the back
  // key closes it afterwards and gives the screen's handler back.
  b.onPhoto();
  ASSERT_TRUE(b.photo());
  EXPECT_TRUE(b.photoLayer()->isVisible());
  w.h.advance(100);
  w.h.touchBegan(20, 20);
  w.h.touchEnded(20, 20);
  EXPECT_TRUE(b.photoLayer()->isVisible());
  w.h.advance(600);
  ASSERT_TRUE(Global().onDeviceBackBtn);
  Global().onDeviceBackBtn();
  w.h.advance(400);
  EXPECT_FALSE(b.photoLayer()->isVisible());
  EXPECT_FALSE(b.photo());
  // The screen's own handler is back: the key now leaves.
  Global().onDeviceBackBtn();
  w.h.advance(500);
  EXPECT_EQ(w.sb->currentName(), "menuscene");
}

TEST(Book, LeavingGoesToTheMenuAndMarksTheScene) {
  BookWorld w;
  w.openBook();
  ASSERT_TRUE(Global().homeButtonOnRelease);
  Global().homeButtonOnRelease();
  w.h.advance(500);
  EXPECT_EQ(w.sb->currentName(), "menuscene");
  EXPECT_EQ(Global().previousScene, "bookscene");
}

TEST(BookPictures, TheBookOnEveryDeviceInBothLanguages) {
  for (const auto& d : testing_support::kPictureScreens)
    for (Language lang : {Language::Thai, Language::English}) {
      const std::string tag = std::string(d.name) + (lang == Language::Thai ? "-th" : "-en");
      BookWorld w(testing_support::drawingAt(d.w, d.h), lang);
      w.drawing(3585, 90);
      w.drawing(3600, 55);
      Global().previousDrawLetterId = 3585;
      w.openBook();
      w.h.advance(300);
      // The sound button and the score stand clear of the strip, and the
      // drawing clear of them.
      const auto strip = w.h.find("bookStrip")->contentBounds();
      const auto drawing = w.h.find("bookDrawing")->contentBounds();
      for (const char* corner : {"bookSound", "bookScore"}) {
        const auto b = w.h.find(corner)->contentBounds();
        EXPECT_LE(b.yMax, strip.yMin) << tag << " " << corner;
        EXPECT_LE(drawing.yMax, b.yMin) << tag << " " << corner;
      }
      // The header and the buttons beside it stand below the tall phone's
      // notch band, and the drawing below the header.
      const double band = std::string(d.name) == "tallphone" ? 95 : 0;
      EXPECT_EQ(ui::NotchBand(), band) << tag;
      for (const char* top : {"bookHeader", "bookPhoto", "bookReplay"})
        EXPECT_GE(w.h.find(top)->contentBounds().yMin, band + 10) << tag << " " << top;
      EXPECT_GE(drawing.yMin, w.h.find("bookHeader")->contentBounds().yMax) << tag;
      // The drawing (wider than tall) inside the screen's sides, the tiles
      // as large for the width as on the phone.
      EXPECT_GE(drawing.xMin, 0) << tag;
      EXPECT_LE(drawing.xMax, d.w) << tag;
      if (std::string(d.name) != "tablet") {
        EXPECT_NEAR(w.h.find("bookTile-3585")->contentWidth() / d.w, 64.0 / 640, 0.005) << tag;
      }
      EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "maps/book-" + tag)) << tag;
    }
}
