// The letter lists the screens read ("consonants.xml", "vowels.xml",
// "numbers.xml", "words.xml"), read through the XML loader as the screens
// read them, and the files of every letter they and the letter lists of the
// constants offer: its stroke data, its picture and its animation.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

#include "foundation/constants.h"
#include "foundation/global.h"
#include "modules/common/sprite_helper.h"
#include "modules/script/utf8.h"
#include "tests/modules/letter_pack.h"
#include "tests/support/harness.h"

namespace {

using namespace letter_pack;

std::vector<const XmlRecord*> entries(XmlRecord& holder, const std::string& file, const char* tag) {
  holder = xmlLoader::loadXML(file);
  return holder.all(tag);
}

std::set<int> charactersOf(const std::string& text) {
  std::set<int> out;
  for (const std::string& ch : Utf8Chars(text))
    if (ch != "-") out.insert(static_cast<int>(*CodeFromUTF8(ch)));
  return out;
}

TEST(LetterLists, ConsonantsInAlphabetOrderWithTheirKeyWords) {
  AssetsDir dir;
  XmlRecord h;
  const auto list = entries(h, "consonants.xml", "letter");
  ASSERT_EQ(list.size(), CONSONANTS.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->textOr("id", ""), std::to_string(CONSONANTS[i]));
    EXPECT_EQ(list[i]->textOr("key", ""), CodeToUTF8(CONSONANTS[i]));
    EXPECT_FALSE(list[i]->textOr("text", "").empty()) << i;
  }
  EXPECT_EQ(list[0]->textOr("text", ""), "ไก่");
  EXPECT_EQ(list[43]->textOr("text", ""), "นกฮูก");
}

TEST(LetterLists, VowelsAreTheSpeechListsVowelsThenTheToneMarks) {
  AssetsDir dir;
  XmlRecord h, hs;
  const auto list = entries(h, "vowels.xml", "vowel");
  const auto speech = entries(hs, "data/vowels.xml", "vowel");
  ASSERT_EQ(list.size(), 36u);
  ASSERT_EQ(speech.size(), 36u);
  const std::set<std::string> types{"tall", "tail", "under", "above"};
  for (std::size_t i = 0; i < list.size(); ++i) {
    // entry i is spoken from vowels/i.mp3, so it must be the speech list's entry i
    EXPECT_EQ(list[i]->textOr("id", ""), std::to_string(i + 1));
    EXPECT_EQ(list[i]->textOr("text", ""), speech[i]->textOr("text", "")) << i + 1;
    EXPECT_EQ(list[i]->textOr("th", ""), speech[i]->textOr("th", "")) << i + 1;
    EXPECT_FALSE(list[i]->textOr("pronoun", "").empty()) << i + 1;
    EXPECT_FALSE(list[i]->textOr("translation", "").empty()) << i + 1;
    if (auto t = list[i]->text("type")) {
      EXPECT_TRUE(types.count(*t)) << i + 1 << " " << *t;
    }
    for (const char* f : {"xShift", "yShift"}) {
      if (auto v = list[i]->text(f)) {
        EXPECT_LE(std::abs(std::stoi(*v)), 60) << i + 1 << " " << f;
      }
    }
  }
  EXPECT_EQ(list[32]->textOr("text", ""), "-่");
  EXPECT_EQ(list[35]->textOr("text", ""), "-๋");
  EXPECT_EQ(list[6]->textOr("type", ""), "under");  // -ุ
}

TEST(LetterLists, NumbersOneToNineThenZero) {
  AssetsDir dir;
  XmlRecord h;
  const auto list = entries(h, "numbers.xml", "number");
  ASSERT_EQ(list.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const int value = (i + 1) % 10;
    EXPECT_EQ(list[i]->textOr("id", ""), std::to_string(value));
    EXPECT_EQ(list[i]->textOr("text", ""), CodeToUTF8(0x0E50 + value));
    EXPECT_FALSE(list[i]->textOr("th", "").empty());
  }
}

TEST(LetterLists, WordsAreTheConsonantsKeyWordsWithTheirPictures) {
  AssetsDir dir;
  XmlRecord h, hc;
  const auto words = entries(h, "words.xml", "word");
  const auto consonants = entries(hc, "consonants.xml", "letter");
  ASSERT_EQ(words.size(), consonants.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(words[i]->textOr("id", ""), std::to_string(i + 1));
    EXPECT_EQ(words[i]->textOr("text", ""), consonants[i]->textOr("text", ""));
    EXPECT_EQ(words[i]->textOr("spriteId", ""), consonants[i]->textOr("id", ""));
    EXPECT_EQ(words[i]->textOr("label", ""), consonants[i]->textOr("key", ""));
    EXPECT_FALSE(words[i]->textOr("translation", "").empty()) << i + 1;
  }
}

