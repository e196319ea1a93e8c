#pragma once
// App-wide state: `Global`, the one GlobalState object alive for the whole
// run. The device table and the visible content rectangle are in
// foundation/device.h, the back key's handlers in foundation/back_key.h
// (both included here too; a file that reads only those includes only them).
//
// The libraries call services that an entry or a later subsystem defines
// (showing a message dialog, logging an analytics event, playing a sound by
// id). Each service is a small struct of hooks with safe defaults in its own
// header under foundation/hooks/ (hooks::dialogs(), hooks::log(), ...); the
// owner installs the real ones at start-up. A library never links against
// an entry. ResetGlobal starts all of them afresh.
//
// Both entries fill the fields they use; the chart entry leaves the game's
// fields at their defaults. The language is a Language everywhere
// (foundation/language.h); only the record files number it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/back_key.h"
#include "foundation/device.h"
#include "foundation/records.h"
#include "foundation/values.h"

namespace engine {
class Group;
class DisplayObject;
class OldSceneManager;
namespace prefs {
class Store;
}
namespace physics {
class World;
}
}  // namespace engine

class AssetLoader;

// The settings record (foundation/records.h): the fields the libraries read
// are language, subtitleMode, sfxVolume and bgmVolume.
using SettingsFields = SettingsRecord;

struct GlobalState {
  SettingsRecord settings;
  // The player record of the game entry; nothing until it is loaded.
  std::optional<PlayerRecord> player;
  // The preference store of the older screens (the profile store reads and
  // writes through it); null until the entry opens it.
  std::shared_ptr<engine::prefs::Store> preference;
  // The language of the foundation's texts: the game entry copies it from
  // the settings at start-up and after a switch (Thai while none is chosen);
  // the chart entry keeps it at its own choice.
  Language language = Language::Thai;
  bool isSimulator = false;
  bool disableRotationFix = false;
  bool backButtonDisabled = false;

  // Shared display objects the game entry makes at start-up.
  std::shared_ptr<engine::Group> loadingGroup, backBtnGroup, textBarGroup;
  std::shared_ptr<engine::DisplayObject> homeButton, filmRect;
  // What a release of the shared back button does (each screen sets it).
  std::function<void()> homeButtonOnRelease;
  // The asset preloader (the game entry makes one).
  std::shared_ptr<AssetLoader> loader;
  std::string nextScene, previousScene;
  // The code point of the letter traced last on a tracing screen; 0 for none.
  LetterCode previousDrawLetterId = 0;
  // The background colour the writing game last drew at random in this run
  // (a retry keeps it); empty until it draws one.
  std::string writingBackground;
  // The game entry's physics world (zero gravity) and older scene manager;
  // null until the entry makes them.
  std::shared_ptr<engine::physics::World> physics;
  std::shared_ptr<engine::OldSceneManager> storyboard;

  // The device back key: the entry's key listener calls onDeviceBackBtn
  // when the key is released (unless backButtonDisabled).
  std::function<void()> onDeviceBackBtn;
  // The handler SetBackDeviceHandler replaced last (the top of the stack below).
  std::function<void()> previousBackHandler;
  // One entry per SetBackDeviceHandler not yet given back, innermost last:
  // the handler it installed and the one it replaced.
  struct BackHandlerEntry {
    std::uint64_t token = 0;
    std::function<void()> handler, replaced;
  };
  std::vector<BackHandlerEntry> backHandlerStack;
  std::uint64_t nextBackHandlerToken = 1;
};

GlobalState& Global();
// Starts a fresh GlobalState and fresh hooks of every service (tests; an
// entry starting over).
void ResetGlobal();
