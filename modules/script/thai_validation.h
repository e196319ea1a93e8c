#pragma once
// Thai character classes and the order in which they may be typed.
//
// One classification of characters decides where a Thai mark goes, where a
// cluster ends and whether a typed word is Thai. The class names follow the
// WTT 2.0 input standard; membership (and the extra sara am class) is ours.
// Every character that KThaiChars() does not list (Thai digits, the
// private-use positioned glyphs, Latin letters...) has class KTypeNon.
//
// A character argument is a one-character text; a longer text is taken by
// its first character.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/values.h"

// Character classes.
inline constexpr int KTypeNon = 1;   // space, and everything not listed
inline constexpr int KTypeCons = 2;  // consonants, and "-" as a placeholder consonant
inline constexpr int KTypeLV = 3;    // leading vowels U+0E40..U+0E44
inline constexpr int KTypeFV1 = 4;   // U+0E30, U+0E32
inline constexpr int KTypeFV2 = 5;   // U+0E45, mai yamok U+0E46
inline constexpr int KTypeFV3 = 6;   // U+0E24, U+0E26
inline constexpr int KTypeBV1 = 7;   // U+0E38
inline constexpr int KTypeBV2 = 8;   // U+0E39
inline constexpr int KTypeBD = 9;    // U+0E3A
inline constexpr int KTypeTone = 10; // tone marks U+0E48..U+0E4B
inline constexpr int KTypeAD1 = 11;  // U+0E4C, U+0E4D
inline constexpr int KTypeAD2 = 12;  // U+0E47
inline constexpr int KTypeAD3 = 13;  // U+0E4E
inline constexpr int KTypeAV1 = 14;  // U+0E34
inline constexpr int KTypeAV2 = 15;  // U+0E31, U+0E36
inline constexpr int KTypeAV3 = 16;  // U+0E35, U+0E37
inline constexpr int KTypeFV4 = 17;  // sara am U+0E33
inline constexpr int KTypeLV2 = 18;  // no member; leading-vowel tests check KTypeLV or KTypeLV2

// Input-order verdicts.
inline constexpr int KVAll = 0;    // accepted
inline constexpr int KVSrc = 170;  // accepted and composed
inline constexpr int KVCmb = 85;   // accepted (would be refused by a strict check)
inline constexpr int KVNo = 255;   // not allowed

// The character id: "x" followed by HexStringFromUTF8 ("x0E01", "x0020";
// "x0F705" for a private-use glyph, which is therefore never listed).
std::string GetCharId(std::string_view ch);

// The 75 listed characters, by character id.
const std::unordered_map<std::string, int>& KThaiChars();

// [leader class - 1][follower class - 1] -> verdict, for classes 1..17.
extern const std::array<std::array<int, 17>, 17> KValidationTable;

int GetType(std::string_view ch);
// The class of the character with this code point (GetType without the decoding).
int GetCodeType(LetterCode code);
bool IsSaraAum(std::string_view ch);  // U+0E33, or U+00D3 (sara am's byte in TIS-620)
bool IsThoThan(std::string_view ch);  // U+0E10
bool IsLoLing(std::string_view ch);   // U+0E25
bool IsTowerVowel(std::string_view ch);          // tall leading vowels U+0E42..U+0E44
bool IsIndependentChar(std::string_view ch);     // classes 1..6 or mai yamok: starts a cluster
bool IsLeadingChar(std::string_view ch);         // classes 1..3 or mai yamok
bool IsToneChar(std::string_view ch);            // KTypeTone or KTypeAD1
bool IsAboveVowelChar(std::string_view ch);      // classes 11..16
bool IsConsonantChar(std::string_view ch);       // KTypeCons, "-" included
bool IsTowerConsonantChar(std::string_view ch);  // ascenders U+0E1B, U+0E1D, U+0E1F, U+0E2C
bool IsBelowChar(std::string_view ch);           // KTypeBV1, KTypeBV2, KTypeBD
bool IsBaseLineChar(int type);                   // false for KTypeTone and KTypeBV1..KTypeBD
// True when every character of the text is listed; true for "".
bool IsThaiString(std::string_view text);

// The verdict of typing ch after text (an empty text leads as KTypeNon).
int InputVerdict(std::string_view text, std::string_view ch);
// text + ch when the verdict allows it (KVAll, KVSrc, KVCmb), else nothing.
// Logs the two characters, their classes and the verdict.
std::optional<std::string> ValidateInput(std::string_view text, std::string_view ch);

// Replaces each tone mark (and U+0E4C, U+0E4D) by the positioned form that
// fits its neighbours in the brand font (see thai_validation.cpp). The
// positioned forms are private-use glyphs of class KTypeNon, so correcting
// a corrected text changes nothing.
std::string FixThaiFloatVowel(std::string_view text);
