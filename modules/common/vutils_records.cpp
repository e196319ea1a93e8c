#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/numeric.h"
#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/io/files.h"
#include "engine/prefs/prefs.h"
#include "engine/time/timers.h"
#include "foundation/checked_number.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/log.h"
#include "foundation/profiler.h"
#include "foundation/values.h"
#include "foundation/xml_loader.h"
#include "modules/script/letter_data.h"
#include "modules/script/utf8.h"
#include "modules/common/vutils.h"

namespace vutils {

namespace {

using engine::prefs::Absent;
using engine::prefs::Value;

// Reads the preference store when the entry opened one.
Value pref(const std::string& key) {
  auto& store = Global().preference;
  if (!store) return Absent{};
  return store->get(key);
}
bool has(const Value& v) { return !std::holds_alternative<Absent>(v); }
// Flags in the store are 1, true, or absent.
bool asFlag(const Value& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  if (const double* d = std::get_if<double>(&v)) return *d != 0;
  if (const std::string* s = std::get_if<std::string>(&v)) return !s->empty() && *s != "0";
  return false;
}
double numberOr(const std::string& key, double def) { return StoredNumber(pref(key)).value_or(def); }
bool flagKey(const std::string& key) { return asFlag(pref(key)); }

// The letters of "consonants.xml"; none when the file is missing or broken,
// said on stderr: the records are then kept as they are.
std::vector<const XmlRecord*> consonantList(XmlRecord& holder) {
  std::string error;
  auto list = xmlLoader::tryLoadXML("consonants.xml", &error);
  if (!list) {
    std::fprintf(stderr, "%s; the letters' records are left as they are\n", error.c_str());
    return {};
  }
  holder = std::move(*list);
  return holder.all("letter");
}

}  // namespace

PlayerRecord* playerRecord() {
  auto& g = Global();
  if (!g.player) {
    auto p = loadPlayer();
    if (!p) return nullptr;
    g.player = std::move(*p);
  }
  return &*g.player;
}

SettingsRecord loadDefaultSettings() {
  SettingsRecord s;
  // The store numbers the languages as the records do; another number is no choice.
  if (auto l = StoredNumber(pref("language"))) s.language = kGameLanguageNumbers.decode(*l);
  s.version = StoredText(pref("version")).value_or(Config().GAME_VERSION);
  if (auto v = StoredNumber(pref("bgmVolume"))) s.bgmVolume = *v / 100;
  if (auto v = StoredNumber(pref("fxVolume"))) s.sfxVolume = *v / 100;
  s.displayMode = wholeNumberOf<int>(numberOr("displayMode", DISPLAY_MIX)).value_or(DISPLAY_MIX);
  s.subtitleMode = wholeNumberOf<int>(numberOr("subtitleMode", 1)).value_or(1);
  s.rankMode = StoredText(pref("rankMode")).value_or("global");
  // The store's numbers pass the ranges of the record file.
  return records::withinRanges(s);
}

PlayerRecord loadDefaultPlayerData() {
  PlayerRecord p;
  p.id = StoredText(pref("UUID"));
  Value fb = pref("FBID");
  if (const double* d = std::get_if<double>(&fb)) p.facebookId = *d;
  else if (const std::string* s = std::get_if<std::string>(&fb)) p.facebookId = *s;
  p.name = StoredText(pref("playerName"));
  p.coins = countOf<Coins>(numberOr("coins", 0));
  p.stars = countOf<Stars>(numberOr("stars", 0));
  p.ranks = countOf<Stars>(numberOr("ranks", 0));
  p.level = numberOr("playerLevel", 1);
  p.exp = numberOr("playerExp", 0);
  p.score = Score{};
  p.writingId = 3585;
  p.mapIndex = 1;
  p.friends = StoredText(pref("friendsId"));
  p.avatarIndex = numberOr("avatarIndex", 0);
  p.isLoggedIn = flagKey("isLoggedIn");
  p.isRateAsked = flagKey("isRateAsked");
  p.isRated = flagKey("rated");
  p.isWaitForReward = flagKey("waitForReward");
  p.isRewarded = flagKey("isStartupRewardShowUp");
  p.isJoinAsked = flagKey("isJoinAsked");
  p.isMinigameInstructionShowed = false;
  return records::withinRanges(p);
}

LetterRecord createDefaultLetterData(LetterCode code) {
  const std::string c = std::to_string(code);
  LetterRecord r;
  r.id = static_cast<double>(code);
  r.name = CodeToUTF8(code);
  r.score = 0;
  r.accurate = numberOr("s" + c, 0);
  r.speed = numberOr("t" + c, WRITE_TIME_DEFAULT);
  r.drawPoints = StoredText(pref("p" + c));
  if (Value f = pref("f" + c); has(f)) r.isShared = asFlag(f);
  return records::withinRanges(r);
}

MinigameRecord loadDefaultMinigameData(const data::MinigameEntry& e) {
  MinigameRecord r;
  r.id = e.id;
  r.title = {e.name[0], e.name[1]};
  r.instruction = {e.instructions[0], e.instructions[1]};
  r.isInstructionShowed = flagKey("isInstructionShowUp" + std::to_string(e.id));
  return r;
}

namespace {

// A record's id as the number in its file name: a whole number within range,
// or nothing (NaN, 1e300, 3585.5, a negative or a too large number).
std::optional<long long> fileNumber(double id, double min, double max) {
  auto n = wholeNumberOf<long long>(id);
  if (!n || *n < min || *n > max) return std::nullopt;
  return n;
}

// Where the letter records say that the preference store's results were
// moved over: the move happens once, whatever becomes of "settings.json".
constexpr const char* kTransferMark = "letters-transferred.json";

}  // namespace

std::string letterFileName(LetterCode id) {
  return id >= 1 && id <= 0x10FFFF ? std::to_string(id) + ".json" : std::string();
}

bool saveLetter(const LetterRecord& r) {
  const std::string name = letterFileName(r.id);
  if (name.empty()) {
    dbg("A letter record without a code point is not saved");
    return false;
  }
  return records::saveTable(r, name);
}
// The record is the file's: its id is the code point of the file's name,
// whatever the id written inside it says.
std::optional<LetterRecord> loadLetter(LetterCode code) {
  const std::string name = letterFileName(code);
  if (name.empty()) return std::nullopt;
  auto r = records::loadTable<LetterRecord>(name);
  if (r) r->id = code;
  return r;
}
bool saveMinigame(const MinigameRecord& r) {
  auto n = fileNumber(r.id, 1, 0x1p53);
  if (!n) {
    dbg("A minigame record without a game id is not saved");
    return false;
  }
  return records::saveTable(r, "minigame" + std::to_string(*n) + ".json");
}
std::optional<MinigameRecord> loadMinigame(int id) {
  auto r = records::loadTable<MinigameRecord>("minigame" + std::to_string(id) + ".json");
  if (r) r->id = id;
  return r;
}
bool savePlayer(const PlayerRecord& r) { return records::saveTable(r, "player.json"); }
bool saveLetterAndPlayer(const LetterRecord& letter, const PlayerRecord* player) {
  const std::string name = letterFileName(letter.id);
  if (name.empty()) {
    dbg("A letter record without a code point is not saved");
    return false;
  }
  std::vector<records::PendingSave> saves;
  if (player) saves.push_back(records::pendingSave(*player, "player.json"));
  saves.push_back(records::pendingSave(letter, name));
  return records::saveTogether(saves);
}
std::optional<PlayerRecord> loadPlayer() { return records::loadTable<PlayerRecord>("player.json"); }

void transferLetterData() {
  // Once only: a later start without "settings.json" (lost, corrupt, or
  // deleted to reset the settings) must not bring the older results back
  // over the letters played since.
  if (auto mark = engine::io::namedPath(kTransferMark, engine::io::Dir::Documents);
      mark && engine::io::fileExists(*mark))
    return;
  XmlRecord xml;
  bool allSaved = true;
  for (const XmlRecord* letter : consonantList(xml)) {
    const std::string id = letter->textOr("id", "");
    if (id.empty() || !has(pref("s" + id))) continue;
    LetterRecord r;
    LetterCode code = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), code);
    if (ec != std::errc() || end != id.data() + id.size() || letterFileName(code).empty()) continue;
    // A letter that has a record (or a file that is no record, kept as it
    // was found) is newer than anything the preference store holds.
    if (auto file = engine::io::namedPath(id + ".json", engine::io::Dir::Documents);
        !file || engine::io::fileExists(*file))
      continue;
    r.id = static_cast<double>(code);
    r.idIsText = true;
    r.name = letter->textOr("key", "");
    r.score = 0;
    r.accurate = numberOr("s" + id, 0);
    r.speed = numberOr("t" + id, WRITE_TIME_DEFAULT);
    r.drawPoints = StoredText(pref("p" + id));
    if (Value f = pref("f" + id); has(f)) r.isShared = asFlag(f);
    if (!records::saveTable(records::withinRanges(r), id + ".json")) {
      allSaved = false;
      continue;
    }
    dbg(id + ".json created.");
  }
  // A letter that could not be written is tried again at the next start.
  if (!allSaved) return;
  if (auto mark = engine::io::namedPath(kTransferMark, engine::io::Dir::Documents))
    engine::io::writeFileAtomic(*mark, "{\"movedFrom\": \"preferences\"}\n");
}

