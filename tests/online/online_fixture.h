#pragma once
// The online tests' fixture: a harness on the virtual clock, the app-server
// peer on loopback as SERVER_URL and the graph service, the runtime's HTTP
// client, a fresh player record and a scripted social client.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/http.h"
#include "engine/services/social.h"
#include "foundation/config.h"
#include "foundation/global.h"
#include "foundation/hooks/net.h"
#include "online/server_helper.h"
#include "tests/support/app_server_peer.h"
#include "tests/support/harness.h"

namespace online_test {

inline constexpr const char* kSecret = "s3cr&t";
inline constexpr long long kNow = 1767225600;  // the virtual wall clock at the start

// A social client whose answers the test gives: each login or request waits
// until the test answers it (answerLogin / answerMe), or never.
class ScriptedSocial : public engine::services::SocialClient {
 public:
  std::vector<std::string> calls;  // "login publish_actions", "request me", "logout"
  std::deque<engine::services::SocialListener> logins, requests;
  void login(const std::vector<std::string>& permissions, engine::services::SocialListener fn) override {
    std::string p;
    for (const auto& s : permissions) p += (p.empty() ? "" : ",") + s;
    calls.push_back("login " + p);
    logins.push_back(std::move(fn));
  }
  void request(const std::string& path, engine::services::SocialListener fn) override {
    calls.push_back("request " + path);
    requests.push_back(std::move(fn));
  }
  void postPhoto(const std::filesystem::path&, const std::string&, engine::services::SocialListener) override {}
  void showRequestDialog(const std::string&, engine::services::SocialListener) override {}
  void logout(engine::services::SocialListener) override { calls.push_back("logout"); }
  bool isLoggedIn() const override { return false; }

  // The oldest login waiting gets this answer.
  void answerLogin(bool ok, const std::string& token = "tok-1", bool cancelled = false) {
    auto fn = logins.front();
    logins.pop_front();
    engine::services::SocialEvent e;
    e.type = "login";
    e.isError = !ok;
    e.cancelled = cancelled;
    e.response = ok ? "{\"token\":\"" + token + "\"}" : "refused";
    fn(e);
  }
  void answerMe(const std::string& id, const std::string& name, bool ok = true) {
    auto fn = requests.front();
    requests.pop_front();
    engine::services::SocialEvent e;
    e.type = "request";
    e.isError = !ok;
    e.id = id;
    e.name = name;
    fn(e);
  }
};

struct OnlineFixture : ::testing::Test {
  testing_support::Harness h;
  testing_support::AppServerPeer peer{kSecret};
  engine::net::Http http{h.rt()};
  ScriptedSocial social;
  AppConfig saved = Config();

  explicit OnlineFixture(testing_support::HarnessOptions o = {}) : h(std::move(o)) {}

  void SetUp() override {
    ResetGlobal();
    h.rt().virtualClock()->setWallBase(kNow);
    AppConfig c = Config();
    c.SERVER_URL = peer.url();
    c.APP_SECRET = Secret(kSecret);
    c.GAME_VERSION = "1.3.5";
    SetConfig(c);
    engine::net::setHost("graph", peer.url());
    hooks::net().http = &http;
    online::server().reset();
    online::server().http = &http;
    online::server().social = &social;
    PlayerRecord p;
    p.id = "uuid-1";
    p.facebookId = std::string("0");
    p.name = "นิด";
    p.coins = 1200;
    p.stars = 12;
    p.ranks = 30;
    p.level = 3;
    p.exp = 45;
    p.score = 5100;
    p.writingId = 3585;
    Global().player = p;
  }
  void TearDown() override {
    online::server().reset();
    online::server().http = nullptr;
    online::server().social = nullptr;
    engine::net::setHost("graph", "");
    SetConfig(saved);
    ResetGlobal();
  }

  // Frames at the present virtual time until done() (the peer answers on its thread).
  void until(const std::function<bool()>& done) { ASSERT_TRUE(h.pollUntil(done)); }
  // Lets every request in flight end.
  void settle() { until([&] { return http.pendingCount() == 0; }); }
};

}  // namespace online_test
