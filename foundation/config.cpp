/*
 * Builds the program's settings in layers: a default AppConfig, then the JSON file, then
 * environment variables named APP_ plus the key, a later layer overriding an earlier one. One
 * table ties the keys to AppConfig members, and both passes use it to find the type, the range and
 * the address rule of a field. A refused value leaves its field as it was and adds a warning, and
 * the remaining keys are still read. LoadConfig installs the result as the running configuration
 * that Config() hands out; until then that is the plain defaults.
 */
#include "foundation/config.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "engine/net/http.h"

namespace {

using Field = std::variant<std::string AppConfig::*, bool AppConfig::*, int AppConfig::*, Secret AppConfig::*>;

// The variant's member pointer carries the field's type, which selects how a value is read. The
// range is consulted for int fields only.
struct Entry {
  const char* key;
  Field field;
  bool address = false;  // an outside address: https only
  long long lo = 0, hi = 0;  // the range of a number
};

// The key is the member's own name turned into text, so renaming a member in AppConfig also
// renames its file key and its variable.
#define APP_S(k) Entry{#k, &AppConfig::k}
#define APP_A(k) Entry{#k, &AppConfig::k, true}
#define APP_N(k, lo, hi) Entry{#k, &AppConfig::k, false, lo, hi}
// The ranges: a day is the most any wait may be; the guard without ads at
// most a year; ports are TCP ports.
constexpr long long kDay = 86400, kYear = 365 * kDay;
const std::vector<Entry>& entries() {
  // Built on the first call and shared afterwards. APP_A belongs on std::string members and APP_N
  // on int members: checkAddress takes the first by type and would throw on another, and an int
  // entered without a range would accept only 0.
  static const std::vector<Entry> e = {
      APP_S(GAME_VERSION),     APP_S(DEBUG),           APP_S(NO_PARENT_GATE),       APP_S(SCORE_BOARD_ENABLE),
      APP_S(RPG_ENABLED),      APP_S(REPORT_ERROR),    APP_N(MINIGAME_TIMEOUT, 1, 3600),
      APP_N(ASK_RATE_SEC, 0, kYear),                  APP_N(AD_COOLDOWN_SEC, 0, kDay),
      APP_N(GUARD_SEC, 0, kYear),                     APP_N(DEFAULT_DISPLAY_MODE, 1, 3),
      APP_N(TIMEOUT_MSEC, 0, 600000),
      APP_S(START_UP_ADS),     APP_A(SERVER_URL),      APP_A(FANPAGE_URL),          APP_A(FANPAGE_URL_SHORT),
      APP_A(APP_STORE_URL),    APP_A(GOOGLE_PLAY_URL), APP_A(ONLINE_TEST_URL),      APP_S(ONLINE_TEST_HOST),
      APP_N(ONLINE_TEST_PORT, 1, 65535), APP_A(TTS_URL), APP_S(ANDROID_ID),         APP_S(APPLE_ID),
      APP_S(APP_SECRET),       APP_S(FB_ACCESS_TOKEN), APP_S(KEY_HASH),             APP_S(ANALYTICS_KEY_ANDROID),
      APP_S(ANALYTICS_KEY_APPLE), APP_S(ANALYTICS_KEY_TECH_DEMO_ANDROID), APP_S(AD_UNIT_BANNER), APP_S(AD_UNIT_INTERSTITIAL), APP_S(AD_UNIT_VIDEO),
      APP_S(SHOW_BACK_BUTTON), APP_S(DISABLE_UPDATE_NOTIFY), APP_A(STORE_HOST_ANDROID), APP_A(STORE_HOST_APPLE), APP_S(SIMULATOR_TEST_EMAIL),
      APP_S(FTP_HOST),         APP_N(FTP_PORT, 1, 65535), APP_S(FTP_USER),       APP_S(FTP_PASSWORD),
      APP_S(FTP_REMOTE_FOLDER), APP_A(FTP_PUBLIC_URL),
  };
  return e;
}
#undef APP_S
#undef APP_A
#undef APP_N

void warn(ConfigReport* r, const std::string& s) {
  // A null report is allowed and simply drops the warning.
  if (r) r->warnings.push_back(s);
}

enum class Set { Done, WrongType, OutOfRange };

// Sets a number when it lies in the entry's range.
Set setNumber(AppConfig& c, const Entry& e, long long v) {
  // Both ends are allowed. The check comes before the cast, and the table's largest bound,
  // 31536000 for a year, fits an int.
  if (v < e.lo || v > e.hi) return Set::OutOfRange;
  c.*std::get<int AppConfig::*>(e.field) = static_cast<int>(v);
  return Set::Done;
}

// Sets one field from JSON.
Set setFromJson(AppConfig& c, const Entry& e, const nlohmann::json& v) {
  return std::visit(
      [&](auto member) -> Set {
        using T = std::remove_reference_t<decltype(c.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          if (!v.is_string()) return Set::WrongType;
          c.*member = v.get<std::string>();
        } else if constexpr (std::is_same_v<T, Secret>) {
          if (!v.is_string()) return Set::WrongType;
          c.*member = Secret(v.get<std::string>());
        } else if constexpr (std::is_same_v<T, bool>) {
          // Switches are written 0/1 or true/false.
          if (v.is_boolean()) c.*member = v.get<bool>();
          else if (v.is_number_integer()) c.*member = v.get<long long>() != 0;
          else return Set::WrongType;
        } else {
          // Must come before the signed read below: 18446744073709551615 would turn into -1 there
          // and be judged as a different number.
          if (v.is_number_unsigned() && v.get<unsigned long long>() > 0x7fffffffffffffffULL) return Set::OutOfRange;
          // A number written with a fraction part, even 3.0, is stored as floating and counts as
          // the wrong type.
          if (!v.is_number_integer()) return Set::WrongType;
          return setNumber(c, e, v.get<long long>());
        }
        return Set::Done;
      },
      e.field);
}

Set setFromText(AppConfig& c, const Entry& e, const std::string& s) {
  return std::visit(
      [&](auto member) -> Set {
        using T = std::remove_reference_t<decltype(c.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          c.*member = s;
        } else if constexpr (std::is_same_v<T, Secret>) {
          c.*member = Secret(s);
        } else if constexpr (std::is_same_v<T, bool>) {
          // The spellings are matched exactly, so "True" or "yes" is refused. A variable that is
          // set but empty switches the field off.
          if (s == "1" || s == "true" || s == "on") c.*member = true;
          else if (s == "0" || s == "false" || s == "off" || s.empty()) c.*member = false;
          else return Set::WrongType;
        } else {
          char* end = nullptr;
          // strtoll reports overflow only through errno and does not clear it on success, so an
          // old ERANGE would otherwise be taken for this number's.
          errno = 0;
          long long v = std::strtoll(s.c_str(), &end, 10);
          // The whole text must be used up: "30s" stops at the s and is refused, and so is an
          // empty text.
          if (s.empty() || *end != '\0') return Set::WrongType;
          if (errno == ERANGE) return Set::OutOfRange;
          return setNumber(c, e, v);
        }
        return Set::Done;
      },
      e.field);
}

// The warning for a value that was not taken, naming the key only: a file's
// value leaves the default, a variable's the value before it.
void refused(ConfigReport* r, const std::string& key, const Entry& e, Set s, bool fromFile) {
  // Set::Done matches neither branch below, so callers can pass in every result without testing it
  // first.
  const std::string kept = fromFile ? "default kept" : "kept";
  if (s == Set::OutOfRange)
    warn(r, key + ": out of range " + std::to_string(e.lo) + ".." + std::to_string(e.hi) + "; " + kept);
  else if (s == Set::WrongType)
    warn(r, key + (fromFile ? ": wrong type; " : ": not understood; ") + kept);
}

// Undoes a refused address: the default stays.
void checkAddress(AppConfig& c, const AppConfig& before, const Entry& e, ConfigReport* r) {
  if (!e.address) return;
  // Only valid after the test above, since std::get throws when the entry holds another kind of
  // member.
  auto member = std::get<std::string AppConfig::*>(e.field);
  if (!IsAllowedServiceAddress(c.*member)) {
    warn(r, std::string(e.key) + ": not an https address; default kept");
    c.*member = before.*member;
  }
}

// Created on first use, so Config() has an object to return even before anything is loaded.
std::unique_ptr<AppConfig>& running() {
  static std::unique_ptr<AppConfig> c = std::make_unique<AppConfig>();
  return c;
}

}  // namespace

