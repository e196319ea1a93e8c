#pragma once
// Line breaking for text objects, Thai included.
//
// Thai is written without spaces between words, so lines break at spaces and
// at libthai's word boundaries, never inside a grapheme cluster (a base letter
// with its combining marks). A word wider than the line is broken between
// clusters as a last resort. "\n" always breaks.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine::text {

std::u32string toU32(const std::string& utf8);
std::string toUtf8(const std::u32string& s);
std::string toUtf8(const std::u32string& s, std::size_t from, std::size_t to);

// Marks that join the letter before them into one cluster: Thai and Lao
// upper and lower vowels, tone marks and sara am, general combining marks,
// joiners, variation selectors.
bool isCombining(char32_t c);
// Offsets (in code points, 0 < i < size) where a cluster starts.
std::vector<std::size_t> clusterStarts(const std::u32string& s);
// Offsets (0 < i < size) where a line may break: after a run of spaces, and at
// libthai word boundaries; never before a combining mark.
std::vector<std::size_t> breakOpportunities(const std::u32string& s);

// Greedy wrapping: as much as fits in maxWidth per line as measured by
// measure (in the caller's units). Spaces at a break are dropped.
std::vector<std::string> wrapLines(const std::string& text, double maxWidth,
                                   const std::function<double(const std::string&)>& measure);

}  // namespace engine::text
