/*
 * Checks the catalogue's size, ids and sample texts, and that callers cannot alter each other's
 * data.
 */
#include <gtest/gtest.h>

#include "data/minigames.h"

TEST(MinigameCatalogue, TenGamesInIdOrderAndEachCallAFreshCopy) {
  auto a = data::getData();
  ASSERT_EQ(a.games.size(), 10u);
  for (std::size_t i = 0; i < a.games.size(); ++i) EXPECT_EQ(a.games[i].id, static_cast<int>(i + 1));
  EXPECT_EQ(a.games[0].name[0], "เกมเรียงตัวอักษร");
  EXPECT_EQ(a.games[9].instructions[1], "listen and match the initial consonant sounds.");
  // Were the catalogue shared, the next call would return "changed".
  a.games[0].name[1] = "changed";
  EXPECT_EQ(data::getData().games[0].name[1], "Letter Sequencing");
}
