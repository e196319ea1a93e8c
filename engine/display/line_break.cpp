/*
 * Wraps UTF-8 text into lines. wrapLines() decodes to code points, so that an offset means the
 * same to every helper here, splits at line feeds, and passes each paragraph to wrapParagraph(),
 * which tries the break offsets in order and turns to cluster starts when none fits. Each range is
 * encoded back to UTF-8, for the measure callback as well as for the result. The offset lists must
 * be ascending and stay inside the text; the wrapping code adds the end of the text itself.
 */
#include "engine/display/line_break.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <memory>

namespace engine::text {

// Bad input never fails: it becomes U+FFFD. The lead byte gives the length and the first bits, and
// each further byte adds six: E0 B8 81 starts at 0, becomes 0x38 and then 0xE01.
std::u32string toU32(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int len;
    if (c < 0x80) cp = c, len = 1;
    else if ((c >> 5) == 6) cp = c & 0x1F, len = 2;
    else if ((c >> 4) == 14) cp = c & 0x0F, len = 3;
    else if ((c >> 3) == 30) cp = c & 0x07, len = 4;
    else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (i + len > s.size()) {
      out.push_back(0xFFFD);
      break;
    }
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is passed over, so the byte that broke the sequence is decoded afresh:
      // C3 41 gives U+FFFD and then A.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string toUtf8(const std::u32string& s, std::size_t from, std::size_t to) {
  std::string out;
  to = std::min(to, s.size());
  for (std::size_t i = from; i < to; ++i) {
    char32_t c = s[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string toUtf8(const std::u32string& s) { return toUtf8(s, 0, s.size()); }

bool isCombining(char32_t c) {
  return c == 0x0E31 || c == 0x0E33 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) ||
         c == 0x0EB1 || c == 0x0EB3 || (c >= 0x0EB4 && c <= 0x0EBC) || (c >= 0x0EC8 && c <= 0x0ECD) ||
         (c >= 0x0300 && c <= 0x036F) || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0xF700 && c <= 0xF71A && c != 0xF700 && c != 0xF70F);  // positioned Thai marks
}

std::vector<std::size_t> clusterStarts(const std::u32string& s) {
  std::vector<std::size_t> out;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (!isCombining(s[i])) out.push_back(i);
  return out;
}

namespace {

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Null when no dictionary loads, and it is not tried again; Thai text then breaks at spaces and
// clusters.
ThBrk* breaker() {
  // The dictionary loads once; libthai keeps it for the process.
  static ThBrk* brk = th_brk_new(nullptr);
  return brk;
}

}  // namespace

std::vector<std::size_t> breakOpportunities(const std::u32string& s) {
  std::vector<std::size_t> out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    // The break follows the whole run of spaces: in "ab  cd" it is offset 4, not 3.
    if (isSpace(s[i - 1]) && !isSpace(s[i])) out.push_back(i);
    if (s[i - 1] == 0x200B) out.push_back(i);  // zero-width space
  }
  bool thai = std::any_of(s.begin(), s.end(), [](char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; });
  if (thai && breaker()) {
    // Relies on wchar_t holding a full code point, as on Linux, so that libthai's positions are
    // offsets into s.
    std::wstring w(s.begin(), s.end());
    std::vector<int> pos(s.size() + 1);
    int n = th_brk_wc_find_breaks(breaker(), w.c_str(), pos.data(), pos.size());
    for (int k = 0; k < n; ++k)
      if (pos[k] > 0 && static_cast<std::size_t>(pos[k]) < s.size()) out.push_back(static_cast<std::size_t>(pos[k]));
  }
  // Two sources are merged here; unique() needs the order, and so does the early exit in
  // wrapParagraph().
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  std::erase_if(out, [&](std::size_t i) { return isCombining(s[i]); });
  return out;
}

namespace {

std::size_t trimEnd(const std::u32string& s, std::size_t from, std::size_t to) {
  while (to > from && isSpace(s[to - 1])) --to;
  return to;
}

void wrapParagraph(const std::u32string& s, double maxWidth, const std::function<double(const std::string&)>& measure,
                   std::vector<std::string>& lines) {
  if (s.empty()) {
    lines.emplace_back();
    return;
  }
  std::vector<std::size_t> opps = breakOpportunities(s);
  opps.push_back(s.size());
  std::vector<std::size_t> clusters = clusterStarts(s);
  clusters.push_back(s.size());
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t best = 0;
    for (std::size_t b : opps) {
      if (b <= start) continue;
      // Trailing spaces are left out of the width. With 10 units a character and 60 in all, "aaa
      // bb cc" passes at offsets 4 and 7, fails at 9, and gives "aaa bb".
      if (measure(toUtf8(s, start, trimEnd(s, start, b))) <= maxWidth) best = b;
      else break;
    }
    if (best == 0) {
      // The first word does not fit: as many clusters of it as fit, at least one.
      for (std::size_t c : clusters) {
        if (c <= start) continue;
        // The first cluster is taken unmeasured, so start moves on even when nothing fits, and the
        // loop ends.
        if (best == 0 || measure(toUtf8(s, start, c)) <= maxWidth) best = c;
        else break;
      }
    }
    lines.push_back(toUtf8(s, start, trimEnd(s, start, best)));
    start = best;
    while (start < s.size() && isSpace(s[start])) ++start;
  }
}

}  // namespace

std::vector<std::string> wrapLines(const std::string& text, double maxWidth,
                                   const std::function<double(const std::string&)>& measure) {
  std::vector<std::string> lines;
  std::u32string all = toU32(text);
  std::size_t from = 0;
  while (true) {
    std::size_t nl = all.find(U'\n', from);
    std::u32string para = all.substr(from, nl == std::u32string::npos ? std::u32string::npos : nl - from);
    if (!para.empty() && para.back() == U'\r') para.pop_back();
    if (maxWidth > 0) wrapParagraph(para, maxWidth, measure, lines);
    else lines.push_back(toUtf8(para));
    // The last paragraph has no line feed after it, so "a\n" gives "a" and an empty line, and
    // empty text gives one empty line.
    if (nl == std::u32string::npos) break;
    from = nl + 1;
  }
  return lines;
}

}  // namespace engine::text
