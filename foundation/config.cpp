#include "foundation/config.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

namespace {

using Field = std::variant<std::string AppConfig::*, bool AppConfig::*, int AppConfig::*, Secret AppConfig::*>;

struct Entry {
  const char* key;
  Field field;
  bool address = false;  // an outside address: https only
};

#define APP_S(k) Entry{#k, &AppConfig::k}
#define APP_A(k) Entry{#k, &AppConfig::k, true}
const std::vector<Entry>& entries() {
  static const std::vector<Entry> e = {
      APP_S(GAME_VERSION),     APP_S(DEBUG),           APP_S(NO_PARENT_GATE),       APP_S(SCORE_BOARD_ENABLE),
      APP_S(RPG_ENABLED),      APP_S(REPORT_ERROR),    APP_S(MINIGAME_TIMEOUT),     APP_S(ASK_RATE_SEC),
      APP_S(AD_COOLDOWN_SEC),  APP_S(GUARD_SEC),       APP_S(DEFAULT_DISPLAY_MODE), APP_S(TIMEOUT_MSEC),
      APP_S(START_UP_ADS),     APP_A(SERVER_URL),      APP_A(FANPAGE_URL),          APP_A(FANPAGE_URL_SHORT),
      APP_A(APP_STORE_URL),    APP_A(GOOGLE_PLAY_URL), APP_A(ONLINE_TEST_URL),      APP_S(ONLINE_TEST_HOST),
      APP_S(ONLINE_TEST_PORT), APP_A(TTS_URL),         APP_S(ANDROID_ID),           APP_S(APPLE_ID),
      APP_S(APP_SECRET),       APP_S(FB_ACCESS_TOKEN), APP_S(KEY_HASH),             APP_S(ANALYTICS_KEY_ANDROID),
      APP_S(ANALYTICS_KEY_APPLE), APP_S(AD_UNIT_BANNER), APP_S(AD_UNIT_INTERSTITIAL), APP_S(AD_UNIT_VIDEO),
      APP_S(SHOW_BACK_BUTTON),
  };
  return e;
}
#undef APP_S
#undef APP_A

void warn(ConfigReport* r, const std::string& s) {
  if (r) r->warnings.push_back(s);
}

// Sets one field from JSON; false when the type does not fit.
bool setFromJson(AppConfig& c, const Entry& e, const nlohmann::json& v) {
  return std::visit(
      [&](auto member) -> bool {
        using T = std::remove_reference_t<decltype(c.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          if (!v.is_string()) return false;
          c.*member = v.get<std::string>();
        } else if constexpr (std::is_same_v<T, Secret>) {
          if (!v.is_string()) return false;
          c.*member = Secret(v.get<std::string>());
        } else if constexpr (std::is_same_v<T, bool>) {
          // Switches are written 0/1 or true/false.
          if (v.is_boolean()) c.*member = v.get<bool>();
          else if (v.is_number_integer()) c.*member = v.get<long long>() != 0;
          else return false;
        } else {
          if (!v.is_number_integer()) return false;
          c.*member = static_cast<int>(v.get<long long>());
        }
        return true;
      },
      e.field);
}

bool setFromText(AppConfig& c, const Entry& e, const std::string& s) {
  return std::visit(
      [&](auto member) -> bool {
        using T = std::remove_reference_t<decltype(c.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          c.*member = s;
        } else if constexpr (std::is_same_v<T, Secret>) {
          c.*member = Secret(s);
        } else if constexpr (std::is_same_v<T, bool>) {
          if (s == "1" || s == "true" || s == "on") c.*member = true;
          else if (s == "0" || s == "false" || s == "off" || s.empty()) c.*member = false;
          else return false;
        } else {
          char* end = nullptr;
          long v = std::strtol(s.c_str(), &end, 10);
          if (s.empty() || *end != '\0') return false;
          c.*member = static_cast<int>(v);
        }
        return true;
      },
      e.field);
}

// Undoes a refused address: the default stays.
void checkAddress(AppConfig& c, const AppConfig& before, const Entry& e, ConfigReport* r) {
  if (!e.address) return;
  auto member = std::get<std::string AppConfig::*>(e.field);
  if (!IsAllowedServiceAddress(c.*member)) {
    warn(r, std::string(e.key) + ": not an https address; default kept");
    c.*member = before.*member;
  }
}

std::unique_ptr<AppConfig>& running() {
  static std::unique_ptr<AppConfig> c = std::make_unique<AppConfig>();
  return c;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Secret& s) { return os << (s.empty() ? "(unset)" : "(hidden)"); }

bool IsAllowedServiceAddress(const std::string& url) {
  if (url.rfind("https://", 0) == 0) return url.size() > 8;
  if (url.rfind("http://", 0) != 0) return false;
  std::string rest = url.substr(7);
  for (const char* host : {"127.0.0.1", "localhost", "[::1]"}) {
    std::string h = host;
    if (rest.rfind(h, 0) == 0 && (rest.size() == h.size() || rest[h.size()] == ':' || rest[h.size()] == '/'))
      return true;
  }
  return false;
}

AppConfig ParseConfig(const std::string& jsonText, const EnvReader& env, ConfigReport* report) {
  AppConfig c;
  if (!jsonText.empty()) {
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
        AppConfig before = c;
        if (!setFromJson(c, *found, it.value())) warn(report, it.key() + ": wrong type; default kept");
        checkAddress(c, before, *found, report);
      }
    }
  }
  if (env) {
    for (const auto& e : entries()) {
      auto v = env(std::string("APP_") + e.key);
      if (!v) continue;
      AppConfig before = c;
      if (!setFromText(c, e, *v)) warn(report, std::string("APP_") + e.key + ": not understood; kept");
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

void SetConfig(AppConfig c) { running() = std::make_unique<AppConfig>(std::move(c)); }

void LoadConfig(const std::string& resourceDir) {
  ConfigReport report;
  EnvReader env = [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
  SetConfig(LoadConfigFile(resourceDir + "/config/settings.json", env, &report));
  for (const auto& w : report.warnings) std::cerr << "config: " << w << "\n";
}