namespace {
bool g_toldOfFailedSave = false;
}  // namespace

void InstallSaveFailureNotice() {
  g_toldOfFailedSave = false;
  records::setSaveFailureListener([](const std::string& fileName) {
    if (g_toldOfFailedSave || !engine::Runtime::hasCurrent()) return;
    g_toldOfFailedSave = true;
    // On the next frame: the save may fail while a screen is being built
    // (the start-up, a scene change), and the notice belongs above it.
    engine::rt().timers().performWithDelay(0, [] {
      auto& g = Global();
      if (!hooks::dialogs().showMessageDialog) return;
      MessageDialogRequest r;
      r.title = std::string(Tx(SAVE_FAILED_TITLE, g.language));
      r.message = std::string(Tx(SAVE_FAILED_MSG, g.language));
      r.labels = {std::string(Tx(BUTTON_OK, g.language))};
      hooks::dialogs().showMessageDialog(r);
    });
  });
}

void TellLetterCannotBeShown(LetterCode code, std::function<void()> onClosed) {
  if (!engine::Runtime::hasCurrent()) return;
  // The notice of a letter already open is not shown a second time.
  struct Open {
    std::weak_ptr<DialogHandle> dialog;
    LetterCode code = 0;
  };
  static Open open;
  engine::rt().timers().performWithDelay(0, [code, onClosed = std::move(onClosed)] {
    auto& g = Global();
    if (!hooks::dialogs().showMessageDialog) return;
    if (auto d = open.dialog.lock(); d && open.code == code && d->view() && !d->view()->isRemoved()) return;
    MessageDialogRequest r;
    r.title = std::string(Tx(LETTER_DATA_BROKEN_TITLE, g.language));
    r.message = std::string(Tx(LETTER_DATA_BROKEN_MSG, g.language));
    const std::string letter = CodeToUTF8(code);
    if (auto at = r.message.find("{letter}"); at != std::string::npos) r.message.replace(at, 8, letter);
    r.labels = {std::string(Tx(BUTTON_OK, g.language))};
    r.onClose = onClosed;
    open = {hooks::dialogs().showMessageDialog(r), code};
  });
}

