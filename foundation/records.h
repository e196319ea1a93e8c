#pragma once
// The four record files of the documents directory, as typed structs:
//   "settings.json"          SettingsRecord  (Global().settings)
//   "player.json"            PlayerRecord    (Global().player)
//   <code point>".json"      LetterRecord    (best handwriting result of a letter)
//   "minigame"<id>".json"    MinigameRecord  (best result of a minigame)
//
// Each record's fields are described once, in a table of its .cpp file
// (foundation/record_table.h): key, member, and the range a number must lie
// in. The default of a field is its member's initialiser here. Reading,
// writing and the keeping of unknown keys all follow from the table:
//  - a missing key, a value of the wrong JSON type or a number out of its
//    range leaves a plain member at its default, and an optional member
//    absent;
//  - a plain member is always written, an optional one only when set;
//  - keys no row names (the chart's own settings, fields of a later
//    version) are kept in `otherKeys` and written back unchanged.
// Saving writes the whole record atomically (temporary file, flush, rename).
//
// A record file that exists but cannot be read as a JSON object (junk, a
// truncated or empty file, invalid UTF-8, a top-level array, or nesting
// deeper than 64 levels) is moved aside as its name plus ".corrupt"
// (".corrupt2", ... when that is taken) before anything is written over it,
// so a child's progress is never silently lost; the load then reports
// Corrupt and the caller goes on with a default record. A file that is
// there but cannot be read at all (no permission, not a plain file) is left
// as it is: the load reports Unreadable, the caller goes on with a default
// record, and no save of this run writes over that file (nor over a corrupt
// one that could not be moved aside). Either case is said once on stderr.
//
// A record file is read only when it is a plain file of at most
// kMaxRecordBytes (a link to a device or a named pipe is "not a plain
// file"; a larger file is moved aside as a corrupt one).
//
// A new record is a struct in its header and one table in its .cpp:
//
//   struct BadgeRecord {                  // "badge.json"
//     int level = 1;                      // 1..5
//     Language language = Language::Thai;
//     std::optional<std::string> name;    // absent until given
//     records::OtherKeys otherKeys;
//   };
//
//   #include "foundation/record_table.h"
//   template <>
//   const records::Table<BadgeRecord>& records::RecordFile<BadgeRecord>::table() {
//     static const Table<BadgeRecord> t{&BadgeRecord::otherKeys,
//                                       {field("level", &BadgeRecord::level, between(1, 5)),
//                                        field("language", &BadgeRecord::language, kGameLanguageNumbers),
//                                        field("name", &BadgeRecord::name)}};
//     return t;
//   }
//   template struct records::RecordFile<BadgeRecord>;
//
// after which records::loadTable<BadgeRecord>("badge.json") and the other
// functions below work for it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/language.h"
#include "foundation/values.h"

namespace records {

// The largest record file read (8 MiB): drawings of every cell of a word
// stay far below it.
inline constexpr std::uintmax_t kMaxRecordBytes = 8u << 20;

// The keys of a record file that its table does not name, as a JSON object
// text ("" for none), written back as they were read.
struct OtherKeys {
  std::string json;
  bool operator==(const OtherKeys&) const = default;
};

}  // namespace records

// A pair of texts, Thai first, English second (JSON: an array of two strings).
using TextPairRecord = std::pair<std::string, std::string>;

struct SettingsRecord {
  // --- game keys --------------------------------------------------------
  std::optional<Language> language;   // absent until chosen: the language screen opens (stored 1 Thai, 2 English)
  std::optional<std::string> version; // app version that last wrote the file
  double bgmVolume = 0.8;             // music volume 0..1
  double sfxVolume = 0.8;             // effect volume 0..1
  int displayMode = 3;                // DISPLAY_NUMBER 1, DISPLAY_ARROW 2, DISPLAY_MIX 3
  bool displayModeIsText = false;     // written as its text "1".."3" (as the settings panel saves it)
  int subtitleMode = 1;               // 1 on; any other value off
  std::string rankMode = "global";    // "global" or "friends"
  std::optional<std::string> email;   // given in the subscription dialog
  // Every other key of the file (the chart's own among them).
  records::OtherKeys otherKeys;

  // The language for picking texts: Thai while none is chosen.
  Language lang() const { return language.value_or(Language::Thai); }
};

// The social id: a text, or a number (0 means none).
using SocialId = std::variant<std::string, double>;

struct PlayerRecord {
  std::optional<std::string> id;         // the player's id on the app server
  std::optional<SocialId> facebookId;    // social-network user id
  std::optional<std::string> name;       // from the social network
  Coins coins{};                        // at most MAX_COINS
  Stars stars{};                        // spendable, at most MAX_STARS
  Stars ranks{};                        // earned in total, at most MAX_STARS
  bool ranksStored = true;              // false: the file had no (usable) "ranks"
  double level = 1;
  double exp = 0;
  std::optional<Score> score = Score{};     // sum of the best letter scores; absent in the file: to be recomputed
  LetterCode writingId = 3585;           // letter last opened or traced
  double mapIndex = 1;
  std::optional<std::string> friends;    // friends' social ids joined by ","
  double avatarIndex = 0;
  bool isLoggedIn = false, isRateAsked = false, isRated = false, isWaitForReward = false, isRewarded = false,
       isJoinAsked = false, isMinigameInstructionShowed = false;
  std::optional<bool> isLikeAsked, isLiked, isWaitForLikeReward;  // the social-page invitation
  records::OtherKeys otherKeys;
};

