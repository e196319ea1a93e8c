#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/files.h"
#include "modules/badwords.h"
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
      {"BigIdiot99", true},          // a name that holds a listed word
      {"idio", false},               // a part of an entry is harmless
      {"i", false},                  // a one-letter name
      {"ควายป่า", true},
      {"ควา", false},
      {"xa.b(c)%y", true},           // pattern characters match as themselves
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
  EXPECT_TRUE(badwords::isBadWords("x" + first + "x"));
  EXPECT_FALSE(badwords::isBadWords("Somchai"));
  EXPECT_FALSE(badwords::isBadWords("สมชาย"));
  // Innocent names and words that hold a short rude syllable stay allowed:
  // the shipped list avoids entries that are parts of everyday words.
  for (const char* ok : {"Hancock", "Dickens", "Peacock", "หีบ", "สัดส่วน"})
    EXPECT_FALSE(badwords::isBadWords(ok)) << ok;
}

}  // namespace
