/*
 * Checks how JSON text and environment variables become an AppConfig. Values start at the
 * defaults, the file's text is laid over them and the variables over that; a refused value leaves
 * what the layer below gave and is named in the ConfigReport. The tests that need variables pass
 * them in through envOf, so the outcome does not depend on the real environment. Addresses go
 * through the same judgement whether they come from the file or a variable, and
 * IsAllowedServiceAddress is also tried directly with a table of cases.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "foundation/config.h"

namespace {

// The lambda captures the map by value, so the reader stays valid after the argument is gone. A
// name that is absent gives nullopt, which differs from a variable set to an empty text.
EnvReader envOf(std::map<std::string, std::string> vars) {
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(Config, ShippedFileKeepsTheGivenValuesAndHttps) {
  // Its addresses are plain https ones, judged without opening libcurl,
  // which the programs open only for their first request.
  const bool curlBefore = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD) != nullptr;
  ConfigReport report;
  AppConfig c = LoadConfigFile(std::string(APP_ASSETS_DIR) + "/config/settings.json", envOf({}), &report);
  // The streamed part is evaluated only when the check fails, that is, when there is a warning, so
  // front() is not called on an empty list.
  EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
  EXPECT_EQ(c.GAME_VERSION, "1.3.5");
  // RTLD_NOLOAD returns a handle only for a library already in the process. If libcurl was loaded
  // before this test began, its presence now says nothing about LoadConfigFile, so the check is
  // skipped.
  if (!curlBefore) {
    EXPECT_EQ(::dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD), nullptr);
  }
  EXPECT_FALSE(c.DEBUG);
  EXPECT_FALSE(c.NO_PARENT_GATE);
  EXPECT_FALSE(c.DISABLE_UPDATE_NOTIFY);
  EXPECT_TRUE(c.SCORE_BOARD_ENABLE);
  EXPECT_TRUE(c.RPG_ENABLED);
  EXPECT_EQ(c.MINIGAME_TIMEOUT, 60);
  EXPECT_EQ(c.ASK_RATE_SEC, 600);
  EXPECT_EQ(c.AD_COOLDOWN_SEC, 180);
  EXPECT_EQ(c.GUARD_SEC, 14400);
  EXPECT_EQ(c.DEFAULT_DISPLAY_MODE, 3);
  EXPECT_EQ(c.TIMEOUT_MSEC, 8000);
  // rfind with position 0 can match only at the very start, so this is a prefix test. The fields
  // are visited by pointer, and a failure prints the offending address.
  for (const std::string* url : {&c.SERVER_URL, &c.FANPAGE_URL, &c.FANPAGE_URL_SHORT, &c.APP_STORE_URL,
                                 &c.GOOGLE_PLAY_URL, &c.ONLINE_TEST_URL, &c.TTS_URL})
    EXPECT_EQ(url->rfind("https://", 0), 0u) << *url;
  // No secret ships in the file.
  EXPECT_TRUE(c.APP_SECRET.empty());
  EXPECT_TRUE(c.FB_ACCESS_TOKEN.empty());
}

TEST(Config, EnvironmentOverlaysTheFile) {
  ConfigReport report;
  // A variable's name is "APP_" followed by the key, so the key APP_SECRET is set by
  // APP_APP_SECRET. DEBUG arrives as the number 0 in the file and as the text "1" in the variable,
  // and both are read as a flag.
  AppConfig c = ParseConfig(R"({"DEBUG": 0, "MINIGAME_TIMEOUT": 60, "SERVER_URL": "https://a.example"})",
                            envOf({{"APP_DEBUG", "1"},
                                   {"APP_MINIGAME_TIMEOUT", "30"},
                                   {"APP_SERVER_URL", "http://127.0.0.1:8123"},
                                   {"APP_APP_SECRET", "s3cr3t-value"}}),
                            &report);
  EXPECT_TRUE(c.DEBUG);
  EXPECT_EQ(c.MINIGAME_TIMEOUT, 30);
  EXPECT_EQ(c.SERVER_URL, "http://127.0.0.1:8123");  // loopback peers may use plain http
  EXPECT_EQ(c.APP_SECRET.reveal(), "s3cr3t-value");
  EXPECT_TRUE(report.warnings.empty());
}

TEST(Config, RefusedValuesKeepTheDefaultAndReportNamesOnly) {
  ConfigReport report;
  // "12abc" begins with digits but must be refused whole: taking the leading 12 would give
  // GUARD_SEC 12 in place of the default 14400.
  AppConfig c = ParseConfig(R"({"SERVER_URL": "http://evil.example/x", "ASK_RATE_SEC": "ten",
                                "APP_SECRET": "from-file-secret", "NO_SUCH_KEY": 1})",
                            envOf({{"APP_TTS_URL", "ftp://x"}, {"APP_GUARD_SEC", "12abc"}}), &report);
  AppConfig def;
  EXPECT_EQ(c.SERVER_URL, def.SERVER_URL);
  EXPECT_EQ(c.TTS_URL, def.TTS_URL);
  EXPECT_EQ(c.ASK_RATE_SEC, 600);
  EXPECT_EQ(c.GUARD_SEC, 14400);
  EXPECT_EQ(report.warnings.size(), 5u);
  // The warnings may be printed, so they must name the key without quoting its value. The two
  // searches look for pieces of the values given above.
  for (const auto& w : report.warnings) {
    EXPECT_EQ(w.find("evil"), std::string::npos) << w;
    EXPECT_EQ(w.find("from-file-secret"), std::string::npos) << w;
  }
}

TEST(Config, NumbersOutsideTheirRangeKeepThePreviousValueAndNameTheKey) {
  // Each row sets one variable over an empty file text, and exactly one warning is expected, so
  // the empty text itself adds none. 99999999999 does not fit in 32 bits and the longer number
  // does not fit in 64; both must be reported as out of range, not wrapped to a small number that
  // would pass.
  struct Row {
    const char* var;
    const char* value;
  } rows[] = {{"APP_GUARD_SEC", "-1"},           {"APP_GUARD_SEC", "99999999999"},
              {"APP_GUARD_SEC", "99999999999999999999999"}, {"APP_DEFAULT_DISPLAY_MODE", "99"},
              {"APP_DEFAULT_DISPLAY_MODE", "0"}, {"APP_AD_COOLDOWN_SEC", "-100"},
              {"APP_ONLINE_TEST_PORT", "70000"}, {"APP_ONLINE_TEST_PORT", "0"},
              {"APP_MINIGAME_TIMEOUT", "0"},     {"APP_TIMEOUT_MSEC", "-5"}};
  const AppConfig def;
  for (const auto& r : rows) {
    ConfigReport report;
    AppConfig c = ParseConfig("", envOf({{r.var, r.value}}), &report);
    EXPECT_EQ(c.GUARD_SEC, def.GUARD_SEC) << r.var << "=" << r.value;
    EXPECT_EQ(c.DEFAULT_DISPLAY_MODE, def.DEFAULT_DISPLAY_MODE);
    EXPECT_EQ(c.AD_COOLDOWN_SEC, def.AD_COOLDOWN_SEC);
    EXPECT_EQ(c.ONLINE_TEST_PORT, def.ONLINE_TEST_PORT);
    EXPECT_EQ(c.MINIGAME_TIMEOUT, def.MINIGAME_TIMEOUT);
    EXPECT_EQ(c.TIMEOUT_MSEC, def.TIMEOUT_MSEC);
    // ASSERT rather than EXPECT, because the next line reads warnings[0].
    ASSERT_EQ(report.warnings.size(), 1u) << r.var << "=" << r.value;
    EXPECT_EQ(report.warnings[0].rfind(std::string(r.var) + ": out of range", 0), 0u) << report.warnings[0];
  }
  // The file's values are judged the same way; a variable out of range keeps the file's value.
  ConfigReport report;
  // Three refusals: the file's mode 99, the file's port and the variable's -1. GUARD_SEC stays at
  // the file's 60, not the default, while the mode takes the variable's 1 although the file's was
  // refused. The port is 2^64 - 1, which would turn into -1 if forced into a signed number.
  AppConfig c = ParseConfig(R"({"GUARD_SEC": 60, "DEFAULT_DISPLAY_MODE": 99,
                                "ONLINE_TEST_PORT": 18446744073709551615})",
                            envOf({{"APP_GUARD_SEC", "-1"}, {"APP_DEFAULT_DISPLAY_MODE", "1"}}), &report);
  EXPECT_EQ(c.GUARD_SEC, 60);
  EXPECT_EQ(c.DEFAULT_DISPLAY_MODE, 1);
  EXPECT_EQ(c.ONLINE_TEST_PORT, def.ONLINE_TEST_PORT);
  EXPECT_EQ(report.warnings.size(), 3u);
  // The edges of a range are taken.
  c = ParseConfig("", envOf({{"APP_DEFAULT_DISPLAY_MODE", "3"}, {"APP_ONLINE_TEST_PORT", "65535"},
                             {"APP_GUARD_SEC", "0"}}));
  // Zero is inside the range of GUARD_SEC, though the rows above refuse it for the mode and the
  // port.
  EXPECT_EQ(c.DEFAULT_DISPLAY_MODE, 3);
  EXPECT_EQ(c.ONLINE_TEST_PORT, 65535);
  EXPECT_EQ(c.GUARD_SEC, 0);
}

TEST(Config, SecretNeverPrints) {
  // The printed words tell whether a secret is set, but nothing of its text.
  std::ostringstream os;
  os << Secret("abc123") << " " << Secret();
  EXPECT_EQ(os.str(), "(hidden) (unset)");
}

TEST(Config, AllowedAddresses) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {{"https://x.example", true},     {"http://x.example", false},   {"http://localhost:80/a", true},
               {"http://127.0.0.1", true},      {"http://127.0.0.1.evil", false}, {"http://localhost.evil", false},
               {"file:///etc/passwd", false},   {"https://", false},           {"http://[::1]:9/", true},
               {"http://127.0.0.1:80@example.com/", false}, {"http://localhost:x@example.com/", false},
               {"http://[::1]:@example.com/", false},      {"https:///", false},
               // the plainest https form, judged without libcurl, and its near kin that libcurl reads
               {"https://app.zozu-zade.example/api/v1/rank.php?id=7&x=a_b~c", true},
               {"https://1.2.3.4", true},          {"https://x.example?q", true},
               {"https://x.example:8443/a", true}, {"HTTPS://X.Example/A", true},
               {"https://x.example/a b", false},   {"https://?x", false},
               {"https://user@x.example/", true},  {"https://x.example:99999/", false}};
  for (const auto& c : cases) EXPECT_EQ(IsAllowedServiceAddress(c.url), c.ok) << c.url;
}

TEST(Config, AnAddressGoingElsewhereThanItsTextSaysKeepsTheDefault) {
  ConfigReport report;
  AppConfig c = ParseConfig(R"({"SERVER_URL": "http://127.0.0.1:80@example.com/"})",
                            envOf({{"APP_TTS_URL", "http://localhost:x@example.com/"}}), &report);
  AppConfig def;
  EXPECT_EQ(c.SERVER_URL, def.SERVER_URL);
  EXPECT_EQ(c.TTS_URL, def.TTS_URL);
  EXPECT_EQ(report.warnings.size(), 2u);
}

TEST(Config, MalformedFileGivesDefaults) {
  ConfigReport report;
  // A null reader stands for no variables. Text that does not parse costs one warning for the
  // whole file, and the defaults remain.
  AppConfig c = ParseConfig("{ not json", nullptr, &report);
  EXPECT_EQ(c.GAME_VERSION, "1.3.5");
  EXPECT_EQ(report.warnings.size(), 1u);
}

}  // namespace
