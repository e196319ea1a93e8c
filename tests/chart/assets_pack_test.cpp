// Checks the shipped resource pack: the four chart files, the two speech
// lists, the consonant picture frame tables, and that every clip and frame a
// record leads to is there. The charts are read by the chart's own loader and
// the speech lists by the XML loader, as the app reads them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chart/chart_data.h"
#include "engine/io/codec.h"
#include "foundation/xml_loader.h"

namespace fs = std::filesystem;

namespace {

// The build passes the folder in as a macro, so these paths do not depend on the working
// directory.
const fs::path kAssets = APP_ASSETS_DIR;

using Record = std::map<std::string, std::string>;

// The chart records of one file, through the chart's loader, as fields by
// their element names (empty fields left out).
std::vector<Record> loadChart(chart::ChartKind kind) {
  auto recs = chart::loadChart(kAssets.string(), kind);
  // An ASSERT is possible only in functions that return void, so a failed load is recorded here
  // and an empty list is returned.
  EXPECT_TRUE(recs.has_value()) << chart::chartName(kind);
  std::vector<Record> out;
  if (!recs) return out;
  for (const auto& r : *recs) {
    Record rec;
    auto put = [&](const char* k, const std::string& v) {
      // Leaving empty fields out makes a blank field look the same as an absent one, so a later
      // at() throws instead of handing back an empty text.
      if (!v.empty()) rec[k] = v;
    };
    put("symbol", r.symbol);
    put("nameTh", r.nameTh);
    put("meaning", r.meaning);
    put("class", r.cls);
    put("initialRtgs", r.initialRtgs);
    put("finalRtgs", r.finalRtgs);
    put("initialRtgsTh", r.initialRtgsTh);
    put("finalRtgsTh", r.finalRtgsTh);
    put("nameRtgs", r.nameRtgs);
    put("ipa", r.ipa);
    put("numberal", r.numberal);
    put("number", r.number);
    put("written", r.written);
    put("writtenEn", r.writtenEn);
    put("rtgs", r.rtgs);
    out.push_back(rec);
  }
  return out;
}

// The entries of a speech list, through the XML loader: the text fields of
// each <tag> record.
std::vector<Record> loadList(const std::string& rel, const char* tag) {
  std::vector<Record> out;
  auto doc = xmlLoader::tryLoadXML(rel);
  // Recorded without stopping, as in loadChart. Callers that index into the list check its size
  // first.
  EXPECT_TRUE(doc.has_value()) << rel;
  if (!doc) return out;
  for (const XmlRecord* e : doc->all(tag)) {
    Record rec;
    for (const auto& [k, v] : e->textFields()) rec[k] = v;
    out.push_back(rec);
  }
  return out;
}

nlohmann::json loadFrames(const std::string& name) {
  std::ifstream in(kAssets / "sprites" / (name + ".json"));
  EXPECT_TRUE(in.good()) << name;
  // An absent table fails the check above and then throws here, because empty input is not valid
  // JSON; the exception ends that test.
  return nlohmann::json::parse(in);
}

// Decodes UTF-8 into code points (the pack is well-formed; no error paths).
std::vector<char32_t> codePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length. The mask in the next step keeps its payload bits: 0x7F >> 3
    // = 0x0F for three bytes. E0 B8 81 gives 0, then 0x38, then 0x0E01, the first consonant.
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// The reverse of codePoints for one character of up to three bytes, which covers the Thai block
// and the ASCII digits used here. U+0E50 becomes E0 B9 90.
std::string utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// Letter clips are named by the hash of the symbol's UTF-8 bytes, so the text must match byte for
// byte to find its clip.
std::string sha1Hex(const std::string& text) { return engine::io::sha1Hex(text); }

// Width and height from a PNG's header; {0, 0} when it is not a PNG.
std::pair<int, int> pngSize(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // 24 bytes reach just past the two sizes: an 8-byte signature, then the length and type of the
  // first chunk, then width at 16 and height at 20. A shorter file fails the read and counts as
  // not a PNG.
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), 24);
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  // PNG stores numbers with the high byte first: 00 00 08 10 is 8 * 256 + 16 = 2064, the width of
  // 8 columns of 258 px.
  auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
  return {be(16), be(20)};
}

