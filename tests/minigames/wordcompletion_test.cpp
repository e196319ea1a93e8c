// Word completion on the virtual clock: a child completes the four words of
// game 3 with one wrong card and one let go away from the block, the game
// paused from each right drop until the next word's cards are armed, the
// review and the score frame; a release away resumes no pause it did not
// make; the cards dealt; the marks' sizes; the words of the data with their
// clips and pictures.

#include <gtest/gtest.h>

#include <set>

#include "foundation/constants.h"
#include "minigames/wordcompletion.h"
#include "modules/common/tables.h"
#include "modules/common/text.h"
#include "tests/minigames/drop_fixture.h"
#include "ui/game_ui.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"

using minigames::DropCard;
using minigames::DropGame;
using minigames::WordCompletion;
using minitest::DropCorner;

namespace {

bool armed(WordCompletion& g) {
  return g.answerSlot && vutils::sensorOf(*g.answerSlot) && g.choices.size() == 4 &&
         DropGame::asCard(g.choices.front())->sensor;
}

DropCard* answerCard(WordCompletion& g) { return minitest::cardWithKey(g.choices, g.curAnswer->letterId); }

DropCard* wrongCard(WordCompletion& g) {
  for (auto& c : g.choices)
    if (DropGame::asCard(c)->key != g.curAnswer->letterId) return DropGame::asCard(c);
  return nullptr;
}

}  // namespace

TEST(WordCompletion, AChildCompletesGame3PausedFromEachRightDropUntilTheNextWordIsArmed) {
  DropCorner c;
  auto& g = c.play<WordCompletion>(3);
  ASSERT_EQ(g.words.size(), 4u);
  ASSERT_TRUE(c.h.runFramesUntil([&] { return armed(g); }, 2000));
  EXPECT_TRUE(g.gameWatch->isRunning);
  EXPECT_FALSE(g.starsGauge->isPaused);

  // Let go away from the block: home, no penalty, nothing paused.
  DropCard* wrong = wrongCard(g);
  const auto home = DropCorner::centre(*wrong);
  c.dragTo(*wrong, home.x, c.h.rt().contentHeight() * 0.15);
  c.h.advance(150);
  EXPECT_NEAR(DropCorner::centre(*wrong).y, home.y, 0.5);
  EXPECT_FALSE(g.starsGauge->isPaused);
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 0);

  // A wrong card: 5 s off the gauge, the same word stays.
  const auto firstWord = g.curWord.row;
  c.dragOnto(*wrong, *g.answerSlot);
  EXPECT_TRUE(g.starsGauge->isPaused);
  const double before = g.starsGauge->remain;
  c.h.advance(1050);
  EXPECT_TRUE(c.h.find("wrongSign"));
  EXPECT_NEAR(g.starsGauge->remain, before - 5000, 100);
  c.h.advance(950);
  EXPECT_FALSE(g.starsGauge->isPaused);
  EXPECT_EQ(g.curWord.row, firstWord);
  EXPECT_EQ(g.successCount, 0);

  for (int w = 1; w <= 4; ++w) {
    ASSERT_TRUE(c.h.runFramesUntil([&] { return armed(g); }, 2000)) << w;
    ASSERT_EQ(g.wordIndex, w);
    // Four different cards, one of them the missing letter.
    std::set<long> keys;
    for (auto& ch : g.choices) keys.insert(DropGame::asCard(ch)->key);
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys.count(g.curAnswer->letterId), 1u);
    c.dragOnto(answerCard(g), *g.answerSlot);
    c.h.advance(1050);
    EXPECT_EQ(g.successCount, w);
    if (w == 4) break;
    // Paused through the solve, the speech and the slide, until the next
    // word's cards are armed.
    bool pausedThroughout = true;
    ASSERT_TRUE(c.h.runFramesUntil(
        [&] {
          if (g.wordIndex == w + 1 && armed(g)) return true;
          pausedThroughout &= g.starsGauge->isPaused;
          return false;
        },
        15000));
    EXPECT_TRUE(pausedThroughout) << w;
    EXPECT_FALSE(g.starsGauge->isPaused);
    EXPECT_NE(g.curWord.row, firstWord);
    EXPECT_FALSE(firstWord->isVisible());  // slid out
  }
  // The last word saved at once; its word said before the ending.
  EXPECT_TRUE(vutils::loadMinigame(3));
  ASSERT_TRUE(c.h.runFramesUntil([&] { return g.skipBtn != nullptr; }, 15000));
  EXPECT_EQ(c.speech->said.back(), "word " + std::to_string(g.curWord.id));

  // The review: every word again, two by two, each said; then the score frame.
  ASSERT_TRUE(g.resultGroup);
  EXPECT_EQ(g.wordResult.size(), 4u);
  const std::size_t said = c.speech->said.size();
  ASSERT_TRUE(c.h.runFramesUntil([&] { return g.scoreFrame != nullptr; }, 40000));
  int words = 0;
  for (std::size_t i = said; i < c.speech->said.size(); ++i) words += c.speech->said[i].rfind("word ", 0) == 0;
  EXPECT_EQ(words, 4);
  c.h.advance(1800);
  for (auto& w : g.wordResult) EXPECT_DOUBLE_EQ(w.quizBlock->text->alpha(), 1);
  EXPECT_DOUBLE_EQ(g.resultGroup->alpha(), 1);
  EXPECT_TRUE(g.resultGroup->cells.empty());
}

