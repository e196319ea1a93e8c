#pragma once
// Lists and random picks.

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "foundation/values.h"

class XmlRecord;

// The generator behind every random pick of the library; tests seed it.
std::mt19937& AppRandom();
// A whole number picked uniformly from lo to hi, both included.
int RandomInt(int lo, int hi);

// Fisher-Yates from the end: for i from the length down to 2, swap item i
// with an item picked uniformly from 1..i. Shuffles in place; returns list.
template <class T>
std::vector<T>& Shuffle(std::vector<T>& list) {
  for (std::size_t i = list.size(); i >= 2; --i) {
    std::size_t j = static_cast<std::size_t>(RandomInt(1, static_cast<int>(i)));
    std::swap(list[i - 1], list[j - 1]);
  }
  return list;
}

template <class C, class V>
bool contains(const C& table, const V& value) {
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// count items of list in random order, none of them excluded. Drawing by
// rejection (reshuffle while an excluded item falls among the first count)
// gives the same distribution as shuffling the eligible items, which is what
// is done here, so a list with too few eligible items cannot hang: it gives
// all of them.
template <class T>
std::vector<T> GetRandomWhere(const std::vector<T>& list, int count, const std::function<bool(const T&)>& excluded) {
  std::vector<T> eligible;
  for (const auto& item : list)
    if (!excluded || !excluded(item)) eligible.push_back(item);
  Shuffle(eligible);
  if (count >= 0 && static_cast<std::size_t>(count) < eligible.size()) eligible.resize(static_cast<std::size_t>(count));
  return eligible;
}

// Options of GetRandom over records of a simplified XML table.
struct GetRandomOptions {
  int count = 4;                      // records to pick
  std::optional<std::string> except;  // a key value no pick may have
  std::string key = "id";             // the field compared with except
};
std::vector<const XmlRecord*> GetRandom(const std::vector<const XmlRecord*>& list, const GetRandomOptions& opt = {});

// n consonant (vowel) code points in random order, without except.
std::vector<LetterCode> GetRandomThaiConsonants(int n, std::optional<LetterCode> except = std::nullopt);
std::vector<LetterCode> GetRandomThaiVowels(int n, std::optional<LetterCode> except = std::nullopt);

// Log output: every value on its own line / the items joined by "|".
void PrintList(const std::vector<std::string>& list);
void PrintLinearList(const std::vector<std::string>& list);

// True when the path opens for reading in the resource directory.
bool IsFileExists(const std::string& path);
// True when the file opens for reading in dir (default the resource directory).
bool FileExists(const std::string& fileName, const std::string& dir = "");
