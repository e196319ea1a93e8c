/*
 * Reads and writes the player's values in the preference store and converts what was stored, be it
 * number, text or flag, into the type a caller wants. Reads by key pass through get(), and the
 * counters read the current value, limit the result and write it back.
 */
#include "foundation/profiler.h"

#include <algorithm>

#include "engine/core/numeric.h"
#include "foundation/constants.h"

using engine::prefs::Absent;
using engine::prefs::Value;

void Profiler::set(const std::string& key, const Value& v) { store_->set(key, v); }

Value Profiler::get(const std::string& key, const Value& def) {
  Value v = store_->get(key);
  if (std::holds_alternative<Absent>(v)) return def;
  // Only the flag false is dropped; a stored number 0 is returned, so truthy() holds for it.
  if (const bool* b = std::get_if<bool>(&v); b && !*b) return def;
  return v;
}

std::optional<double> StoredNumber(const Value& v) {
  if (const double* d = std::get_if<double>(&v)) return *d;
  if (const std::string* s = std::get_if<std::string>(&v)) {
    try {
      std::size_t used = 0;
      double d = std::stod(*s, &used);
      // stod stops at the first character it cannot use: "7x" uses 1 of 2, so it is refused. Text
      // without a leading number, or out of range, throws and also yields nothing.
      if (used == s->size()) return d;
    } catch (...) {
    }
  }
  if (const bool* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  return std::nullopt;
}

std::optional<std::string> StoredText(const Value& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  if (const double* d = std::get_if<double>(&v)) {
    auto i = engine::checkedCast<long long>(*d);
    // 3585.0 becomes "3585", while 12.5 fails the comparison and becomes "12.500000".
    return i && static_cast<double>(*i) == *d ? std::to_string(*i) : std::to_string(*d);
  }
  return std::nullopt;
}

// get() turns a stored false into def (absent here), so a flag read as a number is 1 or def.
double Profiler::getNumber(const std::string& key, double def) { return StoredNumber(get(key)).value_or(def); }

std::optional<std::string> Profiler::getText(const std::string& key) { return StoredText(get(key)); }

bool Profiler::truthy(const std::string& key) { return !std::holds_alternative<Absent>(get(key)); }

Stars Profiler::getRank() {
  Value v = get("ranks");
  if (std::holds_alternative<Absent>(v)) return getStars();
  return countOf<Stars>(getNumber("ranks", static_cast<double>(getStars())));
}

void Profiler::increaseCoins(Coins amount) { setCoins(std::min<Coins>(getCoins() + amount, MAX_COINS)); }

void Profiler::increaseStars(Stars amount) {
  // Read before the write, because getRank() falls back to the stars: with 10 stars, no ranks and
  // amount 5, both become 15, where a later read would make ranks 20.
  const Stars rank = getRank();
  store_->setMany({{"stars", static_cast<double>(std::min<Stars>(getStars() + amount, MAX_STARS))},
                   {"ranks", static_cast<double>(std::min<Stars>(rank + amount, MAX_STARS))}});
}

void Profiler::decreaseStars(Stars amount) { setStar(std::max<Stars>(0, getStars() - amount)); }

void Profiler::setWriteAccuracyIfGreaterThan(double accuracy, LetterCode code) {
  // An equal accuracy is not written again; an absent one reads as 0.
  if (accuracy > getWriteAccuracy(code)) setWriteAccuracy(accuracy, code);
}

bool IsZeroOrAbsent(const Value& v) {
  if (std::holds_alternative<Absent>(v)) return true;
  if (const double* d = std::get_if<double>(&v)) return *d == 0;
  if (const bool* b = std::get_if<bool>(&v)) return !*b;
  // Only the exact text "0" counts as zero; "0.0" does not.
  if (const std::string* s = std::get_if<std::string>(&v)) return *s == "0";
  return false;
}

bool Profiler::isRegistered() { return !IsZeroOrAbsent(get("FBID")); }

bool Profiler::isFacebookRegistered() { return getFriendsId().has_value() && isRegistered(); }
