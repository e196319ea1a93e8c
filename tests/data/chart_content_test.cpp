// The Thai of the chart files, the speech lists and the pronunciation
// catalogue: every key word spelt as the Thai word list spells it, names that
// agree between the card, the subtitle and the catalogue, the vowel names
// that spell their forms, and the sounds each letter takes at either end of a
// syllable.
//
// The word list is libthai's (the trie its word breaker reads, through
// libdatrie). What is not looked up, and why:
// - letter names ("กอ", "ออ": the letter and sara o ang) and vowel names
//   ("สระอา": "สระ" and the vowel written on อ) are names of the script, not
//   words; the vowel names are checked against their forms instead;
// - a Thai numeral before its name ("๑ หนึ่ง") and a reading in brackets
//   ("ฤ (รึ)") spell no word;
// - the compounds the list does not hold as one entry are looked up by their
//   parts (kCompounds).

#include <gtest/gtest.h>

#include <datrie/trie.h>
#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/pronounces.h"
#include "engine/display/line_break.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = APP_ASSETS_DIR;
const char* const kWordList = "/usr/share/libthai/thbrk.tri";  // libthai-data

// Key words the list holds only as their parts.
const std::map<std::string, std::vector<std::string>> kCompounds = {
    {"นางมณโฑ", {"นาง", "มณโฑ"}},  // ฑ: Lady Montho
    {"ผู้เฒ่า", {"ผู้", "เฒ่า"}},     // ฒ: the old man
    {"นกฮูก", {"นก", "ฮูก"}},       // ฮ: the owl
};

using Record = std::map<std::string, std::string>;

// The child elements' texts of each <record> of a chart file.
std::vector<Record> chartRecords(const std::string& chart) {
  pugi::xml_document doc;
  const auto path = kAssets / "data" / "glyphwood" / (chart + ".xml");
  EXPECT_TRUE(doc.load_file(path.c_str())) << path;
  std::vector<Record> out;
  for (auto r : doc.document_element().children("record")) {
    Record rec;
    for (auto c : r.children()) rec[c.name()] = c.text().get();
    out.push_back(rec);
  }
  return out;
}

// The attributes of each entry of a speech list.
std::vector<Record> speechList(const std::string& file, const char* tag) {
  pugi::xml_document doc;
  const auto path = kAssets / "data" / file;
  EXPECT_TRUE(doc.load_file(path.c_str())) << path;
  std::vector<Record> out;
  for (auto e : doc.document_element().children(tag)) {
    Record rec;
    for (auto a : e.attributes()) rec[a.name()] = a.value();
    out.push_back(rec);
  }
  return out;
}

bool isThaiLetter(char32_t c) { return c >= 0x0E01 && c <= 0x0E2E; }
bool isThaiDigit(char32_t c) { return c >= 0x0E50 && c <= 0x0E59; }

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A piece of a name that is not a word (see the top of the file).
bool exempt(const std::string& piece) {
  const std::u32string u = engine::text::toU32(piece);
  if (u.size() == 2 && isThaiLetter(u[0]) && u[1] == U'อ') return true;  // letter name
  if (piece.rfind("สระ", 0) == 0) return true;                            // vowel name
  if (u.size() == 1 && (isThaiLetter(u[0]) || isThaiDigit(u[0]))) return true;
  if (u.size() == 2 && u[1] == 0x0E45) return true;                       // ฤๅ ฦๅ
  return piece.front() == '(';
}

class WordList {
 public:
  WordList() : trie_(trie_new_from_file(kWordList), &trie_free) {}
  bool loaded() const { return trie_ != nullptr; }
  bool has(const std::string& word) const {
    std::u32string u = engine::text::toU32(word);
    std::vector<AlphaChar> key(u.begin(), u.end());
    key.push_back(0);
    TrieData data;
    return trie_retrieve(trie_.get(), key.data(), &data);
  }

 private:
  std::unique_ptr<Trie, decltype(&trie_free)> trie_;
};

// Where each Thai text to look up comes from, for the failure message.
struct Source {
  std::string where, text;
};

std::vector<Source> thaiTexts() {
  std::vector<Source> out;
  int i = 0;
  for (const auto& r : chartRecords("consonants")) out.push_back({"consonant " + std::to_string(++i), r.at("nameTh")});
  i = 0;
  for (const auto& r : chartRecords("tones")) out.push_back({"tone " + std::to_string(++i), r.at("nameTh")});
  i = 0;
  for (const auto& r : chartRecords("numbers")) out.push_back({"numeral " + std::to_string(++i), r.at("written")});
  i = 0;
  for (const auto& e : speechList("vowels.xml", "vowel"))
    out.push_back({"vowels.xml " + std::to_string(++i), e.at("th")});
  i = 0;
  for (const auto& e : speechList("numbers.xml", "number"))
    out.push_back({"numbers.xml " + std::to_string(++i), e.at("th")});
  for (const auto& [code, row] : data::pronounces()) out.push_back({"catalogue " + std::to_string(code), row.th});
  return out;
}

}  // namespace

