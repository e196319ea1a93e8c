// The handwriting gallery on the virtual clock: which boxes can be chosen
// against a documents directory with a few letter records (and none, and a
// damaged one), the first box from the player's last letter, the replay's
// counting percentage and blinking stars, the speech with the music turned
// down, the slide between written items, the page memory across leaving and
// entering, and the screen's pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/widget/scroll_view.h"
#include "foundation/constants.h"
#include "tests/maps/gallery_world.h"
#include "thai/thairender.h"
#include "ui/cards.h"
#include "ui/game_ui.h"
#include "ui/threestars.h"
#include "ui/voption.h"
#include "foundation/global.h"

using gallery_world::World;
using maps::GalleryScene;

namespace {

testing_support::HarnessOptions phone() {
  testing_support::HarnessOptions o;
  o.width = 360, o.height = 780;
  return o;
}

int visibleStars(const GalleryScene& g) {
  int n = 0;
  for (auto& s : g.stars()->stars) n += s->isVisible() ? 1 : 0;
  return n;
}

std::string winkTail() { return std::string(SOUNDS[WINK_SOUND - 1]); }
std::string scoringTail() { return std::string(SOUNDS[SCORING_SOUND - 1]); }

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(Gallery, IdentifyPageByNameAndRange) {
  struct Case {
    const char* id;
    std::optional<int> page;
  } cases[] = {{"v3", 2},    {"w12", 5},   {"3585", 1},   {"3630", 1}, {"3631", std::nullopt}, {"1", 2},
               {"32", 2},    {"33", std::nullopt}, {"3664", 3}, {"3673", 3}, {"48", 4}, {"57", 4},
               {"0", std::nullopt}, {"abc", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(maps::identifyPage(c.id), c.page) << c.id;
}

TEST(Gallery, WithoutRecordsNothingCanBeChosenAndTheBoardStaysEmpty) {
  World w(phone());
  auto& g = w.openGallery();
  EXPECT_EQ(g.page(), 1);
  EXPECT_EQ(g.focused(), nullptr);
  ASSERT_EQ(g.boxes(1).size(), 44u);
  EXPECT_EQ(g.boxes(2).size(), 32u);
  EXPECT_EQ(g.boxes(3).size(), 10u);
  EXPECT_EQ(g.boxes(4).size(), 10u);
  for (int p = 1; p <= 5; ++p)
    for (auto* b : g.boxes(p)) EXPECT_FALSE(b->enabled) << b->item.id;
  w.tapOn(*g.boxes(1)[0]->button);
  w.h.advance(100);
  EXPECT_EQ(g.focused(), nullptr);
  EXPECT_FALSE(g.percentText()->isVisible());
  EXPECT_FALSE(g.stars()->isVisible());
  EXPECT_EQ(g.boardContent(), nullptr);
  // The replay and speaker buttons and a swipe do nothing.
  g.onReloadBtn();
  g.onSpeakBtn();
  w.swipeOver(*g.canvas(), "left");
  w.h.advance(1000);
  EXPECT_FALSE(g.busy());
  EXPECT_EQ(w.playsOf(scoringTail()), 0);
  EXPECT_EQ(w.playsOf("consonants/3585.mp3"), 0);
}

TEST(Gallery, OpensOnTheLastWrittenLetterWithItsWholeDrawingAndSaysNothing) {
  World w(phone());
  w.record("3585", 100);
  w.record("3600", 60);
  w.record("3630", 40, false);
  Global().player->writingId = 3585;
  auto& g = w.openGallery();
  ASSERT_TRUE(g.focused());
  EXPECT_EQ(g.focused()->item.id, "3585");
  EXPECT_EQ(g.list()->getContentPosition().y, 0);
  ASSERT_TRUE(g.boardContent());
  EXPECT_GT(g.boardContent()->numChildren(), 0u);
  EXPECT_EQ(g.percentText()->text(), "100%");
  EXPECT_EQ(visibleStars(g), 3);
  EXPECT_TRUE(g.caption()->isVisible());
  EXPECT_TRUE(g.pictureContent());
  w.h.advance(1000);
  EXPECT_EQ(w.playsOf("consonants/3585.mp3"), 0);
  // Only the written letters can be chosen; one without a drawing shows its
  // score and picture on an empty board.
  EXPECT_TRUE(g.boxFor("3600")->enabled);
  EXPECT_FALSE(g.boxFor("3586")->enabled);
  w.tapOn(*g.boxFor("3586")->button);
  EXPECT_EQ(g.focused()->item.id, "3585");
  g.onLetterBoxTouch(*g.boxFor("3630"));
  EXPECT_EQ(g.boardContent(), nullptr);
  EXPECT_EQ(g.percentText()->text(), "40%");
  EXPECT_EQ(visibleStars(g), 1);
  EXPECT_TRUE(g.pictureContent());
}

TEST(Gallery, WithoutAWritingIdOrWithAnUnwrittenOneNothingIsChosen) {
  World w(phone());
  w.record("3600", 60);
  Global().player->writingId = 3667;  // a Thai digit without a record
  auto& g = w.openGallery();
  EXPECT_EQ(g.page(), 3);
  EXPECT_EQ(g.focused(), nullptr);
  EXPECT_FALSE(g.percentText()->isVisible());
}

TEST(Gallery, ADamagedRecordIsSkippedAndNeverWrittenOver) {
  World w(phone());
  w.record("3585", 80);
  const auto bad = w.h.documentsDir() / "3586.json";
  { std::ofstream(bad) << "{\"accurate\": 9"; }
  Global().player->writingId = 3585;
  auto& g = w.openGallery();
  EXPECT_FALSE(g.boxFor("3586")->enabled);
  EXPECT_TRUE(g.boxFor("3585")->enabled);
  // Sliding passes over it.
  w.swipeOver(*g.canvas(), "left");
  w.h.advance(1000);
  EXPECT_EQ(g.focused()->item.id, "3585");
  // What the child wrote is still there, under its name or moved aside.
  bool kept = false;
  for (const auto& e : std::filesystem::directory_iterator(w.h.documentsDir()))
    if (e.path().filename().string().rfind("3586.json", 0) == 0) kept = kept || fileText(e.path()) == "{\"accurate\": 9";
  EXPECT_TRUE(kept);
}

TEST(Gallery, TheReplayCountsUpAndBlinksTheStarsAtTheirThresholds) {
  // Star counts shown as the count passes 20 % and 50 %, then at the end.
  struct Case {
    double a;
    std::vector<int> blinks;  // stars of each blink, in order
    int end;
  } cases[] = {{100, {1, 2, 3}, 3}, {60, {1, 2}, 2}, {40, {1}, 1}, {15, {1}, 1}, {0, {}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    World w(phone());
    w.record("3585", c.a);
    Global().player->writingId = 3585;
    auto& g = w.openGallery();
    std::vector<int> blinks;
    std::vector<std::string> counted;
    int winks = w.playsOf(winkTail());
    g.onReloadBtn();
    EXPECT_TRUE(w.playing(scoringTail()));
    for (int i = 0; i < 400 && w.playsOf("consonants/3585.mp3") == 0; ++i) {
      w.h.frame();
      if (counted.empty() || counted.back() != g.percentText()->text()) counted.push_back(g.percentText()->text());
      if (int n = w.playsOf(winkTail()); n > winks) {
        winks = n;
        blinks.push_back(visibleStars(g));
      }
    }
    EXPECT_EQ(blinks, c.blinks);
    EXPECT_EQ(visibleStars(g), c.end);
    EXPECT_EQ(counted.back(), std::to_string(static_cast<int>(c.a)) + "%");
    if (c.a == 0) {
      EXPECT_EQ(counted, std::vector<std::string>{"0%"});
    }
    EXPECT_FALSE(w.playing(scoringTail()));
    EXPECT_EQ(g.starCounter(), 1);
  }
}

TEST(Gallery, ATapFinishesTheReplayAndTheSpeechStillComes) {
  World w(phone());
  w.record("3585", 100);
  Global().player->writingId = 3585;
  auto& g = w.openGallery();
  g.onReloadBtn();
  w.h.advance(200);
  ASSERT_NE(g.percentText()->text(), "100%");
  g.onReloadBtn();  // ignored while running
  g.onTouchLetter();
  EXPECT_EQ(g.percentText()->text(), "100%");
  EXPECT_FALSE(w.playing(scoringTail()));
  EXPECT_EQ(visibleStars(g), 3);
  w.h.advance(300);
  EXPECT_EQ(w.playsOf("consonants/3585.mp3"), 1);
  w.h.advance(5000);
  EXPECT_NEAR(w.sim().volume(BGM_CHANNEL - 1), 0.8, 0.02);
}

TEST(Gallery, ASwipeUpOrDownOnlyStopsWhatRuns) {
  World w(phone());
  w.record("3585", 100);
  w.record("3600", 60);
  Global().player->writingId = 3585;
  auto& g = w.openGallery();
  g.onReloadBtn();
  w.h.advance(200);
  w.swipeOver(*g.canvas(), "up");
  const std::string frozen = g.percentText()->text();
  EXPECT_NE(frozen, "100%");
  w.h.advance(1500);
  EXPECT_EQ(g.percentText()->text(), frozen);
  EXPECT_EQ(g.focused()->item.id, "3585");
  EXPECT_FALSE(w.playing(scoringTail()));
  EXPECT_FALSE(g.busy());
}

TEST(Gallery, SidewaysSwipesSlideToTheNextWrittenItemAndWrap) {
  World w(phone());
  for (const char* id : {"3585", "3600", "3630"}) w.record(id, 70);
  Global().player->writingId = 3600;
  auto& g = w.openGallery();
  struct Step {
    const char* dir;
    const char* to;
  } steps[] = {{"left", "3630"}, {"left", "3585"}, {"right", "3630"}, {"right", "3600"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.dir) + " to " + s.to);
    w.swipeOver(*g.canvas(), s.dir);
    w.h.advance(100);
    EXPECT_TRUE(g.busy());
    EXPECT_FALSE(g.replayButton()->isEnabled());
    // A second swipe while sliding is ignored.
    g.onSwipeLetter("left");
    w.h.advance(900);
    EXPECT_FALSE(g.busy());
    EXPECT_EQ(g.focused()->item.id, s.to);
    EXPECT_TRUE(g.replayButton()->isEnabled());
    ASSERT_TRUE(g.boardContent());
    EXPECT_EQ(g.canvas()->findByName("gallerySlideIn"), nullptr);
  }
  // With one written item a swipe does nothing.
  World one(phone());
  one.record("3585", 70);
  Global().player->writingId = 3585;
  auto& g1 = one.openGallery();
  one.swipeOver(*g1.canvas(), "left");
  one.h.advance(100);
  EXPECT_FALSE(g1.busy());
}

TEST(Gallery, EachPageRemembersItsBoxForTheRunAndTheSelectorWraps) {
  World w(phone());
  w.record("3585", 70);
  w.record("3600", 70);
  w.record("3667", 90);
  Global().player->writingId = 3585;
  {
    auto& g = w.openGallery();
    g.onLetterBoxTouch(*g.boxFor("3600"));
    g.changePage(3);
    EXPECT_EQ(g.focused()->item.id, "3667");  // a page never visited: its first written item
    EXPECT_EQ(g.percentText()->text(), "90%");
    g.changePage(4);  // nothing written: nothing chosen
    EXPECT_EQ(g.focused(), nullptr);
    EXPECT_FALSE(g.percentText()->isVisible());
    EXPECT_EQ(g.boardContent(), nullptr);
    g.changePage(1);
    EXPECT_EQ(g.focused()->item.id, "3600");
    // Leave and enter again in the same run.
    g.returnToMenu();
    w.h.advance(500);
    ASSERT_EQ(w.sb->currentName(), "menuscene");
  }
  Global().player->writingId = 3667;
  auto& g = w.openGallery();
  EXPECT_EQ(g.page(), 3);
  EXPECT_EQ(g.focused()->item.id, "3667");
  g.changePage(1);
  EXPECT_EQ(g.focused()->item.id, "3600");
  // The selector steps from 5 to 1 and from 1 back to 5.
  g.selector()->setIndex(5);
  g.changePage(5);
  g.selector()->forward();
  w.h.advance(400);
  EXPECT_EQ(g.page(), 1);
}

TEST(Gallery, FocusingALowBoxScrollsOnlyToTheListsEnd) {
  // The phone, whose list shows three rows (the last row's own place lies past the end).
  testing_support::HarnessOptions o;
  o.width = 640, o.height = 1136;
  World w(std::move(o));
  w.record("3630", 70);  // the last consonant, in the 11th row
  Global().player->writingId = 3630;
  auto& g = w.openGallery();
  ASSERT_FALSE(g.list()->isLocked());
  const double contentH = g.list()->content().contentHeight();
  EXPECT_NEAR(g.list()->getContentPosition().y, g.list()->viewHeight() - 6 - contentH, 0.5);
}

TEST(Gallery, TheTenthDigitIsSpokenAsZeroWithTheMusicDownAndLeavingStopsTheScoringSound) {
  World w(phone());
  w.record("3664", 70);  // Thai zero, the tenth box
  w.record("48", 70);
  Global().player->writingId = 3664;
  auto& g = w.openGallery();
  ASSERT_EQ(g.focused()->index, 10);
  g.onSpeakBtn();
  w.h.advance(300);
  EXPECT_EQ(w.playsOf("numbers/0.mp3"), 1);
  w.h.advance(200);
  EXPECT_NEAR(w.sim().volume(BGM_CHANNEL - 1), 0.2 * 0.8, 0.02);
  w.h.advance(3000);
  EXPECT_NEAR(w.sim().volume(BGM_CHANNEL - 1), 0.8, 0.02);
  g.onReloadBtn();
  EXPECT_TRUE(w.playing(scoringTail()));
  g.returnToMenu();
  w.h.advance(500);
  EXPECT_FALSE(w.playing(scoringTail()));
}

TEST(GalleryPictures, RecordsEmptyAndAReplayMidWayOnEveryDeviceInBothLanguages) {
  for (const auto& d : testing_support::kPictureScreens)
    for (Language lang : {Language::Thai, Language::English}) {
      const std::string tag = std::string(d.name) + (lang == Language::Thai ? "-th" : "-en");
      {
        World w(testing_support::drawingAt(d.w, d.h), lang);
        auto& g = w.openGallery();
        (void)g;
        EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "maps/gallery-empty-" + tag)) << tag;
      }
      {
        World w(testing_support::drawingAt(d.w, d.h), lang);
        w.record("3585", 90);
        w.record("3600", 55);
        Global().player->writingId = 3585;
        w.openGallery();
        w.h.advance(500);
        // The title and the help button stand below the tall phone's notch
        // band, the board below the title.
        const double band = std::string(d.name) == "tallphone" ? 95 : 0;
        EXPECT_EQ(ui::NotchBand(), band) << tag;
        const auto title = engine::contentInkBounds(*w.h.find("galleryHeader"));
        EXPECT_GE(title.yMin, band + 5) << tag;
        EXPECT_GE(w.h.find("galleryHelp")->contentBounds().yMin, band + 10) << tag;
        EXPECT_GE(w.h.find("galleryDrawCanvas")->contentBounds().yMin, title.yMax) << tag;
        // On the phones the boxes take the same share of the width (the
        // tall phone's were the phone's pixels), and the window of the list
        // shows whole rows.
        if (std::string(d.name) != "tablet") {
          EXPECT_NEAR(w.h.find("galleryBox-3585")->contentWidth() / d.w, 60.0 / 640, 0.003) << tag;
        }
        auto* list = w.sb->getSceneAs<GalleryScene>(GalleryScene::NAME)->list();
        EXPECT_DOUBLE_EQ(std::fmod(list->viewHeight(), 68), 0) << tag;
        EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "maps/gallery-records-" + tag)) << tag;
        auto& g = *w.sb->getSceneAs<GalleryScene>(GalleryScene::NAME);
        g.onReloadBtn();
        w.h.advance(700);
        EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "maps/gallery-replay-" + tag)) << tag;
      }
    }
}

