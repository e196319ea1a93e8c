#include "foundation/records.h"

#include <filesystem>
#include <initializer_list>

#include "engine/io/data.h"
#include "engine/io/files.h"
#include "foundation/global.h"

using nlohmann::json;

namespace {

std::string g_lastCorrupt;

// --- tolerant field reader: a missing or wrongly typed field keeps what
// the record holds ---
// Which JSON values a field of type T takes, and how it reads them.
template <class T>
struct FieldKind;
template <>
struct FieldKind<double> {
  static bool fits(const json& v) { return v.is_number(); }
  static double from(const json& v) { return v.get<double>(); }
};
template <>
struct FieldKind<int> {
  static bool fits(const json& v) { return v.is_number(); }
  static int from(const json& v) { return static_cast<int>(v.get<double>()); }
};
template <>
struct FieldKind<std::string> {
  static bool fits(const json& v) { return v.is_string(); }
  static std::string from(const json& v) { return v.get<std::string>(); }
};
template <>
struct FieldKind<bool> {
  static bool fits(const json& v) { return v.is_boolean(); }
  static bool from(const json& v) { return v.get<bool>(); }
};
template <>
struct FieldKind<TextPairRecord> {
  static bool fits(const json& v) { return v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_string(); }
  static TextPairRecord from(const json& v) { return {v[0].get<std::string>(), v[1].get<std::string>()}; }
};
template <class T>
struct FieldKind<std::optional<T>> : FieldKind<T> {};

template <class T>
void field(const json& j, const char* k, T& out) {
  auto it = j.find(k);
  if (it != j.end() && FieldKind<T>::fits(*it)) out = FieldKind<T>::from(*it);
}

// Keys not in known, as an object text.
std::string extraOf(const json& j, std::initializer_list<const char*> known) {
  json e = json::object();
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool isKnown = false;
    for (const char* k : known) isKnown = isKnown || it.key() == k;
    if (!isKnown) e[it.key()] = it.value();
  }
  return e.empty() ? std::string() : e.dump();
}

json base(const std::string& extra) {
  if (extra.empty()) return json::object();
  auto j = engine::io::parseJson(extra);
  return j && j->is_object() ? *j : json::object();
}

const std::initializer_list<const char*> kSettingsKeys = {"language",     "version",  "bgmVolume", "sfxVolume",
                                                          "displayMode",  "subtitleMode", "rankMode", "email"};
const std::initializer_list<const char*> kPlayerKeys = {
    "id",         "facebookId", "name",       "coins",      "stars",       "ranks",           "level",
    "exp",        "score",      "writingId",  "mapIndex",   "friends",     "avatarIndex",     "isLoggedIn",
    "isRateAsked", "isRated",   "isWaitForReward", "isRewarded", "isJoinAsked", "isMinigameInstructionShowed",
    "isLikeAsked", "isLiked",   "isWaitForLikeReward"};
const std::initializer_list<const char*> kLetterKeys = {"id",    "name",       "score",   "accurate",
                                                        "speed", "drawPoints", "isShared"};
const std::initializer_list<const char*> kMinigameKeys = {"id",       "title", "instruction",
                                                          "accurate", "speed", "isInstructionShowed"};

json toJson(const SettingsRecord& r) {
  json j = base(r.extra);
  if (r.language != 0) j["language"] = r.language;
  if (!r.version.empty()) j["version"] = r.version;
  j["bgmVolume"] = r.bgmVolume;
  j["sfxVolume"] = r.sfxVolume;
  j["displayMode"] = r.displayMode;
  j["subtitleMode"] = r.subtitleMode;
  j["rankMode"] = r.rankMode;
  if (r.email) j["email"] = *r.email;
  return j;
}
SettingsRecord settingsFrom(const json& j) {
  SettingsRecord r;
  field(j, "language", r.language);
  field(j, "version", r.version);
  field(j, "bgmVolume", r.bgmVolume);
  field(j, "sfxVolume", r.sfxVolume);
  field(j, "displayMode", r.displayMode);
  field(j, "subtitleMode", r.subtitleMode);
  field(j, "rankMode", r.rankMode);
  field(j, "email", r.email);
  r.extra = extraOf(j, kSettingsKeys);
  return r;
}

