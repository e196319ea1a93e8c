// The social connection through the app-server port: Connect's outcomes,
// Disconnect, Save only while connected, the rank on the score board, and
// the join dialog ending in the network error dialog only after its own
// failed connection.

#include "shell/social_connection.h"

#include <gtest/gtest.h>

#include "foundation/records.h"
#include "shell/message_dialogs.h"
#include "shell_fixture.h"
#include "ui/vscoreboard.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/online.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/writing.h"
#include "foundation/global.h"

using namespace shell_test;

namespace {

struct Social : ::testing::Test {
  Game g{"android"};
  enum class Outcome { List, NoList, Fail, Cancel } outcome = Outcome::List;
  int saves = 0;
  void SetUp() override {
    auto& port = shell::AppServer();
    port = {};
    port.facebookConnect = [this](auto onComplete, auto onError, auto onCancel) {
      g.h.rt().post([=, this] {
        online::RankEntry friendRow;
        friendRow.facebookId = "f1";
        friendRow.location = 3600;
        switch (outcome) {
          case Outcome::List: return onComplete(std::vector<online::RankEntry>{friendRow});
          case Outcome::NoList: return onComplete(std::nullopt);
          case Outcome::Fail: return onError();
          case Outcome::Cancel: return onCancel();
        }
      });
    };
    port.save = [this](auto done) {
      ++saves;
      g.h.rt().post([done] { done(true); });
    };
    port.getRank = [this](auto done) { g.h.rt().post([done] { done(12.0); }); };
    g.returningPlayer();
    g.start();
  }
  void TearDown() override { shell::AppServer() = {}; }
  bool savedLoggedIn() { return records::loadTable<PlayerRecord>("player.json")->isLoggedIn; }
};

}  // namespace

TEST_F(Social, ConnectOutcomes) {
  struct Case {
    Outcome outcome;
    bool connected;
    const char* callback;
  };
  for (Case c : {Case{Outcome::List, true, "complete"}, Case{Outcome::NoList, false, "error"},
                 Case{Outcome::Fail, false, "error"}, Case{Outcome::Cancel, true, "cancel"}}) {
    outcome = c.outcome;
    hooks::social().isConnected = c.outcome == Outcome::Cancel;  // a cancel changes nothing
    std::string called;
    shell::ConnectOptions o;
    o.onComplete = [&] { called = "complete"; };
    o.onError = [&] { called = "error"; };
    o.onCancel = [&] { called = "cancel"; };
    shell::Connect(o);
    g.h.advance(100);
    EXPECT_EQ(called, c.callback);
    EXPECT_EQ(hooks::social().isConnected, c.connected);
    if (c.outcome != Outcome::Cancel) {
      EXPECT_EQ(savedLoggedIn(), c.connected);
    }
  }
}

TEST_F(Social, ConnectedPlayerGetsWalkersAndTheRankOnTheBoard) {
  shell::Connect();
  g.h.advance(100);
  EXPECT_EQ(hooks::maps().walkerDict[3600].size(), 1u);
  EXPECT_EQ(hooks::writing().currentRank, 12.0);
  EXPECT_EQ(shell::Scoreboard()->rank, 12);
  bool done = false;
  shell::Save({.indicator = true, .onComplete = [&] { done = true; }, .onError = {}});
  g.h.advance(1200);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(done);
  shell::Disconnect();
  EXPECT_TRUE(hooks::maps().walkerDict.empty());
  EXPECT_FALSE(hooks::social().isConnected);
  EXPECT_FALSE(savedLoggedIn());
  EXPECT_EQ(shell::Shell().playerList->size(), 1u);  // the list stays as it was
  int calls = 0;
  shell::Save({.indicator = false, .onComplete = [&] { ++calls; }, .onError = [&] { ++calls; }});
  g.h.advance(1200);
  EXPECT_EQ(saves, 1);  // not connected: nothing sent, no callback
  EXPECT_EQ(calls, 0);
}

TEST_F(Social, WithoutAServerConnectFailsQuietly) {
  shell::AppServer() = {};
  Global().player->isLoggedIn = true;
  bool failed = false;
  shell::Connect({.onComplete = {}, .onError = [&] { failed = true; }, .onCancel = {}});
  EXPECT_FALSE(failed);  // never inside the call
  g.h.advance(50);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(Global().player->isLoggedIn);
}

TEST_F(Social, JoinDialogShowsTheNetworkErrorOnlyAfterItsOwnFailure) {
  AppConfig c;
  c.NO_PARENT_GATE = true;  // an Android device skips the gate then
  SetConfig(c);
  for (Outcome o : {Outcome::Fail, Outcome::Cancel, Outcome::List}) {
    outcome = o;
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
    g.h.advance(800);
    auto* network = dynamic_cast<shell::MessageDialog*>(g.h.find("messageDialog"));
    if (o == Outcome::Fail) {
      ASSERT_TRUE(network);  // the network error dialog
      EXPECT_EQ(closed, 0);
      network->closeDialog();
      g.h.advance(800);
    } else {
      EXPECT_FALSE(network);
    }
    EXPECT_EQ(closed, 1);
    g.h.advance(3000);
    EXPECT_EQ(completed, o == Outcome::List ? 1 : 0);
  }
}
