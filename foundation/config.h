#pragma once
// The configuration: feature switches, timings, the app's version, the
// addresses of outside services and the identifiers and secrets the app
// needs. Read at start-up from the shipped file "config/settings.json" in the
// resource directory, then overlaid by environment variables named "APP_"
// plus the key (APP_SERVER_URL, APP_DEBUG, ...), for tests and developers.
//
// Secrets (the server secret, the developer social token, the key hash,
// analytics keys) are Secret values: they print as "(hidden)" and are never
// logged; use reveal() where the value is sent.
//
// Numbers have a range each (a display mode 1..3, a port 1..65535, a wait of
// at most a day, ...): a value outside it, or one too large for a number at
// all, is reported by its key and the value before it kept.
//
// Every outside address must be https://. A plain http:// address is taken
// only for a loopback host (127.0.0.1, localhost, [::1]), which is what the
// tests' peers are; any other is refused and the default kept.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string v) : v_(std::move(v)) {}
  const std::string& reveal() const { return v_; }
  bool empty() const { return v_.empty(); }
  bool operator==(const Secret& o) const { return v_ == o.v_; }

 private:
  std::string v_;
};
// Never the value.
std::ostream& operator<<(std::ostream& os, const Secret& s);

struct AppConfig {
  // --- switches and values of the configuration module -------------------
  std::string GAME_VERSION = "1.3.5";  // appended to query strings, read by the text tables
  bool DEBUG = false;                  // on-screen log / line console
  bool SHOW_BACK_BUTTON = false;       // an on-screen back button for devices without a back key
  bool NO_PARENT_GATE = false;         // while off, outside links open behind the parental gate
  bool DISABLE_UPDATE_NOTIFY = false;  // the menu's what's-new notice shows on a first run only
  bool SCORE_BOARD_ENABLE = true;      // the game entry makes the score board
  bool RPG_ENABLED = true;             // the game entry makes the coin-bonus pill
  bool REPORT_ERROR = false;           // unhandled errors are reported to the app server
  int MINIGAME_TIMEOUT = 60;           // s of the minigames' draining star gauge
  int ASK_RATE_SEC = 600;              // s between the game menu's rating prompts
  int AD_COOLDOWN_SEC = 180;           // s between interstitials
  int GUARD_SEC = 14400;               // s the rewarded video hides the ads
  int DEFAULT_DISPLAY_MODE = 3;
  int TIMEOUT_MSEC = 8000;             // ms of the start-up online test
  bool START_UP_ADS = false;           // the splash waits for an interstitial

  // --- outside addresses (https) -----------------------------------------
  std::string SERVER_URL = "https://app.zozuzade.invalid";  // the app's own server
  std::string FANPAGE_URL = "https://social.invalid/zozuzade";
  std::string FANPAGE_URL_SHORT = "https://social.invalid/zz";
  std::string APP_STORE_URL = "https://apps.apple.com/app/id0000000000";
  std::string GOOGLE_PLAY_URL = "https://play.google.com/store/apps/details?id=com.zozuzade.app";
  std::string ONLINE_TEST_URL = "https://www.example.com/";  // TestIfOnline's GET
  std::string ONLINE_TEST_HOST = "example.com";              // TestNetworkConnection's TCP probe
  int ONLINE_TEST_PORT = 80;
  std::string TTS_URL = "https://translate.google.com";      // online speech service base
  std::string ANDROID_ID = "com.zozuzade.app";               // store identifiers
  std::string APPLE_ID = "0000000000";
  // The platform stores' hosts, where the live version of the app is read.
  std::string STORE_HOST_ANDROID = "https://play.google.com";
  std::string STORE_HOST_APPLE = "https://itunes.apple.com";
  // The address the subscription field starts with on the simulator.
  std::string SIMULATOR_TEST_EMAIL = "tester@example.com";

  // --- secrets: never logged ------------------------------------------------
  Secret APP_SECRET;       // the app server's shared secret
  Secret FB_ACCESS_TOKEN;  // developer-only social token for the simulator; none shipped
  Secret KEY_HASH;         // signing-key hash registered with the social network
  Secret ANALYTICS_KEY_ANDROID, ANALYTICS_KEY_APPLE;
  Secret ANALYTICS_KEY_TECH_DEMO_ANDROID;  // the tech-demo build's key on Android
  Secret AD_UNIT_BANNER, AD_UNIT_INTERSTITIAL, AD_UNIT_VIDEO;

  // --- the picture host of the older send dialog (none ships) ---------------
  // Uploads go over FTP with TLS required; with no host, user or password
  // set the upload says it is unavailable.
  std::string FTP_HOST;                      // host name
  int FTP_PORT = 21;
  std::string FTP_USER;
  Secret FTP_PASSWORD;
  std::string FTP_REMOTE_FOLDER = "fbupload";  // the folder on the server that takes the pictures
  std::string FTP_PUBLIC_URL;                // https address that serves that folder
};

// Problems met while loading: key names and reasons, never values.
struct ConfigReport {
  std::vector<std::string> warnings;
};

// Reads variables of the environment; the default is std::getenv.
using EnvReader = std::function<std::optional<std::string>(const std::string& name)>;

// Builds a configuration from JSON text (an object) and the environment.
// Unknown keys and values of the wrong type are reported and skipped.
AppConfig ParseConfig(const std::string& jsonText, const EnvReader& env, ConfigReport* report = nullptr);
// Reads the file (a missing or unreadable file leaves the defaults) and the environment.
AppConfig LoadConfigFile(const std::string& path, const EnvReader& env, ConfigReport* report = nullptr);
// The running configuration. Until LoadConfig runs it holds the defaults.
const AppConfig& Config();
// Loads "config/settings.json" from the resource directory and the process
// environment into Config(); logs the warnings (names only) to stderr.
void LoadConfig(const std::string& resourceDir);
// Replaces the running configuration (tests).
void SetConfig(AppConfig c);

// True for an address the app may call: https://, or http:// on a loopback
// host, judged on the host libcurl would really use (engine::net::isAllowedAddress).
bool IsAllowedServiceAddress(const std::string& url);
