#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "engine/io/codec.h"
#include "engine/io/files.h"
#include "foundation/xml_loader.h"
#include "modules/script/thai_cut.h"
#include "modules/script/thai_validation.h"
#include "modules/script/utf8.h"
#include "tests/modules/thai_samples.h"
#include "tests/support/harness.h"

namespace {

using thai_cut::wordCut;
using thai_cut::wordSplit;

std::string U(std::initializer_list<long> codes) {
  std::string s;
  for (long c : codes) s += CodeToUTF8(c);
  return s;
}

std::function<bool(const std::string&)> dictionary(std::set<std::string> words) {
  return [words = std::move(words)](const std::string& w) { return words.count(w) > 0; };
}

TEST(ThaiClusters, Split) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> clusters;
    std::vector<int> markers;
  };
  const Case cases[] = {
      {"เรียน", U({0x0E40, 0x0E23, 0x0E35, 0x0E22, 0x0E19}),
       {U({0x0E40}), U({0x0E23, 0x0E35}), U({0x0E22}), U({0x0E19})}, {2, 4, 5, 6}},
      {"dependent first", U({0x0E48, 0x0E34, 0x0E01, 0x0E32}), {U({0x0E48, 0x0E34}), U({0x0E01}), U({0x0E32})}, {3, 4, 5}},
      {"sara am stays with its consonant", U({0x0E19, 0x0E49, 0x0E33, 0x0E32}), {U({0x0E19, 0x0E49, 0x0E33}), U({0x0E32})}, {4, 5}},
      {"mai yamok starts a cluster", U({0x0E40, 0x0E14, 0x0E47, 0x0E01, 0x0E46}),
       {U({0x0E40}), U({0x0E14, 0x0E47}), U({0x0E01}), U({0x0E46})}, {2, 4, 5, 6}},
      {"spaces and latin letters", "a " + U({0x0E01, 0x0E48}), {"a", " ", U({0x0E01, 0x0E48})}, {2, 3, 5}},
      {"empty", "", {""}, {1}},
  };
  for (const auto& c : cases) {
    const auto s = wordSplit(c.text);
    EXPECT_EQ(s.clusters, c.clusters) << c.what;
    EXPECT_EQ(s.markers, c.markers) << c.what;
  }
}

