#pragma once
// Number formatting and the star rule.

#include <string>

// The shortest decimal text of x with at most 14 significant digits: whole
// numbers without a point ("12"), others without trailing zeros ("12.5"),
// very large or small magnitudes with an exponent ("1e+15"). The form of
// stroke text, query values and Commas.
std::string NumberText(double x);

// x to n decimals, halves going up: floor(x * 10^n + 0.5) / 10^n.
double Round(double x, int decimals = 0);

// "," between groups of three digits of the whole part, sign and any decimal
// part or exponent kept as written ("-1234.5678" -> "-1,234.5678").
std::string Commas(double number);
std::string Commas(const std::string& numericText);

// Stars for a handwriting accuracy in per cent: exactly 0 gives 0, below 50
// one, below 80 two, otherwise three (a negative accuracy gives one).
int GetStarNums(double accuracy);
int ParseStarCount(double accuracy);