TEST(WordCompletion, ALetGoAwayFromTheBlockResumesNoPauseItDidNotMake) {
  DropCorner c;
  auto& g = c.play<WordCompletion>(6);
  ASSERT_TRUE(c.h.runFramesUntil([&] { return armed(g); }, 2000));
  // Something else holds the kit and the stars gauge (a dialog over the game).
  auto probe = engine::Group::make();
  c.h.stage().insert(probe);
  c.h.rt().kit().to(probe, engine::TweenParams{}.x(100).withTime(1000));
  c.h.advance(100);
  c.h.rt().kit().pauseAll();
  g.starsGauge->pause();
  const double at = probe->x();
  DropCard* card = wrongCard(g);
  const auto home = DropCorner::centre(*card);
  c.dragTo(*card, home.x, c.h.rt().contentHeight() * 0.15);
  c.h.advance(500);
  EXPECT_DOUBLE_EQ(probe->x(), at);
  EXPECT_TRUE(g.starsGauge->isPaused);
  EXPECT_NEAR(DropCorner::centre(*card).y, home.y, 0.5);
}

TEST(WordCompletion, TheVowelGameDealsFourDifferentCardsFromTheVowelsAndMarks) {
  DropCorner c;
  auto& g = c.play<WordCompletion>(6);
  ASSERT_TRUE(c.h.runFramesUntil([&] { return armed(g); }, 2000));
  const std::set<int> vowels(std::begin(VOWELS), std::end(VOWELS));
  for (int deal = 0; deal < 20; ++deal) {
    g.begin();
    std::set<long> keys;
    for (auto& ch : g.choices) {
      const long key = DropGame::asCard(ch)->key;
      keys.insert(key);
      // the lures are vowel cards; the answer may be the อ of เ-ือ
      if (key != g.curAnswer->letterId) {
        EXPECT_EQ(vowels.count(static_cast<int>(key)), 1u);
      }
    }
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys.count(g.curAnswer->letterId), 1u);
  }
  c.h.advance(700);
}

TEST(WordCompletion, MarksAboveOrBelowDrawTheWordSmallerAndShiftIt) {
  DropCorner c;
  auto& g = c.play<WordCompletion>(3);
  struct Case {
    const char* text;
    double share;  // of the plain fitted scale
    int shift;     // -1 up, 0 none, +1 down
  };
  const Case cases[] = {{"ควาย", 1, 0}, {"ไก่", 0.85, 1}, {"งู", 0.85, -1}, {"ผู้เฒ่า", 0.625, -1}};
  const auto vis = ui::VisibleArea();
  g.words.clear();
  for (auto& k : cases) {
    XmlRecord r;
    r.setText("text", k.text);
    r.setText("offsets", "1");
    r.setText("id", "1");
    g.words.push_back(r);
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto plain = thairender::newWord2(cases[i].text, {.quizOffsets = {1}, .renderMode = "letter"});
    vutils::autoResize(*plain, 0.9 * (vis.right - vis.left), 0.9 * (vis.bottom - vis.top));
    auto w = g.getWord(static_cast<int>(i) + 1, false);
    EXPECT_NEAR(w.row->xScale() / plain->xScale(), cases[i].share, 1e-9) << cases[i].text;
    const double dy = w.row->y() - c.h.rt().contentHeight() / 2.0;
    EXPECT_EQ((dy > 0.5) - (dy < -0.5), cases[i].shift) << cases[i].text;
  }
}

