#include <gtest/gtest.h>

#include <map>

#include "modules/script/thai_validation.h"
#include "modules/script/utf8.h"

namespace {

std::string U(long c) { return CodeToUTF8(c); }

// The class of every code point of the Thai block, one letter each,
// U+0E00 first. n Non, c Cons, l LV, 1 FV1, 2 FV2, 3 FV3, u BV1, U BV2,
// d BD, t Tone, a AD1, b AD2, e AD3, i AV1, j AV2, k AV3, m FV4.
const char* kThaiBlockClasses =
    "nccccccccccccccc"   // U+0E00
    "cccccccccccccccc"   // U+0E10
    "cccc3c3ccccccccc"   // U+0E20
    "1j1mikjkuUdnnnnn"   // U+0E30
    "lllll22bttttaaen"   // U+0E40
    "nnnnnnnnnnnnnnnn"   // U+0E50 digits and signs
    "nnnnnnnnnnnnnnnn"   // U+0E60
    "nnnnnnnnnnnnnnnn";  // U+0E70

int classOfLetter(char l) {
  static const std::map<char, int> m = {
      {'n', KTypeNon}, {'c', KTypeCons}, {'l', KTypeLV},   {'1', KTypeFV1}, {'2', KTypeFV2}, {'3', KTypeFV3},
      {'u', KTypeBV1}, {'U', KTypeBV2},  {'d', KTypeBD},   {'t', KTypeTone}, {'a', KTypeAD1}, {'b', KTypeAD2},
      {'e', KTypeAD3}, {'i', KTypeAV1},  {'j', KTypeAV2},  {'k', KTypeAV3}, {'m', KTypeFV4}};
  return m.at(l);
}

TEST(ThaiClasses, EveryThaiCodePoint) {
  int listed = 0;
  for (long c = 0x0E00; c <= 0x0E7F; ++c) {
    const int want = classOfLetter(kThaiBlockClasses[c - 0x0E00]);
    const std::string ch = U(c);
    EXPECT_EQ(GetType(ch), want) << std::hex << c;
    const bool isListed = KThaiChars().count(GetCharId(ch)) > 0;
    EXPECT_EQ(isListed, want != KTypeNon) << std::hex << c;
    listed += isListed;

    // The predicates follow the classes.
    EXPECT_EQ(IsIndependentChar(ch), want <= KTypeFV3 || c == 0x0E46) << std::hex << c;
    EXPECT_EQ(IsLeadingChar(ch), want <= KTypeLV || c == 0x0E46) << std::hex << c;
    EXPECT_EQ(IsToneChar(ch), want == KTypeTone || want == KTypeAD1) << std::hex << c;
    EXPECT_EQ(IsAboveVowelChar(ch), want >= KTypeAD1 && want <= KTypeAV3) << std::hex << c;
    EXPECT_EQ(IsBelowChar(ch), want >= KTypeBV1 && want <= KTypeBD) << std::hex << c;
    EXPECT_EQ(IsConsonantChar(ch), want == KTypeCons) << std::hex << c;
    EXPECT_EQ(IsTowerConsonantChar(ch), c == 0x0E1B || c == 0x0E1D || c == 0x0E1F || c == 0x0E2C) << std::hex << c;
    EXPECT_EQ(IsTowerVowel(ch), c >= 0x0E42 && c <= 0x0E44) << std::hex << c;
    EXPECT_EQ(IsSaraAum(ch), c == 0x0E33) << std::hex << c;
    EXPECT_EQ(IsThoThan(ch), c == 0x0E10) << std::hex << c;
    EXPECT_EQ(IsLoLing(ch), c == 0x0E25) << std::hex << c;
  }
  EXPECT_EQ(listed, 73);
  EXPECT_EQ(KThaiChars().size(), 75u);  // with the space and the hyphen-minus
}

TEST(ThaiClasses, CharactersOutsideTheBlock) {
  EXPECT_EQ(GetCharId(U(0x0E01)), "x0E01");
  EXPECT_EQ(GetCharId(" "), "x0020");
  EXPECT_EQ(GetCharId(U(0xF705)), "x0F705");
  EXPECT_EQ(GetType(" "), KTypeNon);
  EXPECT_TRUE(KThaiChars().count("x0020"));
  EXPECT_EQ(GetType("-"), KTypeCons);
  EXPECT_TRUE(IsConsonantChar("-"));
  EXPECT_EQ(GetType("A"), KTypeNon);
  EXPECT_EQ(GetType(""), KTypeNon);
  EXPECT_TRUE(IsSaraAum(U(0x00D3)));
  // Every positioned glyph is unlisted, so no predicate holds for it.
  for (long c = 0xF700; c <= 0xF71A; ++c) {
    EXPECT_EQ(GetType(U(c)), KTypeNon);
    EXPECT_FALSE(IsToneChar(U(c)) || IsAboveVowelChar(U(c)) || IsConsonantChar(U(c)) || IsBelowChar(U(c)));
  }
  // A longer text is taken by its first character.
  EXPECT_EQ(GetType(U(0x0E40) + U(0x0E01)), KTypeLV);
  EXPECT_TRUE(IsBaseLineChar(KTypeCons));
  EXPECT_TRUE(IsBaseLineChar(KTypeAV1));
  EXPECT_FALSE(IsBaseLineChar(KTypeTone));
  EXPECT_FALSE(IsBaseLineChar(KTypeBV1));
  EXPECT_FALSE(IsBaseLineChar(KTypeBD));
}

TEST(ThaiClasses, ThaiStrings) {
  EXPECT_TRUE(IsThaiString(""));
  EXPECT_TRUE(IsThaiString(U(0x0E41) + U(0x0E21) + U(0x0E27) + " " + U(0x0E01) + "-" + U(0x0E32)));
  EXPECT_FALSE(IsThaiString(U(0x0E01) + U(0x0E57)));  // a Thai digit
  EXPECT_FALSE(IsThaiString(U(0x0E01) + "a"));
  EXPECT_FALSE(IsThaiString(U(0x0E01) + U(0xF70A)));
}

TEST(ThaiInputOrder, Verdicts) {
  const std::string ko = U(0x0E01), ek = U(0x0E48), sara_e = U(0x0E40), aa = U(0x0E32), ru = U(0x0E24);
  const std::string am = U(0x0E33), u = U(0x0E38), uu = U(0x0E39), thanthakhat = U(0x0E4C);
  const std::string sara_ue = U(0x0E37), taikhu = U(0x0E47);
  struct Case {
    std::string text, ch;
    int verdict;
  };
  const Case cases[] = {
      {"", ko, KVAll},
      {"", ek, KVNo},
      {"", aa, KVSrc},
      {ko, ek, KVCmb},
      {sara_e, ek, KVNo},
      {sara_e, sara_e, KVSrc},
      {sara_e, " ", KVSrc},
      {ko + " ", ek, KVNo},  // judged by the trailing space
      {ko + "-", ek, KVCmb},  // the hyphen stands for a consonant
      {"-", am, KVAll},
      {ru, aa, KVSrc},  // FV3 then FV1 ...
      {aa, ru, KVAll},  // ... and the other way round
      {ek, am, KVAll},
      {am, ek, KVNo},
      {ko + u, thanthakhat, KVCmb},
      {ko + uu, thanthakhat, KVNo},
      {ko + sara_ue, taikhu, KVCmb},
      {"A", ko, KVAll},  // unlisted leaders count as Non
      {ko, U(0x0E57), KVAll},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InputVerdict(c.text, c.ch), c.verdict) << c.text << " + " << c.ch;
    const auto joined = ValidateInput(c.text, c.ch);
    if (c.verdict == KVNo) {
      EXPECT_FALSE(joined) << c.text << " + " << c.ch;
    } else {
      EXPECT_EQ(joined, c.text + c.ch);
    }
  }
}

}  // namespace
