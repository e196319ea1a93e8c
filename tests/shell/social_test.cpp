// The social connection through the app-server client, against the loopback
// app server and a scripted social network: Connect's outcomes,
// Disconnect, Save only while connected, the rank on the score board, and
// the join dialog ending in the network error dialog only after its own
// failed connection.

#include "progress/progress.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/net.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/writing.h"
#include "shell/social_connection.h"

#include <gtest/gtest.h>

#include "foundation/records.h"
#include "shell/message_dialogs.h"
#include "online/server_helper.h"
#include "shell_fixture.h"
#include "tests/online/online_fixture.h"
#include "tests/support/app_server_peer.h"
#include "ui/vscoreboard.h"

using namespace shell_test;

namespace {

// The peer and the scripted network are declared before the game, so they are destroyed after it
// and outlive anything the game still does with them. The game is only built here; it starts in
// SetUp, once the server, the config and the player's records are in place.
struct Social : ::testing::Test {
  testing_support::AppServerPeer peer{online_test::kSecret};
  online_test::ScriptedSocial social;
  Game g{"android"};
  enum class Outcome { List, Fail, Cancel };
  void SetUp() override {
    useAppServer(peer.url(), online_test::kSecret);
    // Edits a copy of the current config, because useAppServer has just installed a new one
    // holding the peer's address and secret. Setting the gate before that call would lose it.
    AppConfig c = Config();
    c.NO_PARENT_GATE = true;  // an Android device skips the gate then
    SetConfig(c);
    // This player is the friend named below. The location 3600 is the key under which the walkers
    // are looked up, and position 12 is the rank the board has to show.
    peer.addPlayer(R"({"facebookId":"2002","name":"Ploy","score":500,"location":3600})");
    peer.script("/social/getrank/", testing_support::Reply{.body = R"({"result":200,"position":12})"});
    g.returningPlayer();
    g.start();
    Global().player->friends = std::string("2002");
    online::server().social = &social;
  }
  void TearDown() override {
    // The server client outlives the test and holds a plain pointer to a fixture member, so it is
    // cleared before that member is destroyed.
    online::server().social = nullptr;
    leaveAppServer();
  }
  // Every exchange with the app server finished, then a frame.
  void settle() {
    // A failed ASSERT in a helper ends only the helper; the test itself goes on.
    ASSERT_TRUE(g.h.pollUntil([&] { return hooks::net().http->pendingCount() == 0; }));
    g.h.frame();
  }
  // Answers the social login waiting (at most 2 s away) as the outcome says.
  void answer(Outcome o) {
    // The bound makes a login that never comes fail the assertion below instead of looping
    // forever.
    for (int i = 0; i < 120 && social.logins.empty(); ++i) g.h.frame();
    ASSERT_FALSE(social.logins.empty());
    switch (o) {
      case Outcome::List:
        social.answerLogin(true);
        social.answerMe("111", "Nid");
        // One settle finishes only the requests already pending. A request sent during its closing
        // frame needs another round, so a chain of them takes several.
        for (int i = 0; i < 4; ++i) settle();
        return;
      case Outcome::Fail: return social.answerLogin(false);
      case Outcome::Cancel: return social.answerLogin(false, "", true);
    }
  }
  // The count runs over the whole test, so callers compare it with an earlier value.
  std::size_t saves() { return peer.requestsTo("/social/loadranks/").size(); }
  // Reads the file and not the player in memory, so it shows that the flag was really written.
  bool savedLoggedIn() { return records::loadTable<PlayerRecord>("player.json")->isLoggedIn; }
};

}  // namespace

TEST_F(Social, ConnectOutcomes) {
  struct Case {
    Outcome outcome;
    bool connected;
    const char* callback;
  };
  for (Case c : {Case{Outcome::List, true, "complete"}, Case{Outcome::Fail, false, "error"},
                 Case{Outcome::Cancel, true, "cancel"}}) {
    // The starting state makes each result telling: List must turn false into true, Fail must stay
    // false, Cancel must stay true. The cases share one game, so Fail also has to clear the saved
    // login that List left.
    hooks::social().isConnected = c.outcome == Outcome::Cancel;  // a cancel changes nothing
    std::string called;
    shell::ConnectOptions o;
    o.onComplete = [&] { called = "complete"; };
    o.onError = [&] { called = "error"; };
    o.onCancel = [&] { called = "cancel"; };
    shell::Connect(o);
    answer(c.outcome);
    g.h.advance(100);
    EXPECT_EQ(called, c.callback);
    EXPECT_EQ(hooks::social().isConnected, c.connected);
    // Cancel is left out because its connected state was set by hand above, while the saved record
    // still says false from the Fail case.
    if (c.outcome != Outcome::Cancel) {
      EXPECT_EQ(savedLoggedIn(), c.connected);
    }
  }
}

