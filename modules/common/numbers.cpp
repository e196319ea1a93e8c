/*
 * Turns numbers into display text and accuracies into star counts; Commas for a double goes
 * through NumberText first, then groups the digits of that text.
 */
#include "modules/common/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>

std::string NumberText(double x) {
  if (x == 0) return "0";  // also -0
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14g", x);
  return buf;
}

double Round(double x, int decimals) {
  double m = std::pow(10.0, decimals);
  // 1.25 to one decimal: 12.5 + 0.5 = 13, giving 1.3; -2.5 to none gives -2.
  return std::floor(x * m + 0.5) / m;
}

std::string Commas(const std::string& text) {
  std::size_t i = 0;
  std::string sign;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++];
  std::size_t digitsEnd = i;
  while (digitsEnd < text.size() && std::isdigit(static_cast<unsigned char>(text[digitsEnd]))) ++digitsEnd;
  std::string digits = text.substr(i, digitsEnd - i);
  std::string rest = text.substr(digitsEnd);
  // A comma before every group of three digits from the right.
  std::string out = sign;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    // Only leading digits are grouped: "12345" gets its comma at k = 2, where 3 digits remain, and
    // "1e+15" passes unchanged.
    if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out + rest;
}

std::string Commas(double number) { return Commas(NumberText(number)); }

int GetStarNums(double accuracy) {
  if (accuracy == 0) return 0;
  if (accuracy < 50) return 1;
  if (accuracy < 80) return 2;
  return 3;
}

int ParseStarCount(double accuracy) { return GetStarNums(accuracy); }
