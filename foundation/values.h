#pragma once
// The game's counted values, one type each, so that every declaration says
// what it holds: a letter, coins, stars or score points.
//
// All are whole numbers. The record files keep the numbers as they always
// wrote them (foundation/records.cpp converts where it reads and writes), and
// so do the scene parameters and the app server's requests.

#include <cstdint>

// A letter: its Unicode code point (3585 for U+0E01). The pickers that
// number the vowels by their record say so where they hold one.
using LetterCode = long;

// Coins (the spendable reward), stars (spendable, and the earned total the
// ranks count) and score points (of a letter's best result, and their sum).
using Coins = std::int64_t;
using Stars = std::int64_t;
using Score = std::int64_t;