// Every letter a screen can ask to trace has its data file, its picture and
// its animation: the consonants, vowel signs and marks and writable letters
// of the constants, the Thai and Arabic digits, and every character of the
// vowel and word lists (their words are written letter by letter); and every
// letter file is one of these.
TEST(LetterLists, EveryOfferedLetterHasItsFiles) {
  AssetsDir dir;
  std::set<int> wanted(CONSONANTS.begin(), CONSONANTS.end());
  wanted.insert(VOWELS.begin(), VOWELS.end());
  wanted.insert(LETTERS.begin(), LETTERS.end());
  for (int d = 0; d < 10; ++d) wanted.insert({0x0E50 + d, '0' + d});
  XmlRecord hv, hw;
  for (const XmlRecord* v : entries(hv, "vowels.xml", "vowel")) {
    const auto chars = charactersOf(v->textOr("text", ""));
    wanted.insert(chars.begin(), chars.end());
  }
  for (const XmlRecord* w : entries(hw, "words.xml", "word")) {
    const auto chars = charactersOf(w->textOr("text", ""));
    wanted.insert(chars.begin(), chars.end());
  }
  for (int cp : wanted) {
    const std::string c = std::to_string(cp);
    EXPECT_TRUE(fs::exists(kAssets / "data" / (c + ".xml"))) << cp;
    EXPECT_TRUE(fs::exists(kAssets / "images/letters/single" / (c + ".png"))) << cp;
    EXPECT_TRUE(fs::exists(kAssets / "sprites" / (c + ".png"))) << cp;
    EXPECT_TRUE(fs::exists(kAssets / "sprites" / (c + ".json"))) << cp;
  }
  const auto files = letterIds();
  for (int cp : files) EXPECT_TRUE(wanted.count(cp)) << cp << " has a data file but no list offers it";
  EXPECT_EQ(files.size(), wanted.size());
}

// A letter's animation: a strip of square frames as its frame table says
// (so a reader that cuts square frames as high as the strip gets the same),
// the first frame with its colour rectangle, and as many frames as the
// letter data's stop frame, where a run ends.
TEST(LetterLists, AnimationsMatchTheirFrameTablesAndTiming) {
  AssetsDir dir;
  for (int cp : letterIds()) {
    const std::string c = std::to_string(cp);
    std::ifstream in(kAssets / "sprites" / (c + ".json"));
    ASSERT_TRUE(in.good()) << cp;
    const auto j = nlohmann::json::parse(in);
    const auto& sheet = j.at("sheet");
    const auto& frames = sheet.at("frames");
    ASSERT_FALSE(frames.empty());
    const int h = sheet.at("sheetContentHeight");
    EXPECT_EQ(sheet.at("sheetContentWidth").get<int>(), h * static_cast<int>(frames.size())) << cp;
    for (std::size_t n = 0; n < frames.size(); ++n) {
      EXPECT_EQ(frames[n].at("x").get<int>(), h * static_cast<int>(n)) << cp;
      EXPECT_EQ(frames[n].at("y").get<int>(), 0) << cp;
      EXPECT_EQ(frames[n].at("width").get<int>(), h) << cp;
      EXPECT_EQ(frames[n].at("height").get<int>(), h) << cp;
    }
    EXPECT_TRUE(frames[0].contains("spriteColorRect")) << cp;
    SDL_Surface* s = IMG_Load((kAssets / "sprites" / (c + ".png")).string().c_str());
    ASSERT_NE(s, nullptr) << cp;
    EXPECT_EQ(s->w, sheet.at("sheetContentWidth").get<int>()) << cp;
    EXPECT_EQ(s->h, h) << cp;
    SDL_FreeSurface(s);
    const LetterData d = LoadLetterData(cp);
    EXPECT_EQ(d.stopFrame, std::to_string(frames.size())) << cp;
    EXPECT_EQ(d.startFrame, "1") << cp;
  }
}

// The sprite factory makes the animation of a shipped letter from its
// strip and its data's timing: one run from the first frame, stopping on the
// last when the letter data's time has passed.
TEST(LetterLists, ALetterAnimationRunsOnceThroughTheSpriteFactory) {
  testing_support::Harness h;
  ResetGlobal();
  spriteHelper::registry().clear();
  AssetsDir dir;  // also the engine's resource directory
  auto s = spriteHelper::newSpriteFromLetter(3585, false);
  ASSERT_FALSE(s->isText);
  h.stage().insert(s);
  EXPECT_EQ(s->sprite->numFrames(), 12);
  EXPECT_EQ(s->sprite->currentFrame(), 1);
  int done = 0;
  s->playSprite({.onComplete = [&] { ++done; }});
  h.advance(1250);
  EXPECT_TRUE(s->animating);
  EXPECT_LT(s->sprite->currentFrame(), 12);
  h.advance(300);
  EXPECT_FALSE(s->animating);
  EXPECT_EQ(s->sprite->currentFrame(), 12);
  EXPECT_EQ(done, 1);
  spriteHelper::registry().clear();
}

}  // namespace
