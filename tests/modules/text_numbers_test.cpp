/*
 * Checks the number, text, random pick and file helpers, mostly by comparing results with fixed
 * expected values. Random picks are judged by size, membership and exclusion, not by an exact
 * draw. The market address depends on global device flags, so its test resets them before and
 * after. The file checks need config/settings.json in the resource directory.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/config.h"
#include "foundation/global.h"
#include "foundation/xml_loader.h"
#include "modules/common/numbers.h"
#include "modules/common/tables.h"
#include "modules/common/text.h"

namespace {

using V = std::vector<std::string>;

TEST(Numbers, StarRule) {
  struct Case {
    double acc;
    int stars;
  } cases[] = {{0, 0}, {49, 1}, {49.99, 1}, {50, 2}, {79, 2}, {80, 3}, {100, 3}, {-5, 1}};
  // Both functions must agree on the limits: 50 starts two stars and 80 three. Only exactly 0
  // gives none, since -5 still earns one.
  for (const auto& c : cases) {
    EXPECT_EQ(GetStarNums(c.acc), c.stars) << c.acc;
    EXPECT_EQ(ParseStarCount(c.acc), c.stars) << c.acc;
  }
}

TEST(Numbers, Commas) {
  EXPECT_EQ(Commas(1234567), "1,234,567");
  // Only the integer part is grouped; the fraction stays as written.
  EXPECT_EQ(Commas("-1234.5678"), "-1,234.5678");
  EXPECT_EQ(Commas(999), "999");
  EXPECT_EQ(Commas("+1000"), "+1,000");
  EXPECT_EQ(Commas(1000), "1,000");
  // The sign is no digit of a group, or this would become "-,100,000".
  EXPECT_EQ(Commas(-100000), "-100,000");
  EXPECT_EQ(Commas(0.5), "0.5");
  EXPECT_EQ(Commas(""), "");
}

TEST(Numbers, RoundHalvesUp) {
  EXPECT_EQ(Round(2.5), 3);
  // Halves go towards positive infinity, unlike std::round, which gives -3 here.
  EXPECT_EQ(Round(-2.5), -2);
  EXPECT_DOUBLE_EQ(Round(1.23456, 3), 1.235);
  EXPECT_EQ(Round(-0.4), 0);
  EXPECT_EQ(NumberText(100), "100");
  EXPECT_EQ(NumberText(1.5), "1.5");
  EXPECT_EQ(NumberText(1.0 / 3), "0.33333333333333");
}

TEST(Text, Split) {
  // Empty pieces are kept, at the end too, so the piece count is the separator count plus one.
  EXPECT_EQ(Split("a,b,,", ","), (V{"a", "b", "", ""}));
  EXPECT_EQ(Split("abc", ","), (V{"abc"}));
  EXPECT_EQ(Split("", ","), (V{""}));
  // The limit drops the rest: "c" is not joined to the last piece.
  EXPECT_EQ(Split("a,b,c", ",", 2), (V{"a", "b"}));
  EXPECT_EQ(Split("a,b,c", ",", 3), (V{"a", "b", "c"}));
  EXPECT_EQ(Split("a.b", "."), (V{"a", "b"}));  // matched as a plain character
  EXPECT_EQ(Split(",", ","), (V{"", ""}));
}

TEST(Text, TrimAndSpaces) {
  EXPECT_EQ(Trim("  ab   cd \n"), "ab cd");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\t a\r\n\fb\v "), "a b");
  EXPECT_EQ(RemoveSpace(" a b\t\nc ").first, "abc");
  // Counts runs, not characters: the five whitespace characters form four runs, as tab and newline
  // stand together.
  EXPECT_EQ(RemoveSpace(" a b\t\nc ").second, 4);
  EXPECT_EQ(FirstToUpper("abc"), "Abc");
  EXPECT_EQ(FirstToUpper("ก"), "ก");
  EXPECT_EQ(FirstToUpper(""), "");
}

TEST(Text, CleanPlayerNameCountsCharacters) {
  std::string name;
  for (int i = 0; i < 25; ++i) name += "ก";  // 75 bytes
  std::string first20;
  for (int i = 0; i < 20; ++i) first20 += "ก";
  // Twenty of these letters take 60 bytes; a cut at 20 bytes would split the seventh.
  EXPECT_EQ(CleanPlayerName("  " + name + " "), first20);
  EXPECT_EQ(CleanPlayerName(" นิ้ง  นิ้ง "), "นิ้ง นิ้ง");
  // A combining mark counts as a character of its own.
  EXPECT_EQ(CleanPlayerName("abcdefghijklmnopqrsก่x"), "abcdefghijklmnopqrsก");
}

TEST(Text, DetectLanguage) {
  struct Case {
    long cp;
    const char* code;
  } cases[] = {{3585, "TH"}, {3713, "LA"}, {65, "EN"}, {48, "Not Defined"}, {19968, "CN"},
               {12593, "KR"}, {12354, "JP"}, {3584, "EN"}, {0x0E5B, "TH"}};
  // 3584 lies one below the first Thai letter and falls to "EN", so that code is not proof of a
  // Latin letter.
  for (const auto& c : cases) EXPECT_EQ(DetectLanguage(c.cp), c.code) << c.cp;
}

TEST(Text, MarketUrlAndPathComponents) {
  ResetGlobal();
  // Without a platform flag there is no address, whatever the prefix.
  EXPECT_EQ(GetMarketURL("x"), "");
  device().isAndroid = true;
  EXPECT_EQ(GetMarketURL("p:"), "p:" + Config().GOOGLE_PLAY_URL);
  // Keeps the Android flag from reaching later tests.
  ResetGlobal();
  for (const char* ok : {"3585", "abc.mp3", "ก"}) EXPECT_TRUE(IsSafePathComponent(ok)) << ok;
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "../x", "x..y", "a\nb"}) EXPECT_FALSE(IsSafePathComponent(bad)) << bad;
}

TEST(Tables, GetRandomNeverPicksTheExcluded) {
  XmlRecord root = xmlLoader::parseXML(R"(<r><w id="1"/><w id="2"/><w id="3"/><w id="4"/><w id="5"/></r>)");
  // A fixed seed makes the 200 draws repeatable, which the check on seen below relies on.
  AppRandom().seed(7);
  std::set<std::string> seen;
  for (int run = 0; run < 200; ++run) {
    auto pick = GetRandom(root.all("w"), {.count = 3, .except = "2"});
    ASSERT_EQ(pick.size(), 3u);
    std::set<std::string> ids;
    for (auto* r : pick) ids.insert(*r->text("id"));
    // A record picked twice would leave the set smaller than the pick.
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_FALSE(ids.count("2"));
    seen.insert(ids.begin(), ids.end());
  }
  EXPECT_EQ(seen.size(), 4u);  // every other record turns up
  // Too few eligible records: all of them, no hang.
  EXPECT_EQ(GetRandom(root.all("w"), {.count = 9, .except = "2"}).size(), 4u);
}

TEST(Tables, ThaiPicksAndShuffle) {
  for (int run = 0; run < 50; ++run) {
    auto c = GetRandomThaiConsonants(3, 3585);
    EXPECT_EQ(c.size(), 3u);
    EXPECT_FALSE(contains(c, 3585));
    EXPECT_FALSE(contains(GetRandomThaiVowels(20, 3632), 3632));
  }
  std::vector<int> v{1, 2, 3, 4, 5, 6};
  auto& same = Shuffle(v);
  // Shuffle works in place and returns its argument; sorting afterwards shows that no element was
  // lost or doubled.
  EXPECT_EQ(&same, &v);
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace

namespace {
TEST(Files, ExistsInTheResourceDirectory) {
  EXPECT_TRUE(IsFileExists("config/settings.json"));
  EXPECT_FALSE(IsFileExists("config"));  // a directory is no file
  EXPECT_FALSE(IsFileExists("config/none.json"));
  EXPECT_FALSE(FileExists(""));
  // The second argument is the directory in which the name is looked up.
  EXPECT_TRUE(FileExists("settings.json", std::string(APP_ASSETS_DIR) + "/config"));
}
}  // namespace
