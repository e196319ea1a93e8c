#pragma once
// The game's counted values, one type each, so that every declaration says
// what it holds: a letter, coins, stars, score points or a minigame.
//
// Coins, stars and score points are whole numbers of distinct types: coins
// are not taken where stars are wanted, nor stars where coins are, and a
// floating number becomes one only by an explicit conversion (a whole
// number literal is taken as it is); sums and differences stay within one
// type. The record files
// keep the numbers as they always wrote them (foundation/records.cpp
// converts where it reads and writes), and so do the scene parameters and
// the app server's requests (value() or a cast to double there).

#include <compare>
#include <cstdint>
#include <type_traits>

// A letter: its Unicode code point (3585 for U+0E01). The pickers that
// number the vowels by their record say so where they hold one.
using LetterCode = long;

// A whole number of one kind of thing, Tag naming the kind.
template <class Tag>
class Count {
 public:
  using rep = std::int64_t;
  constexpr Count() = default;
  // A whole number is a count of its kind.
  template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
  constexpr Count(I v) : v_(static_cast<rep>(v)) {}

  constexpr rep value() const { return v_; }
  constexpr explicit operator double() const { return static_cast<double>(v_); }

  constexpr Count& operator+=(Count o) { v_ += o.v_; return *this; }
  constexpr Count& operator-=(Count o) { v_ -= o.v_; return *this; }
  friend constexpr Count operator+(Count a, Count b) { return a += b; }
  friend constexpr Count operator-(Count a, Count b) { return a -= b; }
  friend constexpr Count operator-(Count a) { return Count(-a.v_); }
  friend constexpr Count operator*(Count a, rep k) { return Count(a.v_ * k); }
  friend constexpr Count operator*(rep k, Count a) { return Count(a.v_ * k); }
  friend constexpr Count operator/(Count a, rep k) { return Count(a.v_ / k); }
  friend constexpr auto operator<=>(Count, Count) = default;
  friend constexpr bool operator==(Count, Count) = default;
  // A count compared with a measured number (a percentage's share, a value
  // read from a file) as the number it is; nothing converts.
  template <class F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
  friend constexpr bool operator==(Count a, F b) { return static_cast<F>(a.v_) == b; }
  template <class F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
  friend constexpr auto operator<=>(Count a, F b) { return static_cast<F>(a.v_) <=> b; }

  // The value within [lo, hi].
  constexpr Count clamped(Count lo, Count hi) const { return *this < lo ? lo : hi < *this ? hi : *this; }

 private:
  rep v_ = 0;
};

template <class T>
inline constexpr bool kIsCount = false;
template <class Tag>
inline constexpr bool kIsCount<Count<Tag>> = true;

// Coins (the spendable reward), stars (spendable, and the earned total the
// ranks count) and score points (of a letter's best result, and their sum).
using Coins = Count<struct CoinsTag>;
using Stars = Count<struct StarsTag>;
using Score = Count<struct ScoreTag>;

// A minigame of the catalogue, numbered from 1 as its record file is
// ("minigame3.json"). No arithmetic: an id names a game.
class GameId {
 public:
  constexpr GameId() = default;
  constexpr explicit GameId(int v) : v_(v) {}
  constexpr int value() const { return v_; }
  friend constexpr auto operator<=>(GameId, GameId) = default;
  friend constexpr bool operator==(GameId, GameId) = default;

 private:
  int v_ = 0;
};