TEST(ChartContent, EveryKeyWordIsSpeltAsTheThaiWordListSpellsIt) {
  WordList list;
  ASSERT_TRUE(list.loaded()) << kWordList << " (libthai-data) is missing";
  // the word list does reject a misspelling of a key word
  ASSERT_TRUE(list.has("มณโฑ"));
  ASSERT_FALSE(list.has("มณโท"));
  std::set<std::string> looked;
  for (const auto& [where, text] : thaiTexts()) {
    for (const auto& piece : words(text)) {
      if (exempt(piece)) continue;
      looked.insert(piece);
      auto compound = kCompounds.find(piece);
      if (compound == kCompounds.end()) {
        EXPECT_TRUE(list.has(piece)) << where << ": \"" << piece << "\" is not in the Thai word list";
        continue;
      }
      std::string joined;
      for (const auto& part : compound->second) {
        joined += part;
        EXPECT_TRUE(list.has(part)) << where << ": \"" << part << "\" of \"" << piece << "\" is not in the word list";
      }
      EXPECT_EQ(joined, piece) << "the parts of a compound spell it";
    }
  }
  // the key words of all 44 letters, the tone marks and the numerals were looked up
  EXPECT_TRUE(looked.count("ไก่") && looked.count("นกฮูก") && looked.count("ไม้จัตวา") && looked.count("ศูนย์") &&
              looked.count("ไม้มลาย"));
}

TEST(ChartContent, TheCardTheSubtitleAndTheCatalogueNameEachLetterAlike) {
  const auto consonants = chartRecords("consonants");
  ASSERT_EQ(consonants.size(), 44u);
  for (const auto& r : consonants) {
    const char32_t code = engine::text::toU32(r.at("symbol"))[0];
    const auto* row = data::pronounceRow(static_cast<long>(code));
    ASSERT_NE(row, nullptr) << r.at("symbol");
    EXPECT_EQ(r.at("nameTh"), row->th) << r.at("symbol");
  }
}

TEST(ChartContent, VowelNamesSpellTheirFormsAndSubtitlesTellEveryVowelApart) {
  const auto vowels = chartRecords("vowels");
  const auto list = speechList("vowels.xml", "vowel");
  ASSERT_EQ(vowels.size(), 32u);
  ASSERT_EQ(list.size(), 36u);
  // "สระ" and the form written on อ: สระอือ is -ือ, สระเอาะ is เ-าะ (the last
  // four are the letters ฤ ฤๅ ฦ ฦๅ, named by their readings)
  for (std::size_t i = 0; i < 28; ++i) {
    std::string form = vowels[i].at("symbol");
    form.replace(form.find('-'), 1, "อ");
    EXPECT_EQ(vowels[i].at("nameTh"), "สระ" + form) << "vowel " << i + 1;
    // the subtitle starts with the card's name
    EXPECT_EQ(list[i].at("th").rfind(vowels[i].at("nameTh"), 0), 0u) << "vowel " << i + 1;
  }
  std::set<std::string> th, en;
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_TRUE(th.insert(list[i].at("th")).second) << "two subtitles read " << list[i].at("th");
    EXPECT_TRUE(en.insert(list[i].at("en")).second) << "two subtitles read " << list[i].at("en");
  }
}

TEST(ChartContent, EveryLetterStartsASyllableAndOnlyTheNineNeverEndOne) {
  // ฃ ฅ (obsolete), ฉ ฌ ผ ฝ ห อ ฮ never close a syllable
  const std::u32string neverFinal = U"ฃฅฉฌผฝหอฮ";
  for (const auto& r : chartRecords("consonants")) {
    const char32_t c = engine::text::toU32(r.at("symbol"))[0];
    const bool never = neverFinal.find(c) != std::u32string::npos;
    for (const char* f : {"finalRtgs", "finalRtgsTh"})
      EXPECT_EQ(r.at(f) == "-", never) << r.at("symbol") << " " << f << " " << r.at(f);
    for (const char* f : {"initialRtgs", "initialRtgsTh"}) EXPECT_NE(r.at(f), "-") << r.at("symbol") << " " << f;
  }
}
