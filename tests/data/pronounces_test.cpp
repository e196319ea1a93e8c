/*
 * Checks the consonant table: sample rows, codes without a row, then rules every row keeps.
 */
#include <gtest/gtest.h>

#include "data/pronounces.h"

namespace {

TEST(Pronounces, RowsOfTheConsonants) {
  EXPECT_EQ(data::pronounces().size(), 44u);
  const auto* ko = data::pronounceRow(3585);
  ASSERT_NE(ko, nullptr);
  EXPECT_EQ(ko->ch, "ก");
  EXPECT_EQ(ko->th, "กอ ไก่");
  EXPECT_EQ(ko->en, "Gor-gài");
  EXPECT_EQ(ko->src, "consonants/3585.mp3");
  EXPECT_EQ(data::pronounceRow(3601)->th, "ฑอ นางมณโฑ");
  EXPECT_EQ(data::pronounceRow(3602)->en, "Tor-pû-taô");
  // ฤ and ฦ, the first two, sit among the consonants' code points yet have no row.
  for (long c : {0x0E24L, 0x0E26L, 0x0E32L, 0x0E48L, 0x0E51L, 48L}) EXPECT_EQ(data::pronounceRow(c), nullptr) << c;
  for (const auto& [code, row] : data::pronounces()) {
    EXPECT_EQ(row.id, code);
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(row.th.rfind(row.ch + "อ ", 0), 0u) << code;
    EXPECT_EQ(row.src, "consonants/" + std::to_string(code) + ".mp3");
  }
}

}  // namespace
