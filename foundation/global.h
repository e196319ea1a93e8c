#pragma once
// App-wide state: the device table, the visible content rectangle, and
// `Global`, the one GlobalState object alive for the whole run.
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

// The device table of device detection; every flag false until it runs.
class AssetLoader;

struct Device {
  bool isApple = false;      // an Apple device
  bool isAndroid = false;    // any other device
  bool isGoogle = false;
  bool isKindleFire = false;
  bool isNook = false;
  bool is_iPad = false;      // an Apple tablet
  bool isTall = false;
  bool isSimulator = false;  // running in the desktop simulator
  bool isiPhoneX = false;
  std::string model;
  // Longer side of the display in inches; 0 when the system gives none.
  double displayInches = 0;
};
Device& device();

// The visible rectangle of the letterboxed content area (content px).
struct ContentRect {
  double top = 0, left = 0, bottom = 0, right = 0, width = 0, height = 0;
};
ContentRect& ContentBounds();

// Letterbox margins: half the difference between content and visible size.
struct Bleed {
  double x = 0, y = 0;
};
Bleed& Bleeds();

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

// The device back key is a stack of handlers, the one mechanism for every
// modal (message dialog, image dialog, parental gate) and screen.
//
// SetBackDeviceHandler makes handler the current one and remembers the one it
// replaces; the token it returns names that entry. Handlers nest: each modal
// that sets one and gives it back on closing brings back the handler of the
// modal (or screen) below it, so a gate over a dialog never restores a
// handler of a dialog already closed. The name goes to the debug log.
using BackHandlerToken = std::uint64_t;  // 0 is none
BackHandlerToken SetBackDeviceHandler(std::function<void()> handler, const std::string& name);
// Gives back the innermost entry: the handler it replaced is current again;
// with none left, a further call leaves the current handler.
void RestoreBackDeviceHandler();
// Gives back that modal's own entry wherever it stands, and clears token.
// The innermost: as above. One further out (the outer modal closed first):
// the current handler stays, and the entry above it will restore what this
// one replaced. 0, or a token already given back, does nothing.
void RestoreBackDeviceHandler(BackHandlerToken& token);