TEST(ThaiWordCut, LongestMatchWithFallbackBeforeALoneVowel) {
  // Four clusters: ก ข ค า (the third a consonant, the fourth a lone sara aa).
  const std::string k = U({0x0E01}), kh = U({0x0E02}), kh2 = U({0x0E04}), aa = U({0x0E32});
  const auto cut = wordCut(k + kh + kh2 + aa, dictionary({k + kh, k + kh + kh2}));
  EXPECT_EQ(cut.words, (std::vector<std::string>{k + kh, kh2, aa}));
  EXPECT_EQ(cut.markers, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(cut.lastFoundWordIndex, 3);
  EXPECT_FALSE(cut.beforeLastFoundWordIndex);

  // Without the lone vowel after it, the longer match wins.
  const auto longer = wordCut(k + kh + kh2 + k, dictionary({k + kh, k + kh + kh2}));
  EXPECT_EQ(longer.words, (std::vector<std::string>{k + kh + kh2, k}));
  EXPECT_EQ(longer.markers, (std::vector<int>{4, 5}));

  // A one-character word is no fallback: ขา is not cut to ก + ข + า for the sake of ก.
  const auto noFallback = wordCut(k + kh + aa, dictionary({k, k + kh}));
  EXPECT_EQ(noFallback.words, (std::vector<std::string>{k + kh, aa}));
}

TEST(ThaiWordCut, Sentences) {
  const std::string maew = "แมว", kin = "กิน", pla = "ปลา";
  const auto cut = wordCut(maew + kin + pla, dictionary({maew, kin, pla}));
  EXPECT_EQ(cut.words, (std::vector<std::string>{maew, kin, pla}));
  EXPECT_EQ(cut.markers, (std::vector<int>{4, 7, 10}));
  EXPECT_EQ(cut.lastFoundWordIndex, 10);
  EXPECT_EQ(cut.beforeLastFoundWordIndex, 7);

  // An unknown run between two words is cut into its clusters.
  const auto gap = wordCut(maew + "ดี" + pla, dictionary({maew, pla}));
  EXPECT_EQ(gap.words, (std::vector<std::string>{maew, "ดี", pla}));
  EXPECT_EQ(gap.markers, (std::vector<int>{4, 6, 9}));
  EXPECT_EQ(gap.lastFoundWordIndex, 9);
  EXPECT_EQ(gap.beforeLastFoundWordIndex, 6);
}

TEST(ThaiWordCut, NoClipsGivesEveryCluster) {
  const std::string rian = U({0x0E40, 0x0E23, 0x0E35, 0x0E22, 0x0E19});
  const auto cut = wordCut(rian, dictionary({}));
  EXPECT_EQ(cut.words, wordSplit(rian).clusters);
  EXPECT_EQ(cut.markers, (std::vector<int>{2, 4, 5, 6}));
  EXPECT_FALSE(cut.lastFoundWordIndex);
  EXPECT_FALSE(cut.beforeLastFoundWordIndex);
}

TEST(ThaiWordCut, ExplodeGivesCharacters) {
  EXPECT_EQ(thai_cut::wordExplode("น้ำ"), (std::vector<std::string>{U({0x0E19}), U({0x0E49}), U({0x0E33})}));
  EXPECT_TRUE(thai_cut::wordExplode("").empty());
}

// The splitting as written: the characters in a list, a cluster ending
// before each character that KThaiChars classes as independent.
thai_cut::Split referenceSplit(const std::string& text) {
  thai_cut::Split out;
  const auto chars = Utf8Chars(text);
  if (chars.empty()) return {{""}, {1}};
  auto independent = [](const std::string& c) {
    const auto it = KThaiChars().find(GetCharId(c));
    const int t = it == KThaiChars().end() ? KTypeNon : it->second;
    return t <= KTypeFV3 || GetCharId(c) == "x0E46";
  };
  for (std::size_t p = 0; p < chars.size();) {
    std::string cluster = chars[p++];
    while (p < chars.size() && !independent(chars[p])) cluster += chars[p++];
    out.clusters.push_back(cluster);
    out.markers.push_back(static_cast<int>(p) + 1);
  }
  return out;
}

TEST(ThaiClusters, SameAsTheRulesOnRandomTexts) {
  for (const auto& t : thai_samples::texts(11, 20000)) {
    const auto want = referenceSplit(t);
    const auto got = wordSplit(t);
    ASSERT_EQ(got.clusters, want.clusters) << t;
    ASSERT_EQ(got.markers, want.markers) << t;
    const auto cut = wordCut(t, {});
    ASSERT_EQ(cut.words, want.clusters) << t;
    ASSERT_EQ(cut.markers, want.markers) << t;
  }
}

// A resource directory of word clips (empty files named as the app names them).
class WordClips : public ::testing::Test {
 protected:
  void SetUp() override { res = use(testing_support::makeTempDir("word-clips")); }
  void TearDown() override {
    engine::io::setResourceDir({});
    for (const auto& d : dirs) std::filesystem::remove_all(d);
  }
  std::filesystem::path use(const std::filesystem::path& d) {
    dirs.push_back(d);
    std::filesystem::create_directories(d / "modules/voices/words");
    engine::io::setResourceDir(d);
    return d;
  }
  void clip(const std::string& word) { std::ofstream(res / thai_cut::wordClipPath(word)); }
  std::filesystem::path res;
  std::vector<std::filesystem::path> dirs;
};

TEST_F(WordClips, TheClipsOfTheResourceDirectoryAreTheDictionary) {
  const std::string maew = "แมว", kin = "กิน", pla = "ปลา", di = "ดี";
  clip(maew);
  clip(pla);
  // Not clips: a name in upper-case hex, a dangling link, another file.
  const auto words = res / "modules/voices/words";
  std::string upper = engine::io::sha1Hex(kin);
  for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::ofstream(words / (upper + ".mp3"));
  std::filesystem::create_symlink(res / "gone.mp3", res / thai_cut::wordClipPath(di));
  std::ofstream(words / "notes.txt");

  const thai_cut::ThaiCut cutter;
  const auto cut = cutter.wordCut(maew + kin + pla + di);
  EXPECT_EQ(cut.words, (std::vector<std::string>{maew, "กิ", "น", pla, di}));
  EXPECT_EQ(cut.markers, (std::vector<int>{4, 6, 7, 10, 12}));
  EXPECT_EQ(cut.lastFoundWordIndex, 10);
  EXPECT_EQ(cut.beforeLastFoundWordIndex, 7);
  EXPECT_EQ(cutter.isSoundExist(maew), thai_cut::wordClipPath(maew));
  EXPECT_FALSE(cutter.isSoundExist(kin));
  EXPECT_FALSE(cutter.isSoundExist(di));

  // The dictionary follows the resource directory.
  use(testing_support::makeTempDir("no-word-clips"));
  EXPECT_EQ(cutter.wordCut(maew).words, wordSplit(maew).clusters);
  EXPECT_FALSE(cutter.isSoundExist(maew));
  engine::io::setResourceDir(res);
  EXPECT_EQ(cutter.wordCut(maew).words, std::vector<std::string>{maew});
}

TEST_F(WordClips, CutsAsTheSameDictionaryGivenAsASet) {
  // Runs of clusters of the texts themselves make the dictionary, so that
  // long and overlapping matches and the fallback rule all come up. The
  // clips' texts are named in "words.xml" (as the app ships: looked up by
  // text, no run longer than the longest word asked), all but one (every
  // run hashed), or not at all.
  const auto texts = thai_samples::texts(5, 3000, 16);
  std::mt19937 rng(3);
  std::set<std::string> dict;
  for (std::size_t i = 0; i < texts.size(); i += 3) {
    const auto cl = wordSplit(texts[i]).clusters;
    const std::size_t from = rng() % cl.size(), n = 1 + rng() % 5;
    std::string w;
    for (std::size_t k = from; k < std::min(cl.size(), from + n); ++k) w += cl[k];
    if (!w.empty()) dict.insert(w);
  }
  // The longest word last, so that leaving out the last leaves the bound
  // shorter than a clip.
  std::vector<std::string> byLength(dict.begin(), dict.end());
  std::stable_sort(byLength.begin(), byLength.end(), [](auto& a, auto& b) { return a.size() < b.size(); });
  for (const std::size_t listed : {dict.size(), dict.size() - 1, std::size_t{0}}) {
    res = use(testing_support::makeTempDir("word-clips"));
    for (const auto& w : dict) clip(w);
    std::ofstream xml(res / "words.xml");
    xml << "<words>";
    for (std::size_t k = 0; k < listed; ++k) {
      std::string t;
      for (char ch : byLength[k]) t += ch == '&' ? "&amp;" : ch == '<' ? "&lt;" : ch == '"' ? "&quot;" : std::string(1, ch);
      xml << "<word id=\"" << k + 1 << "\" text=\"" << t << "\"/>";
    }
    xml << "</words>";
    xml.close();
    const thai_cut::ThaiCut cutter;
    int found = 0;
    for (const auto& t : texts) {
      const auto want = wordCut(t, dictionary(dict));
      const auto got = cutter.wordCut(t);
      ASSERT_EQ(got.words, want.words) << listed << " listed: " << t;
      ASSERT_EQ(got.markers, want.markers) << listed << " listed: " << t;
      ASSERT_EQ(got.lastFoundWordIndex, want.lastFoundWordIndex) << t;
      ASSERT_EQ(got.beforeLastFoundWordIndex, want.beforeLastFoundWordIndex) << t;
      found += want.lastFoundWordIndex.has_value();
    }
    EXPECT_GT(found, 1000);
    EXPECT_TRUE(cutter.isSoundExist(byLength.back())) << listed << " listed";
  }
}

TEST(ShippedWordClips, AreTheKeyWordsOfTheWordList) {
  // Each clip named by a digest is the clip of a key word of "words.xml",
  // so the cutter looks words up by text and knows the longest; and every
  // key word has its clip.
  std::ifstream in(std::filesystem::path(APP_ASSETS_DIR) / "words.xml");
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> keyWords;
  const XmlRecord doc = xmlLoader::parseXML(xml);
  for (const XmlRecord* w : doc.all("word")) keyWords.insert(engine::io::sha1Hex(w->textOr("text", "")) + ".mp3");
  ASSERT_EQ(keyWords.size(), 44u);
  std::set<std::string> digestNamed;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(APP_ASSETS_DIR) / "modules/voices/words"))
    if (e.path().filename().string().size() == 44) digestNamed.insert(e.path().filename().string());
  EXPECT_EQ(digestNamed, keyWords);
}

}  // namespace
