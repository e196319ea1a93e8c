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
#include "foundation/hooks/log.h"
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

std::function<void(const std::string&)>& saveFailureListener() {
  static std::function<void(const std::string&)> listener;
  return listener;
}
void saveFailed(const std::filesystem::path& path) {
  dbg(path.filename().string() + " could not be saved");
  if (auto& l = saveFailureListener()) l(path.filename().string());
}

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
  engine::io::ReadRefusal refusal = engine::io::ReadRefusal::None;
  errno = 0;
  auto text = engine::io::readRegularFile(path, kMaxRecordBytes, &refusal);
  const int err = errno;
  switch (refusal) {
    case engine::io::ReadRefusal::None:
      status = LoadStatus::Loaded;
      return text;
    case engine::io::ReadRefusal::Missing:
      dbg(path.filename().string() + " file not found");
      status = LoadStatus::Missing;
      return std::nullopt;
    case engine::io::ReadRefusal::TooLarge:
      // No record is that large; it is kept aside whole, as a corrupt one.
      setAside(path, "is larger than a record may be (" + std::to_string(kMaxRecordBytes) + " bytes)");
      status = LoadStatus::Corrupt;
      return std::nullopt;
    case engine::io::ReadRefusal::NotPlain:
      keepAsFound(path, "is not a plain file");
      break;
    case engine::io::ReadRefusal::Unreadable:
      keepAsFound(path, std::string("cannot be read (") + (err ? std::strerror(err) : "read error") + ")");
      break;
  }
  status = LoadStatus::Unreadable;
  return std::nullopt;
}

void setAside(const std::filesystem::path& path, const std::string& why) {
  g_lastCorrupt = moveAside(path);
  const std::string name = path.filename().string();
  if (g_lastCorrupt.empty()) {
    keepAsFound(path, why + " and cannot be moved aside");
    return;
  }
  dbg(name + " cannot be read; kept aside as " + g_lastCorrupt);
  std::cerr << path.string() << ": " << why << "; kept aside as " << g_lastCorrupt << "\n";
}

void readWhole(const std::filesystem::path& path) { keptFiles().erase(keyOf(path)); }

bool writeRecordText(const std::filesystem::path& path, const std::string& text) {
  // A file kept as found takes no save: what the child did is not kept, and
  // the player is told as of any other save that cannot be completed.
  if (keptFiles().count(keyOf(path))) {
    saveFailed(path);
    return false;
  }
  // A record that did not change is not written again: each write goes to
  // the disk (a sync), and a start saves many records as they were.
  if (const auto now = engine::io::readFile(path); now && *now == text) return true;
  if (engine::io::writeFileAtomic(path, text)) return true;
  saveFailed(path);
  return false;
}

}  // namespace detail

const std::string& lastCorruptName() { return g_lastCorrupt; }

void setSaveFailureListener(std::function<void(const std::string&)> listener) {
  saveFailureListener() = std::move(listener);
}

// --- saves as one step ------------------------------------------------------------

namespace {

constexpr const char* kJournal = "saving.journal";

// The saves of a journal's text; nothing unless every entry is a safe name
// with the text of a JSON object.
std::optional<std::vector<PendingSave>> journalSaves(std::string_view text) {
  auto j = detail::parseObject(text);
  if (!j) return std::nullopt;
  auto files = j->find("files");
  if (files == j->end() || !files->is_object() || files->empty()) return std::nullopt;
  std::vector<PendingSave> out;
  for (auto& [name, value] : files->items()) {
    if (!value.is_string() || !engine::io::isSafeName(name) || name == kJournal) return std::nullopt;
    if (!detail::parseObject(value.get_ref<const std::string&>())) return std::nullopt;
    out.push_back({name, value.get<std::string>()});
  }
  return out;
}

// Saves each file; false when one could not be written (the rest are still tried).
bool saveEach(const std::vector<std::pair<std::filesystem::path, std::string>>& files) {
  bool ok = true;
  for (const auto& [path, text] : files) ok = detail::writeRecordText(path, text) && ok;
  return ok;
}

}  // namespace

bool saveTogether(const std::vector<PendingSave>& saves) {
  std::vector<std::pair<std::filesystem::path, std::string>> files;
  Json journal = Json::object();
  Json& entries = journal["files"] = Json::object();
  for (const PendingSave& s : saves) {
    auto path = detail::documentsPath(s.fileName);
    if (!path || s.fileName == kJournal) return false;
    if (keptFiles().count(keyOf(*path))) {
      saveFailed(*path);  // kept as found: told as a save that cannot be completed
      return false;
    }
    files.emplace_back(*path, s.text);
    entries[s.fileName] = s.text;
  }
  if (files.empty()) return true;
  if (files.size() == 1) return saveEach(files);
  const auto journalPath = engine::io::documentsDir() / kJournal;
  if (!engine::io::writeFileAtomic(journalPath, detail::textOf(journal))) {
    saveFailed(journalPath);
    return false;
  }
  const bool ok = saveEach(files);
  // Once the files are saved the journal has done its work. After a failed
  // save it goes too: replayed at a later start it would write over what
  // this run may still save.
  engine::io::removeFile(journalPath);
  return ok;
}

bool documentsWritable() {
  const auto probe = engine::io::documentsDir() / "saving.probe";
  // A block's worth: an empty file would still fit on a full disk.
  if (!engine::io::writeFileAtomic(probe, std::string(4096, ' '))) {
    saveFailed(probe);
    return false;
  }
  engine::io::removeFile(probe);
  return true;
}

bool finishInterruptedSaves() {
  const auto journalPath = engine::io::documentsDir() / kJournal;
  if (!engine::io::fileExists(journalPath)) return false;
  LoadStatus status = LoadStatus::Missing;
  auto text = detail::readRecordText(journalPath, status);
  if (!text) return false;
  auto saves = journalSaves(*text);
  if (!saves) {
    detail::setAside(journalPath);
    return false;
  }
  std::vector<std::pair<std::filesystem::path, std::string>> files;
  for (const PendingSave& s : *saves) files.emplace_back(engine::io::documentsDir() / s.fileName, s.text);
  // Files this run could not read are not written over; the others are.
  if (saveEach(files)) engine::io::removeFile(journalPath);
  dbg(std::string(kJournal) + ": the interrupted saves were finished");
  return true;
}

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
                              floatField("coins", &P::coins, count()),
                              floatField("stars", &P::stars, count()),
                              floatField("ranks", &P::ranks, count()),
                              field("level", &P::level, between(1, kMaxExact)),
                              field("exp", &P::exp, count()),
                              floatField("score", &P::score, count()),
                              floatField("writingId", &P::writingId, codePoint()),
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
    r.id = static_cast<LetterCode>(*id);
    r.idIsText = v->is_string();
  }
}

// An id that is no code point is left out: it reads back as the default.
void writeLetterId(const LetterRecord& r, Json& j) {
  const Range range = codePoint();
  const std::int64_t id = r.id;
  if (id < range.min || id > range.max) return;
  if (r.idIsText) j["id"] = std::to_string(id);
  else j["id"] = id;
}

}  // namespace

template <>
const Table<LetterRecord>& RecordFile<LetterRecord>::table() {
  using L = LetterRecord;
  static const Table<L> t{&L::otherKeys,
                          {
                              custom<L>("id", readLetterId, writeLetterId),
                              field("name", &L::name),
                              floatField("score", &L::score, count()),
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