struct LetterRecord {
  LetterCode id = 0;       // the code point
  bool idIsText = false;   // written as the decimal text (records moved from the preference store)
  std::string name;        // the letter
  Score score{};          // writing score of the best result
  double accurate = 0;     // best accuracy in per cent, 0..100
  double speed = 999999;   // ms of the best result; WRITE_TIME_DEFAULT: no time yet
  std::optional<std::string> drawPoints;  // stroke text of the best drawing
  std::optional<bool> isShared;           // posted to the social network
  records::OtherKeys otherKeys;
};

struct MinigameRecord {
  double id = 0;  // game id 1..10
  TextPairRecord title, instruction;
  double accurate = 0;     // best accuracy in per cent, 0..100
  double speed = 999999;   // ms of the best result
  bool isInstructionShowed = false;
  records::OtherKeys otherKeys;
};

namespace records {

enum class LoadStatus {
  Loaded,
  Missing,     // no such file
  Corrupt,     // there, but no record: moved aside
  Unreadable,  // there, but could not be read: left as it is, and not written over
};

template <class R>
class Table;

// The file functions of a record type, made from its table
// (foundation/record_table.h); the .cpp that holds the table instantiates
// them (see the example above).
template <class R>
struct RecordFile {
  static const Table<R>& table();
  static std::string toJsonText(const R& record);
  static std::optional<R> fromJsonText(std::string_view text);
  // A file in the documents directory, by name.
  static std::optional<R> load(const std::string& fileName, LoadStatus* status);
  static bool save(const R& record, const std::string& fileName);
  // A file anywhere (the chart keeps its record under a directory of its own).
  static std::optional<R> loadFrom(const std::filesystem::path& path, LoadStatus* status);
  static bool saveTo(const R& record, const std::filesystem::path& path);
  // The record as its table reads it: every number out of its field's range
  // back at its default (a record built from another source, such as the
  // older preference store, passes the same checks as a file).
  static R withinRanges(const R& record);
};

// Reads fileName from the documents directory. Missing: nothing (the log
// gets the name and "file not found"). Corrupt: moved aside, nothing.
// Unreadable: left as it is, nothing.
template <class R>
std::optional<R> loadTable(const std::string& fileName, LoadStatus* status = nullptr) {
  return RecordFile<R>::load(fileName, status);
}
// Writes the record whole and atomically; false when it could not be written
// (the file is then untouched). An unsafe file name is refused, and so is a
// file this run found but could not read.
template <class R>
bool saveTable(const R& record, const std::string& fileName) {
  return RecordFile<R>::save(record, fileName);
}

// JSON text of a record, and a record from JSON text (nothing unless an object).
template <class R>
std::string toJsonText(const R& record) {
  return RecordFile<R>::toJsonText(record);
}
template <class R>
std::optional<R> fromJsonText(std::string_view text) {
  return RecordFile<R>::fromJsonText(text);
}

template <class R>
R withinRanges(const R& record) {
  return RecordFile<R>::withinRanges(record);
}

// Several record files saved as one step: after a kill at any moment they
// are all new or all as they were. The new texts go first, whole and
// atomically, into a journal in the documents directory ("saving.journal");
// then each file is saved and the journal removed. A start-up that finds a
// journal finishes its saves before any record is read
// (finishInterruptedSaves). False, with nothing written, when a name is
// unsafe or names a file this run keeps as it was found; false also when a
// save failed half-way (the journal is then removed, and the files are as
// the failure left them).
struct PendingSave {
  std::string fileName;
  std::string text;  // the record's JSON text
};
template <class R>
PendingSave pendingSave(const R& record, const std::string& fileName) {
  return {fileName, toJsonText(record)};
}
bool saveTogether(const std::vector<PendingSave>& saves);
// Completes the saves of a journal that a kill interrupted; true when there
// was one. A journal that is not whole is moved aside, as a corrupt record.
bool finishInterruptedSaves();

// Called for every record save that could not be written (a full disk, a
// read-only or unwritable documents directory), with the file's name; the
// game entry tells the player. A refused save (an unsafe name, a file kept
// as it was found) is no failure of the disk and calls nothing.
void setSaveFailureListener(std::function<void(const std::string& fileName)> listener);

// Whether a file can be saved in the documents directory now (a file of
// 4 KB written and removed); when not, the save-failure listener hears of it, so
// a directory that cannot be written is said at start-up, not at the first
// result that is lost.
bool documentsWritable();

// The name a corrupt file was last moved to (tests, support).
const std::string& lastCorruptName();

}  // namespace records
