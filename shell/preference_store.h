#pragma once
// The preference store of the older screens (the drawing book, the older
// practice picker and tracing screens, the profile store): set up once per
// start, before "settings.json" and "player.json" are read, because the
// default records are seeded from its keys.
//
// A first run (no "coins" key) either takes over the data of the still older
// boxed store, when its "player" box holds coins above 0, or writes the
// first-run defaults. Either leaves "coins" set, so it happens once.
//
// The take-over is written in one transaction, "coins" with the rest, and
// only after that commits is the older player box's coin count cleared: a
// run stopped half-way leaves either nothing written (the next start takes
// over again) or everything, never a store marked as set up without the
// letters it was to receive.

#include <map>
#include <memory>
#include <string>

#include "engine/prefs/prefs.h"

namespace shell {

// The older key-value store with named boxes: a box opens by name (empty
// when never saved), is read and written by key and saved whole.
using Box = std::map<std::string, engine::prefs::Value>;
class BoxStore {
 public:
  virtual ~BoxStore() = default;
  virtual Box open(const std::string& name) = 0;
  virtual bool save(const std::string& name, const Box& box) = 0;
};

// Boxes as JSON files "<name>.box" in a directory (numbers, texts, flags).
class FileBoxStore : public BoxStore {
 public:
  explicit FileBoxStore(std::filesystem::path dir) : dir_(std::move(dir)) {}
  Box open(const std::string& name) override;
  bool save(const std::string& name, const Box& box) override;

 private:
  std::filesystem::path dir_;
};

// Writes "oldVersion" (the version stored before, "0.9.1" when none was) and
// "version", stores deviceId as "deviceID" when none is stored yet, then, on
// a first run, the take-over or the defaults. Returns the stored device id
// (deviceId on the first start), which the game goes on using.
std::string SetUpPreferenceStore(engine::prefs::Store& store, BoxStore& older, const std::string& gameVersion,
                                 const std::string& deviceId = "");

}  // namespace shell
