// The social-login glue: the 8 s monitor, the parental gate's one rule, the
// connect that saves the player and loads the friends.
#include <gtest/gtest.h>

#include "engine/native/device.h"
#include "modules/common/vutils.h"
#include "online/server_helper.h"
#include "tests/online/online_fixture.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/social.h"
#include "foundation/global.h"

using namespace online;
using online_test::OnlineFixture;
using Strings = std::vector<std::string>;

namespace {

struct SocialLoginTest : OnlineFixture {
  Strings log;
  LoginOptions logging(bool withTimeOut = true) {
    LoginOptions o;
    o.askParent = false;
    o.onComplete = [this](const LoginResult& r) { log.push_back("complete " + r.token + " " + r.facebookId + " " + r.facebookName); };
    o.onError = [this](const LoginResult& r) { log.push_back(std::string("error") + (r.isError ? "" : " ?")); };
    o.onCancel = [this](const LoginResult&) { log.push_back("cancel"); };
    if (withTimeOut) o.onTimeOut = [this] { log.push_back("timeout"); };
    return o;
  }
};

TEST_F(SocialLoginTest, ALoginAnsweredAfterEightSecondsIsDropped) {
  server().facebookLogin(logging());
  EXPECT_EQ(social.calls, Strings{"login publish_actions"});
  h.advance(7990);
  EXPECT_TRUE(log.empty());
  h.advance(20);
  EXPECT_EQ(log, Strings{"timeout"});
  EXPECT_TRUE(server().isTimeOut());
  social.answerLogin(true);  // late: nothing more, no "me" request
  EXPECT_EQ(log, Strings{"timeout"});
  EXPECT_EQ(social.calls, Strings{"login publish_actions"});
  // Without a time-out handler the time-out ends in onError.
  server().facebookLogin(logging(false));
  h.advance(8010);
  EXPECT_EQ(log, (Strings{"timeout", "error"}));
}

TEST_F(SocialLoginTest, EachAnswerOfTheLoginAndMeRequest) {
  server().facebookLogin(logging());
  social.answerLogin(true, "tok-9");
  social.answerMe("1234", "Nok");
  EXPECT_EQ(log, Strings{"complete tok-9 1234 Nok"});
  h.advance(9000);  // the monitor was cancelled: no time-out later
  EXPECT_EQ(log.size(), 1u);

  server().facebookLogin(logging());
  social.answerLogin(false, "", true);
  server().facebookLogin(logging());
  social.answerLogin(false);
  server().facebookLogin(logging());
  social.answerLogin(true);
  social.answerMe("", "", false);
  EXPECT_EQ(log, (Strings{"complete tok-9 1234 Nok", "cancel", "error", "error"}));
  // Only the failed login logs out.
  EXPECT_EQ(std::count(social.calls.begin(), social.calls.end(), "logout"), 1);
}

TEST_F(SocialLoginTest, TheParentalGateComesBeforeEveryLoginThePlayerStarts) {
  std::vector<std::function<void()>> gates;
  hooks::dialogs().showParentGate = [&](std::function<void()> ok) { gates.push_back(std::move(ok)); };
  auto o = logging();
  o.askParent = true;
  server().facebookLogin(o);
  h.advance(9000);  // the adult takes time: no login yet, no monitor running
  EXPECT_TRUE(social.calls.empty());
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(gates.size(), 1u);
  gates[0]();
  EXPECT_EQ(social.calls, Strings{"login publish_actions"});
  h.advance(8010);
  EXPECT_EQ(log, Strings{"timeout"});
  // The connect goes the same way; a gate that never passes starts nothing.
  server().facebookConnect({});
  EXPECT_EQ(gates.size(), 2u);
  EXPECT_EQ(social.calls.size(), 1u);
  // Android with NO_PARENT_GATE: at once.
  AppConfig c = Config();
  c.NO_PARENT_GATE = true;
  SetConfig(c);
  device().isAndroid = true;
  server().facebookLogin(o);
  EXPECT_EQ(social.calls.size(), 2u);
  EXPECT_EQ(gates.size(), 2u);
}

TEST_F(SocialLoginTest, TheConnectSavesWithTheTokenAndKeepsTheFriends) {
  peer.addPlayer(R"({"facebookId":"222","name":"Fon","score":900})");
  peer.addPlayer(R"({"facebookId":"333","name":"Ton","score":300})");
  Global().player->friends = "222,333";
  std::vector<RankEntry> friends;
  int errors = 0;
  server().facebookConnect({.onComplete = [&](const std::vector<RankEntry>& f) { friends = f; },
                            .onError = [&] { ++errors; },
                            .askParent = false});
  social.answerLogin(true, "tok-7");
  social.answerMe("111", "  Nok   Noi  ");
  until([&] { return !friends.empty() || errors; });
  EXPECT_EQ(errors, 0);
  auto save = peer.requestsTo("/social/loadranks/");
  ASSERT_EQ(save.size(), 1u);
  EXPECT_EQ(save[0].value("token"), "tok-7");
  EXPECT_EQ(save[0].value("facebookId"), "111");
  EXPECT_EQ(save[0].value("name"), "Nok Noi");
  auto ranks = peer.requestsTo("/social/getranks/");
  ASSERT_EQ(ranks.size(), 1u);
  EXPECT_EQ(ranks[0].value("mode"), "friends");
  EXPECT_EQ(ranks[0].value("token"), "tok-7");
  ASSERT_EQ(friends.size(), 3u);  // the player's own row too, first by score
  EXPECT_EQ(hooks::social().friendsId, "111,222,333");
  auto file = vutils::loadPlayer();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->friends, "111,222,333");
  EXPECT_EQ(server().token(), "tok-7");
  // The next save sends the kept token.
  server().save({});
  settle();
  EXPECT_EQ(peer.requestsTo("/social/loadranks/").back().value("token"), "tok-7");
}

// Found by a hostile tester: a social-network name reached the public
// rankings without the refused-word filter. A refused one leaves the name
// the player had.
TEST_F(SocialLoginTest, ASocialNameTheFilterRefusesNeverReachesTheRankings) {
  for (const char* social_name : {"F.u.c.k Face", "Ｓｈｉｔ", "Nok"}) {
    Global().player->name = "นิด";
    bool done = false;
    server().facebookConnect({.onComplete = [&](const std::vector<RankEntry>&) { done = true; },
                              .onError = [&] { done = true; },
                              .askParent = false});
    social.answerLogin(true);
    social.answerMe("111", social_name);
    until([&] { return done; });
    const std::string expected = std::string(social_name) == "Nok" ? "Nok" : "นิด";
    EXPECT_EQ(peer.requestsTo("/social/loadranks/").back().value("name"), expected) << social_name;
    EXPECT_EQ(Global().player->name, expected) << social_name;
  }
}

TEST_F(SocialLoginTest, AConnectWithNoFriendsEndsWithEmptyLists) {
  peer.script("/social/getranks/", testing_support::Reply{.body = "[]"});
  bool done = false;
  server().facebookConnect({.onComplete = [&](const std::vector<RankEntry>& f) { done = f.empty(); }, .askParent = false});
  social.answerLogin(true);
  social.answerMe("111", "Nok");
  until([&] { return done; });
  EXPECT_EQ(hooks::social().friendsId, "");
  EXPECT_EQ(Global().player->friends, "");
}

}  // namespace
