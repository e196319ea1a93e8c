// The minigames' teaching data against the letters' own records (the chart
// data of the consonants and the vowel forms): a sound group holds letters of
// one initial sound and one class, and is labelled with them; a word quizzes
// as consonants only the letters that are consonants there, not the อ ว ย
// that are parts of its vowel, and as vowels those parts, its vowel signs and
// its tone marks.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/pronounces.h"
#include "foundation/xml_loader.h"
#include "minigames/game_data.h"
#include "modules/common/tables.h"
#include "modules/common/text.h"
#include "modules/script/utf8.h"
#include "tests/support/harness.h"

namespace {

struct Consonant {
  std::string cls, initial, spelt;  // class, RTGS initial, how the letter's English name begins
};

// "Jor-jaan" -> "j", "Chŏr-chìng" -> "ch", "Or-àang" -> "".
std::string spelt(const std::string& en) {
  std::string out;
  for (char c : en) {
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l == 'o' || !std::isalpha(static_cast<unsigned char>(c))) break;
    out += l;
  }
  return out;
}

// A child element's text ("<symbol>ก</symbol>").
std::string field(const XmlRecord& r, const char* tag) {
  const XmlRecord* c = r.one(tag);
  return c ? c->textOr("value", "") : "";
}

std::map<std::string, Consonant> consonants() {
  std::map<std::string, Consonant> out;
  const XmlRecord doc = xmlLoader::loadXML("data/glyphwood/consonants.xml");
  for (const XmlRecord* r : doc.all("record")) {
    const std::string ch = field(*r, "symbol");
    const auto* row = data::pronounceRow(*CodeFromUTF8(ch));
    out[ch] = {field(*r, "class"), field(*r, "initialRtgs"), row ? spelt(row->en) : ""};
  }
  return out;
}

// Positions (from 1) of the letters of `word` that belong to one of the vowel
// forms ("-" standing for one consonant) and are consonant letters: อ of เ-อ,
// เ-ือ, ย of เ-ีย, ว of -ัว and of its closed form -ว- (mai han-akat dropped
// before a final consonant, as in ขวด).
std::set<int> vowelParts(const std::vector<std::string>& word, const std::vector<std::string>& forms,
                         const std::map<std::string, Consonant>& cons) {
  const std::string hanAkat = "\xE0\xB8\xB1";
  const std::set<std::string> leading = {"เ", "แ", "โ", "ใ", "ไ"};
  std::set<int> parts;
  for (const std::string& f : forms) {
    const auto chars = Utf8Chars(f);
    bool hasConsonant = false;
    for (const auto& ch : chars) hasConsonant |= cons.contains(ch);
    if (!hasConsonant || chars.size() < 2) continue;
    std::vector<std::pair<std::vector<std::string>, bool>> shapes = {{chars, false}};
    std::vector<std::string> closed;
    for (const auto& ch : chars)
      if (ch != hanAkat) closed.push_back(ch);
    if (closed.size() != chars.size()) shapes.push_back({closed, true});
    for (const auto& [shape, isClosed] : shapes) {
      for (std::size_t start = 0; start < word.size(); ++start) {
        std::size_t i = start;
        std::vector<int> hits;
        bool ok = true;
        for (const auto& ch : shape) {
          if (i >= word.size()) {
            ok = false;
            break;
          }
          if (ch == "-") ok = cons.contains(word[i]);
          else if (word[i] != ch) ok = false;
          else if (cons.contains(ch)) hits.push_back(static_cast<int>(i) + 1);
          if (!ok) break;
          ++i;
        }
        if (ok && isClosed) ok = i < word.size() && cons.contains(word[i]);
        if (ok && start > 0 && shape.front() == "-") ok = !leading.contains(word[start - 1]);
        if (ok) parts.insert(hits.begin(), hits.end());
      }
    }
  }
  return parts;
}

}  // namespace

TEST(MinigameData, EachSoundGroupIsOneInitialSoundAndOneClassAsItsLabelSays) {
  testing_support::Harness h;
  const auto cons = consonants();
  ASSERT_EQ(cons.size(), 44u);
  const XmlRecord doc = xmlLoader::loadXML("minigame10.xml");
  for (const XmlRecord* g : doc.all("letter")) {
    const std::string similars = g->textOr("similars", ""), pronoun = g->textOr("pronoun", ""),
                      cls = g->textOr("class", "");
    const auto letters = Split(similars, ",");
    ASSERT_FALSE(letters.empty());
    const Consonant& first = cons.at(letters.front());
    for (const auto& l : letters) {
      ASSERT_TRUE(cons.contains(l)) << l;
      const Consonant& c = cons.at(l);
      // the label's class is every letter's own
      EXPECT_EQ(c.cls, cls) << l << " in " << similars;
      // one sound: RTGS and the letter names' spelling agree (จ "Jor" is not ฉ "Chŏr")
      EXPECT_EQ(c.initial, first.initial) << l << " in " << similars;
      EXPECT_EQ(c.spelt, first.spelt) << l << " in " << similars;
    }
    // the label's sound is the letters' initial as the chart romanises it (RTGS: จ is "ch" as ฉ is, and
    // the class tells them apart), not as the letters' English names spell it ("Jor")
    EXPECT_EQ(pronoun, first.initial) << similars;
  }
}