TEST(Gallery, AWordRecordShowsItsCardAndItsReplaySpeaksTheWord) {
  World w(phone());
  const std::string cell = gallery_world::strokeText(10);
  w.record("3585", 70);
  {
    LetterRecord r;
    r.accurate = 100;
    r.drawPoints = cell + "#" + cell + "#-";
    ASSERT_TRUE(records::saveTable(r, "w1.json"));
  }
  Global().player->writingId = 3585;
  auto& g = w.openGallery();
  g.changePage(5);
  ASSERT_TRUE(g.focused());
  EXPECT_EQ(g.focused()->item.id, "w1");
  EXPECT_EQ(g.selector()->index, 5);
  // The child's strokes are drawn in the first two cells; the empty third keeps its glyph.
  auto* card = dynamic_cast<ui::WordCard*>(g.boardContent());
  ASSERT_TRUE(card && card->word);
  ASSERT_EQ(card->word->blocks.size(), 3u);
  EXPECT_TRUE(card->word->blocks[0]->animateGroup);
  EXPECT_TRUE(card->word->blocks[1]->animateGroup);
  EXPECT_FALSE(card->word->blocks[2]->animateGroup);
  EXPECT_EQ(g.percentText()->text(), "100%");
  g.onReloadBtn();
  EXPECT_TRUE(w.playing(scoringTail()));
  for (int i = 0; i < 600 && w.playsOf("words/1.mp3") == 0; ++i) w.h.frame();
  EXPECT_EQ(w.playsOf("words/1.mp3"), 1);
  EXPECT_FALSE(w.playing(scoringTail()));
  EXPECT_EQ(visibleStars(g), 3);
  // The vowel page has nothing written: nothing is chosen there.
  g.changePage(2);
  EXPECT_EQ(g.focused(), nullptr);
}

TEST(Gallery, LeavingDuringASlideOrASpeechLeavesNothingRunning) {
  World w(phone());
  w.record("3585", 70);
  w.record("3600", 70);
  Global().player->writingId = 3585;
  auto& g = w.openGallery();
  g.onSpeakBtn();
  w.h.advance(250);
  w.swipeOver(*g.canvas(), "left");
  w.h.advance(100);
  ASSERT_TRUE(g.busy());
  g.returnToMenu();
  w.h.advance(3000);
  EXPECT_EQ(w.sb->currentName(), "menuscene");
  EXPECT_FALSE(w.sb->isLoaded(GalleryScene::NAME));
  EXPECT_FALSE(w.playing(scoringTail()));
}
