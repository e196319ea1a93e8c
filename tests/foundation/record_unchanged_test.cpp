// Saving a record that did not change writes nothing: a start saves many
// records as they were, and each write goes to the disk.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/files.h"
#include "foundation/records.h"
#include "tests/support/harness.h"

TEST(RecordSaves, AnUnchangedRecordIsNotWrittenAgain) {
  const auto docs = testing_support::makeTempDir("record-unchanged");
  engine::io::setDocumentsDir(docs);
  int writes = 0;
  engine::io::setBeforeRenameHook([&](const auto&, const auto&) {
    ++writes;
    return true;
  });
  PlayerRecord p;
  p.coins = 3;
  EXPECT_TRUE(records::saveTable(p, "player.json"));
  EXPECT_EQ(writes, 1);
  EXPECT_TRUE(records::saveTable(p, "player.json"));
  EXPECT_EQ(writes, 1) << "the same record again";
  p.coins = 4;
  EXPECT_TRUE(records::saveTable(p, "player.json"));
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(records::loadTable<PlayerRecord>("player.json")->coins, 4);
  // A file changed behind the program's back is written again.
  engine::io::writeFileAtomic(docs / "player.json", "{}");
  writes = 0;
  EXPECT_TRUE(records::saveTable(p, "player.json"));
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(records::loadTable<PlayerRecord>("player.json")->coins, 4);
  engine::io::setBeforeRenameHook(nullptr);
  engine::io::setDocumentsDir({});
  std::filesystem::remove_all(docs);
}