// Fill the consonant (game 3) quizzes every consonant of a word that is not a
// part of its vowel; fill the vowel (game 6) every other letter of it but
// thanthakhat, which is neither a vowel nor a tone mark: its vowel signs, its
// tone marks and the consonant letters of its vowel (the อ of เ-อ and เ-ือ).
TEST(MinigameData, WordCompletionQuizzesTheConsonantsOrTheVowelsAndToneMarksOfAWord) {
  testing_support::Harness h;
  const auto cons = consonants();
  std::vector<std::string> forms;
  const XmlRecord vowels = xmlLoader::loadXML("data/glyphwood/vowels.xml");
  for (const XmlRecord* v : vowels.all("record")) forms.push_back(field(*v, "symbol"));
  ASSERT_EQ(forms.size(), 32u);
  // the vowel signs of the chart's vowel forms written about a consonant ("-"; ฤ ฤๅ ฦ ฦๅ are letters
  // of their own, quizzed by neither game), mai taikhu (the short vowel of เ-็ก), the tone marks
  std::set<std::string> marks = {"็", "่", "้", "๊", "๋"};
  for (const auto& f : forms)
    if (f.find('-') != std::string::npos)
      for (const auto& ch : Utf8Chars(f))
        if (ch != "-" && !cons.contains(ch)) marks.insert(ch);
  ASSERT_FALSE(marks.contains("์"));
  // the rule on words whose answers are known
  EXPECT_EQ(vowelParts(Utf8Chars("ขวด"), forms, cons), (std::set<int>{2}));
  EXPECT_EQ(vowelParts(Utf8Chars("เสือ"), forms, cons), (std::set<int>{4}));
  EXPECT_EQ(vowelParts(Utf8Chars("ควาย"), forms, cons), (std::set<int>{}));
  EXPECT_EQ(vowelParts(Utf8Chars("แหวน"), forms, cons), (std::set<int>{}));
  EXPECT_EQ(vowelParts(Utf8Chars("อ่าง"), forms, cons), (std::set<int>{}));
  auto offsetsOf = [](const std::string& file) {
    std::map<std::string, std::set<int>> out;
    const XmlRecord doc = xmlLoader::loadXML(file);
    for (const XmlRecord* w : doc.all("word"))
      for (const auto& o : Split(w->textOr("offsets", ""), ",")) out[w->textOr("text", "")].insert(std::stoi(o));
    return out;
  };
  const auto game3 = offsetsOf("minigame3.xml"), game6 = offsetsOf("minigame6.xml");
  ASSERT_GE(game3.size(), 40u);
  ASSERT_GE(game6.size(), 40u);
  std::size_t words = 0;
  const XmlRecord list = xmlLoader::loadXML("words.xml");
  for (const XmlRecord* w : list.all("word")) {
    const std::string word = w->textOr("text", "");
    if (word.find(' ') != std::string::npos) continue;
    ++words;
    const auto text = Utf8Chars(word);
    const auto parts = vowelParts(text, forms, cons);
    std::set<int> consonantPlaces, vowelPlaces;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int at = static_cast<int>(i) + 1;
      if (cons.contains(text[i]) && !parts.contains(at)) consonantPlaces.insert(at);
      else if (marks.contains(text[i]) || parts.contains(at)) vowelPlaces.insert(at);
    }
    // a word with nothing to quiz in a game is not among its words
    EXPECT_EQ(game3.contains(word) ? game3.at(word) : std::set<int>{}, consonantPlaces) << "game 3: " << word;
    EXPECT_EQ(game6.contains(word) ? game6.at(word) : std::set<int>{}, vowelPlaces) << "game 6: " << word;
  }
  EXPECT_EQ(words, game3.size());
}

// The rows the kinds read are outside input: a word is played only with a
// quizzed position inside it, and a sound group's letters each name their
// own key again. The fuzz target found "\xC0ญ" (a stray lead byte: its
// letter's text named another key); "48" is the character "0", which names
// the key 0, and "32" a blank, which names none.
TEST(MinigameData, RowsThatCannotBePlayedAreLeftOut) {
  auto row = [](std::initializer_list<std::pair<const char*, const char*>> fields) {
    XmlRecord r;
    for (auto& [k, v] : fields) r.setText(k, v);
    return r;
  };
  struct WordCase {
    XmlRecord r;
    std::vector<int> offsets;  // empty: left out
  } words[] = {
      {row({{"text", "ไก่"}, {"offsets", "2"}, {"id", "1"}, {"spriteId", "3585"}}), {2}},
      {row({{"text", "ไก่"}, {"offset", "1,3"}}), {1, 3}},
      {row({{"text", "ไก่"}, {"offsets", "0,4,65535,-1,x"}}), {}},
      {row({{"text", "ไก่"}, {"offsets", "4,2"}}), {2}},
      {row({{"text", ""}, {"offsets", "1"}}), {}},
      {row({{"text", "งู"}}), {}},
  };
  for (auto& c : words) {
    auto w = minigames::quizWordOf(c.r);
    if (c.offsets.empty()) {
      EXPECT_FALSE(w) << c.r.textOr("offsets", c.r.textOr("offset", ""));
      continue;
    }
    ASSERT_TRUE(w);
    EXPECT_EQ(w->offsets, c.offsets);
  }
  const auto first = minigames::quizWordOf(words[0].r);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(first->spriteId, 3585);
  EXPECT_EQ(minigames::splitLetters("48,32,ข,49, ,ค,55296,1,ฅ,\xC0ญ"), (std::vector<std::string>{"ข", "ค", "ฅ"}));
  const auto group = minigames::soundGroupOf(row({{"similars", "3588,ฅ,0"}, {"id", "2"}, {"pronoun", "kh"}, {"class", "low"}}));
  EXPECT_EQ(group.letters, (std::vector<std::string>{"ค", "ฅ"}));
  EXPECT_EQ(group.id, 2);
  EXPECT_EQ(group.pronoun, "kh");
  EXPECT_EQ(group.letterClass, "low");
}