// Tells only whether a secret is set, so a Secret streamed into a log does not show its text.
std::ostream& operator<<(std::ostream& os, const Secret& s) { return os << (s.empty() ? "(unset)" : "(hidden)"); }

bool IsAllowedServiceAddress(const std::string& url) { return engine::net::isAllowedAddress(url); }

AppConfig ParseConfig(const std::string& jsonText, const EnvReader& env, ConfigReport* report) {
  AppConfig c;
  // Empty text is passed over without a warning; LoadConfigFile relies on this for a missing file,
  // which it has already reported.
  if (!jsonText.empty()) {
    // With exceptions turned off, malformed text comes back as a discarded value and is handled
    // together with valid JSON that is not an object.
    nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      warn(report, "configuration file is not a JSON object; defaults used");
    } else {
      for (auto it = j.begin(); it != j.end(); ++it) {
        const Entry* found = nullptr;
        for (const auto& e : entries())
          if (it.key() == e.key) found = &e;
        if (!found) {
          warn(report, it.key() + ": unknown key");
          continue;
        }
        // Copied before the field is written, so that checkAddress can put the old address back.
        AppConfig before = c;
        refused(report, it.key(), *found, setFromJson(c, *found, it.value()), true);
        checkAddress(c, before, *found, report);
      }
    }
  }
  if (env) {
    // Walks the table and not the environment, so an APP_ variable with an unknown name passes
    // unnoticed, unlike an unknown key in the file.
    for (const auto& e : entries()) {
      auto v = env(std::string("APP_") + e.key);
      if (!v) continue;
      // This copy already holds the file's values, so a refused address variable falls back to the
      // file's address where there was one.
      AppConfig before = c;
      refused(report, std::string("APP_") + e.key, e, setFromText(c, e, *v), false);
      checkAddress(c, before, e, report);
    }
  }
  return c;
}

AppConfig LoadConfigFile(const std::string& path, const EnvReader& env, ConfigReport* report) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) {
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  } else {
    warn(report, "configuration file missing; defaults used");
  }
  return ParseConfig(text, env, report);
}

const AppConfig& Config() { return *running(); }

// Destroys the previous configuration, so a reference obtained earlier from Config() must not be
// used after this call.
void SetConfig(AppConfig c) { running() = std::make_unique<AppConfig>(std::move(c)); }

void LoadConfig(const std::string& resourceDir) {
  ConfigReport report;
  EnvReader env = [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    // Unset and empty differ: unset leaves the field alone, while empty text goes on to
    // setFromText.
    if (!v) return std::nullopt;
    return std::string(v);
  };
  SetConfig(LoadConfigFile(resourceDir + "/config/settings.json", env, &report));
  for (const auto& w : report.warnings) std::cerr << "config: " << w << "\n";
}