TEST(WordCompletion, TheWordsOfTheDataNameLettersOfTheirGameAndHaveClipsAndPictures) {
  testing_support::Harness h;
  const std::set<int> consonants(std::begin(CONSONANTS), std::end(CONSONANTS));
  // game 6's letters: the vowel cards, but for thanthakhat (neither a vowel nor a tone mark), and the
  // consonant letters that are parts of a vowel (อ of เ-อ, ย of เ-ีย, ว of -ัว)
  std::set<int> vowels(std::begin(VOWELS), std::end(VOWELS));
  vowels.erase(0x0E4C);
  vowels.insert({0x0E2D, 0x0E22, 0x0E27});
  const auto subtitles = xmlLoader::loadXML("words.xml").all("word").size();
  for (const char* file : {"minigame3.xml", "minigame6.xml"}) {
    const auto& list = minigames::gameList(file, "word");
    ASSERT_GE(list.size(), 4u) << file;
    const auto& letters = std::string(file) == "minigame3.xml" ? consonants : vowels;
    for (const auto& r : list) {
      const std::string text = r.textOr("text", "");
      const auto chars = thairender::wordExplode(text);
      const auto offsets = Split(r.textOr("offsets", r.textOr("offset", "")), ",");
      EXPECT_FALSE(offsets.empty()) << text;
      for (auto& o : offsets) {
        const int pos = std::stoi(o);
        ASSERT_TRUE(pos >= 1 && pos <= static_cast<int>(chars.size())) << text << " " << o;
        EXPECT_EQ(letters.count(static_cast<int>(*minigames::letterKeyOf(chars[pos - 1]))), 1u)
            << file << " " << text << " " << o;
      }
      const std::string id = r.textOr("id", "");
      EXPECT_TRUE(IsFileExists("modules/voices/words/" + id + ".mp3")) << id;
      EXPECT_LE(std::stoul(id), subtitles) << id;  // its subtitle row
      if (r.hasText("spriteId")) {
        EXPECT_TRUE(IsFileExists("sprites/" + r.textOr("spriteId", "") + ".png")) << id;
      }
    }
  }
}

namespace {
// Game 3 over words without pictures, or over none.
struct PlainWords : WordCompletion {
  static inline std::vector<std::string> texts;
  std::vector<XmlRecord> getRandomWords() override {
    std::vector<XmlRecord> out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      XmlRecord r;
      r.setText("id", std::to_string(i + 1));
      r.setText("text", texts[i]);
      r.setText("offsets", "1");
      out.push_back(r);
    }
    return out;
  }
};
}  // namespace

TEST(WordCompletion, AWordWithoutPictureIsNotSpokenAndNoWordsRefuseTheGame) {
  {
    DropCorner c;
    PlainWords::texts = {"คน", "จาน"};
    minigames::kinds()["WordCompletion"] = [] { return std::make_shared<PlainWords>(); };
    auto& g = c.play<WordCompletion>(3);
    EXPECT_EQ(g.goals, 2);  // as many goals as words
    ASSERT_TRUE(c.h.runFramesUntil([&] { return armed(g); }, 2000));
    c.dragOnto(answerCard(g), *g.answerSlot);
    ASSERT_TRUE(c.h.runFramesUntil([&] { return g.wordIndex == 2 && armed(g); }, 15000));
    EXPECT_EQ(c.speech->said.back(), "letter ค");  // the letter, and no word after it
    for (auto& s : c.speech->said) EXPECT_NE(s.rfind("word ", 0), 0u) << s;
  }
  {
    DropCorner c;
    PlainWords::texts = {};
    minigames::kinds()["WordCompletion"] = [] { return std::make_shared<PlainWords>(); };
    auto& g = c.play<WordCompletion>(3);
    EXPECT_TRUE(g.refused);
    EXPECT_TRUE(c.h.find("refusedMessage"));
    EXPECT_FALSE(g.gameWatch->isRunning);
  }
}
