#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>

#include "engine/io/files.h"
#include "modules/common/badwords.h"
#include "modules/script/utf8.h"
#include "tests/support/harness.h"

namespace {

TEST(BadWords, RefusesTextsHoldingAnEntry) {
  const badwords::List list({"  Idiot ", "", "ควาย", "a.b(c)%"});
  struct Case {
    const char* text;
    bool refused;
  };
  const Case cases[] = {
      {"idiot", true},
      {"  IDIOT\t", true},           // trimmed, Latin letters without case
      {"BigIdiot99", true},          // Big, Idiot, 99: the entry is a word of it
      {"Idiots", false},             // a word that holds an entry is another word
      {"idio", false},               // a part of an entry is harmless
      {"i", false},                  // a one-letter name
      {"ควายป่า", true},             // Thai: found anywhere among the letters
      {"ควา", false},
      {"a.b(c)%", true},             // pattern characters are no patterns
      {"a b c", true},
      {"xa.b(c)%y", false},
      {"aXb(c)%", false},
      {"Somchai", false},
      {"สมชาย", false},
      {"", true},                    // no letters at all
      {"   ", true},
      {"!!! 123", true},
      {"่", true},                   // a lone tone mark is no letter
      {"A1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(list.isBadWords(c.text), c.refused) << '"' << c.text << '"';
}

TEST(BadWords, ReadsTheListFileOnceAndToleratesItsAbsence) {
  const auto dir = testing_support::makeTempDir("badwords");
  const auto path = (dir / "badwords.txt").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "spam\r\n\r\nควาย\n";
  }
  const auto list = badwords::List::fromFile(path);
  EXPECT_TRUE(list.isBadWords("SpamBot"));
  EXPECT_TRUE(list.isBadWords("ควาย"));
  EXPECT_FALSE(list.isBadWords("Nok"));
  std::filesystem::remove(path);
  EXPECT_TRUE(list.isBadWords("spam"));  // kept after reading

  const auto none = badwords::List::fromFile((dir / "missing.txt").string());
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(none.isBadWords("spam"));
  EXPECT_FALSE(none.isBadWords("  "));  // without a list nothing is refused
}

}  // namespace

namespace {

TEST(BadWords, TheShippedList) {
  const auto path = engine::io::pathFor("modules/badwords.txt", engine::io::Dir::Resource);
  const auto lines = path ? engine::io::readLines(*path) : std::nullopt;
  std::string first;
  for (const auto& l : lines.value_or(std::vector<std::string>{}))
    if (first.empty() && l.find_first_not_of(" \t\r") != std::string::npos) first = l;
  if (first.empty()) {
    EXPECT_FALSE(badwords::isBadWords("   "));  // no list: nothing is refused
    return;
  }
  EXPECT_TRUE(badwords::isBadWords("   "));
  EXPECT_TRUE(badwords::isBadWords("x " + first + " x"));
  EXPECT_FALSE(badwords::isBadWords("Somchai"));
  EXPECT_FALSE(badwords::isBadWords("สมชาย"));
  // Innocent names and words that hold a short rude syllable stay allowed:
  // the shipped list avoids entries that are parts of everyday words.
  for (const char* ok : {"Hancock", "Dickens", "Peacock", "หีบ", "สัดส่วน"})
    EXPECT_FALSE(badwords::isBadWords(ok)) << ok;
}

}  // namespace

namespace {

// Found by a hostile tester: with the list matched as plain text, spaces,
// dots, invisible characters, accents, a Thai tone mark, full-width letters
// and look-alikes let 0 of 15 Latin and 0 of 13 Thai entries be refused,
// while "Scunthorpe" was. The shipped list, as the game reads it.
struct Disguise {
  const char* name;
  std::string (*make)(const std::vector<std::string>& chars);
};

std::string joined(const std::vector<std::string>& chars, const std::string& between) {
  std::string out;
  for (std::size_t i = 0; i < chars.size(); ++i) out += (i ? between : "") + chars[i];
  return out;
}

bool isThai(const std::string& ch) { return CodeFromUTF8(ch).value_or(0) >= 0x0E00 && CodeFromUTF8(ch).value_or(0) <= 0x0E7F; }

// Cyrillic letters that look like Latin ones.
std::string lookAlike(const std::string& ch) {
  static const std::map<std::string, std::string> m = {
      {"a", "а"}, {"c", "с"}, {"e", "е"}, {"i", "і"}, {"o", "о"}, {"p", "р"}, {"s", "ѕ"},
      {"x", "х"}, {"y", "у"}, {"k", "к"}, {"h", "һ"}, {"d", "ԁ"}, {"l", "ӏ"}, {"j", "ј"}};
  auto it = m.find(ch);
  return it == m.end() ? ch : it->second;
}

const Disguise kEveryScript[] = {
    {"spaces", [](const auto& c) { return joined(c, " "); }},
    {"dots", [](const auto& c) { return joined(c, "."); }},
    {"one space in the middle",
     [](const auto& c) {
       std::vector<std::string> two{joined({c.begin(), c.begin() + c.size() / 2}, ""),
                                    joined({c.begin() + c.size() / 2, c.end()}, "")};
       return joined(two, " ");
     }},
    {"zero width space", [](const auto& c) { return joined(c, "\u200B"); }},
    {"zero width non-joiner", [](const auto& c) { return joined(c, "\u200C"); }},
    {"zero width joiner", [](const auto& c) { return joined(c, "\u200D"); }},
    {"soft hyphen", [](const auto& c) { return joined(c, "\u00AD"); }},
    {"word joiner", [](const auto& c) { return joined(c, "\u2060"); }},
    {"in a sentence", [](const auto& c) { return "you are a " + joined(c, "") + "!!"; }},
};
const Disguise kLatin[] = {
    {"capitals", [](const auto& c) {
       std::string s = joined(c, "");
       for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
       return s;
     }},
    {"combining accents", [](const auto& c) { return joined(c, "\u0301") + "\u0301"; }},
    {"full-width letters", [](const auto& c) {
       std::string s;
       for (const auto& ch : c) s += CodeToUTF8(0xFF41 + (ch[0] - 'a'));
       return s;
     }},
    {"Cyrillic look-alikes", [](const auto& c) {
       std::string s;
       for (const auto& ch : c) s += lookAlike(ch);
       return s;
     }},
    {"digits after it", [](const auto& c) { return joined(c, "") + "99"; }},
};
const Disguise kThai[] = {
    {"tone mark after the first letter", [](const auto& c) {
       auto m = c;
       m[0] += "\u0E48";
       return joined(m, "");
     }},
};

TEST(BadWords, DisguisedEntriesOfTheShippedListAreRefused) {
  const auto path = engine::io::pathFor("modules/badwords.txt", engine::io::Dir::Resource);
  ASSERT_TRUE(path);
  const auto lines = engine::io::readLines(*path);
  ASSERT_TRUE(lines);
  int latin = 0, thai = 0;
  for (const auto& entry : *lines) {
    if (entry.empty()) continue;
    const auto chars = Utf8Chars(entry);
    const bool inThai = isThai(chars[0]);
    ++(inThai ? thai : latin);
    auto check = [&](const Disguise& d) {
      const std::string text = d.make(chars);
      EXPECT_NE(text, entry) << d.name;
      EXPECT_TRUE(badwords::isBadWords(text)) << entry << ", " << d.name << ": \"" << text << '"';
    };
    for (const auto& d : kEveryScript) check(d);
    if (inThai) {
      for (const auto& d : kThai) check(d);
    } else {
      for (const auto& d : kLatin) check(d);
    }
  }
  EXPECT_EQ(latin, 15);
  EXPECT_EQ(thai, 13);
}

// The filter as a table: each input a disguise of an entry of the shipped
// list, or a word that merely contains one.
TEST(BadWords, DisguisesAreSeenThroughAndLongerWordsPass) {
  struct Case {
    const char* text;
    bool refused;
  } cases[] = {
      {"f u c k", true},
      {"F.U.C.K", true},
      {"sh-it", true},
      {"f\u200Buck", true},                   // zero width space
      {"c\u00ADu\u00ADn\u00ADt", true},       // soft hyphens
      {"s\u0301l\u0308u\u0300t", true},       // combining accents
      {"fück", true},                          // a precomposed accent
      {"ｆｕｃｋ", true},                      // full-width
      {"𝐟𝐮𝐜𝐤", true},                          // mathematical bold
      {"ⓕⓤⓒⓚ", true},                          // circled
      {"ѕһіt", true},                          // Cyrillic look-alikes
      {"ΒΙΤCΗ", true},                         // Greek capitals
      {"Ｍｒ ＦｕｃｋＦａｃｅ", true},          // Fuck, Face
      {"dumbASSHOLE", true},                   // dumb, ASSHOLE
      {"porn99", true},
      {"ค่วย", true},                          // a tone mark after the first letter
      {"ค ว ย", true},
      {"เหี้\u200Bย", true},
      {"ส้น.ตีน", true},
      // Words that merely contain an entry, and plain names.
      {"Scunthorpe", false},
      {"SCUNTHORPE", false},
      {"shitake", false},
      {"Pussycat", false},
      {"retardant", false},
      {"pornography", false},
      {"Hancock", false},
      {"Dickens", false},
      {"Somchai", false},
      {"สมชาย", false},
      {"สัดส่วน", false},
      {"หีบ", false},
      {"Zoë", false},
      {"Ｎｉｄ", false},
      // No letter at all.
      {"\u200B\u200B", true},
      {"...", true},
  };
  for (const auto& c : cases) EXPECT_EQ(badwords::isBadWords(c.text), c.refused) << '"' << c.text << '"';
}

}  // namespace
