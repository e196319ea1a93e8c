#pragma once
// A record file described as one table of its fields (foundation/records.h
// states the rules and shows a whole record). This header pulls in
// nlohmann/json: include it only from the .cpp file that holds a table.
//
// A row names the key, the member and, for numbers, what they may be:
//   field(key, &R::member)                 a flag, a text, a pair of texts, a
//                                          social id, or a number of any value
//   field(key, &R::member, between(a, b))  a number, or an enum stored as its
//                                          own number, from a to b
//   field(key, &R::member, coding)         an enum stored through a
//                                          NumberCoding (the coding's numbers
//                                          are its range)
//   custom(key, read, write)               a value whose JSON form varies
// A member may be std::optional of any of these.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/numeric.h"
#include "engine/io/limits.h"
#include "foundation/number_coding.h"
#include "foundation/records.h"

namespace records {

using Json = nlohmann::json;

// What a number may be. Outside the range it counts as missing.
struct Range {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool orText = false;  // a text holding the number (as older builds wrote some) is read too
  // The same range, also read from a text.
  constexpr Range alsoAsText() const { return {min, max, true}; }
};
constexpr Range between(double min, double max) { return {min, max}; }

// Whole numbers up to here are held exactly by a double, and by an int64.
inline constexpr double kMaxExact = 0x1p53;
// A count of things (coins, points, milliseconds): never negative.
constexpr Range count() { return between(0, kMaxExact); }
// A Unicode code point (a letter's id).
constexpr Range codePoint() { return between(0, 0x10FFFF); }

// One row of a table.
template <class R>
struct Field {
  std::string key;
  // Sets the member from the key's value (null: the key is missing).
  std::function<void(R&, const Json*)> read;
  // Writes the member under the key, or nothing for an absent optional.
  std::function<void(const R&, Json&)> write;
};

// --- what JSON each kind of member takes ----------------------------------
namespace kinds {

// A whole number within range (and within what an int64 holds), or nothing.
// 2.0 counts as 2; 1.5, 1e30 and NaN count as no whole number.
std::optional<std::int64_t> wholeNumber(const Json& v, const Range& range);
// Any number within range, or nothing.
std::optional<double> anyNumber(const Json& v, const Range& range);

template <class T>
struct Plain;  // flags, texts, pairs of texts, social ids (below)

template <>
struct Plain<bool> {
  std::optional<bool> from(const Json& v) const;
  Json to(bool b) const { return b; }
};
template <>
struct Plain<std::string> {
  std::optional<std::string> from(const Json& v) const;
  Json to(const std::string& s) const { return s; }
};
template <>
struct Plain<TextPairRecord> {
  std::optional<TextPairRecord> from(const Json& v) const;
  Json to(const TextPairRecord& p) const { return Json::array({p.first, p.second}); }
};
template <>
struct Plain<SocialId> {
  std::optional<SocialId> from(const Json& v) const;
  Json to(const SocialId& id) const;
};

// Numbers of type T (floating, integral, or an enum as its underlying number).
template <class T>
struct Number {
  Range range;
  std::optional<T> from(const Json& v) const {
    if constexpr (std::is_floating_point_v<T>) {
      auto d = anyNumber(v, range);
      return d ? std::optional<T>(static_cast<T>(*d)) : std::nullopt;
    } else {
      using I = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
      auto i = wholeNumber(v, range);
      if (!i || *i < std::numeric_limits<I>::min() || *i > std::numeric_limits<I>::max()) return std::nullopt;
      return static_cast<T>(static_cast<I>(*i));
    }
  }
  Json to(T value) const {
    if constexpr (std::is_enum_v<T>) return static_cast<std::underlying_type_t<T>>(value);
    else return value;
  }
};

// A whole-number member that the file holds as a floating number ("120.0"),
// as the records have always written it: any number within range is read,
// a fraction cut to its whole part, and the value is written back as a
// floating number, so the file's text stays as it was.
template <class T>
struct Floating {
  static_assert(std::is_integral_v<T> || kIsCount<T>);
  Range range;
  std::optional<T> from(const Json& v) const {
    auto d = anyNumber(v, range);
    if (!d) return std::nullopt;
    if constexpr (kIsCount<T>) {
      auto i = engine::checkedCast<typename T::rep>(*d);
      return i ? std::optional<T>(T(*i)) : std::nullopt;
    } else {
      return engine::checkedCast<T>(*d);
    }
  }
  Json to(T value) const { return static_cast<double>(value); }
};

template <class E, std::size_t N>
struct Coded {
  NumberCoding<E, N> coding;
  std::optional<E> from(const Json& v) const {
    auto i = wholeNumber(v, Range{});
    return i ? coding.decode(static_cast<double>(*i)) : std::nullopt;
  }
  Json to(E value) const { return coding.encode(value); }
};

template <class M>
struct Member {
  using type = M;
  static constexpr bool optional = false;
};
template <class T>
struct Member<std::optional<T>> {
  using type = T;
  static constexpr bool optional = true;
};

template <class R, class M, class K>
Field<R> bind(std::string key, M R::*member, K kind) {
  Field<R> f;
  f.key = key;
  f.read = [member, kind](R& r, const Json* v) {
    auto value = v ? kind.from(*v) : std::nullopt;
    if constexpr (Member<M>::optional) r.*member = std::move(value);
    else if (value) r.*member = std::move(*value);
  };
  f.write = [member, kind, key](const R& r, Json& j) {
    if constexpr (Member<M>::optional) {
      if (r.*member) j[key] = kind.to(*(r.*member));
    } else {
      j[key] = kind.to(r.*member);
    }
  };
  return f;
}

}  // namespace kinds

template <class R, class M>
Field<R> field(std::string key, M R::*member) {
  using T = typename kinds::Member<M>::type;
  static_assert(!std::is_enum_v<T>, "an enum field needs its range or its coding");
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    return kinds::bind(std::move(key), member, kinds::Number<T>{});
  else
    return kinds::bind(std::move(key), member, kinds::Plain<T>{});
}

template <class R, class M>
Field<R> field(std::string key, M R::*member, Range range) {
  using T = typename kinds::Member<M>::type;
  static_assert(std::is_enum_v<T> || (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>),
                "a range is for numbers and enums");
  return kinds::bind(std::move(key), member, kinds::Number<T>{range});
}

// A whole-number member written as a floating number (kinds::Floating).
template <class R, class M>
Field<R> floatField(std::string key, M R::*member, Range range) {
  using T = typename kinds::Member<M>::type;
  return kinds::bind(std::move(key), member, kinds::Floating<T>{range});
}

template <class R, class M, class E, std::size_t N>
Field<R> field(std::string key, M R::*member, const NumberCoding<E, N>& coding) {
  static_assert(std::is_same_v<typename kinds::Member<M>::type, E>, "the coding is of another type");
  return kinds::bind(std::move(key), member, kinds::Coded<E, N>{coding});
}

template <class R>
Field<R> custom(std::string key, std::function<void(R&, const Json*)> read,
                std::function<void(const R&, Json&)> write) {
  return Field<R>{std::move(key), std::move(read), std::move(write)};
}

// --- the table ----------------------------------------------------------------

namespace detail {
Json objectOf(const OtherKeys& keys);
OtherKeys otherKeysOf(Json object);
// Arrays and objects nested deeper than the program's one limit
// (engine/io/limits.h) make a text no record: the JSON library copies,
// writes and compares values recursively, so a deep one (a kept unknown
// key) would overflow the stack.
inline constexpr int kMaxDepth = engine::io::kMaxNesting;
// Whether the text nests arrays and objects deeper than limit (strings and
// their escapes skipped); a scan of the bytes, before any parsing.
bool nestsDeeperThan(std::string_view text, int limit);
// The JSON object of a text; nothing for any other JSON, broken text, or
// nesting deeper than kMaxDepth.
std::optional<Json> parseObject(std::string_view text);
std::string textOf(const Json& j);
}  // namespace detail

template <class R>
class Table {
 public:
  Table(OtherKeys R::*otherKeys, std::vector<Field<R>> fields)
      : otherKeys_(otherKeys), fields_(std::move(fields)) {}