json toJson(const PlayerRecord& r) {
  json j = base(r.extra);
  if (r.id) j["id"] = *r.id;
  if (r.facebookId) {
    if (const auto* s = std::get_if<std::string>(&*r.facebookId)) j["facebookId"] = *s;
    else j["facebookId"] = std::get<double>(*r.facebookId);
  }
  if (r.name) j["name"] = *r.name;
  j["coins"] = r.coins;
  j["stars"] = r.stars;
  j["ranks"] = r.ranks;
  j["level"] = r.level;
  j["exp"] = r.exp;
  if (r.score) j["score"] = *r.score;
  j["writingId"] = r.writingId;
  j["mapIndex"] = r.mapIndex;
  if (r.friends) j["friends"] = *r.friends;
  j["avatarIndex"] = r.avatarIndex;
  j["isLoggedIn"] = r.isLoggedIn;
  j["isRateAsked"] = r.isRateAsked;
  j["isRated"] = r.isRated;
  j["isWaitForReward"] = r.isWaitForReward;
  j["isRewarded"] = r.isRewarded;
  j["isJoinAsked"] = r.isJoinAsked;
  j["isMinigameInstructionShowed"] = r.isMinigameInstructionShowed;
  if (r.isLikeAsked) j["isLikeAsked"] = *r.isLikeAsked;
  if (r.isLiked) j["isLiked"] = *r.isLiked;
  if (r.isWaitForLikeReward) j["isWaitForLikeReward"] = *r.isWaitForLikeReward;
  return j;
}
PlayerRecord playerFrom(const json& j) {
  PlayerRecord r;
  field(j, "id", r.id);
  if (auto it = j.find("facebookId"); it != j.end()) {
    if (it->is_string()) r.facebookId = it->get<std::string>();
    else if (it->is_number()) r.facebookId = it->get<double>();
  }
  field(j, "name", r.name);
  field(j, "coins", r.coins);
  field(j, "stars", r.stars);
  field(j, "ranks", r.ranks);
  field(j, "level", r.level);
  field(j, "exp", r.exp);
  r.score.reset();  // absent in the file: to be recomputed
  field(j, "score", r.score);
  field(j, "writingId", r.writingId);
  field(j, "mapIndex", r.mapIndex);
  field(j, "friends", r.friends);
  field(j, "avatarIndex", r.avatarIndex);
  field(j, "isLoggedIn", r.isLoggedIn);
  field(j, "isRateAsked", r.isRateAsked);
  field(j, "isRated", r.isRated);
  field(j, "isWaitForReward", r.isWaitForReward);
  field(j, "isRewarded", r.isRewarded);
  field(j, "isJoinAsked", r.isJoinAsked);
  field(j, "isMinigameInstructionShowed", r.isMinigameInstructionShowed);
  field(j, "isLikeAsked", r.isLikeAsked);
  field(j, "isLiked", r.isLiked);
  field(j, "isWaitForLikeReward", r.isWaitForLikeReward);
  r.extra = extraOf(j, kPlayerKeys);
  return r;
}

std::string numberText(double v) {
  json n = v;
  if (v == static_cast<double>(static_cast<long long>(v))) n = static_cast<long long>(v);
  return n.dump();
}

json toJson(const LetterRecord& r) {
  json j = base(r.extra);
  if (r.idIsText) j["id"] = numberText(r.id);
  else j["id"] = r.id;
  j["name"] = r.name;
  j["score"] = r.score;
  j["accurate"] = r.accurate;
  j["speed"] = r.speed;
  if (r.drawPoints) j["drawPoints"] = *r.drawPoints;
  if (r.isShared) j["isShared"] = *r.isShared;
  return j;
}
LetterRecord letterFrom(const json& j) {
  LetterRecord r;
  if (auto it = j.find("id"); it != j.end()) {
    if (it->is_number()) {
      r.id = it->get<double>();
    } else if (it->is_string()) {
      try {
        r.id = std::stod(it->get<std::string>());
        r.idIsText = true;
      } catch (...) {
      }
    }
  }
  field(j, "name", r.name);
  field(j, "score", r.score);
  field(j, "accurate", r.accurate);
  field(j, "speed", r.speed);
  field(j, "drawPoints", r.drawPoints);
  field(j, "isShared", r.isShared);
  r.extra = extraOf(j, kLetterKeys);
  return r;
}

