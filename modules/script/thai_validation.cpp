#include "modules/script/thai_validation.h"

#include <vector>

#include "foundation/hooks/log.h"
#include "modules/script/utf8.h"

namespace {

// The listed characters and their classes, by code point range.
struct CharRange {
  long from, to;
  int type;
};
constexpr CharRange kCharRanges[] = {
    {0x20, 0x20, KTypeNon},       {0x2D, 0x2D, KTypeCons},      {0x0E01, 0x0E23, KTypeCons},
    {0x0E25, 0x0E25, KTypeCons},  {0x0E27, 0x0E2F, KTypeCons},  {0x0E40, 0x0E44, KTypeLV},
    {0x0E30, 0x0E30, KTypeFV1},   {0x0E32, 0x0E32, KTypeFV1},   {0x0E45, 0x0E46, KTypeFV2},
    {0x0E24, 0x0E24, KTypeFV3},   {0x0E26, 0x0E26, KTypeFV3},   {0x0E38, 0x0E38, KTypeBV1},
    {0x0E39, 0x0E39, KTypeBV2},   {0x0E3A, 0x0E3A, KTypeBD},    {0x0E48, 0x0E4B, KTypeTone},
    {0x0E4C, 0x0E4D, KTypeAD1},   {0x0E47, 0x0E47, KTypeAD2},   {0x0E4E, 0x0E4E, KTypeAD3},
    {0x0E34, 0x0E34, KTypeAV1},   {0x0E31, 0x0E31, KTypeAV2},   {0x0E36, 0x0E36, KTypeAV2},
    {0x0E35, 0x0E35, KTypeAV3},   {0x0E37, 0x0E37, KTypeAV3},   {0x0E33, 0x0E33, KTypeFV4},
};

// The class of every code point of the Thai block, 0 for those not listed.
constexpr std::array<unsigned char, 0x80> kThaiBlockTypes = [] {
  std::array<unsigned char, 0x80> t{};
  for (const auto& r : kCharRanges)
    for (long c = r.from; c <= r.to; ++c)
      if (c >= 0x0E00 && c < 0x0E80) t[c - 0x0E00] = static_cast<unsigned char>(r.type);
  return t;
}();

std::unordered_map<std::string, int> buildChars() {
  std::unordered_map<std::string, int> m;
  for (const auto& r : kCharRanges)
    for (long c = r.from; c <= r.to; ++c) m[GetCharId(CodeToUTF8(c))] = r.type;
  return m;
}

std::optional<long> code(std::string_view ch) { return CodeFromUTF8(ch); }

bool codeIs(std::string_view ch, long c) {
  const auto k = code(ch);
  return k && *k == c;
}

bool isTowerConsonant(long c) { return c == 0x0E1B || c == 0x0E1D || c == 0x0E1F || c == 0x0E2C; }

bool codeIn(std::string_view ch, long from, long to) {
  const auto k = code(ch);
  return k && *k >= from && *k <= to;
}

const char* verdictText(int v) {
  switch (v) {
    case KVAll: return "result: Accepted Combination";
    case KVSrc: return "result: Accepted and Composed Combination";
    case KVCmb: return "result: Rejected is strict validation is used";
    default: return "result: Not allowed combination";
  }
}

void logLine(const std::string& line) { dbg(line); }

// Offsets from a mark's code point to its positioned forms in the brand font.
constexpr long kLeftForm = 0xE8CB;     // over an upper vowel of an ascender
constexpr long kLowLeftForm = 0xE8BD;  // directly on an ascender
constexpr long kLowForm = 0xE8C2;      // directly on another consonant or after a below mark

// Nikhahit (U+0E4D) is the one mark whose offset forms land on other
// glyphs in the TLWG faces the brand font maps to: +0xE8BD is the low
// mai ek (U+F70A), +0xE8C2 yo ying without its tail (U+F70F) and +0xE8CB
// the low sara u (U+F718). Its only positioned form is the left-shifted
// U+F711, which it takes wherever the others take a left or low-left form;
// where they take the low form it keeps its own glyph, which sits low
// enough already.
constexpr long kNikhahit = 0x0E4D;
constexpr long kNikhahitLeft = 0xF711;

long positioned(long mark, long offset) {
  if (mark != kNikhahit) return mark + offset;
  return offset == kLowForm ? mark : kNikhahitLeft;
}

}  // namespace

