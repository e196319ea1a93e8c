#include "shell/preference_store.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

#include "engine/io/files.h"
#include "foundation/constants.h"
#include "foundation/hooks/log.h"
#include "foundation/record_table.h"
#include "foundation/profiler.h"
#include "modules/common/numbers.h"

namespace shell {

namespace {

using engine::prefs::Absent;
using engine::prefs::Value;
using Pairs = std::vector<std::pair<std::string, Value>>;

// What "oldVersion" holds when the start before stored no version.
constexpr const char* kVersionBeforeRecords = "0.9.1";

bool has(const Box& box, const std::string& key) {
  auto it = box.find(key);
  return it != box.end() && !std::holds_alternative<Absent>(it->second);
}

Value valueOr(const Box& box, const std::string& key, Value def) {
  return has(box, key) ? box.at(key) : std::move(def);
}

// The first-run defaults; they overwrite whatever the keys held.
Pairs firstRunDefaults() {
  return {{"coins", 0.0},
          {"stars", 0.0},
          {"ranks", 0.0},
          {"FBID", 0.0},
          {"UUID", std::string()},
          {"playerName", std::string()},
          {"bgmVolume", 80.0},
          {"fxVolume", 80.0},
          {"mapIndex", 1.0},
          {"displayMode", static_cast<double>(DISPLAY_MIX)},
          {"flexibility", static_cast<double>(FLEX_MED)},
          {"rotation", static_cast<double>(ROTATE_MANUAL)}};
}

// The older boxes' data, as pairs for one transaction. ranks stays unset:
// the profile store then reads the stars as rank points.
Pairs takeOver(BoxStore& older, const Box& player) {
  Pairs out;
  Box map = older.open("map");
  out.emplace_back("mapIndex", valueOr(map, "index", 1.0));
  out.emplace_back("coins", valueOr(player, "coins", 0.0));
  out.emplace_back("FBID", valueOr(player, "FBID", 0.0));
  out.emplace_back("UUID", valueOr(player, "UUID", std::string()));
  out.emplace_back("playerName", valueOr(player, "playerName", std::string()));
  Box settings = older.open("settings");
  const bool hasVolume = has(settings, "bgmVolume");
  out.emplace_back("bgmVolume", hasVolume ? valueOr(settings, "bgmVolume", 80.0) : Value(80.0));
  out.emplace_back("fxVolume", hasVolume ? valueOr(settings, "fxVolume", 80.0) : Value(80.0));
  out.emplace_back("displayMode", hasVolume ? valueOr(settings, "displayMode", 3.0) : Value(3.0));
  Box letters = older.open("letters");
  double stars = 0;
  for (LetterCode code : CONSONANTS) {
    std::string s = "s";  // built in two steps: GCC 12 at -O3 warns wrongly of "s" + a temporary
    s += std::to_string(code);
    if (!has(letters, s)) continue;
    out.emplace_back(s, letters.at(s));
    std::string p = "p";
    p += std::to_string(code);
    if (has(letters, p)) out.emplace_back(p, letters.at(p));
    std::string f = "f";
    f += std::to_string(code);
    out.emplace_back(f, valueOr(letters, f, 0.0));
    stars += ParseStarCount(StoredNumber(letters.at(s)).value_or(0));
  }
  out.emplace_back("stars", stars);
  return out;
}

// A first run: the take-over of the older boxes or the defaults.
void setUpFirstRun(engine::prefs::Store& store, BoxStore& older) {
  if (!std::holds_alternative<Absent>(store.get("coins"))) return;
  Box player = older.open("player");
  const auto coins = has(player, "coins") ? StoredNumber(player.at("coins")) : std::nullopt;
  if (!coins || *coins <= 0) {
    store.setMany(firstRunDefaults());
    return;
  }
  if (!store.setMany(takeOver(older, player))) return;  // nothing taken: the next start tries again
  player["coins"] = 0.0;
  older.save("player", player);
}

}  // namespace

std::string SetUpPreferenceStore(engine::prefs::Store& store, BoxStore& older, const std::string& gameVersion,
                                 const std::string& deviceId) {
  // The version of the start before (the oldest versions stored none).
  const auto before = store.getText("version");
  store.setMany({{"oldVersion", before && !before->empty() ? *before : std::string(kVersionBeforeRecords)},
                 {"version", gameVersion}});
  // The device's id is stored once and the stored one used from then on.
  std::string id = store.getText("deviceID").value_or("");
  if (id.empty()) {
    id = deviceId;
    if (!id.empty()) store.set("deviceID", id);
  }
  setUpFirstRun(store, older);
  return id;
}

// --- the boxes as files ---------------------------------------------------------

// A box is read as a record file is: a plain file of at most the records'
// size (a named pipe would hold the start-up up for good, a link to
// /dev/zero read for ever), one JSON object nested no deeper than a record.
Box FileBoxStore::open(const std::string& name) {
  Box box;
  if (!engine::io::isSafeName(name + ".box")) return box;
  const auto path = dir_ / (name + ".box");
  engine::io::ReadRefusal why = engine::io::ReadRefusal::None;
  auto text = engine::io::readRegularFile(path, records::kMaxRecordBytes, &why);
  if (!text) {
    if (why != engine::io::ReadRefusal::Missing)
      dbg(path.filename().string() + (why == engine::io::ReadRefusal::TooLarge  ? " is larger than a record may be"
                                             : why == engine::io::ReadRefusal::NotPlain ? " is not a plain file"
                                                                                        : " cannot be read") +
          "; read as empty");
    return box;
  }
  auto j = records::detail::parseObject(*text);
  if (!j) return box;
  for (auto& [k, v] : j->items()) {
    if (v.is_boolean()) box[k] = v.get<bool>();
    else if (v.is_number()) box[k] = v.get<double>();
    else if (v.is_string()) box[k] = v.get<std::string>();
  }
  return box;
}

bool FileBoxStore::save(const std::string& name, const Box& box) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : box) {
    if (auto* d = std::get_if<double>(&v)) j[k] = *d;
    else if (auto* s = std::get_if<std::string>(&v)) j[k] = *s;
    else if (auto* b = std::get_if<bool>(&v)) j[k] = *b;
  }
  return engine::io::writeFileAtomic(dir_ / (name + ".box"), j.dump());
}

}  // namespace shell
