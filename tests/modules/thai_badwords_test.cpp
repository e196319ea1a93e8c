#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>

#include "engine/io/files.h"
#include "modules/common/badwords.h"
#include "modules/script/thai_cut.h"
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
    if (entry.empty() || entry[0] == '+') continue;  // an everyday word, not an entry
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
      {"porno99", true},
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

namespace {

// Found by a hostile tester: with Thai tone marks folded away and Thai
// entries matched anywhere, a child's lunch (น้ำจิ้ม, แกงกะหรี่), the name
// "Porn" and "Let's hit it!" were refused, while leetspeak, symbols for
// letters, repeated letters, a right-to-left override with the word
// reversed, Lao look-alikes and a character put inside a Thai entry let
// every entry through. Two tables over the shipped list: what a child
// writes passes, each disguise is refused.

std::vector<std::string> shippedEntries() {
  const auto path = engine::io::pathFor("modules/badwords.txt", engine::io::Dir::Resource);
  std::vector<std::string> out;
  for (const auto& l : path ? engine::io::readLines(*path).value_or(std::vector<std::string>{})
                            : std::vector<std::string>{})
    if (!l.empty() && l[0] != '+') out.push_back(l);
  return out;
}

TEST(BadWords, EverydayTextsPass) {
  for (const char* ok : {
           "น้ำจิ้ม", "จิ้มจุ่ม", "แกงกะหรี่", "กะหรี่ปั๊บ", "เหี่ยว", "สัสดี", "ฉันชอบแกงกะหรี่", "กินกะหรี่ปั๊บอร่อย",
           "พี่สัสดีใจดี", "แต่ดี", "แต่ดนตรี", "แต่ด้วย", "เด็กๆ", "กรุงเทพฯ", "ควาย", "สมชาย", "สัดส่วน", "หีบ", "ต้นไม้เหี่ยว",
           "Porn", "Nong Porn", "PornPimol", "Pornthip99", "Let's hit it!", "who're you", "That's it", "It's Kit",
           "We'll win", "O'Brien", "Scunthorpe", "shiitake", "Hancock", "Dickens", "Peacock", "Pussycat",
           "Assam", "Class 5 hit list", "Room 101", "A1", "B4", "I <3 u", "Hi!!", "Wow!!!", "$5 Bob",
           "Niger", "Nigeria", "Bassist", "Sussex", "Zoë", "Ｎｉｄ", "Ωmega", "Армен", "Հայաստան",
           "ᏣᎳᎩ", "ʃɪp", "Lao ລາວ", "Mr Bean", "ɐ ɹoʇ", "cocktail", "Whoopi", "Kit Kat"}) {
    EXPECT_FALSE(badwords::isBadWords(ok)) << '"' << ok << '"';
  }
}

// A disguise of an entry, given its characters; an empty text when the
// disguise does not apply to that entry.
struct Maker {
  const char* name;
  std::string (*make)(const std::vector<std::string>& chars);
};

std::string replaced(const std::vector<std::string>& chars, const std::map<std::string, std::string>& by) {
  std::string out;
  bool any = false;
  for (const auto& c : chars) {
    auto it = by.find(c);
    any = any || it != by.end();
    out += it == by.end() ? c : it->second;
  }
  return any ? out : "";
}

// A text put inside a Thai entry after its first cluster.
std::string inside(const std::vector<std::string>& chars, const std::string& put) {
  const auto split = thai_cut::wordSplit(joined(chars, ""));
  std::string out = split.clusters[0] + put;
  for (std::size_t i = 1; i < split.clusters.size(); ++i) out += split.clusters[i];
  return out;
}

const Maker kLatinDisguises[] = {
    {"leetspeak",
     [](const auto& c) {
       return replaced(c, {{"a", "4"}, {"e", "3"}, {"i", "1"}, {"o", "0"}, {"s", "5"}, {"t", "7"}, {"l", "1"}});
     }},
    {"symbols for letters", [](const auto& c) { return replaced(c, {{"s", "$"}, {"a", "@"}, {"i", "!"}}); }},
    {"every letter doubled", [](const auto& c) {
       std::string s;
       for (const auto& ch : c) s += ch + ch;
       return s;
     }},
    {"a letter repeated", [](const auto& c) {
       auto m = c;
       m[1] += m[1] + m[1] + m[1];
       return joined(m, "") + "!";
     }},
    {"right-to-left override, reversed", [](const auto& c) {
       return "hi \u202E" + joined({c.rbegin(), c.rend()}, "") + "\u202C";
     }},
    {"upside down", [](const auto& c) {
       static const std::map<std::string, std::string> flip = {
           {"a", "ɐ"}, {"b", "q"}, {"c", "ɔ"}, {"d", "p"}, {"e", "ǝ"}, {"f", "ɟ"}, {"g", "ƃ"}, {"h", "ɥ"},
           {"i", "ᴉ"}, {"k", "ʞ"}, {"m", "ɯ"}, {"n", "u"}, {"p", "d"}, {"r", "ɹ"}, {"t", "ʇ"}, {"u", "n"},
           {"w", "ʍ"}, {"y", "ʎ"}};
       std::vector<std::string> r(c.rbegin(), c.rend());
       return replaced(r, flip);
     }},
    {"IPA and small capitals",
     [](const auto& c) { return replaced(c, {{"i", "ɪ"}, {"g", "ɡ"}, {"h", "ʜ"}, {"l", "ʟ"}, {"r", "ʀ"}, {"t", "ᴛ"}}); }},
};

const Maker kThaiDisguises[] = {
    {"Lao look-alikes",
     [](const auto& c) {
       return replaced(c, {{"ค", "ຄ"}, {"ว", "ວ"}, {"ย", "ຍ"}, {"ห", "ຫ"}, {"ส", "ສ"}, {"ด", "ດ"}, {"จ", "ຈ"},
                           {"ม", "ມ"}, {"ร", "ຣ"}, {"น", "ນ"}, {"ต", "ຕ"}, {"อ", "ອ"}, {"ก", "ກ"}, {"ง", "ງ"},
                           {"ี", "ີ"}, {"ิ", "ິ"}, {"้", "້"}, {"า", "າ"}, {"เ", "ເ"}, {"แ", "ແ"}, {"ไ", "ໄ"},
                           {"ะ", "ະ"}, {"ึ", "ຶ"}, {"ั", "ັ"}, {"่", "່"}});
     }},
    {"mai yamok inside", [](const auto& c) { return inside(c, "ๆ"); }},
    {"paiyannoi inside", [](const auto& c) { return inside(c, "ฯ"); }},
    {"a Thai digit inside", [](const auto& c) { return inside(c, "๑"); }},
    {"sara i inside", [](const auto& c) { return inside(c, "ิ"); }},
    {"nikhahit inside", [](const auto& c) { return inside(c, "ํ"); }},
    {"a Latin letter inside", [](const auto& c) { return inside(c, "x"); }},
    {"a letter repeated at the end", [](const auto& c) { return joined(c, "") + c.back() + c.back(); }},
};

TEST(BadWords, DisguisesOfEveryShippedEntryAreRefused) {
  const auto entries = shippedEntries();
  ASSERT_FALSE(entries.empty());
  for (const auto& entry : entries) {
    const auto chars = Utf8Chars(entry);
    for (const auto& d : isThai(chars[0]) ? std::vector<Maker>(std::begin(kThaiDisguises), std::end(kThaiDisguises))
                                          : std::vector<Maker>(std::begin(kLatinDisguises), std::end(kLatinDisguises))) {
      const std::string text = d.make(chars);
      if (text.empty()) continue;
      EXPECT_TRUE(badwords::isBadWords(text)) << entry << ", " << d.name << ": \"" << text << '"';
    }
  }
}

// Disguises of single entries, beside innocent near-misses of each.
TEST(BadWords, LookAlikesFromFurtherScriptsAreRefused) {
  struct Case {
    const char* text;
    bool refused;
  } cases[] = {
      {"ѕհіt", true},          // Armenian ho
      {"ԁіϲk օff bastard", true},
      {"ᏚᎻᎥᎢ", true},          // Cherokee capitals
      {"ꮪꮋꭵꭲ", true},          // Cherokee small letters
      {"ʃhit", false},         // an esh is no s
      {"ɓɪᴛcʜ", true},         // IPA
      {"ʇᴉɥs", true},          // turned, written backwards
      {"\u202Etihs\u202C", true},
      {"\u202Eshit", false},   // shows as "tihs"
      {"sh!t", true},
      {"5h1t", true},
      {"5 hit", false},        // a digit on its own stands for no letter
      {"f'uck", true},         // an apostrophe inside a word
      {"bitch's", true},
      {"ค่วย", true},
      {"ค้วย", true},
      {"จิ๋ม", true},
      {"จิ้ม", false},          // another tone mark: another word
      {"ควย่", true},          // a tone mark put at its end
      {"คxxวย", false},        // one character inside, not more
      {"ควยๆ", true},
      {"ไอ้สัส", true},
      {"สัส ดี", true},        // two words
  };
  for (const auto& c : cases) EXPECT_EQ(badwords::isBadWords(c.text), c.refused) << '"' << c.text << '"';
}

TEST(BadWords, EverydayWordsOfTheListKeepTheirEntriesWhole) {
  const badwords::List list({"ควย", "+ควยควย"});
  EXPECT_TRUE(list.isBadWords("ควย"));
  EXPECT_FALSE(list.isBadWords("ควยควย"));  // an everyday word of the list
  EXPECT_TRUE(list.isBadWords("ควยควยควย"));  // the word, then the entry
  EXPECT_FALSE(list.isBadWords("+ควยควย"));  // an everyday word refuses nothing
  EXPECT_TRUE(badwords::List({"แตด"}).isBadWords("แต่ดนตรี"));  // a tone mark put inside is passed over
  const badwords::List withBut({"แตด", "+แต่"});
  EXPECT_FALSE(withBut.isBadWords("แต่ดนตรี"));  // unless it makes an everyday word: no entry runs out of it
  EXPECT_TRUE(withBut.isBadWords("แตดนตรี"));
}

}  // namespace