Score WriteScore(double accurate, double speedMs, int checkpoints) {
  double bonus = std::max(0.0, checkpoints - speedMs / 1000);
  // Rounded to whole thousandths first, so that 8250.0000001 from binary
  // arithmetic does not become 8251.
  double raw = std::round((accurate + bonus) * 100 * 1000) / 1000;
  return countOf<Score>(std::ceil(raw));
}

Score caculateTotalWriteScore() {
  XmlRecord xml;
  Score total{};
  for (const XmlRecord* letter : consonantList(xml)) {
    const std::string id = letter->textOr("id", "");
    LetterCode code = 0;
    try {
      code = std::stol(id);
    } catch (...) {
      continue;
    }
    auto r = loadLetter(code);
    if (!r) continue;
    // A letter whose stroke data cannot be read keeps the score it has.
    try {
      const int checkpoints = static_cast<int>(LoadLetterData(code).sensors.size());
      r->score = WriteScore(r->accurate, r->speed, checkpoints);
      saveLetter(*r);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s; its letter's score stays %s\n", e.what(),
                   std::to_string(r->score.value()).c_str());
    }
    dbg(id + " " + std::to_string(r->score.value()));
    total += r->score;
  }
  dbg("Total score " + std::to_string(total.value()));
  return total;
}

std::optional<bool> isFacebookRegistered() {
  PlayerRecord* p = playerRecord();
  if (!p || !p->friends) return std::nullopt;
  if (p->facebookId) {
    if (const double* d = std::get_if<double>(&*p->facebookId); d && *d == 0) return false;
  }
  return true;
}

StartupRecords LoadOrMigrateRecords() {
  StartupRecords out;
  auto& g = Global();
  // Saves a kill interrupted are finished before any record is read.
  records::finishInterruptedSaves();
  records::documentsWritable();
  auto settings = records::loadTable<SettingsRecord>("settings.json");
  if (!settings) {
    g.settings = loadDefaultSettings();
    records::saveTable(g.settings, "settings.json");
    // A player file that survived (the settings file alone was lost or
    // unreadable) is kept; an unreadable one has been moved aside.
    auto player = loadPlayer();
    g.player = player ? *player : loadDefaultPlayerData();
    if (!player) savePlayer(*g.player);
    transferLetterData();
    out.firstRun = out.firstAfterUpdate = true;
  } else {
    g.settings = *settings;
    auto player = loadPlayer();
    g.player = player ? *player : loadDefaultPlayerData();
    if (!player) savePlayer(*g.player);
    if (g.settings.version != Config().GAME_VERSION) {
      g.settings.version = Config().GAME_VERSION;
      records::saveTable(g.settings, "settings.json");
      out.firstAfterUpdate = true;
    }
  }
  if (out.firstAfterUpdate) {
    for (const auto& entry : data::getData().games) {
      auto rec = loadMinigame(entry.id);
      if (!rec) {
        saveMinigame(loadDefaultMinigameData(entry));
      } else {
        rec->id = entry.id;
        rec->title = {entry.name[0], entry.name[1]};
        rec->instruction = {entry.instructions[0], entry.instructions[1]};
        saveMinigame(*rec);
      }
    }
  }
  if (!g.player->score) {
    g.player->score = caculateTotalWriteScore();
    savePlayer(*g.player);
  }
  g.language = g.settings.lang();
  return out;
}

}  // namespace vutils
