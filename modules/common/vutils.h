#pragma once
// vutils: the shared utility module of both entries (published to the
// screens as myUtils). Plain functions in five groups, a header each:
//   records and files (this header), display functions (vutils_display.h),
//   the minigame kit (vutils_minigame.h), dialogs (vutils_dialogs.h) and
//   device functions (vutils_device.h). Dialogs that need the widget kit go
//   through hooks of Global().

#include <functional>
#include <optional>
#include <string>

#include "data/minigames.h"
#include "foundation/records.h"
#include "foundation/values.h"

namespace vutils {

// --- records and files ------------------------------------------------------

// New records, seeded from the preference store (Global().preference) when
// there is one; nothing is saved.
SettingsRecord loadDefaultSettings();
PlayerRecord loadDefaultPlayerData();
LetterRecord createDefaultLetterData(LetterCode code);
MinigameRecord loadDefaultMinigameData(const data::MinigameEntry& entry);

// A record file is named by its id: a letter's code point (1..0x10FFFF) or
// a minigame's id (1 and up). A record whose id is no such number is not
// saved (false), and a loaded record takes the id of the file it came from,
// so a file whose "id" says another letter never writes over that letter.
// False also when the file could not be written.
bool saveLetter(const LetterRecord& r);        // "<id>.json"
std::optional<LetterRecord> loadLetter(LetterCode code);
bool saveMinigame(const MinigameRecord& r);    // "minigame<id>.json"
std::optional<MinigameRecord> loadMinigame(int gameId);
bool savePlayer(const PlayerRecord& r);        // "player.json"
std::optional<PlayerRecord> loadPlayer();
// A letter record and the player record as one step (records::saveTogether):
// a kill leaves both saved or neither, so a gain is never counted twice or
// lost. Without a player only the letter. False when nothing or not all was written.
bool saveLetterAndPlayer(const LetterRecord& letter, const PlayerRecord* player);
// "<code>.json", or "" when the id is no code point.
std::string letterFileName(LetterCode id);

// Moves the preference store's per-letter results into letter records (the
// letters of "consonants.xml" that have an "s" key), once: it marks the
// documents directory when done ("letters-transferred.json"), and a letter
// that already has a file there is left as it is.
void transferLetterData();
// Recomputes and saves every letter record's score; their sum.
Score caculateTotalWriteScore();
// Score of a tracing: ceil((accuracy + max(0, checkpoints - seconds)) x 100).
Score WriteScore(double accurate, double speedMs, int checkpoints);

// The player the star and coin functions work on: Global().player, else
// "player.json" loaded into it; null when there is neither.
PlayerRecord* playerRecord();
// Nothing when the player has no friends; otherwise whether facebookId is not the number 0.
std::optional<bool> isFacebookRegistered();


// From now on the first record save that cannot be written (a full disk, a
// read-only or unwritable documents directory) tells the player, once, in
// their language, that progress cannot be kept (a message dialog on the
// next frame). The game entry installs it at start-up.
void InstallSaveFailureNotice();
// Tells the player, in their language, that the letter of code cannot be
// shown (its stroke data "data/<code>.xml" is missing or broken): a message
// dialog on the next frame, whose closing calls onClosed. Without the game
// entry's dialogs nothing is shown and onClosed is not called.
void TellLetterCannotBeShown(LetterCode code, std::function<void()> onClosed);

struct StartupRecords {
  bool firstRun = false;
  bool firstAfterUpdate = false;
};
// The game entry's start-up: makes or loads "settings.json" and "player.json"
// into Global(), moves the preference store's results over on a first run,
// refreshes the minigame records after an update, fills a missing score.
StartupRecords LoadOrMigrateRecords();

}  // namespace vutils
