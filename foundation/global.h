#pragma once
// App-wide state: the device table, the visible content rectangle, and
// `Global`, the one GlobalState object alive for the whole run.
//
// The libraries call services that an entry or a later subsystem defines
// (showing a message dialog, logging an analytics event, playing a sound by
// id). Each is a hook here with a safe default; the owner installs the real
// one at start-up. A library never links against an entry.
//
// Both entries fill the fields they use; the chart entry leaves the game's
// fields at their defaults. Note the two language indexes: the chart's
// settings use 1 English / 2 Thai, the game's use 1 Thai / 2 English.

#include <functional>
#include <memory>
#include <string>

namespace engine {
class DisplayObject;
class Group;
}  // namespace engine

// The device table of device detection; every flag false until it runs.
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

// The part of the settings record the libraries read. The record module
// (JSON files and default records) owns reading and saving it.
struct SettingsFields {
  int language = 0;        // chart: 1 English, 2 Thai; game: 1 Thai, 2 English; 0 unset
  int subtitleMode = 1;    // 1 subtitles on, 2 off
  double sfxVolume = 0.8;  // effects volume 0..1
  double bgmVolume = 0.8;  // music volume 0..1
};

// What the libraries ask of the sound player; the sound player module
// derives from it. The default (no player) plays nothing.
class SoundPlayerService {
 public:
  virtual ~SoundPlayerService() = default;
  // Plays an effect or music track by sound id (1..24).
  virtual void play(int soundId) = 0;
};

struct GlobalState {
  SettingsFields settings;
  // The game entry's language index (1 Thai, 2 English), copied from the
  // settings at start-up and after a switch; 0 counts as 1.
  int language = 0;
  bool isSimulator = false;
  bool disableRotationFix = false;
  bool backButtonDisabled = false;

  std::shared_ptr<SoundPlayerService> soundPlayer;  // the game entry makes one; the chart none

  // Shared display objects the game entry makes at start-up.
  std::shared_ptr<engine::Group> loadingGroup, backBtnGroup, textBarGroup;
  std::shared_ptr<engine::DisplayObject> homeButton, filmRect;
  std::string nextScene, previousScene;

  // The device back key: the entry's key listener calls onDeviceBackBtn
  // when the key is released (unless backButtonDisabled).
  std::function<void()> onDeviceBackBtn;
  std::function<void()> previousBackHandler;

  // --- hooks with safe defaults ------------------------------------------
  // Analytics event by name; the default logs nothing.
  std::function<void(const std::string& name)> flurryLog;
  // The debug log; the default writes nothing.
  std::function<void(const std::string& message)> dbg;

  // The language index for picking bilingual texts: 1 Thai, 2 English.
  int textLanguage() const { return language == 2 ? 2 : 1; }
};

GlobalState& Global();
// Starts a fresh GlobalState (tests; an entry starting over).
void ResetGlobal();

// Makes handler the current device-back handler and remembers the one it
// replaces (one level only). The name goes to the debug log.
void SetBackDeviceHandler(std::function<void()> handler, const std::string& name);
// Makes the remembered handler current again; a second call leaves it.
void RestoreBackDeviceHandler();

// Logs an analytics event through the installed hook.
void FlurryLog(const std::string& name);
// The debug log (also spelled Dbg and DBG by the screens).
void dbg(const std::string& message);
