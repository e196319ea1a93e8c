#include <gtest/gtest.h>

#include <sqlite3.h>

#include "engine/prefs/prefs.h"
#include "tests/support/harness.h"

using namespace engine::prefs;
using testing_support::makeTempDir;

namespace {
struct Fixture {
  std::filesystem::path dir = makeTempDir("prefs-test");
  std::filesystem::path file = dir / "prefs.sqlite3";
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
}  // namespace

TEST(Prefs, AKeyHoldingAQuoteAndASemicolonStaysAKey) {
  Fixture f;
  const std::string nasty = "x'); DROP TABLE prefs; --";
  const std::string other = "name\"; DELETE FROM prefs WHERE 1; \xE0\xB8\x81";
  {
    Store s(f.file);
    ASSERT_TRUE(s.isPersistent());
    ASSERT_TRUE(s.set("plain", 1.0));
    ASSERT_TRUE(s.set(nasty, std::string("it's; fine")));
    ASSERT_TRUE(s.set(other, true));
  }
  Store s(f.file);
  EXPECT_EQ(s.getNumber("plain"), 1.0);  // the table survived
  EXPECT_EQ(s.getText(nasty), "it's; fine");
  EXPECT_EQ(s.getFlag(other), true);
  EXPECT_EQ(s.keys(), (std::vector<std::string>{other, "plain", nasty}));  // sorted
  EXPECT_TRUE(std::holds_alternative<Absent>(s.get("x")));  // no prefix of the key matches
}

TEST(Prefs, ValuesKeepTheirKindAndAbsentRemoves) {
  Fixture f;
  Store s(f.file);
  s.set("n", 3.25);
  s.set("t", std::string("3.25"));
  s.set("f", false);
  s.set("empty", std::string());
  EXPECT_EQ(s.getNumber("n"), 3.25);
  EXPECT_EQ(s.getText("t"), "3.25");
  EXPECT_FALSE(s.getNumber("t"));  // a text is not a number
  EXPECT_EQ(s.getFlag("f"), false);
  EXPECT_FALSE(s.getNumber("f"));
  EXPECT_EQ(s.getText("empty"), "");
  EXPECT_TRUE(std::holds_alternative<Absent>(s.get("missing")));
  s.set("n", std::string("now text"));  // a set replaces kind and value
  EXPECT_EQ(s.getText("n"), "now text");
  EXPECT_TRUE(s.remove("n"));
  EXPECT_TRUE(std::holds_alternative<Absent>(s.get("n")));
}

TEST(Prefs, SetManyIsOneTransaction) {
  Fixture f;
  Store s(f.file);
  ASSERT_TRUE(s.setMany({{"s1", 1.0}, {"f1", 2.0}, {"t1", std::string("x")}, {"gone", Absent{}}}));
  EXPECT_EQ(s.getNumber("f1"), 2.0);
  EXPECT_EQ(s.keys().size(), 3u);
  // While another connection holds the write lock the whole batch fails and nothing is half-written.
  Store other(f.file);
  ASSERT_TRUE(other.setMany({}));
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(f.file.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s.setBusyTimeoutMs(0);
  EXPECT_FALSE(s.setMany({{"s1", 9.0}, {"t1", std::string("y")}}));
  sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  EXPECT_EQ(s.getNumber("s1"), 1.0);
  EXPECT_EQ(s.getText("t1"), "x");
}

// The store holds what the records hold (coins, the player's id and name):
// its owner alone may read it, a new store as one made 0644 by an older build.
TEST(Prefs, TheStoreIsReadableByItsOwnerOnly) {
  Fixture f;
  for (bool older : {false, true}) {
    std::filesystem::remove(f.file);
    if (older) {
      { Store s(f.file); ASSERT_TRUE(s.set("coins", 5.0)); }
      std::filesystem::permissions(f.file, std::filesystem::perms(0644));
    }
    Store s(f.file);
    ASSERT_TRUE(s.isPersistent());
    ASSERT_TRUE(s.set("coins", 7.0));
    EXPECT_EQ(std::filesystem::status(f.file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << (older ? "older" : "new");
  }
}