  // The record of a JSON object.
  R read(const Json& object) const {
    R r;
    Json other = object;
    for (const Field<R>& f : fields_) {
      auto it = object.find(f.key);
      f.read(r, it == object.end() ? nullptr : &*it);
      other.erase(f.key);
    }
    r.*otherKeys_ = detail::otherKeysOf(std::move(other));
    return r;
  }
  // The JSON object of a record: its kept keys, then every field.
  Json write(const R& r) const {
    Json j = detail::objectOf(r.*otherKeys_);
    for (const Field<R>& f : fields_) {
      j.erase(f.key);
      f.write(r, j);
    }
    return j;
  }
  std::optional<R> fromText(std::string_view text) const {
    auto j = detail::parseObject(text);
    if (!j) return std::nullopt;
    return read(*j);
  }
  std::string toText(const R& r) const { return detail::textOf(write(r)); }

 private:
  OtherKeys R::*otherKeys_;
  std::vector<Field<R>> fields_;
};

// --- the file functions of records.h, for any record with a table ---------

namespace detail {
// The documents path of a record file; nothing for an unsafe name.
std::optional<std::filesystem::path> documentsPath(const std::string& fileName);
// The text of a record file; nothing when it is missing (logged, status
// Missing) or cannot be read (said on stderr, status Unreadable, and the
// file is kept from being written over).
std::optional<std::string> readRecordText(const std::filesystem::path& path, LoadStatus& status);
// Moves an undecodable record file aside (said on stderr); one that cannot
// be moved is kept from being written over.
void setAside(const std::filesystem::path& path, const std::string& why = "holds no record");
// The file was read whole: saves may write over it again.
void readWhole(const std::filesystem::path& path);
// Atomic save; false when it failed or the file is kept as it was found.
bool writeRecordText(const std::filesystem::path& path, const std::string& text);
}  // namespace detail

template <class R>
std::string RecordFile<R>::toJsonText(const R& record) {
  return table().toText(record);
}

template <class R>
std::optional<R> RecordFile<R>::fromJsonText(std::string_view text) {
  return table().fromText(text);
}

template <class R>
R RecordFile<R>::withinRanges(const R& record) {
  return table().read(table().write(record));
}

template <class R>
std::optional<R> RecordFile<R>::loadFrom(const std::filesystem::path& path, LoadStatus* status) {
  LoadStatus s = LoadStatus::Loaded;
  std::optional<R> rec;
  if (auto text = detail::readRecordText(path, s)) {
    rec = fromJsonText(*text);
    if (rec) {
      detail::readWhole(path);
    } else {
      detail::setAside(path);
      s = LoadStatus::Corrupt;
    }
  }
  if (status) *status = s;
  return rec;
}

template <class R>
std::optional<R> RecordFile<R>::load(const std::string& fileName, LoadStatus* status) {
  auto path = detail::documentsPath(fileName);
  if (!path) {
    if (status) *status = LoadStatus::Missing;
    return std::nullopt;
  }
  return loadFrom(*path, status);
}

template <class R>
bool RecordFile<R>::saveTo(const R& record, const std::filesystem::path& path) {
  return detail::writeRecordText(path, toJsonText(record));
}

template <class R>
bool RecordFile<R>::save(const R& record, const std::string& fileName) {
  auto path = detail::documentsPath(fileName);
  return path && detail::writeRecordText(*path, toJsonText(record));
}

}  // namespace records
