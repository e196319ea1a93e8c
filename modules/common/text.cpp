/*
 * Splits, cleans and classifies text, and builds the store address for the current platform. The
 * functions keep no state and return new values, leaving their arguments as they were. White space
 * is judged byte by byte against a fixed ASCII set, so UTF-8 letters pass through whole, and
 * lengths in characters are found by counting the bytes that are not continuation bytes.
 */
#include "modules/common/text.h"

#include <cctype>

#include "foundation/config.h"
#include "foundation/device.h"

namespace {

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Byte length of the first n UTF-8 characters of s (a continuation byte
// never starts a character).
std::size_t utf8PrefixBytes(const std::string& s, std::size_t n) {
  std::size_t i = 0, count = 0;
  while (i < s.size()) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Stopping at the start of character n keeps the continuation bytes of the one before it:
      // for a two-byte letter followed by "a", n = 1 gives 2.
      if (count == n) return i;
      ++count;
    }
    ++i;
  }
  return s.size();
}

std::size_t utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

std::vector<std::string> Split(const std::string& text, const std::string& separator, int maxPieces) {
  std::vector<std::string> out;
  // An empty separator must not reach the loop: find would match at start without advancing it,
  // and the loop would not end.
  if (separator.empty() || text.find(separator) == std::string::npos) return {text};
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    if (at == std::string::npos) break;
    out.push_back(text.substr(start, at - start));
    start = at + separator.size();
    // Returning here skips the tail: "a,b,c" with maxPieces 2 gives "a" and "b", and "c" is
    // dropped.
    if (maxPieces >= 1 && static_cast<int>(out.size()) >= maxPieces) return out;
  }
  out.push_back(text.substr(start));
  return out;
}

std::string Trim(const std::string& text) {
  std::string collapsed;
  bool inSpace = false;
  for (unsigned char c : text) {
    if (isSpace(c)) {
      if (!inSpace) collapsed += ' ';
      inSpace = true;
    } else {
      collapsed += static_cast<char>(c);
      inSpace = false;
    }
  }
  std::size_t b = collapsed.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  std::size_t e = collapsed.find_last_not_of(' ');
  return collapsed.substr(b, e - b + 1);
}

std::pair<std::string, int> RemoveSpace(const std::string& text) {
  std::string out;
  int runs = 0;
  bool inSpace = false;
  for (unsigned char c : text) {
    if (isSpace(c)) {
      // A run is counted at its first blank only, so "a  b c" gives "abc" and 2.
      if (!inSpace) ++runs;
      inSpace = true;
    } else {
      out += static_cast<char>(c);
      inSpace = false;
    }
  }
  return {out, runs};
}

std::string FirstToUpper(const std::string& text) {
  std::string out = text;
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

std::string CleanPlayerName(const std::string& name) {
  std::string t = Trim(name);
  // The cut falls between characters, so 20 Thai letters of three bytes each keep all their 60
  // bytes.
  if (utf8Length(t) > 20) t = t.substr(0, utf8PrefixBytes(t, 20));
  return t;
}

std::string DetectLanguage(long cp) {
  // The limits go from high to low and the first match decides, so each script reaches up to the
  // limit above it: 3600 passes the first four tests and gives "TH".
  if (cp >= 19968) return "CN";
  if (cp >= 12593) return "KR";
  if (cp >= 12354) return "JP";
  if (cp >= 3713) return "LA";
  if (cp >= 3585) return "TH";
  if (cp >= 65) return "EN";
  return "Not Defined";
}

std::string GetMarketURL(const std::string& prefix) {
  if (device().isApple) return prefix + Config().APP_STORE_URL;
  if (device().isAndroid) return prefix + Config().GOOGLE_PLAY_URL;
  return "";
}

bool IsSafePathComponent(const std::string& text) {
  if (text.empty() || text == ".") return false;
  if (text.find('/') != std::string::npos || text.find('\\') != std::string::npos) return false;
  // Two dots are refused anywhere in the text, so "a..b" fails as well. Bytes from 0x80 up pass
  // the test below, which lets UTF-8 names through.
  if (text.find("..") != std::string::npos) return false;
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}
