#include "foundation/records.h"

#include <charconv>
#include <filesystem>

#include "engine/io/data.h"
#include "engine/io/files.h"
#include "foundation/global.h"
#include "foundation/record_table.h"

namespace records {

// --- kinds ----------------------------------------------------------------------

namespace kinds {

namespace {

// The number a text holds, the whole text and nothing else.
std::optional<double> numberInText(const Json& v) {
  const auto& s = v.get_ref<const std::string&>();
  double d = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return d;
}

std::optional<double> numberOf(const Json& v, const Range& range) {
  if (v.is_number()) return v.get<double>();
  if (range.orText && v.is_string()) return numberInText(v);
  return std::nullopt;
}

bool inRange(double d, const Range& range) { return d >= range.min && d <= range.max; }

}  // namespace

std::optional<std::int64_t> wholeNumber(const Json& v, const Range& range) {
  std::optional<std::int64_t> i;
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) i = static_cast<std::int64_t>(u);
  } else if (v.is_number_integer()) {
    i = v.get<std::int64_t>();
  } else if (auto d = numberOf(v, range)) {
    // Only a whole number that an int64 holds (-2^63 <= d < 2^63); NaN fails both.
    if (*d >= -0x1p63 && *d < 0x1p63 && *d == static_cast<double>(static_cast<std::int64_t>(*d)))
      i = static_cast<std::int64_t>(*d);
  }
  if (!i || !inRange(static_cast<double>(*i), range)) return std::nullopt;
  return i;
}

std::optional<double> anyNumber(const Json& v, const Range& range) {
  auto d = numberOf(v, range);
  if (!d || !inRange(*d, range)) return std::nullopt;
  return d;
}

std::optional<bool> Plain<bool>::from(const Json& v) const {
  if (!v.is_boolean()) return std::nullopt;
  return v.get<bool>();
}

std::optional<std::string> Plain<std::string>::from(const Json& v) const {
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

std::optional<TextPairRecord> Plain<TextPairRecord>::from(const Json& v) const {
  if (!v.is_array() || v.size() != 2 || !v[0].is_string() || !v[1].is_string()) return std::nullopt;
  return TextPairRecord{v[0].get<std::string>(), v[1].get<std::string>()};
}

std::optional<SocialId> Plain<SocialId>::from(const Json& v) const {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return v.get<double>();
  return std::nullopt;
}

Json Plain<SocialId>::to(const SocialId& id) const {
  if (const auto* s = std::get_if<std::string>(&id)) return *s;
  return std::get<double>(id);
}

}  // namespace kinds

// --- tables and files -----------------------------------------------------------

namespace {
std::string g_lastCorrupt;
}  // namespace

namespace detail {

namespace {

// Moves an unreadable record file out of the way; the new name, or "" when
// it could not be moved (then the file is left where it is).
std::string moveAside(const std::filesystem::path& file) {
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path aside = file;
    aside += n == 1 ? ".corrupt" : ".corrupt" + std::to_string(n);
    if (std::filesystem::exists(aside, ec)) continue;
    std::filesystem::rename(file, aside, ec);
    return ec ? std::string() : aside.filename().string();
  }
  return {};
}
}  // namespace

Json objectOf(const OtherKeys& keys) {
  if (keys.json.empty()) return Json::object();
  auto j = engine::io::parseJson(keys.json);
  return j && j->is_object() ? *j : Json::object();
}

OtherKeys otherKeysOf(Json object) { return OtherKeys{object.empty() ? std::string() : textOf(object)}; }

std::optional<Json> parseObject(std::string_view text) {
  auto j = engine::io::parseJson(text);
  if (!j || !j->is_object()) return std::nullopt;
  return j;
}

std::string textOf(const Json& j) { return engine::io::toJsonText(j); }

std::optional<std::string> readRecordText(const std::string& fileName) {
  auto path = engine::io::namedPath(fileName, engine::io::Dir::Documents);
  if (!path || !engine::io::fileExists(*path)) {
    dbg(fileName + " file not found");
    return std::nullopt;
  }
  return engine::io::readFile(*path).value_or("");
}

void setAside(const std::string& fileName) {
  auto path = engine::io::namedPath(fileName, engine::io::Dir::Documents);
  g_lastCorrupt = path ? moveAside(*path) : std::string();
  dbg(fileName + " cannot be read; kept aside as " + (g_lastCorrupt.empty() ? "(not moved)" : g_lastCorrupt));
}