TEST_F(Social, ConnectedPlayerGetsWalkersAndTheRankOnTheBoard) {
  shell::Connect();
  answer(Outcome::List);
  g.h.advance(100);
  EXPECT_EQ(hooks::maps().walkerDict[3600].size(), 1u);
  EXPECT_EQ(hooks::writing().currentRank, 12.0);
  EXPECT_EQ(shell::Scoreboard()->rank, 12);
  // Taken after connecting, since that may already have sent such requests.
  const std::size_t before = saves();
  bool done = false;
  progress::Save({.indicator = true, .onComplete = [&] { done = true; }, .onError = {}});
  settle();
  g.h.advance(1200);
  EXPECT_EQ(saves(), before + 1);
  EXPECT_TRUE(done);
  const std::size_t listed = shell::Shell().playerList->size();
  shell::Disconnect();
  EXPECT_EQ(social.calls.back(), "logout");
  EXPECT_TRUE(hooks::maps().walkerDict.empty());
  EXPECT_FALSE(hooks::social().isConnected);
  EXPECT_FALSE(savedLoggedIn());
  EXPECT_EQ(shell::Shell().playerList->size(), listed);  // the list stays as it was
  // Both callbacks raise the same counter, so zero rules out success and error alike.
  int calls = 0;
  progress::Save({.indicator = false, .onComplete = [&] { ++calls; }, .onError = [&] { ++calls; }});
  g.h.advance(1200);
  EXPECT_EQ(saves(), before + 1);  // not connected: nothing sent, no callback
  EXPECT_EQ(calls, 0);
}

TEST_F(Social, WithoutASocialNetworkConnectFailsQuietly) {
  online::server().social = nullptr;
  // Set to true beforehand so that the false checked at the end can only come from the failed
  // connection.
  Global().player->isLoggedIn = true;
  bool failed = false;
  shell::Connect({.onComplete = {}, .onError = [&] { failed = true; }, .onCancel = {}});
  EXPECT_FALSE(failed);  // never inside the call
  g.h.advance(50);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(Global().player->isLoggedIn);
}

TEST_F(Social, JoinDialogShowsTheNetworkErrorOnlyAfterItsOwnFailure) {
  for (Outcome o : {Outcome::Fail, Outcome::Cancel, Outcome::List}) {
    int closed = 0, completed = 0, ok = 0;
    shell::FacebookConnectOptions fo;
    fo.onClosed = [&] { ++closed; };
    fo.onComplete = [&] { ++completed; };
    fo.onOK = [&] { ++ok; };
    shell::ShowFacebookConnectDialog(fo);
    EXPECT_TRUE(Global().player->isJoinAsked);
    g.h.advance(300);
    auto* d = dynamic_cast<shell::MessageDialog*>(g.h.find("messageDialog"));
    ASSERT_TRUE(d);
    auto b = d->dialog->buttons.at(0)->contentBounds();
    g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    EXPECT_EQ(ok, 1);
    answer(o);
    g.h.advance(800);
    // Both dialogs go by the same name. After Cancel and List, finding none also proves that the
    // join dialog itself has gone.
    auto* network = dynamic_cast<shell::MessageDialog*>(g.h.find("messageDialog"));
    if (o == Outcome::Fail) {
      ASSERT_TRUE(network);  // the network error dialog
      // After a failure, onClosed waits for the error dialog: closed is 0 while that is open and 1
      // once it is shut. The other outcomes reach 1 without this step.
      EXPECT_EQ(closed, 0);
      network->closeDialog();
      g.h.advance(800);
    } else {
      EXPECT_FALSE(network);
    }
    EXPECT_EQ(closed, 1);
    // Leaves time for a late onComplete, which would show up as a wrong count after Fail or
    // Cancel.
    g.h.advance(3000);
    EXPECT_EQ(completed, o == Outcome::List ? 1 : 0);
  }
}
