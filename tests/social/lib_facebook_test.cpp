/*
 * Runs the wrapper around the social client against a scripted network peer and checks the events
 * its listeners receive. A Fixture ties the harness, peer, client and wrapper together, and the
 * tests pump frames until enough events have been collected. The wrapper works on one operation at
 * a time, so several tests look at its pending state: when it is set, when it is cleared and what
 * happens to a call made meanwhile. The peer's list of requests tells what really went out, as
 * opposed to what was reported.
 */
#include "social/lib_facebook.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/net/http.h"
#include "engine/services/social.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "tests/support/graph_peer.h"
#include "tests/support/harness.h"

using lib_facebook::Event;
using lib_facebook::Wrapper;
using testing_support::GraphPeer;
using testing_support::Harness;
using testing_support::Reply;

namespace {

// A client that reports itself starting until told otherwise.
class StartingClient : public engine::services::HttpSocial {
 public:
  using HttpSocial::HttpSocial;
  // False by default, but Fixture turns it on, so only a test that turns it off again sees a
  // client that is still starting.
  bool active = false;
  bool isActive() const override { return active; }
};

// The order of the members matters: http is built from the runtime of h, and the client from both,
// so h has to be made first and destroyed last.
struct Fixture {
  Harness h;
  GraphPeer peer;
  engine::net::Http http{h.rt()};
  std::shared_ptr<StartingClient> client;
  std::unique_ptr<Wrapper> fb;
  std::vector<Event> events;
  std::vector<std::string> log;
  Fixture() {
    // Global state outlives a single test, so it is reset here and again in the destructor.
    ResetGlobal();
    // Keeps each debug line, so that a test can search the log for the token.
    hooks::log().dbg = [this](const std::string& m) { log.push_back(m); };
    peer.pointClient();
    client = std::make_shared<StartingClient>(h.rt(), http);
    client->active = true;
    fb = std::make_unique<Wrapper>(client);
  }
  ~Fixture() { ResetGlobal(); }
  // Events are appended in order of arrival, so an index into events is the order in which the
  // operations were answered.
  lib_facebook::Listener rec() {
    return [this](const Event& e) { events.push_back(e); };
  }
  // Here n is the total since the fixture was made, not the number of new events: after one login,
  // until(2) waits for one more.
  bool until(std::size_t n) { return h.pollUntil([&] { return events.size() >= n; }); }
};

}  // namespace