bool writeRecordText(const std::string& fileName, const std::string& text) {
  auto path = engine::io::namedPath(fileName, engine::io::Dir::Documents);
  if (!path) return false;
  return engine::io::writeFileAtomic(*path, text);
}

}  // namespace detail

const std::string& lastCorruptName() { return g_lastCorrupt; }

// --- the four records ---------------------------------------------------------------

template <>
const Table<SettingsRecord>& RecordFile<SettingsRecord>::table() {
  using S = SettingsRecord;
  static const Table<S> t{&S::otherKeys,
                          {
                              field("language", &S::language, kGameLanguageNumbers),
                              field("version", &S::version),
                              field("bgmVolume", &S::bgmVolume, between(0, 1)),
                              field("sfxVolume", &S::sfxVolume, between(0, 1)),
                              field("displayMode", &S::displayMode, between(1, 3)),
                              field("subtitleMode", &S::subtitleMode),
                              field("rankMode", &S::rankMode),
                              field("email", &S::email),
                          }};
  return t;
}

template <>
const Table<PlayerRecord>& RecordFile<PlayerRecord>::table() {
  using P = PlayerRecord;
  static const Table<P> t{&P::otherKeys,
                          {
                              field("id", &P::id),
                              field("facebookId", &P::facebookId),
                              field("name", &P::name),
                              field("coins", &P::coins),
                              field("stars", &P::stars),
                              field("ranks", &P::ranks),
                              field("level", &P::level),
                              field("exp", &P::exp),
                              field("score", &P::score),
                              field("writingId", &P::writingId),
                              field("mapIndex", &P::mapIndex),
                              field("friends", &P::friends),
                              field("avatarIndex", &P::avatarIndex),
                              field("isLoggedIn", &P::isLoggedIn),
                              field("isRateAsked", &P::isRateAsked),
                              field("isRated", &P::isRated),
                              field("isWaitForReward", &P::isWaitForReward),
                              field("isRewarded", &P::isRewarded),
                              field("isJoinAsked", &P::isJoinAsked),
                              field("isMinigameInstructionShowed", &P::isMinigameInstructionShowed),
                              field("isLikeAsked", &P::isLikeAsked),
                              field("isLiked", &P::isLiked),
                              field("isWaitForLikeReward", &P::isWaitForLikeReward),
                          }};
  return t;
}

namespace {

// The letter's id is a number, or the decimal text of one in records moved
// from the preference store; it is written back in the form it was read.
void readLetterId(LetterRecord& r, const Json* v) {
  if (!v) return;
  if (v->is_number()) {
    r.id = v->get<double>();
  } else if (v->is_string()) {
    try {
      r.id = std::stod(v->get<std::string>());
      r.idIsText = true;
    } catch (...) {
    }
  }
}

void writeLetterId(const LetterRecord& r, Json& j) {
  if (!r.idIsText) {
    j["id"] = r.id;
    return;
  }
  Json n = r.id;
  if (r.id == static_cast<double>(static_cast<long long>(r.id))) n = static_cast<long long>(r.id);
  j["id"] = n.dump();
}

}  // namespace

template <>
const Table<LetterRecord>& RecordFile<LetterRecord>::table() {
  using L = LetterRecord;
  static const Table<L> t{&L::otherKeys,
                          {
                              custom<L>("id", readLetterId, writeLetterId),
                              field("name", &L::name),
                              field("score", &L::score),
                              field("accurate", &L::accurate, between(0, 100)),
                              field("speed", &L::speed),
                              field("drawPoints", &L::drawPoints),
                              field("isShared", &L::isShared),
                          }};
  return t;
}

template <>
const Table<MinigameRecord>& RecordFile<MinigameRecord>::table() {
  using M = MinigameRecord;
  static const Table<M> t{&M::otherKeys,
                          {
                              field("id", &M::id),
                              field("title", &M::title),
                              field("instruction", &M::instruction),
                              field("accurate", &M::accurate, between(0, 100)),
                              field("speed", &M::speed),
                              field("isInstructionShowed", &M::isInstructionShowed),
                          }};
  return t;
}

template struct RecordFile<SettingsRecord>;
template struct RecordFile<PlayerRecord>;
template struct RecordFile<LetterRecord>;
template struct RecordFile<MinigameRecord>;

}  // namespace records
