#pragma once
// vutils: the shared utility module of both entries (published to the
// screens as myUtils). Plain functions in four groups:
//   records and files (this header's first part), display functions,
//   the minigame kit, and device functions. Dialogs that need the widget
//   kit go through hooks of Global().

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/minigames.h"
#include "engine/time/timers.h"
#include "foundation/records.h"

namespace engine {
class DisplayObject;
class Group;
class Image;
class Text;
}  // namespace engine

namespace vutils {

// --- records and files ------------------------------------------------------

// The record as a whole file of the documents directory (see records.h).
template <class R>
bool saveTable(const R& record, const std::string& fileName) {
  return records::saveTable(record, fileName);
}
template <class R>
std::optional<R> loadTable(const std::string& fileName, records::LoadStatus* status = nullptr) {
  return records::loadTable<R>(fileName, status);
}

// New records, seeded from the preference store (Global().preference) when
// there is one; nothing is saved.
SettingsRecord loadDefaultSettings();
PlayerRecord loadDefaultPlayerData();
LetterRecord createDefaultLetterData(long code);
MinigameRecord loadDefaultMinigameData(const data::MinigameEntry& entry);

void saveLetter(const LetterRecord& r);        // "<id>.json"
std::optional<LetterRecord> loadLetter(long code);
void saveMinigame(const MinigameRecord& r);    // "minigame<id>.json"
std::optional<MinigameRecord> loadMinigame(int gameId);
void savePlayer(const PlayerRecord& r);        // "player.json"
std::optional<PlayerRecord> loadPlayer();

// Moves the preference store's per-letter results into letter records (the
// letters of "consonants.xml" that have an "s" key).
void transferLetterData();
// Recomputes and saves every letter record's score; their sum.
double caculateTotalWriteScore();
// Score of a tracing: ceil((accuracy + max(0, checkpoints - seconds)) x 100).
double WriteScore(double accurate, double speedMs, int checkpoints);

// Add to the player (Global().player, else "player.json") with the caps, and
// save "player.json". Nothing when there is no player.
void addStars(double n);
void addCoins(double n);
// Nothing when the player has no friends; otherwise whether facebookId is not the number 0.
std::optional<bool> isFacebookRegistered();

// The letter record after a tracing, by the best-result rules: a result with
// at least the stored accuracy keeps its drawing; its time and score too when
// the stored speed is 0, the accuracy rose, or it is equal and faster. Returns
// how much the player's total score grows.
double UpdateLetterResult(LetterRecord& r, double accurate, double speedMs, double score,
                          const std::string& drawPoints);
// A minigame result is better with a higher accuracy, or an equal one in less time.
bool IsBetterMinigameResult(const MinigameRecord& stored, double accurate, double speedMs);

struct StartupRecords {
  bool firstRun = false;
  bool firstAfterUpdate = false;
};
// The game entry's start-up: makes or loads "settings.json" and "player.json"
// into Global(), moves the preference store's results over on a first run,
// refreshes the minigame records after an update, fills a missing score.
StartupRecords LoadOrMigrateRecords();

}  // namespace vutils
