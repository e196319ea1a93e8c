// Picture guessing on the virtual clock: the stars by reaction time at the
// boundaries, the press (not the release) deciding, a turn without a press,
// the third miss failing at once, a child winning with taps found on the
// turn's own cards up to the review, the score frame and the saved result;
// and the letter list with its pictures, clips and key words.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/support/progress_sync.h"
#include "engine/io/files.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/xml_loader.h"
#include "minigames/guessing.h"
#include "modules/script/thai_text.h"
#include "modules/common/tables.h"
#include "tests/minigames/fixture.h"
#include "tests/support/golden.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/scenes.h"
#include "foundation/global.h"
#include "modules/common/vutils.h"

using minigames::Guessing;
using minitest::Corner;

namespace {

struct Play {
  Corner c;
  Guessing* g = nullptr;
  testing_support::ScopedSync sync;
  explicit Play(testing_support::HarnessOptions o = {}, Language lang = Language::Thai) : c(std::move(o), lang) {
    c.playedBefore(4);
    c.openMenu();
    ChangeToMiniGameScene(4);
    c.h.advance(33 + 300 + 50);
    g = dynamic_cast<Guessing*>(c.game(4));
  }
  double now() { return c.h.rt().clock().nowMs(); }
  // Runs the countdown before a turn to the turn's first frame.
  void toTurnStart() { ASSERT_TRUE(c.h.runFramesUntil([&] { return g->timeGauge->isRunning && !g->timeGauge->isPaused; }, 6000)); }
  const Guessing::Word& turn() { return g->words[static_cast<std::size_t>(g->letterIndex - 1)]; }
  std::size_t choiceOf(bool right) {
    for (std::size_t i = 0; i < g->choices.size(); ++i)
      if ((g->choices[i].id == turn().id) == right) return i;
    return 0;
  }
  // Presses (without releasing) the card's middle on screen.
  void press(std::size_t i) {
    auto b = g->choices[i].card->contentBounds();
    c.h.touchBegan((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  void release(std::size_t i) {
    auto b = g->choices[i].card->contentBounds();
    c.h.touchEnded((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  // The judgement word shown (as given, before the tone marks' placement).
  std::string judged() {
    auto* t = dynamic_cast<ThaiText*>(g->judgeTxt.get());
    return t && t->alpha() > 0 ? t->getText() : "";
  }
};

std::string tx(const TextPair& p) { return std::string(Tx(p, Global().settings.lang())); }

}  // namespace

TEST(Guessing, StarsByReactionTimeAndTheResultOfAFinishedGame) {
  struct Case {
    double ms;
    int stars;
  };
  for (auto [ms, stars] : {Case{0, 3}, Case{1000, 3}, Case{1001, 2}, Case{2000, 2}, Case{2001, 1}, Case{4999, 1}})
    EXPECT_EQ(Guessing::starsForAnswer(ms), stars) << ms;
  auto played = [](std::vector<int> s) {
    std::vector<Guessing::Word> w;
    for (int n : s) {
      Guessing::Word x;
      x.starCount = n;
      w.push_back(x);
    }
    return w;
  };
  EXPECT_EQ(Guessing::resultStars(played({3, 3, 3, 3})), 3);
  EXPECT_EQ(Guessing::resultStars(played({3, 2, 2, 0})), 1);   // 7 / 4
  EXPECT_EQ(Guessing::resultStars(played({1, 1, 0, 0})), 1);   // floor(0.5), at least 1 once right
  EXPECT_EQ(Guessing::resultStars(played({0, 0, 0, 0})), 0);   // nothing right: no wheel
}

TEST(Guessing, APressAtTheBoundariesEarnsItsStarsOnTheGauge) {
  for (auto [ms, stars] : {std::pair{1000.0, 3}, {1001.0, 2}, {2000.0, 2}, {2001.0, 1}}) {
    Play p;
    ASSERT_TRUE(p.g);
    p.toTurnStart();
    const double start = p.now() - p.g->timeGauge->getElapsed();
    p.c.h.advance(start + ms - p.now());
    ASSERT_DOUBLE_EQ(p.g->timeGauge->getElapsed(), ms);
    p.g->onChoicePress(p.choiceOf(true));
    p.c.h.advance(1300);
    EXPECT_EQ(p.turn().starCount, stars) << ms;
  }
}

TEST(Guessing, ThePressDecidesAndASecondPressBeforeTheJudgementDoesNothing) {
  Play p;
  ASSERT_TRUE(p.g);
  p.toTurnStart();
  p.c.h.advance(500);
  const auto right = p.choiceOf(true), other = p.choiceOf(false);
  p.press(right);
  EXPECT_TRUE(p.g->timeGauge->isPaused);  // the turn's time ends at the press
  const double at = p.g->timeGauge->getElapsed();
  p.c.h.advance(300);
  EXPECT_DOUBLE_EQ(p.g->timeGauge->getElapsed(), at);
  p.release(right);  // the release changes nothing
  p.press(other);
  p.release(other);
  EXPECT_DOUBLE_EQ(p.g->choices[other].button->alpha(), 0.5);
  EXPECT_EQ(p.c.sound->count(CLICK_SOUND), 1);
  p.c.h.advance(1000);
  EXPECT_EQ(p.judged(), tx(CORRECT));
  EXPECT_EQ(p.turn().starCount, 3);
  EXPECT_EQ(p.g->progressBar->getScore(), 1);
  EXPECT_EQ(p.g->failCount, 0);
  EXPECT_TRUE(p.c.h.find("correctSign"));
}

TEST(Guessing, NoPressIsTooSlowAndTheThirdMissFailsAtOnce) {
  Play p;
  ASSERT_TRUE(p.g);
  p.toTurnStart();
  // Turn 1: no press within 5 s.
  p.c.h.advance(5100);
  EXPECT_EQ(p.judged(), tx(TIMES_UP));
  EXPECT_EQ(p.turn().starCount, 0);
  EXPECT_EQ(p.g->failCount, 1);
  EXPECT_EQ(p.g->progressBar->getScore(), 0);
  EXPECT_TRUE(p.c.h.find("wrongSign"));
  p.c.h.advance(1300);
  EXPECT_FALSE(p.g->isTimeOuted);  // the game goes on: the countdown of turn 2
  EXPECT_TRUE(p.g->spinner->isCounting());
  // Turn 2: a wrong press, with its penalty: no stars, a failure bar, the sound.
  p.toTurnStart();
  EXPECT_EQ(p.g->letterIndex, 2);
  EXPECT_FALSE(p.c.h.find("wrongSign"));  // the last turn's signs went with it
  const int negatives = p.c.sound->count(NEGATIVE_SOUND);
  p.press(p.choiceOf(false));
  p.c.h.advance(1300);
  EXPECT_EQ(p.judged(), tx(WRONG));
  EXPECT_EQ(p.c.sound->count(NEGATIVE_SOUND), negatives + 1);
  EXPECT_EQ(p.g->failCount, 2);
  p.c.h.advance(900);
  EXPECT_FALSE(p.g->isTimeOuted);
  // Turn 3: the third miss fails the game, though a turn remains.
  p.toTurnStart();
  p.press(p.choiceOf(false));
  p.c.h.advance(1200 + 900);
  EXPECT_TRUE(p.g->isTimeOuted);
  EXPECT_TRUE(p.c.h.find("gameFailSign"));
  EXPECT_FALSE(p.c.h.find("timeUpSign"));
  EXPECT_FALSE(vutils::loadMinigame(4)->accurate > 0);  // nothing saved
  EXPECT_EQ(p.sync->minigames.size(), 0u);
}

TEST(Guessing, AChildWinsWithTwoMissesAndIsScoredButNothingIsSavedOrSent) {
  Play p;
  ASSERT_TRUE(p.g);
  ASSERT_EQ(p.g->words.size(), 4u);
  std::set<long> turnIds;
  for (auto& w : p.g->words) turnIds.insert(w.id);
  for (int t = 0; t < 4; ++t) {
    p.toTurnStart();
    // Every turn offers the game's four consonants.
    std::set<long> offered;
    for (auto& ch : p.g->choices) offered.insert(ch.id);
    EXPECT_EQ(offered, turnIds);
    p.press(p.choiceOf(t < 2));  // two right at once, then two wrong
    p.c.h.advance(1200 + 700 + 2000 + 800);
    ASSERT_TRUE(p.c.h.runFramesUntil([&] { return p.g->spinner->isCounting() || p.g->skipBtn; }, 8000)) << t;
  }
  ASSERT_TRUE(p.g->skipBtn);
  EXPECT_FALSE(p.g->isTimeOuted);
  // A won game keeps no best result and tells the app server nothing.
  EXPECT_FALSE(vutils::loadMinigame(4)->accurate > 0);
  EXPECT_NEAR(p.g->accurate, 100.0 * 6 / 12, 1e-9);
  EXPECT_EQ(p.sync->minigames.size(), 0u);
  // The review, then the score frame with this game's caption and stars.
  ASSERT_TRUE(p.g->resultGroup);
  EXPECT_EQ(p.g->resultCards.size(), 4u);
  ASSERT_TRUE(p.c.h.runFramesUntil([&] { return p.g->scoreFrame != nullptr; }, 30000));
  p.c.h.advance(1500);
  EXPECT_EQ(p.g->starCount, 1);  // 6 of 12: floor(1.5)
  EXPECT_EQ(p.g->scoreFrame->caption->text(), "6/12 " + tx(SCORE));
  auto ok = p.g->okButton->contentBounds();
  p.c.h.tap((ok.xMin + ok.xMax) / 2, (ok.yMin + ok.yMax) / 2);
  p.c.h.advance(400);
  EXPECT_EQ(p.c.sb->currentName(), "minigame-scene");
  auto* menu = p.c.sb->getSceneAs<minigames::MinigameMenu>("minigame-scene");
  EXPECT_TRUE(menu && menu->wheel());
}

TEST(Guessing, EveryConsonantHasItsPictureClipsDataAndKeyWord) {
  Corner c;
  auto list = xmlLoader::loadXML("minigame4.xml");
  auto wordTable = xmlLoader::loadXML("words.xml");
  auto words = wordTable.all("word");
  const auto res = std::filesystem::path(xmlLoader::resourceDir());
  std::set<std::string> ids;
  for (const XmlRecord* r : list.all("word")) {
    const std::string id = r->textOr("id", "");
    auto key = minigames::letterKeyOf(id);
    ASSERT_TRUE(key) << id;
    EXPECT_EQ(minigames::letterText(*key), r->textOr("key", "")) << id;
    ids.insert(id);
    for (const std::string& f : {"sprites/" + id + ".png", "sounds/effects/" + id + ".mp3", "data/" + id + ".xml",
                                "modules/voices/consonants/" + id + ".mp3"})
      EXPECT_TRUE(std::filesystem::is_regular_file(res / f)) << f;
    const long row = std::strtol(r->textOr("wordId", "0").c_str(), nullptr, 10);
    ASSERT_TRUE(row >= 1 && static_cast<std::size_t>(row) <= words.size()) << id;
    const XmlRecord& w = *words[static_cast<std::size_t>(row - 1)];
    EXPECT_EQ(w.textOr("text", ""), r->textOr("text", "")) << id;
    EXPECT_EQ(w.textOr("spriteId", ""), id);
    EXPECT_FALSE(w.textOr("translation", "").empty()) << id;
  }
  EXPECT_EQ(ids.size(), 44u);
  for (int i = 1; i <= 7; ++i)
    EXPECT_TRUE(std::filesystem::is_regular_file(res / ("images/frames/frame" + std::to_string(i) + ".png")));
  for (int i = 1; i <= 6; ++i)
    EXPECT_TRUE(std::filesystem::is_regular_file(res / ("images/mini/card-front" + std::to_string(i) + ".png")));
  EXPECT_TRUE(std::filesystem::is_regular_file(res / "images/mini/card-back.png"));
}

TEST(Guessing, ATurnAndItsAnswerOnEveryScreen) {
  minitest::forPlayShots([](testing_support::HarnessOptions o, Language lang, const std::string& tag) {
    Play p(std::move(o), lang);
    ASSERT_TRUE(p.g);
    p.toTurnStart();
    p.c.h.advance(2000);
    // The progress row keeps clear of the time gauge, the phone's too.
    EXPECT_GE(p.g->progressBar->contentBounds().xMin, p.g->timeGauge->contentBounds().xMax + 19) << tag;
    EXPECT_TRUE(testing_support::matchesGolden(p.c.h.picture().get(), "minigames/guessing-turn-" + tag));
    p.press(p.choiceOf(true));
    p.c.h.advance(1200 + 700 + 1000);  // the word and its meaning shown
    EXPECT_TRUE(testing_support::matchesGolden(p.c.h.picture().get(), "minigames/guessing-answer-" + tag));
  });
}

namespace {

// Four turns played to the end: the review (on the phone) and the score
// frame, whose four cards' captions are large enough to read and clear of
// one another.
void expectTheReviewAndTheScoreFrame(const testing_support::PictureScreen& screen, Language lang) {
  const std::string tag = std::string(screen.name) + (lang == Language::Thai ? "-th" : "-en");
  AppRandom().seed(7);
  Play p(testing_support::drawingAt(screen.w, screen.h), lang);
  ASSERT_TRUE(p.g);
  for (int t = 0; t < 4; ++t) {
    p.toTurnStart();
    p.c.h.advance(t * 700.0);
    p.press(p.choiceOf(t != 3));
    ASSERT_TRUE(p.c.h.runFramesUntil([&] { return p.g->spinner->isCounting() || p.g->skipBtn; }, 10000)) << t;
  }
  p.c.h.advance(2500);
  if (tag == "phone-th") {
    EXPECT_TRUE(testing_support::matchesGolden(p.c.h.picture().get(), "minigames/guessing-review-phone-th"));
  }
  ASSERT_TRUE(p.c.h.runFramesUntil([&] { return p.g->scoreFrame != nullptr; }, 30000));
  p.c.h.advance(1500);
  std::vector<engine::Bounds> captions;
  for (auto& rc : p.g->resultCards)
    for (auto& t : {rc.thTxt, rc.enTxt}) {
      ASSERT_TRUE(t) << tag;
      const engine::Bounds b = engine::contentInkBounds(*t);
      // the meaning's line, "( Tree )", at least 3.5 % of the screen's width high (it was half that on the phone)
      if (t == rc.enTxt) {
        EXPECT_GE(b.height(), 0.035 * screen.w) << tag << " " << t->text();
      }
      for (const auto& o : captions)
        EXPECT_TRUE(b.xMax < o.xMin || o.xMax < b.xMin || b.yMax < o.yMin || o.yMax < b.yMin) << tag << " " << t->text();
      captions.push_back(b);
    }
  EXPECT_TRUE(testing_support::matchesGolden(p.c.h.picture().get(), "minigames/guessing-score-" + tag));
}

}  // namespace

TEST(Guessing, TheReviewAndTheScoreFrameOnThePhone) {
  for (Language lang : {Language::Thai, Language::English})
    expectTheReviewAndTheScoreFrame(testing_support::kPictureScreens[0], lang);
}
TEST(Guessing, TheScoreFrameOnTheTallPhone) {
  for (Language lang : {Language::Thai, Language::English})
    expectTheReviewAndTheScoreFrame(testing_support::kPictureScreens[1], lang);
}
TEST(Guessing, TheScoreFrameOnTheTablet) {
  for (Language lang : {Language::Thai, Language::English})
    expectTheReviewAndTheScoreFrame(testing_support::kPictureScreens[2], lang);
}
