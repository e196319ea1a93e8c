#pragma once
// How a file stores a small enum: which number stands for which value.
//
// Two files may number the same choice differently (the game's records and
// the chart's settings number the languages oppositely). Each file keeps its
// own coding next to its record table, and the numbers go no further than
// the code that reads and writes that file: everywhere else the value is the
// enum, so a number of one file cannot be taken for a value of the other.

#include <cstddef>
#include <optional>
#include <utility>

template <class E, std::size_t N>
struct NumberCoding {
  std::pair<int, E> codes[N];  // every value of E once, with the number that stands for it

  // The value a stored number stands for; nothing for any other number (a
  // fraction included).
  constexpr std::optional<E> decode(double number) const {
    for (const auto& [n, value] : codes)
      if (number == n) return value;
    return std::nullopt;
  }
  constexpr int encode(E value) const {
    for (const auto& [n, v] : codes)
      if (v == value) return n;
    return codes[0].first;  // only for a value the coding leaves out
  }
};
