#include <gtest/gtest.h>

#include "modules/script/utf8.h"

namespace {

const std::string kKoKai = "\xE0\xB8\x81";   // U+0E01
const std::string kKhoKhai = "\xE0\xB8\x82"; // U+0E02
const std::string kKhoKhuat = "\xE0\xB8\x83";
const std::string kThree = kKoKai + kKhoKhai + kKhoKhuat;

TEST(Utf8, CodePointsToTextAndBack) {
  EXPECT_EQ(CodeToUTF8(3585), kKoKai);
  EXPECT_EQ(CodeToUTF8(65), "A");
  EXPECT_EQ(CodeToUTF8(0xE9), "\xC3\xA9");
  EXPECT_EQ(CodeToUTF8(0xF705), "\xEF\x9C\x85");
  EXPECT_EQ(CodeToUTF8(0x10000), "");
  EXPECT_EQ(CodeToUTF8(0x1F600), "");

  EXPECT_EQ(CodeFromUTF8(kKoKai), 3585);
  EXPECT_EQ(CodeFromUTF8(kKoKai + "\xE0\xB8\xB2"), 3585);  // only the first character counts
  EXPECT_EQ(CodeFromUTF8("\xF0\x9F\x98\x80"), 0x1F600);    // four-byte forms are read
  EXPECT_EQ(CodeFromUTF8(" "), 32);
  EXPECT_FALSE(CodeFromUTF8(""));
  EXPECT_FALSE(CodeFromUTF8("\xB8\x81"));    // continuation byte first
  EXPECT_FALSE(CodeFromUTF8("\xF8\x80"));    // no such lead byte
  EXPECT_FALSE(CodeFromUTF8("\xE0\xB8"));    // cut short
}

TEST(Utf8, NumbersThaiAndAscii) {
  for (int d = 0; d <= 9; ++d) {
    EXPECT_EQ(IsNumber(CodeToUTF8(0x0E50 + d)), d);
    EXPECT_EQ(IsNumber(std::string(1, static_cast<char>('0' + d))), d);
  }
  EXPECT_FALSE(IsNumber(kKoKai));
  EXPECT_FALSE(IsNumber("a"));
  EXPECT_FALSE(IsNumber(""));
}

TEST(Utf8, HexStringAlwaysHasALeadingZero) {
  EXPECT_EQ(HexStringFromUTF8(" "), "0020");
  EXPECT_EQ(HexStringFromUTF8(kKoKai), "0E01");
  EXPECT_EQ(HexStringFromUTF8("-"), "002D");
  EXPECT_EQ(HexStringFromUTF8(CodeToUTF8(0x1000)), "01000");
  EXPECT_EQ(HexStringFromUTF8(CodeToUTF8(0xF705)), "0F705");
  EXPECT_EQ(HexStringFromUTF8(""), "");
}

TEST(Utf8, LengthCountsCharacters) {
  EXPECT_EQ(GetLength(kThree), 3);
  EXPECT_EQ(GetLength(""), 0);
  EXPECT_EQ(GetLength("a7" + kKoKai), 3);
  // A consonant with an upper vowel and a tone mark is three characters.
  EXPECT_EQ(GetLength("\xE0\xB8\x9B\xE0\xB8\xB5\xE0\xB9\x88"), 3);
  // A byte 0xF5-0xFF is counted though the iterator skips it.
  EXPECT_EQ(GetLength("a\xFF"), 2);
  EXPECT_EQ(Utf8Chars("a\xFF").size(), 1u);
}

TEST(Utf8, IteratorYieldsCharactersAndSkipsStrayBytes) {
  const std::string mixed = "a7" + kKoKai;  // the iterator reads the caller's text
  auto it = GetUTF8Iterator(mixed);
  EXPECT_EQ(it.next(), "a");
  EXPECT_EQ(it.next(), "7");
  EXPECT_EQ(it.next(), kKoKai);
  EXPECT_FALSE(it.next());

  // Stray continuation bytes, 0xC0/0xC1 and 0xF5.. are skipped.
  const std::vector<std::string> expected = {"a", kKoKai, "b"};
  EXPECT_EQ(Utf8Chars("\x80" "a\xC0\xC1" + kKoKai + "\xF5" "b"), expected);
}

TEST(Utf8, SubstringsByCharacterPosition) {
  struct Case {
    std::string got, want;
  };
  const std::string sara_i = "\xE0\xB8\xB4";  // U+0E34, a combining upper vowel
  const std::string mai_ek = "\xE0\xB9\x88";  // U+0E48
  const std::string word = kKoKai + sara_i + mai_ek + kKhoKhai;  // 4 characters
  const Case cases[] = {
      {SubAtIndex(kThree, 2), kKhoKhai},
      {SubAtIndex(kThree, 4), ""},
      {SubAtIndex(kThree, 0), ""},
      {SubToIndex(kThree, 2), kKoKai + kKhoKhai},
      {SubToIndex(kThree, 0), ""},
      {SubToIndex(kThree, 9), kThree},
      {SubFromIndex(kThree, 2), kKhoKhai + kKhoKhuat},
      {SubFromIndex(kThree, -3), kThree},
      {SubFromIndex(kThree, 4), ""},
      // Combining marks are characters of their own.
      {SubAtIndex(word, 3), mai_ek},
      {SubToIndex(word, 2), kKoKai + sara_i},
      {SubFromIndex(word, 3), mai_ek + kKhoKhai},
      {SubBetween(word, 2, 3), sara_i + mai_ek},
      {SubBetween(kKoKai + " " + kKhoKhai + "-." + kKhoKhuat, 2, 5), " " + kKhoKhai + "-."},
      {SubBetween(kThree, 3, 2), ""},
      {SubBetween(kThree, 0, 99), kThree},
      {SubBetween("", 1, 2), ""},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(cases[k].got, cases[k].want) << "case " << k;
}

}  // namespace