TEST(LibFacebook, RepliesArePutIntoOneShape) {
  struct Case {
    const char* what;
    Reply reply;
    bool isError;
    std::string message;  // with isError
  };
  // The body counts as well as the status: the second case is an error at status 200 because it
  // holds an error object. Text that does not begin with { is passed on as it came.
  const std::vector<Case> cases = {
      {"an empty error reply", Reply{500, ""}, true, "Unknown Error"},
      {"a JSON error body", Reply{200, R"({"error":{"message":"Invalid token","code":190}})", "application/json"}, true,
       "Invalid token"},
      {"an error status with a JSON error", Reply{400, R"({"error":{"message":"No","code":100}})"}, true, "No"},
      {"a body that begins with { and does not decode", Reply{200, "{oops"}, true, "The reply could not be read"},
      {"a plain text reply", Reply{200, "ok"}, false, ""},
      {"a JSON reply", Reply{200, R"({"id":"1001_5"})"}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.peer.on("POST", "/me/feed", c.reply);
    f.fb->request("me/feed", "POST", {{{"message", "hi"}}, {}}, f.rec());
    ASSERT_TRUE(f.until(1));
    const Event& e = f.events[0];
    EXPECT_EQ(e.type, "request");
    EXPECT_EQ(e.isError, c.isError);
    ASSERT_TRUE(e.request);
    EXPECT_EQ(e.request->path, "me/feed");
    EXPECT_FALSE(f.fb->isPending());
    if (c.isError) {
      EXPECT_EQ(e.errorMessage, c.message);
      ASSERT_TRUE(e.response);
      ASSERT_TRUE(e.response->contains("error"));
      // These two replies bring no error object of their own, so the wrapper supplies one with
      // type CallError and code -1. The other errors keep the network's code, 190 or 100.
      if (c.reply.body.empty() || c.reply.body == "{oops") {
        EXPECT_EQ((*e.response)["error"]["type"], "CallError");
        EXPECT_EQ((*e.response)["error"]["code"], -1);
      } else {
        EXPECT_NE((*e.response)["error"]["code"], -1);  // as the network sent it
      }
    } else {
      EXPECT_EQ(e.response_raw, c.reply.body);
      // Only a JSON reply is decoded; for "ok" the response stays empty and the text is found in
      // response_raw alone. Calling front() needs a body that is not empty, which holds because
      // the one empty reply is an error case.
      EXPECT_EQ(bool(e.response), c.reply.body.front() == '{');
    }
  }
}

TEST(LibFacebook, AListenerMayStartTheNextOperation) {
  Fixture f;
  std::string id;
  f.fb->login(
      [&](const Event& e) {
        ASSERT_EQ(e.phase, "login");
        EXPECT_EQ(e.token, "tok-1");
        // The pending state has to be cleared before the listener runs, or the request started on
        // the next line would be refused.
        EXPECT_FALSE(f.fb->isPending());
        f.fb->request("me", "GET", {}, [&](const Event& me) {
          ASSERT_FALSE(me.isError) << me.errorMessage;
          id = (*me.response)["id"];
          f.fb->logout(f.rec());
        });
      },
      "POST");
  // Only the logout at the end of the chain records into events, so one event means that login,
  // request and logout have all been answered.
  ASSERT_TRUE(f.until(1));
  EXPECT_EQ(id, "1001");
  EXPECT_EQ(f.events[0].phase, "logout");
  EXPECT_FALSE(f.fb->isLoggedIn());
  EXPECT_EQ(f.peer.requestsTo("/login").at(0).params.at("permissions"), "user_friends,publish_actions");
}

TEST(LibFacebook, ALoginThatHoldsThePermissionIsAnsweredAtOnce) {
  Fixture f;
  f.fb->login(f.rec(), "POST");
  ASSERT_TRUE(f.until(1));
  f.fb->login(f.rec(), "POST");
  // No frame has run since the call, so the second event can only have come from inside login
  // itself. It carries no request record because nothing was sent.
  ASSERT_EQ(f.events.size(), 2u);  // in the call itself
  EXPECT_EQ(f.events[1].phase, "login");
  EXPECT_FALSE(f.events[1].request);
  f.fb->login(f.rec());
  EXPECT_EQ(f.events.size(), 3u);
  EXPECT_EQ(f.peer.requestsTo("/login").size(), 1u);

  // A login without the permission to publish asks again for "POST" only.
  Fixture g;
  // This token lacks publish_actions. A plain login is then still answered at once, while a "POST"
  // login goes back to the network, which makes two login requests in all.
  g.peer.on("POST", "/login", Reply{200, R"({"token":"tok-2","permissions":["user_friends"]})"});
  g.fb->login(g.rec());
  ASSERT_TRUE(g.until(1));
  g.fb->login(g.rec());
  EXPECT_EQ(g.events.size(), 2u);
  g.fb->login(g.rec(), "POST");
  EXPECT_TRUE(g.fb->isPending());
  ASSERT_TRUE(g.until(3));
  // Read after the upgrade on purpose: if both logins shared one record, the first event would now
  // show publish_actions.
  EXPECT_EQ(g.events[0].request->permissions, (std::vector<std::string>{"user_friends"})) << "the first login's record";
  EXPECT_EQ(g.events[2].request->permissions, (std::vector<std::string>{"publish_actions"})) << "the upgrade's record";
  EXPECT_EQ(g.peer.requestsTo("/login").size(), 2u);
}

TEST(LibFacebook, LogoutWhenLoggedOutDoesNothing) {
  Fixture f;
  // The listener is not called at all, not even with an error, so a caller must not wait for an
  // event here.
  f.fb->logout(f.rec());
  f.h.advance(100);
  EXPECT_TRUE(f.events.empty());
  EXPECT_FALSE(f.fb->isPending());
  EXPECT_EQ(f.peer.requestCount(), 0u);
}

TEST(LibFacebook, ASecondOperationWhilePendingIsRefusedWithAnErrorEvent) {
  Fixture f;
  f.fb->login(f.rec());
  ASSERT_TRUE(f.until(1));
  Reply held{200, R"({"id":"1001","name":"Kai"})"};
  // The peer keeps this reply back until release(), which leaves the first request pending while
  // the other two are tried.
  held.held = true;
  f.peer.on("GET", "/me", held);
  std::vector<Event> first, second, third;
  f.fb->request("me", "GET", {}, [&](const Event& e) { first.push_back(e); });
  f.fb->request("me/friends", "GET", {}, [&](const Event& e) { second.push_back(e); });
  f.fb->showDialog("apprequests", {{{"message", "hi"}}, {}}, [&](const Event& e) { third.push_back(e); });
  f.h.frame();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_TRUE(second[0].isError);
  EXPECT_NE(second[0].errorMessage.find("a previous request is still being processed"), std::string::npos);
  ASSERT_EQ(third.size(), 1u);
  EXPECT_TRUE(third[0].isError);
  // Two requests are the login and the held "me"; the refused calls add none. The reply is
  // released only once the held request has reached the peer.
  ASSERT_TRUE(f.h.pollUntil([&] { return f.peer.requestCount() >= 2; }));
  f.peer.release();
  ASSERT_TRUE(f.h.pollUntil([&] { return !first.empty(); }));
  // Extra time, so that a second event for the same call would show up in the counts below.
  f.h.advance(100);
  EXPECT_EQ(first.size(), 1u);
  EXPECT_EQ(second.size(), 1u);
  EXPECT_FALSE(first[0].isError);
  EXPECT_TRUE(f.peer.requestsTo("/me/friends").empty());  // never sent
}

TEST(LibFacebook, TheWaitForAStartingClientEndsWithTheCallersTimeOut) {
  Fixture f;
  f.client->active = false;
  f.fb->login(f.rec(), "POST", 5000);
  // 4900 ms is inside the 5000 ms limit, so the login is still pending; the next 200 ms bring the
  // clock to 5100 and the error.
  f.h.advance(4900);
  EXPECT_TRUE(f.events.empty());
  EXPECT_TRUE(f.fb->isPending());
  f.h.advance(200);
  ASSERT_EQ(f.events.size(), 1u);
  EXPECT_TRUE(f.events[0].isError);
  EXPECT_EQ(f.events[0].errorMessage, "The social network did not start in time");
  EXPECT_FALSE(f.fb->isPending());
  EXPECT_EQ(f.peer.requestCount(), 0u);

  // A client that starts within the wait: the login goes out at the next look.
  f.fb->login(f.rec(), "", 8000);
  f.h.advance(1000);
  f.client->active = true;
  // Becoming active sends nothing by itself. The wrapper looks at the client at intervals, and its
  // next look falls within the 1100 ms that follow.
  EXPECT_EQ(f.peer.requestCount(), 0u);
  f.h.advance(1100);
  ASSERT_TRUE(f.until(2));
  EXPECT_FALSE(f.events[1].isError);
  EXPECT_EQ(f.events[1].phase, "login");
}

TEST(LibFacebook, TheTokenStaysOutOfAddressesLogsAndTheCallersParameters) {
  Fixture f;
  lib_facebook::Params params{{{"message", "hello"}}, {}};
  f.fb->request("me/feed", "POST", params, f.rec());
  ASSERT_TRUE(f.until(1));
  ASSERT_FALSE(f.events[0].isError) << f.events[0].errorMessage;
  // Still only "message": whatever the wrapper adds for the call must go neither into the caller's
  // parameters nor into the record given to the listener.
  EXPECT_EQ(params.fields.size(), 1u);
  EXPECT_EQ(f.events[0].request->params.fields.size(), 1u);
  f.fb->request("me", "GET", {{{"fields", "id"}}, {}}, f.rec());
  ASSERT_TRUE(f.until(2));
  for (const auto& r : f.peer.requests()) {
    EXPECT_EQ(r.params.count("access_token"), 0u) << r.path;
    EXPECT_EQ(r.path.find("tok-1"), std::string::npos);
  }
  EXPECT_EQ(f.peer.requestsTo("/me/feed").at(0).params.at("message"), "hello");
  EXPECT_EQ(f.peer.requestsTo("/me").at(0).params.at("fields"), "id");
  for (const auto& line : f.log) EXPECT_EQ(line.find("tok-1"), std::string::npos) << line;
}

TEST(LibFacebook, SocialIdsNameFilesOnlyWhenAllDigits) {
  // The full-width digits are refused too, so only the plain characters 0 to 9 count, and an empty
  // id does not pass as "all digits".
  for (const char* bad : {"", "../x", "12/3", "1a", " 1", "１２", "123.jpg"}) EXPECT_FALSE(lib_facebook::isSafeSocialId(bad)) << bad;
  // The longest id does not fit in 32 bits, so a check that parsed it into an int would wrongly
  // refuse it.
  for (const char* good : {"0", "1001", "10206543210987654"}) EXPECT_TRUE(lib_facebook::isSafeSocialId(good)) << good;
}