json toJson(const MinigameRecord& r) {
  json j = base(r.extra);
  j["id"] = r.id;
  j["title"] = json::array({r.title.first, r.title.second});
  j["instruction"] = json::array({r.instruction.first, r.instruction.second});
  j["accurate"] = r.accurate;
  j["speed"] = r.speed;
  j["isInstructionShowed"] = r.isInstructionShowed;
  return j;
}
MinigameRecord minigameFrom(const json& j) {
  MinigameRecord r;
  field(j, "id", r.id);
  field(j, "title", r.title);
  field(j, "instruction", r.instruction);
  field(j, "accurate", r.accurate);
  field(j, "speed", r.speed);
  field(j, "isInstructionShowed", r.isInstructionShowed);
  r.extra = extraOf(j, kMinigameKeys);
  return r;
}

template <class R>
R fromJson(const json& j);
template <>
SettingsRecord fromJson<SettingsRecord>(const json& j) { return settingsFrom(j); }
template <>
PlayerRecord fromJson<PlayerRecord>(const json& j) { return playerFrom(j); }
template <>
LetterRecord fromJson<LetterRecord>(const json& j) { return letterFrom(j); }
template <>
MinigameRecord fromJson<MinigameRecord>(const json& j) { return minigameFrom(j); }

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

namespace records {

const std::string& lastCorruptName() { return g_lastCorrupt; }

template <class R>
std::string toJsonText(const R& record) {
  return engine::io::toJsonText(toJson(record));
}

template <class R>
std::optional<R> fromJsonText(const std::string& text) {
  auto j = engine::io::parseJson(text);
  if (!j || !j->is_object()) return std::nullopt;
  return fromJson<R>(*j);
}

template <class R>
std::optional<R> loadTable(const std::string& fileName, LoadStatus* status) {
  auto set = [&](LoadStatus s) {
    if (status) *status = s;
  };
  auto path = engine::io::namedPath(fileName, engine::io::Dir::Documents);
  if (!path || !engine::io::fileExists(*path)) {
    dbg(fileName + " file not found");
    set(LoadStatus::Missing);
    return std::nullopt;
  }
  auto content = engine::io::readFile(*path);
  std::optional<R> rec;
  if (content) rec = fromJsonText<R>(*content);
  if (!rec) {
    g_lastCorrupt = moveAside(*path);
    dbg(fileName + " cannot be read; kept aside as " + (g_lastCorrupt.empty() ? "(not moved)" : g_lastCorrupt));
    set(LoadStatus::Corrupt);
    return std::nullopt;
  }
  set(LoadStatus::Loaded);
  return rec;
}

template <class R>
bool saveTable(const R& record, const std::string& fileName) {
  auto path = engine::io::namedPath(fileName, engine::io::Dir::Documents);
  if (!path) return false;
  return engine::io::writeFileAtomic(*path, toJsonText(record));
}

#define RECORD_TYPE(R)                                                            \
  template std::string toJsonText<R>(const R&);                                   \
  template std::optional<R> fromJsonText<R>(const std::string&);                  \
  template std::optional<R> loadTable<R>(const std::string&, LoadStatus*);        \
  template bool saveTable<R>(const R&, const std::string&);
RECORD_TYPE(SettingsRecord)
RECORD_TYPE(PlayerRecord)
RECORD_TYPE(LetterRecord)
RECORD_TYPE(MinigameRecord)
#undef RECORD_TYPE

}  // namespace records
