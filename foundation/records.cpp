#include "foundation/records.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>

#include "engine/io/data.h"
#include "engine/io/files.h"
#include "foundation/checked_number.h"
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
    i = wholeNumberOf<std::int64_t>(*d);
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
// Record files this run found but could not read (or could not move aside):
// no save writes over them until one is read whole again.
std::set<std::string>& keptFiles() {
  static std::set<std::string> kept;
  return kept;
}
std::string keyOf(const std::filesystem::path& path) { return path.lexically_normal().string(); }

// Keeps a file from being written over, saying why once per file and run.
void keepAsFound(const std::filesystem::path& path, const std::string& why) {
  if (!keptFiles().insert(keyOf(path)).second) return;
  std::cerr << path.string() << ": " << why << "; going on with the defaults, and it is not written over\n";
}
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

bool nestsDeeperThan(std::string_view text, int limit) { return engine::io::jsonNestsDeeperThan(text, limit); }

Json objectOf(const OtherKeys& keys) {
  if (keys.json.empty()) return Json::object();
  auto j = engine::io::parseJson(keys.json);
  return j && j->is_object() ? *j : Json::object();
}

OtherKeys otherKeysOf(Json object) { return OtherKeys{object.empty() ? std::string() : textOf(object)}; }

std::optional<Json> parseObject(std::string_view text) {
  if (nestsDeeperThan(text, kMaxDepth)) return std::nullopt;
  auto j = engine::io::parseJson(text);
  if (!j || !j->is_object()) return std::nullopt;
  return j;
}

std::string textOf(const Json& j) { return engine::io::toJsonText(j); }

std::optional<std::filesystem::path> documentsPath(const std::string& fileName) {
  auto path = engine::io::namedPath(fileName, engine::io::Dir::Documents);
  if (!path) dbg(fileName + " is no record file name");
  return path;
}

std::optional<std::string> readRecordText(const std::filesystem::path& path, LoadStatus& status) {
  std::error_code ec;
  const auto type = std::filesystem::status(path, ec).type();
  if (type == std::filesystem::file_type::not_found) {
    dbg(path.filename().string() + " file not found");
    status = LoadStatus::Missing;
    return std::nullopt;
  }
  std::optional<std::string> text;
  std::string why = "is not a plain file";
  if (type == std::filesystem::file_type::regular) {
    errno = 0;
    text = engine::io::readFile(path);
    why = std::string("cannot be read (") + (errno ? std::strerror(errno) : "read error") + ")";
  } else if (ec) {
    why = "cannot be reached (" + ec.message() + ")";
  }
  if (!text) {
    keepAsFound(path, why);
    status = LoadStatus::Unreadable;
    return std::nullopt;
  }
  status = LoadStatus::Loaded;
  return text;
}

void setAside(const std::filesystem::path& path) {
  g_lastCorrupt = moveAside(path);
  const std::string name = path.filename().string();
  if (g_lastCorrupt.empty()) {
    keepAsFound(path, "holds no record and cannot be moved aside");
    return;
  }
  dbg(name + " cannot be read; kept aside as " + g_lastCorrupt);
  std::cerr << path.string() << ": holds no record; kept aside as " << g_lastCorrupt << "\n";
}

void readWhole(const std::filesystem::path& path) { keptFiles().erase(keyOf(path)); }

bool writeRecordText(const std::filesystem::path& path, const std::string& text) {
  if (keptFiles().count(keyOf(path))) return false;
  // A record that did not change is not written again: each write goes to
  // the disk (a sync), and a start saves many records as they were.
  if (const auto now = engine::io::readFile(path); now && *now == text) return true;
  return engine::io::writeFileAtomic(path, text);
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
                              field("displayMode", &S::displayMode, between(1, 3).alsoAsText()),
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
                              field("coins", &P::coins, count()),
                              field("stars", &P::stars, count()),
                              field("ranks", &P::ranks, count()),
                              field("level", &P::level, between(1, kMaxExact)),
                              field("exp", &P::exp, count()),
                              field("score", &P::score, count()),
                              field("writingId", &P::writingId, codePoint()),
                              field("mapIndex", &P::mapIndex, between(1, kMaxExact)),
                              field("friends", &P::friends),
                              field("avatarIndex", &P::avatarIndex, count()),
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

// The letter's id is its code point: a number, or the decimal text of one
// in records moved from the preference store; it is written back in the
// form it was read. Anything else ("nan", "1e300", 3585.5) is no id.
void readLetterId(LetterRecord& r, const Json* v) {
  if (!v) return;
  if (auto id = kinds::wholeNumber(*v, codePoint().alsoAsText())) {
    r.id = static_cast<double>(*id);
    r.idIsText = v->is_string();
  }
}

// An id that is no code point is left out: it reads back as the default.
void writeLetterId(const LetterRecord& r, Json& j) {
  const Range range = codePoint();
  auto id = wholeNumberOf<std::int64_t>(r.id);
  if (!id || *id < range.min || *id > range.max) return;
  if (r.idIsText) j["id"] = std::to_string(*id);
  else j["id"] = *id;
}

}  // namespace

template <>
const Table<LetterRecord>& RecordFile<LetterRecord>::table() {
  using L = LetterRecord;
  static const Table<L> t{&L::otherKeys,
                          {
                              custom<L>("id", readLetterId, writeLetterId),
                              field("name", &L::name),
                              field("score", &L::score, count()),
                              field("accurate", &L::accurate, between(0, 100)),
                              field("speed", &L::speed, count()),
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
                              field("id", &M::id, between(1, kMaxExact)),
                              field("title", &M::title),
                              field("instruction", &M::instruction),
                              field("accurate", &M::accurate, between(0, 100)),
                              field("speed", &M::speed, count()),
                              field("isInstructionShowed", &M::isInstructionShowed),
                          }};
  return t;
}

template struct RecordFile<SettingsRecord>;
template struct RecordFile<PlayerRecord>;
template struct RecordFile<LetterRecord>;
template struct RecordFile<MinigameRecord>;

}  // namespace records
