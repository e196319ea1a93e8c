#pragma once
// The game entry: start-up, the shell, and the way out.
//
// start(), in this order: hides the status bar, sets the widget theme,
// starts physics with zero gravity (the tracing screens and the games use
// its sensors), takes the visible content rectangle, fills Global() and
// installs the entry's global functions (scene changes, dialogs, the back
// key, saving and rewards), installs the unhandled-error handler, takes the
// documents directory's lock (a second game on the same records shows only
// a message in the player's language and leaves), removes the copies that
// interrupted saves left, sets up
// the preference store of the older screens, then loads or creates
// "settings.json" and "player.json". Then the first screen: the tech-demo
// screen in a tech-demo build; the language screen while no language is
// chosen (its choice builds the shell); otherwise the shell and the main
// menu, connecting in the background when the player was logged in.
//
// Initialize() builds the shell once per run: the dimming film, the home and
// help buttons, the loading badge, the coin and star bars, the server
// indicator, the rating countdown, the score board, the back-key listener,
// the coin-bonus pill and, by configuration, the on-screen back button.
//
// Exit() ends the program on every desktop platform and on the phone
// platforms; on a platform it does not know it does nothing.

#include <filesystem>
#include <functional>
#include <memory>

#include <string>

#include "engine/native/device.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/log.h"

namespace engine {
class Runtime;
namespace io {
class DirectoryLock;
}
class OldSceneManager;
namespace audio {
class Audio;
}
namespace prefs {
class Store;
}
namespace physics {
class World;
}
namespace net {
class Http;
}
namespace services {
class Analytics;
}
}  // namespace engine
class SoundPlayer;
class AssetLoader;
class Profiler;

namespace shell {

class BoxStore;
class SocialWiring;

// Switches of the game entry that the configuration file does not carry.
struct GameSwitches {
  bool TECH_DEMO_BUILD = false;  // the tech-demo build: the tech-demo screen first
  bool ANALYTIC_ENABLE = true;   // analytics events are logged (Android devices only)
  bool INVITE_FREINDS = false;   // the invite button (not built yet)
  bool SKIP_LOGO = true;         // the logo screen goes straight to the loading screen
  bool HIDE_RATE_BUTTON = true;  // the menu shows no like and rate buttons
};

struct GameEntryOptions {
  engine::DeviceProfile device = engine::defaultDeviceProfile();
  bool simulatedAudio = false;  // tests: the audio backend on the virtual clock
  GameSwitches switches{};
  // The older boxed store; null: box files in the documents directory.
  std::shared_ptr<BoxStore> olderStore;
  // The social connection the start-up opens for a logged-in player; null:
  // Connect (shell/social_connection.h) with callbacks that only log.
  std::function<void()> connectInBackground;
};

class GameEntry {
 public:
  GameEntry(engine::Runtime& rt, GameEntryOptions o = {});
  ~GameEntry();
  GameEntry(const GameEntry&) = delete;
  GameEntry& operator=(const GameEntry&) = delete;

  static GameEntry* current();

  void start();
  // Builds the shell; a second call does nothing.
  void Initialize();
  void Exit();
  bool exited() const { return exited_; }
  // The records are another game's now (a second game on one documents
  // directory): start() showed only the message saying so, and its button
  // ends the program.
  bool refusedAsSecond() const { return refusedAsSecond_; }
  // Analytics: only with ANALYTIC_ENABLE, on an Android device, off the simulator.
  void FlurryLog(const std::string& name);
  // Opens the store page where the app can be rated.
  void RateMe();

  engine::Runtime& rt() { return rt_; }
  engine::OldSceneManager& storyboard() { return *storyboard_; }
  engine::audio::Audio& audio() { return *audio_; }
  SoundPlayer& soundPlayer() { return *sound_; }
  engine::physics::World& physics() { return *physics_; }
  engine::prefs::Store& preference() { return *prefs_; }
  Profiler& profiler() { return *profiler_; }
  const GameEntryOptions& options() const { return opts_; }
  const GameSwitches& switches() const { return opts_.switches; }
  engine::services::Analytics* analytics() { return analytics_.get(); }

 private:
  void installGlobalFunctions();
  void computeScreenGlobals();

  engine::Runtime& rt_;
  GameEntryOptions opts_;
  std::shared_ptr<engine::OldSceneManager> storyboard_;
  std::unique_ptr<engine::audio::Audio> audio_;
  std::shared_ptr<SoundPlayer> sound_;
  std::shared_ptr<engine::physics::World> physics_;
  std::shared_ptr<engine::prefs::Store> prefs_;
  std::unique_ptr<Profiler> profiler_;
  std::shared_ptr<AssetLoader> loader_;
  std::unique_ptr<engine::net::Http> http_;
  std::unique_ptr<SocialWiring> social_;
  std::unique_ptr<engine::services::Analytics> analytics_;
  std::uint64_t keyListener_ = 0;
  bool exited_ = false;
  // One game at a time on a documents directory (engine/io/files.h).
  std::unique_ptr<engine::io::DirectoryLock> recordsLock_;
  bool refusedAsSecond_ = false;
  void refuseAsSecond();
};

// The scene names of the game entry.
inline constexpr const char* MENU_SCENE = "menuscene";
inline constexpr const char* SELECT_LANG_SCENE = "selectlangscene";
inline constexpr const char* TECH_MENU_SCENE = "techmenu";

}  // namespace shell
