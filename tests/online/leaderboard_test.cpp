// The leaderboard panel against the app-server peer: the two loads joined,
// the tabs, the failure toast, hostile rows.
#include "online/leaderboard.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/display/text.h"
#include "engine/io/files.h"
#include "engine/widget/table_view.h"
#include "foundation/gametext.h"
#include "online/signup.h"
#include "tests/online/online_fixture.h"
#include "ui/toast.h"
#include "ui/vbutton.h"
#include "foundation/hooks/social.h"
#include "foundation/global.h"

using namespace online;
using online_test::OnlineFixture;
using testing_support::Reply;

namespace {

struct LeaderboardTest : OnlineFixture {
  std::shared_ptr<Leaderboard> lb;
  int closed = 0;
  void SetUp() override {
    OnlineFixture::SetUp();
    peer.addPlayer(R"({"facebookId":"222","name":"ฟ้า","score":9000})");
    peer.addPlayer(R"({"facebookId":"111","name":"นก","score":6000})");
    peer.addPlayer(R"({"facebookId":"333","name":"Ton","score":300})");
  }
  void TearDown() override {
    if (lb && !lb->removed) lb->removeSelf();
    OnlineFixture::TearDown();
  }
  void connect(const std::string& id = "111") {
    hooks::social().isConnected = true;
    Global().player->facebookId = id;
    Global().player->friends = "222";
  }
  void open() {
    lb = newLeaderboard(h.stage(), {.onClose = [this] { ++closed; }});
    lb->showTime(false);
  }
  void tapOn(engine::DisplayObject& o) {
    auto b = o.contentBounds();
    h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  std::string bottomName() { return lb->playerNameTxt->text(); }
  bool alertShows() { return leaderboard().alert && leaderboard().alert->isVisible(); }
};

TEST_F(LeaderboardTest, AGuestSeesTheGlobalTableWithoutTheFriendsTab) {
  open();
  EXPECT_DOUBLE_EQ(lb->friendsBtn->alpha(), 0.3);
  EXPECT_FALSE(lb->friendsBtn->isEnabled());
  h.advance(340);  // grown in: the loaders run
  EXPECT_TRUE(lb->isLoading);
  settle();
  EXPECT_TRUE(peer.requestsTo("/social/getrank/").empty());  // a guest has no rank of their own
  ASSERT_TRUE(lb->tableView);
  EXPECT_EQ(lb->tableView->numRows(), 3);
  EXPECT_FALSE(lb->isLoading);
  EXPECT_EQ(bottomName(), "Guest");
  EXPECT_EQ(lb->playerScoreTxt->text(), "5,100");
  h.advance(600);
  EXPECT_DOUBLE_EQ(lb->tableView->alpha(), 1);
  EXPECT_DOUBLE_EQ(lb->bottomGroup->alpha(), 1);
  tapOn(*lb->friendsBtn);  // does not react
  EXPECT_TRUE(peer.requestsTo("/social/getranks/").size() == 1);
}

TEST_F(LeaderboardTest, TheTwoLoadsAreJoinedBeforeTheTableShows) {
  connect();
  peer.hold("/social/getrank/");
  open();
  h.advance(340);
  until([&] { return lb->tableView != nullptr; });  // the ranking came first
  h.advance(600);
  EXPECT_DOUBLE_EQ(lb->tableView->alpha(), 0);  // still waiting for the player's rank
  EXPECT_TRUE(lb->isLoading);
  EXPECT_FALSE(lb->bottomGroup->isVisible());
  peer.release("/social/getrank/");
  until([&] { return !lb->isLoading; });
  h.advance(600);
  EXPECT_DOUBLE_EQ(lb->tableView->alpha(), 1);
  EXPECT_EQ(bottomName(), "2. นก");
  EXPECT_EQ(lb->playerScoreTxt->text(), "6,000");
  // The player's own row is light blue, the others white.
  ASSERT_TRUE(lb->tableView->rowAt(2));
  auto blue = lb->tableView->rowAt(2)->background()->fillColor();
  EXPECT_NEAR(blue.r * 255, 229, 0.5);
  EXPECT_NEAR(blue.b * 255, 244, 0.5);
  EXPECT_NEAR(lb->tableView->rowAt(1)->background()->fillColor().g, 1, 1e-9);
}

TEST_F(LeaderboardTest, TheTabsLoadTheirRankingsOnce) {
  connect("999");  // not in the friends ranking
  open();
  h.advance(340);
  settle();
  h.advance(600);
  tapOn(*lb->globalBtn);  // the selected tab: nothing
  h.advance(100);
  EXPECT_EQ(peer.requestsTo("/social/getranks/").size(), 1u);
  peer.hold("/social/getranks/");
  tapOn(*lb->friendsBtn);
  EXPECT_TRUE(lb->isLoading);
  tapOn(*lb->globalBtn);  // while loading: ignored
  peer.clearScript("/social/getranks/");
  peer.release("/social/getranks/");
  settle();
  auto ranks = peer.requestsTo("/social/getranks/");
  ASSERT_EQ(ranks.size(), 2u);
  EXPECT_EQ(ranks[1].value("mode"), "friends");
  EXPECT_EQ(ranks[1].value("friendsId"), "222");
  EXPECT_EQ(lb->hilightButton, lb->friendsBtn.get());
  EXPECT_EQ(bottomName(), "0. นิด");  // not among the rows
  EXPECT_EQ(lb->playerScoreTxt->text(), "1,200");  // the coins
  EXPECT_EQ(lb->tableView->numRows(), 1);
  tapOn(*lb->friendsBtn);
  h.advance(100);
  EXPECT_EQ(peer.requestsTo("/social/getranks/").size(), 2u);
  tapOn(*lb->globalBtn);
  settle();
  EXPECT_EQ(peer.requestsTo("/social/getranks/").size(), 3u);
  EXPECT_EQ(peer.requestsTo("/social/getranks/").back().value("mode"), "global");
}

TEST_F(LeaderboardTest, AFailedLoadShowsTheToastAndFreesTheGlobalTab) {
  connect();
  peer.script("/social/getrank/", Reply{.status = 500, .body = "<html>error</html>"});
  open();
  h.advance(340);
  settle();
  h.advance(400);
  EXPECT_TRUE(alertShows());
  EXPECT_EQ(leaderboard().alert->text->rawText, std::string(NETWORK_ERROR_MSG[0]));
  EXPECT_FALSE(lb->isLoading);
  EXPECT_TRUE(lb->globalBtn->isEnabled());
  ASSERT_TRUE(lb->tableView);
  EXPECT_DOUBLE_EQ(lb->tableView->alpha(), 0);  // the table that came stays hidden
  h.advance(2000);
  EXPECT_FALSE(alertShows());
  // Closing shrinks the panel, cancels the kit's work and calls onClose once.
  lb->close();
  h.advance(250);
  EXPECT_EQ(closed, 1);
}

TEST_F(LeaderboardTest, HostileRowsChangeNothing) {
  connect();
  peer.addPlayer(R"({"facebookId":"../x","name":"x","score":1e5,"level":"NaN"})");
  peer.setPicture("222", "not a picture at all");
  open();
  h.advance(340);
  settle();
  h.advance(600);
  settle();
  ASSERT_EQ(lb->tableView->numRows(), 4);
  // No picture asked for "../x", the undecodable one not kept: the placeholders stay.
  for (const auto& r : peer.requests()) EXPECT_EQ(r.path.find(".."), std::string::npos) << r.path;
  EXPECT_FALSE(engine::io::fileExists(engine::io::documentsDir() / "222-s.jpg"));
  EXPECT_FALSE(engine::io::fileExists(engine::io::documentsDir().parent_path() / "x-s.jpg"));
  EXPECT_EQ(Global().player->level, 3);
}

// Other players' names come from the app server as they were sent: each
// row shows one only when the refused-word filter lets it through, else the
// default name; a name that merely contains a listed word stays.
TEST_F(LeaderboardTest, RefusedNamesOfOtherPlayersAreNotShown) {
  peer.addPlayer(R"({"facebookId":"401","name":"f.u.c.k","score":800})");
  peer.addPlayer(R"({"facebookId":"402","name":"ｓｈｉｔ","score":700})");
  peer.addPlayer(R"({"facebookId":"403","name":"Scunthorpe","score":600})");
  peer.addPlayer(R"({"facebookId":"404","name":"1234","score":500})");
  open();
  h.advance(340);
  settle();
  ASSERT_TRUE(lb->tableView);
  ASSERT_EQ(lb->tableView->numRows(), 7);
  std::vector<std::string> names;
  for (int i = 1; i <= lb->tableView->numRows(); ++i) {
    std::string texts;
    std::function<void(engine::DisplayObject&)> collect = [&](engine::DisplayObject& o) {
      if (auto* t = dynamic_cast<engine::Text*>(&o)) texts += t->text() + "|";
      if (auto* g = dynamic_cast<engine::Group*>(&o))
        for (auto& c : g->children()) collect(*c);
    };
    ASSERT_TRUE(lb->tableView->rowAt(i));
    collect(*lb->tableView->rowAt(i));
    names.push_back(texts);
  }
  const std::string all = [&] {
    std::string a;
    for (auto& n : names) a += n + "\n";
    return a;
  }();
  EXPECT_EQ(all.find("f.u.c.k"), std::string::npos) << all;
  EXPECT_EQ(all.find("ｓｈｉｔ"), std::string::npos) << all;
  EXPECT_EQ(all.find("1234|"), std::string::npos) << all;
  EXPECT_NE(all.find("Scunthorpe|"), std::string::npos) << all;
  EXPECT_NE(all.find("ฟ้า|"), std::string::npos) << all;
  // Ranked by score: 9000, 6000, 800, 700, 600, 500, 300.
  EXPECT_NE(names[2].find("|Guest|"), std::string::npos) << names[2];
  EXPECT_NE(names[3].find("|Guest|"), std::string::npos) << names[3];
  EXPECT_NE(names[5].find("|Guest|"), std::string::npos) << names[5];
}

}  // namespace

// A panel whose parent went without removing it is held by the module only;
// the next panel removes it, and it lives until it has left (it was freed
// in the middle of its own removal: random_run --program game --seed 101
// --events 125000 in the sanitizer build).
TEST_F(LeaderboardTest, APanelHeldOnlyByTheModuleIsRemovedWhole) {
  {
    auto parent = std::make_shared<engine::Group>();
    h.stage().insert(parent);
    newLeaderboard(*parent, {});
    parent->removeSelf();
  }
  ASSERT_TRUE(leaderboard().panel);
  open();
  EXPECT_EQ(leaderboard().panel, lb);
  EXPECT_EQ(h.stage().findByName("leaderboard"), lb.get());
}