std::string GetCharId(std::string_view ch) {
  std::string id = "x";
  id += HexStringFromUTF8(ch);
  return id;
}

const std::unordered_map<std::string, int>& KThaiChars() {
  static const auto chars = buildChars();
  return chars;
}

namespace {
constexpr int A = KVAll, S = KVSrc, C = KVCmb, N = KVNo;
}  // namespace

// Rows: the class already typed; columns: the class of the new character.
//                                                Non Cons LV FV1 FV2 FV3 BV1 BV2 BD Tone AD1 AD2 AD3 AV1 AV2 AV3 FV4
const std::array<std::array<int, 17>, 17> KValidationTable = {{
    {A, A, A, S, S, A, N, N, N, N, N, N, N, N, N, N, N},  // Non
    {A, A, A, A, S, A, C, C, C, C, C, C, C, C, C, C, A},  // Cons
    {S, A, S, S, S, S, N, N, N, N, N, N, N, N, N, N, N},  // LV
    {A, A, A, A, S, A, N, N, N, N, N, N, N, N, N, N, N},  // FV1
    {A, A, A, A, S, A, N, N, N, N, N, N, N, N, N, N, N},  // FV2
    {A, A, A, S, A, A, N, N, N, N, N, N, N, N, N, N, N},  // FV3
    {A, A, A, A, S, A, N, N, N, C, C, N, N, N, N, N, N},  // BV1
    {A, A, A, S, S, A, N, N, N, C, N, N, N, N, N, N, N},  // BV2
    {A, A, A, S, S, A, N, N, N, N, N, N, N, N, N, N, N},  // BD
    {A, A, A, A, A, A, N, N, N, N, N, N, N, N, N, N, A},  // Tone
    {A, A, A, S, S, A, N, N, N, N, N, N, N, N, N, N, N},  // AD1
    {A, A, A, S, S, A, N, N, N, N, N, N, N, N, N, N, N},  // AD2
    {A, A, A, S, S, A, N, N, N, N, N, N, N, N, N, N, N},  // AD3
    {A, A, A, S, S, A, N, N, N, C, C, N, N, N, N, N, N},  // AV1
    {A, A, A, S, S, A, N, N, N, C, N, N, N, N, N, N, N},  // AV2
    {A, A, A, S, S, A, N, N, N, C, N, C, N, N, N, N, N},  // AV3
    {A, A, A, A, A, A, N, N, N, N, N, N, N, N, N, N, N},  // FV4
}};

int GetCodeType(LetterCode code) {
  if (code >= 0x0E00 && code < 0x0E80) {
    const int t = kThaiBlockTypes[code - 0x0E00];
    return t ? t : KTypeNon;
  }
  return code == 0x2D ? KTypeCons : KTypeNon;
}

int GetType(std::string_view ch) {
  const auto c = CodeFromUTF8(ch);
  return c ? GetCodeType(*c) : KTypeNon;
}

bool IsSaraAum(std::string_view ch) { return codeIs(ch, 0x0E33) || codeIs(ch, 0x00D3); }
bool IsThoThan(std::string_view ch) { return codeIs(ch, 0x0E10); }
bool IsLoLing(std::string_view ch) { return codeIs(ch, 0x0E25); }
bool IsTowerVowel(std::string_view ch) { return codeIn(ch, 0x0E42, 0x0E44); }

bool IsIndependentChar(std::string_view ch) {
  const int t = GetType(ch);
  return (t >= KTypeNon && t <= KTypeFV3) || codeIs(ch, 0x0E46);
}

bool IsLeadingChar(std::string_view ch) {
  const int t = GetType(ch);
  return (t >= KTypeNon && t <= KTypeLV) || codeIs(ch, 0x0E46);
}

bool IsToneChar(std::string_view ch) {
  const int t = GetType(ch);
  return t == KTypeTone || t == KTypeAD1;
}

bool IsAboveVowelChar(std::string_view ch) {
  const int t = GetType(ch);
  return t >= KTypeAD1 && t <= KTypeAV3;
}

