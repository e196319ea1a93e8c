// The result a scored visit hands back to the letter map: its keys as the
// map's parameters, and a tolerant reading of parameters that came another way.

#include "writing/game/visit_result.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using writegame::MapParamsOf;
using writegame::VisitResult;
using writegame::VisitResultOf;

// The key names are a contract with the letter map, so the round trip is checked in two halves:
// first the exact JSON, then the struct read back from it.
TEST(VisitResult, TravelsUnderTheMapsKeysAndComesBackWhole) {
  VisitResult r;
  r.letterId = 3586, r.coinsGain = 120, r.starsGain = 2, r.expGain = 30, r.scoreGain = 850;
  r.writeAccuracy = 91.5, r.writeData = "1,2|3,4|", r.writeTime = 4200, r.facebookSharing = true;
  const nlohmann::json p = MapParamsOf(r);
  // Comparing the whole object makes an extra or a missing key fail too. The flag has to travel as
  // the number 1: a JSON true does not equal 1 here.
  EXPECT_EQ(p, (nlohmann::json{{"letterId", 3586}, {"coinsGain", 120}, {"starsGain", 2}, {"expGain", 30},
                               {"scoreGain", 850}, {"writeAccuracy", 91.5}, {"writeData", "1,2|3,4|"},
                               {"writeTime", 4200}, {"facebookSharing", 1}}));
  const VisitResult back = VisitResultOf(p);
  EXPECT_EQ(back.letterId, 3586);
  EXPECT_EQ(back.coinsGain, 120);
  EXPECT_EQ(back.starsGain, 2);
  EXPECT_EQ(back.expGain, 30);
  EXPECT_EQ(back.scoreGain, 850);
  EXPECT_EQ(back.writeAccuracy, 91.5);
  EXPECT_EQ(back.writeData, "1,2|3,4|");
  EXPECT_EQ(back.writeTime, 4200);
  EXPECT_TRUE(back.facebookSharing);
  // No drawing and no share: neither key.
  EXPECT_FALSE(MapParamsOf(VisitResult{}).contains("writeData"));
  EXPECT_FALSE(MapParamsOf(VisitResult{}).contains("facebookSharing"));
}

TEST(VisitResult, ReadsNumbersAndNumericTextsAndLeavesAnythingElseAtItsDefault) {
  struct Case {
    const char* what;
    nlohmann::json params;
    long letterId;
    double coins;
    bool hasData;
  };
  // The last two rows hold the traps. 1e300 is a valid JSON number but does not fit a long, so it
  // has to be refused before any cast. "nan" and "inf" are texts that the standard number parsers
  // accept, yet both must read as 0. An empty writeData still counts as present, unlike one of the
  // wrong type.
  const Case cases[] = {
      {"not a table", nlohmann::json::array({1, 2}), 0, 0, false},
      {"another screen's parameters", {{"pageIndex", 2}}, 0, 0, false},
      {"numeric texts", {{"letterId", "3585"}, {"coinsGain", "40"}}, 3585, 40, false},
      {"wrong types", {{"letterId", true}, {"coinsGain", nullptr}, {"writeData", 5}}, 0, 0, false},
      {"a code far out of range", {{"letterId", 1e300}, {"coinsGain", "abc"}}, 0, 0, false},
      {"an unreadable number", {{"letterId", "nan"}, {"coinsGain", "inf"}, {"writeData", ""}}, 0, 0, true},
  };
  for (const Case& c : cases) {
    const VisitResult r = VisitResultOf(c.params);
    EXPECT_EQ(r.letterId, c.letterId) << c.what;
    EXPECT_EQ(r.coinsGain, c.coins) << c.what;
    EXPECT_EQ(r.writeData.has_value(), c.hasData) << c.what;
    EXPECT_FALSE(r.facebookSharing) << c.what;
  }
}