// Seconds of an MP3 clip from its size: the clips are 48 kbit/s constant rate.
// Also checks that the file starts with a frame header.
double mp3Seconds(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  unsigned char h[2] = {};
  in.read(reinterpret_cast<char*>(h), 2);
  // An MP3 frame starts with eleven set bits: all of the first byte and the top three of the
  // second. Anything else, a leading tag included, gives 0 seconds and so fails the lower limit in
  // expectClip.
  if (!in || h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
  // 48000 bits are 6000 bytes a second, so a clip of 12000 bytes lasts 2 seconds. The formula
  // holds only at this constant rate; clips at another rate would be measured wrongly.
  return static_cast<double>(fs::file_size(p)) * 8 / 48000;
}

void expectClip(const std::string& rel) {
  const fs::path p = kAssets / "modules" / "voices" / rel;
  // Leaves only this helper, not the test that called it, so one run lists every absent clip.
  ASSERT_TRUE(fs::exists(p)) << rel;
  // At 6000 bytes a second, the limits below admit files between 1500 and 24000 bytes.
  const double s = mp3Seconds(p);
  // a letter name or a vowel name lasts between a syllable and a short phrase
  EXPECT_GT(s, 0.25) << rel;
  EXPECT_LT(s, 4.0) << rel;
}

// The expected alphabet, built once: 46 code points from U+0E01 to U+0E2E less two vowel letters,
// which leaves 44. The chart and the frame tables are both held against it.
const std::vector<char32_t>& consonantCodes() {
  static const std::vector<char32_t> codes = [] {
    std::vector<char32_t> v;
    for (char32_t c = 0x0E01; c <= 0x0E2E; ++c)
      if (c != 0x0E24 && c != 0x0E26) v.push_back(c);
    return v;
  }();
  return codes;
}

TEST(AssetsPack, ChartFilesHoldEveryFieldTheirCardsRead) {
  struct Case {
    chart::ChartKind chart;
    size_t count;
    // Only what must be filled in every record is listed. A field required for one chart may be
    // empty in another, as meaning is asked of the consonants alone.
    std::vector<std::string> fields;
  };
  const std::vector<Case> cases = {
      {chart::ChartKind::Consonants, 44, {"symbol", "nameTh", "meaning", "class", "initialRtgs", "finalRtgs",
                          "initialRtgsTh", "finalRtgsTh", "nameRtgs"}},
      {chart::ChartKind::Vowels, 32, {"symbol", "nameTh", "class", "nameRtgs", "ipa"}},
      {chart::ChartKind::Tones, 4, {"symbol", "nameTh", "nameRtgs"}},
      {chart::ChartKind::Numbers, 10, {"numberal", "number", "written", "writtenEn", "rtgs"}},
  };
  for (const Case& c : cases) {
    const auto records = loadChart(c.chart);
    const std::string_view name = chart::chartName(c.chart);
    // Stops at a wrong count, since the positions reported below would then point at the wrong
    // records.
    ASSERT_EQ(records.size(), c.count) << name;
    for (size_t i = 0; i < records.size(); ++i)
      for (const auto& f : c.fields) {
        auto it = records[i].find(f);
        // Has to stop the test here, because the next check reads through the iterator.
        ASSERT_NE(it, records[i].end()) << name << " record " << i + 1 << " lacks " << f;
        EXPECT_FALSE(it->second.empty()) << name << " record " << i + 1 << " " << f;
      }
  }
}

TEST(AssetsPack, ConsonantsAreTheAlphabetInOrderWithValidClassesAndSounds) {
  const auto records = loadChart(chart::ChartKind::Consonants);
  ASSERT_EQ(records.size(), consonantCodes().size());
  const std::set<std::string> classes = {"low", "mid", "high"};
  std::map<std::string, int> perClass;
  for (size_t i = 0; i < records.size(); ++i) {
    const auto cps = codePoints(records[i].at("symbol"));
    ASSERT_EQ(cps.size(), 1u) << i + 1;
    // Position and letter must agree across the gaps too: record 35 is U+0E23 and record 36 is
    // U+0E25, because U+0E24 is skipped.
    EXPECT_EQ(cps[0], consonantCodes()[i]) << "record " << i + 1;
    EXPECT_TRUE(classes.count(records[i].at("class"))) << i + 1;
    // Counts unknown class names as well, so a misspelt class also shows up as a shortfall in the
    // totals below.
    ++perClass[records[i].at("class")];
    // the Thai name starts with the letter followed by sara o ang
    EXPECT_EQ(records[i].at("nameTh").rfind(records[i].at("symbol") + "อ ", 0), 0u) << i + 1;
    // the Thai sound letters are one Thai character or "-"
    for (const char* f : {"initialRtgsTh", "finalRtgsTh"}) {
      const auto s = codePoints(records[i].at(f));
      // Counts code points and not bytes: a Thai letter takes three bytes in UTF-8 but must come
      // out as one.
      ASSERT_EQ(s.size(), 1u) << i + 1 << f;
      EXPECT_TRUE(s[0] == U'-' || (s[0] >= 0x0E01 && s[0] <= 0x0E2E)) << i + 1 << f;
    }
  }
  // the standard split of the 44 letters: 9 mid, 11 high, 24 low
  EXPECT_EQ(perClass["mid"], 9);
  EXPECT_EQ(perClass["high"], 11);
  EXPECT_EQ(perClass["low"], 24);
}

TEST(AssetsPack, PositionalLayoutRulesMeetTheLettersTheyWereMadeFor) {
  const auto consonants = loadChart(chart::ChartKind::Consonants);
  // records 13 to 16 are the letters with a foot below the line; 16 is tho than
  const char32_t low[] = {0x0E0D, 0x0E0E, 0x0E0F, 0x0E10};
  // Records are numbered from 1 and the vector from 0, so index 12 is record 13.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(codePoints(consonants[12 + i].at("symbol"))[0], low[i]);
  // vowel records 13, 14, 26 and 27 start with a tall leading vowel
  const auto vowels = loadChart(chart::ChartKind::Vowels);
  const std::map<int, char32_t> tall = {{13, 0x0E42}, {14, 0x0E42}, {26, 0x0E43}, {27, 0x0E44}};
  for (auto [pos, lead] : tall) EXPECT_EQ(codePoints(vowels[pos - 1].at("symbol"))[0], lead) << pos;
  for (size_t i = 0; i < vowels.size(); ++i) {
    const auto& cls = vowels[i].at("class");
    // EveryVowelHasANameOfItsOwn puts this value into the card name to tell apart vowels that
    // share a romanised name, so no third value may slip in.
    EXPECT_TRUE(cls == "short" || cls == "long") << i + 1;
  }
}

TEST(AssetsPack, TonesAndNumeralsAreTheFourMarksAndTenDigits) {
  const auto tones = loadChart(chart::ChartKind::Tones);
  // The count of four is checked with the other charts, so this loop looks only at the form of
  // each symbol.
  for (size_t p = 0; p < tones.size(); ++p) {
    const auto cps = codePoints(tones[p].at("symbol"));
    ASSERT_EQ(cps.size(), 2u);
    // A tone mark is a combining character, so the symbol carries a dash for it to sit on.
    EXPECT_EQ(cps[0], U'-');
    // The marks follow one another in Unicode, so the third record (p = 2) must hold U+0E4A.
    EXPECT_EQ(cps[1], 0x0E48 + p);
  }
  const auto numbers = loadChart(chart::ChartKind::Numbers);
  std::set<std::string> digits;
  for (const auto& r : numbers) {
    const auto& d = r.at("number");
    ASSERT_EQ(d.size(), 1u);
    ASSERT_TRUE(d[0] >= '0' && d[0] <= '9');
    // Thai digits run from U+0E50 in the order 0 to 9, so "7" must stand beside U+0E57.
    EXPECT_EQ(r.at("numberal"), utf8(0x0E50 + (d[0] - '0')));
    digits.insert(d);
  }
  // Ten different digits in a chart of ten records mean that none is repeated or left out; their
  // order is not checked.
  EXPECT_EQ(digits.size(), 10u);
}

// Each kind of card finds its clip by its own rule, and this test repeats those rules: consonants
// by decimal code point, letters by hash, vowels by position in the chart, numerals by their
// digit. Reordering the vowel chart would therefore pair cards with the wrong clips, which the
// length check here cannot notice.
TEST(AssetsPack, EveryCardLeadsToItsClip) {
  const auto consonants = loadChart(chart::ChartKind::Consonants);
  for (const auto& r : consonants) {
    const char32_t cp = codePoints(r.at("symbol"))[0];
    expectClip("consonants/" + std::to_string(cp) + ".mp3");
    expectClip("letters/" + sha1Hex(r.at("symbol")) + ".mp3");
  }
  const auto vowels = loadChart(chart::ChartKind::Vowels);
  for (size_t n = 1; n <= vowels.size(); ++n) expectClip("vowels/" + std::to_string(n) + ".mp3");
  const auto tones = loadChart(chart::ChartKind::Tones);
  // Tones continue the vowel numbering after its 32 entries, so their clips are 33 to 36.
  for (size_t p = 1; p <= tones.size(); ++p) expectClip("vowels/" + std::to_string(32 + p) + ".mp3");
  for (const auto& r : loadChart(chart::ChartKind::Numbers)) expectClip("numbers/" + r.at("number") + ".mp3");
}

TEST(AssetsPack, EveryMarkOfTheChartsHasALetterClip) {
  // Many vowels are built from the same signs; the set checks each sign once.
  std::set<char32_t> chars;
  // Consonants are left out because EveryCardLeadsToItsClip already looks up their letter clips.
  // The dash is dropped below, as it only marks the place of a consonant.
  for (chart::ChartKind kind : {chart::ChartKind::Vowels, chart::ChartKind::Tones})
    for (const auto& r : loadChart(kind))
      for (char32_t c : codePoints(r.at("symbol")))
        if (c != U'-') chars.insert(c);
  for (char32_t d = 0; d < 10; ++d) {
    chars.insert(0x0E50 + d);
    // Western digits need letter clips of their own, apart from the Thai ones.
    chars.insert(U'0' + d);
  }
  for (char32_t c : chars) expectClip("letters/" + sha1Hex(utf8(c)) + ".mp3");
}

TEST(AssetsPack, SpeechListsFollowTheChartsAndCarrySubtitles) {
  const auto list = loadList("data/vowels.xml", "vowel");
  // 32 vowels followed by 4 tones, the same numbering as the vowel clips. The exact size also
  // makes the fixed indexes below valid.
  ASSERT_EQ(list.size(), 36u);
  const auto vowels = loadChart(chart::ChartKind::Vowels);
  const auto tones = loadChart(chart::ChartKind::Tones);
  for (size_t i = 0; i < 32; ++i) EXPECT_EQ(list[i].at("text"), vowels[i].at("symbol")) << i + 1;
  for (size_t p = 0; p < 4; ++p) EXPECT_EQ(list[32 + p].at("text"), tones[p].at("symbol")) << 33 + p;
  for (const auto& e : list) {
    EXPECT_FALSE(e.at("th").empty());
    EXPECT_FALSE(e.at("en").empty());
  }
  // a text with its dashes removed names the first matching entry: that
  // must be the entry of the same form (the two sara ai share no text)
  std::set<std::string> bare;
  for (const auto& e : list) {
    std::string t;
    // Dropping single bytes is sound here, because an ASCII dash never occurs inside a multi-byte
    // UTF-8 character.
    for (char ch : e.at("text"))
      if (ch != '-') t += ch;
    // insert reports false for a text that is already there. Entries written "-า" and "า-" would
    // both read as "า" and fail.
    EXPECT_TRUE(bare.insert(t).second) << "two entries read as " << t;
  }

  const auto numbers = loadList("data/numbers.xml", "number");
  ASSERT_EQ(numbers.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    const char32_t digit = i == 9 ? 0 : i + 1;  // entries 1..9 are one..nine, 10 is zero
    EXPECT_EQ(numbers[i].at("text"), utf8(0x0E50 + digit)) << i + 1;
    EXPECT_FALSE(numbers[i].at("th").empty());
    EXPECT_FALSE(numbers[i].at("en").empty());
  }
}

// Two vowels a child must tell apart never share a name: not on the chart's
// cards (name and length), not in the gallery's captions, not in the speech
// list's English subtitles.
TEST(AssetsPack, EveryVowelHasANameOfItsOwn) {
  std::map<std::string, std::string> seen;
  auto once = [&](const std::string& where, const std::string& name, const std::string& symbol) {
    // The place is part of the key, so a card and a caption may use the same name while two cards
    // may not. emplace keeps the earlier entry, which lets the message show both symbols.
    const auto [it, fresh] = seen.emplace(where + ": " + name, symbol);
    EXPECT_TRUE(fresh) << where << " names " << it->second << " and " << symbol << " both \"" << name << "\"";
  };
  // The length is joined on because a short and a long vowel may share a romanised name and still
  // be told apart on the card.
  for (const auto& v : loadChart(chart::ChartKind::Vowels)) once("card", v.at("nameRtgs") + " " + v.at("class"), v.at("symbol"));
  for (const auto& v : loadList("vowels.xml", "vowel")) once("gallery", v.at("translation"), v.at("text"));
  // This list ends with the four tones, so their subtitles must differ from those of the vowels
  // too.
  for (const auto& v : loadList("data/vowels.xml", "vowel")) once("subtitle", v.at("en"), v.at("text"));
}

TEST(AssetsPack, FrameTablesPlaceEveryConsonantInsideItsSheets) {
  struct Sheet {
    std::string name;
    size_t frames;
    int maxHeight;
  };
  // The three large sheets hold 17 + 18 + 9 = 44 frames, one for each consonant.
  const std::vector<Sheet> sheets = {{"consonants256", 44, 256},
                                     {"consonants512_1", 17, 512},
                                     {"consonants512_2", 18, 512},
                                     {"consonants512_3", 9, 512}};
  std::map<std::string, int> largeHits;
  for (const Sheet& s : sheets) {
    const auto t = loadFrames(s.name);
    const auto& frames = t.at("sheet").at("frames");
    ASSERT_EQ(frames.size(), s.frames) << s.name;
    const auto [w, h] = pngSize(kAssets / "sprites" / (s.name + ".png"));
    // The table and the image are separate files, so their sizes are compared before any frame is
    // trusted to lie where the table says. An unreadable image measures 0 by 0 and fails.
    EXPECT_EQ(t["sheet"]["sheetContentWidth"].get<int>(), w) << s.name;
    EXPECT_EQ(t["sheet"]["sheetContentHeight"].get<int>(), h) << s.name;
    for (const auto& f : frames) {
      const int x = f["x"], y = f["y"], fw = f["width"], fh = f["height"];
      EXPECT_TRUE(x >= 0 && y >= 0 && x + fw <= w && y + fh <= h) << s.name;
      // An upper limit and not an exact size, so a table with smaller frames still passes.
      EXPECT_LE(fh, s.maxHeight) << s.name;
    }
    // frames are numbered in code-point order, 1 to n
    const auto& index = t.at("frameIndex");
    ASSERT_EQ(index.size(), s.frames) << s.name;
    std::vector<int> keys;
    for (auto it = index.begin(); it != index.end(); ++it) keys.push_back(std::stoi(it.key()));
    // JSON keys are text. They are turned into numbers before sorting, so that the order follows
    // the code points and not the spelling.
    std::sort(keys.begin(), keys.end());
    for (size_t k = 0; k < keys.size(); ++k)
      EXPECT_EQ(index[std::to_string(keys[k])].get<int>(), static_cast<int>(k + 1)) << s.name;
    if (s.name != "consonants256")
      for (int k : keys) ++largeHits[std::to_string(k)];
  }
  const auto small = loadFrames("consonants256").at("frameIndex");
  for (char32_t cp : consonantCodes()) {
    const std::string key = std::to_string(cp);
    EXPECT_TRUE(small.contains(key)) << key;
    // Looking up an absent key in the map gives 0, so a consonant left out of the large sheets
    // fails just as one placed twice does.
    EXPECT_EQ(largeHits[key], 1) << key << " must be in exactly one large sheet";
  }
  // The two ends of the alphabet are pinned to fixed numbers, and the vowel U+0E24 (3620) must
  // have no frame at all.
  EXPECT_EQ(small.at("3585").get<int>(), 1);
  EXPECT_EQ(small.at("3630").get<int>(), 44);
  EXPECT_FALSE(small.contains("3620"));
  // Numbers start again in every sheet: U+0E2E is frame 44 of the small sheet but frame 18, the
  // last, of the second large one.
  EXPECT_EQ(loadFrames("consonants512_2").at("frameIndex").at("3630").get<int>(), 18);
}

TEST(AssetsPack, ChartPicturesExistAtTheSizesTheScreenCutsThemBy) {
  const std::vector<std::pair<std::string, std::pair<int, int>>> sized = {
      {"images/cardsheet2.png", {18, 18}},
      {"images/menu-sheet2.png", {18, 18}},
      {"images/help-sheet.png", {30, 30}},
  };
  // These three need an exact size because the screen cuts them into pieces at fixed offsets.
  for (const auto& [rel, size] : sized) EXPECT_EQ(pngSize(kAssets / rel), size) << rel;
  const auto [hw, hh] = pngSize(kAssets / "images/hourglass.png");
  // The @2x picture must measure exactly twice the plain one in both directions.
  EXPECT_EQ(pngSize(kAssets / "images/hourglass@2x.png"), std::make_pair(2 * hw, 2 * hh));
  for (const char* rel :
       {"images/close-button2.png", "images/flags/th.png", "images/flags/en.png", "images/flags/jp.png",
        "images/flags/kr.png", "images/flags/cn.png", "images/flags/la.png", "images/flags/rn.png",
        "images/logo-large.png", "images/logo.png", "images/main-menu.png", "images/grid-button64.png",
        "images/filter-button64.png", "images/picture642.png", "images/play-all-button-white.png",
        "images/spinner.png", "images/arrow-white-128.png", "images/dot.png", "images/close-icon.png",
        "images/arrow-up.png", "images/3585.png", "images/watch-icon-white.png",
        "images/help-icon-white.png", "images/flag-icon-white.png", "images/star-icon-white.png",
        "images/plus-icon-white.png", "images/zozuzade-ads.png", "images/zozuzade-ads2.png",
        "images/zozuzade-full-ad.png", "images/buttons/device-back-button.png"}) {
    const auto [w, h] = pngSize(kAssets / rel);
    // For the other pictures the size is left open; a positive one shows that the file exists and
    // has a PNG header.
    EXPECT_GT(w, 0) << rel;
    EXPECT_GT(h, 0) << rel;
  }
}

TEST(AssetsPack, RefusedWordsAreOnePerLineInThaiAndEnglish) {
  std::ifstream in(kAssets / "modules" / "badwords.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int thai = 0, latin = 0;
  while (std::getline(in, line)) {
    EXPECT_FALSE(line.empty());
    // getline leaves the carriage return of a Windows line ending on the word, so this also
    // catches a list saved that way, along with entries of several words.
    EXPECT_EQ(line.find_first_of(" \t\r"), std::string::npos) << line;
    const auto cps = codePoints(line);
    // The first character alone decides the script. A word that starts in neither range is counted
    // nowhere.
    if (cps[0] >= 0x0E01 && cps[0] <= 0x0E5B) ++thai;
    else if (cps[0] < 0x80) ++latin;
  }
  // Asks for at least six words in each script, enough to show that neither half of the list was
  // lost, without fixing its length.
  EXPECT_GT(thai, 5);
  EXPECT_GT(latin, 5);
}

}  // namespace