bool IsConsonantChar(std::string_view ch) { return GetType(ch) == KTypeCons; }

bool IsTowerConsonantChar(std::string_view ch) {
  const auto c = code(ch);
  return c && isTowerConsonant(*c);
}

bool IsBelowChar(std::string_view ch) {
  const int t = GetType(ch);
  return t == KTypeBV1 || t == KTypeBV2 || t == KTypeBD;
}

bool IsBaseLineChar(int type) { return !(type == KTypeTone || (type >= KTypeBV1 && type <= KTypeBD)); }

bool IsThaiString(std::string_view text) {
  const auto& m = KThaiChars();
  Utf8Iterator it(text);
  while (auto c = it.next()) {
    if (!m.count(GetCharId(*c))) return false;
  }
  return true;
}

int InputVerdict(std::string_view text, std::string_view ch) {
  int leader = KTypeNon;
  const auto chars = Utf8Chars(text);
  if (!chars.empty()) leader = GetType(chars.back());
  int follower = GetType(ch);
  // KTypeLV2 has no member, so no listed character falls outside the table.
  if (leader > 17) leader = KTypeNon;
  if (follower > 17) follower = KTypeNon;
  return KValidationTable[leader - 1][follower - 1];
}

std::optional<std::string> ValidateInput(std::string_view text, std::string_view ch) {
  logLine("Validate: " + std::string(text) + " + " + std::string(ch));
  std::string leaderId = "Empty";
  int leaderType = KTypeNon;
  const auto chars = Utf8Chars(text);
  if (!chars.empty()) {
    leaderId = GetCharId(chars.back());
    leaderType = GetType(chars.back());
  }
  logLine("Validating..");
  logLine("leaderId: " + leaderId);
  logLine("leaderType: " + std::to_string(leaderType));
  logLine("followerId: " + GetCharId(ch));
  logLine("followerType: " + std::to_string(GetType(ch)));
  const int v = InputVerdict(text, ch);
  logLine(verdictText(v));
  if (v == KVNo) return std::nullopt;
  return std::string(text) + std::string(ch);
}

namespace {

// The shift from a mark's code point to its positioned form, after a
// character of prevType (prevCode), lastCons the last consonant so far:
// moved left over an upper vowel of a tall consonant, lowered (and left on a
// tall consonant) directly after a consonant or a mark below; 0: it keeps
// its code point.
long markFormOffset(int prevType, long prevCode, long lastCons, bool beforeAm) {
  if ((prevType >= KTypeAD1 && prevType <= KTypeAV3) || beforeAm)
    return lastCons >= 0 && isTowerConsonant(lastCons) && !beforeAm ? kLeftForm : 0;
  if (prevType == KTypeCons || prevType == KTypeBV1 || prevType == KTypeBV2 || prevType == KTypeBD)
    return isTowerConsonant(prevCode) ? kLowLeftForm : kLowForm;
  return 0;
}

// Calls mark(c, form) for each character c of the text (a view into it)
// that the correction replaces by the code point form. True when the
// characters cover the whole text (no stray bytes between or after them).
template <class Mark>
bool forEachCorrectedMark(std::string_view text, Mark&& mark) {
  std::size_t covered = 0;  // bytes up to the end of the last character
  bool whole = true;
  int prevType = KTypeNon;  // of the previous given character
  long prevCode = -1;
  long lastCons = -1;       // the last consonant seen so far
  auto codeOf = [](std::string_view c) { return CodeFromUTF8(c).value_or(-1); };
  Utf8Iterator it(text);
  auto cur = it.next();
  for (bool first = true; cur; first = false) {
    const auto next = it.next();
    const auto at = static_cast<std::size_t>(cur->data() - text.data());
    whole = whole && at == covered;
    covered = at + cur->size();
    const long code = codeOf(*cur);
    const int type = code < 0 ? KTypeNon : GetCodeType(code);
    if (!first && (type == KTypeTone || type == KTypeAD1)) {
      const long after = next ? codeOf(*next) : -1;
      const bool beforeAm = after == 0x0E33 || after == 0x00D3;
      const long offset = markFormOffset(prevType, prevCode, lastCons, beforeAm);
      if (offset) {
        const long form = positioned(code, offset);
        if (form != code) mark(*cur, form);
      }
    } else if (type == KTypeCons) {
      lastCons = code;
    }
    prevType = type;
    prevCode = code;
    cur = next;
  }
  return whole && covered == text.size();
}

}  // namespace

