#pragma once
// The four record files of the documents directory, as typed structs:
//   "settings.json"          SettingsRecord  (Global().settings)
//   "player.json"            PlayerRecord    (Global().player)
//   <code point>".json"      LetterRecord    (best handwriting result of a letter)
//   "minigame"<id>".json"    MinigameRecord  (best result of a minigame)
//
// Reading is tolerant: a missing field, or one of the wrong JSON type, takes
// its default; keys this program does not know (the chart's own settings,
// fields of a later version) are kept in `extra` and written back unchanged.
// Saving writes the whole record atomically (temporary file, flush, rename).
//
// A record file that exists but cannot be read as a JSON object is moved
// aside as its name plus ".corrupt" (".corrupt2", ... when that is taken)
// before anything is written over it, so a child's progress is never
// silently lost; the load then reports Corrupt and the caller goes on with a
// default record.

#include <optional>
#include <string>
#include <utility>
#include <variant>

// A pair of texts, Thai first, English second (JSON: an array of two strings).
using TextPairRecord = std::pair<std::string, std::string>;

struct SettingsRecord {
  // --- game keys --------------------------------------------------------
  int language = 0;                  // game: 1 Thai, 2 English (chart: 1 English, 2 Thai); 0: absent
  std::string version;               // app version that last wrote the file; "" absent
  double bgmVolume = 0.8;            // music volume 0..1
  double sfxVolume = 0.8;            // effect volume 0..1
  int displayMode = 3;               // DISPLAY_NUMBER 1, DISPLAY_ARROW 2, DISPLAY_MIX 3
  int subtitleMode = 1;              // 1 on; any other value off
  std::string rankMode = "global";   // "global" or "friends"
  std::optional<std::string> email;  // given in the subscription dialog
  // Every other key of the file, as a JSON object text ("" for none).
  std::string extra;
};

// The social id: a text, or a number (0 means none).
using SocialId = std::variant<std::string, double>;

struct PlayerRecord {
  std::optional<std::string> id;         // the player's id on the app server
  std::optional<SocialId> facebookId;    // social-network user id
  std::optional<std::string> name;       // from the social network
  double coins = 0;                      // at most MAX_COINS
  double stars = 0;                      // spendable, at most MAX_STARS
  double ranks = 0;                      // earned in total, at most MAX_STARS
  double level = 1;
  double exp = 0;
  std::optional<double> score = 0.0;     // sum of the best letter scores; absent: to be recomputed
  double writingId = 3585;               // letter last opened or traced
  double mapIndex = 1;
  std::optional<std::string> friends;    // friends' social ids joined by ","
  double avatarIndex = 0;
  bool isLoggedIn = false, isRateAsked = false, isRated = false, isWaitForReward = false, isRewarded = false,
       isJoinAsked = false, isMinigameInstructionShowed = false;
  std::optional<bool> isLikeAsked, isLiked, isWaitForLikeReward;  // the social-page invitation
  std::string extra;
};

struct LetterRecord {
  double id = 0;           // the code point
  bool idIsText = false;   // written as the decimal text (records moved from the preference store)
  std::string name;        // the letter
  double score = 0;        // writing score of the best result
  double accurate = 0;     // best accuracy in per cent
  double speed = 999999;   // ms of the best result; WRITE_TIME_DEFAULT: no time yet
  std::optional<std::string> drawPoints;  // stroke text of the best drawing
  std::optional<bool> isShared;           // posted to the social network
  std::string extra;
};

struct MinigameRecord {
  double id = 0;  // game id 1..10
  TextPairRecord title, instruction;
  double accurate = 0;
  double speed = 999999;
  bool isInstructionShowed = false;
  std::string extra;
};

namespace records {

enum class LoadStatus { Loaded, Missing, Corrupt };

// Reads fileName from the documents directory. Missing: nothing (the log
// gets the name and "file not found"). Corrupt: moved aside, nothing.
template <class R>
std::optional<R> loadTable(const std::string& fileName, LoadStatus* status = nullptr);
// Writes the record whole and atomically; false when it could not be written
// (the file is then untouched). An unsafe file name is refused.
template <class R>
bool saveTable(const R& record, const std::string& fileName);

// JSON text of a record, and a record from JSON text (nothing unless an object).
template <class R>
std::string toJsonText(const R& record);
template <class R>
std::optional<R> fromJsonText(const std::string& text);

// The name a corrupt file was last moved to (tests, support).
const std::string& lastCorruptName();

}  // namespace records
