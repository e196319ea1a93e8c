#include <gtest/gtest.h>

#include <set>

#include "modules/thai_cut.h"
#include "modules/utf8.h"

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

}  // namespace