namespace {

// The code point of the character at p[i] and its length in bytes, for the
// characters of ASCII and of the Thai block; 0: any other byte sequence.
inline int asciiOrThai(const unsigned char* p, std::size_t i, std::size_t n, long& code) {
  const unsigned char b = p[i];
  if (b < 0x80) {
    code = b;
    return 1;
  }
  if (b != 0xE0 || i + 2 >= n) return 0;
  const unsigned char b1 = p[i + 1], b2 = p[i + 2];
  if ((b1 != 0xB8 && b1 != 0xB9) || (b2 & 0xC0) != 0x80) return 0;
  code = 0x0E00 + (long(b1 - 0xB8) << 6) + (b2 & 0x3F);
  return 3;
}

// The correction of a text of ASCII and Thai characters only (nearly every
// text the app shows), written over the marks of out, a copy of the text, in
// one pass over its bytes. False: the text has other characters or bytes
// (forEachCorrectedMark takes those), and out may be changed in part.
bool fixAsciiAndThai(std::string& out) {
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  const std::size_t n = out.size();
  int prevType = KTypeNon;
  long prevCode = -1, lastCons = -1;
  long code = 0;
  int len = n ? asciiOrThai(p, 0, n, code) : 0;
  if (n && !len) return false;
  for (std::size_t i = 0; i < n;) {
    const std::size_t at = i;
    i += static_cast<std::size_t>(len);
    long next = -1;
    const int nextLen = i < n ? asciiOrThai(p, i, n, next) : 0;
    if (i < n && !nextLen) return false;
    const int type = code >= 0x0E00 ? kThaiBlockTypes[code - 0x0E00] : (code == 0x2D ? KTypeCons : KTypeNon);
    const int t = type ? type : KTypeNon;
    if (at > 0 && (t == KTypeTone || t == KTypeAD1)) {
      const bool beforeAm = next == 0x0E33;
      const long offset = markFormOffset(prevType, prevCode, lastCons, beforeAm);
      if (offset) {
        if (const long form = positioned(code, offset); form != code) {
          p[at] = static_cast<unsigned char>(0xE0 | (form >> 12));
          p[at + 1] = static_cast<unsigned char>(0x80 | ((form >> 6) & 0x3F));
          p[at + 2] = static_cast<unsigned char>(0x80 | (form & 0x3F));
        }
      }
    } else if (t == KTypeCons) {
      lastCons = code;
    }
    prevType = t;
    prevCode = code;
    code = next;
    len = nextLen;
  }
  return true;
}

}  // namespace

std::string FixThaiFloatVowel(std::string_view text) {
  std::string out(text);
  if (fixAsciiAndThai(out)) return out;
  out.assign(text);
  // Marks and their forms are all three bytes long, so in a well-formed
  // text each replacement is written over the mark.
  bool changed = false, inPlace = true;
  const bool whole = forEachCorrectedMark(text, [&](std::string_view c, long form) {
    changed = true;
    if (c.size() != 3) {
      inPlace = false;
      return;
    }
    char* p = out.data() + (c.data() - text.data());
    p[0] = static_cast<char>(0xE0 | (form >> 12));
    p[1] = static_cast<char>(0x80 | ((form >> 6) & 0x3F));
    p[2] = static_cast<char>(0x80 | (form & 0x3F));
  });
  if (!changed || (inPlace && whole)) return out;
  // Otherwise the corrected text is its characters, joined.
  std::vector<std::pair<const char*, long>> forms;
  forEachCorrectedMark(text, [&](std::string_view c, long form) { forms.emplace_back(c.data(), form); });
  out.clear();
  std::size_t k = 0;
  Utf8Iterator it(text);
  while (auto c = it.next()) {
    if (k < forms.size() && forms[k].first == c->data()) {
      out += CodeToUTF8(forms[k++].second);
    } else {
      out += *c;
    }
  }
  return out;
}
