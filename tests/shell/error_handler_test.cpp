// The unhandled-error handler: an error thrown inside a callback stops the
// kit's work and ends in the red dialog and an orderly exit 33 ms after it
// closes; errors piling up; the report sent only with error reporting on,
// and without secrets or personal data.

#include "shell/error_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/display/text.h"
#include "engine/io/files.h"
#include "engine/scene/layers.h"
#include "engine/services/social.h"
#include "foundation/gametext.h"
#include "online/server_helper.h"
#include "shell/message_dialogs.h"
#include "shell_fixture.h"
#include "foundation/hooks/entry.h"
#include "foundation/global.h"
#include "tests/support/graph_peer.h"

using namespace shell_test;

namespace {

struct Errors : ::testing::Test {
  Game g;
  std::vector<std::pair<std::string, std::string>> reports;
  void SetUp() override {
    g.returningPlayer(2);
    g.start();
    hooks::entry().reportError = [this](const std::string& m, const std::string& l) { reports.emplace_back(m, l); };
  }
  void throwLater(const std::string& what, double ms = 10) {
    g.h.rt().timers().performWithDelay(ms, [what] { throw std::runtime_error(what); });
  }
  std::vector<shell::MessageDialog*> errorDialogs() {
    std::vector<shell::MessageDialog*> out;
    for (auto& o : g.h.stage().children())  // dialogs stand on the stage, over every layer
      if (o->name == "errorDialog" && !o->isRemoved()) out.push_back(dynamic_cast<shell::MessageDialog*>(o.get()));
    return out;
  }
  void closeTop() {
    auto d = errorDialogs();
    ASSERT_FALSE(d.empty());
    auto b = d.back()->dialog->buttons.at(0)->contentBounds();
    g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
};

}  // namespace

TEST_F(Errors, AnErrorInACallbackEndsInTheRedDialogAndAnOrderlyExit) {
  bool kitFired = false;
  g.h.rt().kit().performWithDelay(500, [&] { kitFired = true; });
  bool plainFired = false;
  g.h.rt().timers().performWithDelay(500, [&] { plainFired = true; });
  throwLater("boom;at line 2");
  g.h.advance(300);
  auto d = errorDialogs();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(shell::Shell().ErrorMsg, "boom;at line 2");
  EXPECT_EQ(shell::Shell().ErrorDialogNums, 1);
  EXPECT_EQ(d[0]->dialog->buttons.at(0)->getLabel(), std::string(Tx(BUTTON_CLOSE, Language::English)));
  g.h.advance(500);
  EXPECT_FALSE(kitFired);  // the kit's work was cancelled, the plain timers go on
  EXPECT_TRUE(plainFired);
  EXPECT_FALSE(g.exitRequested());
  g.back();  // the back key closes it like any message dialog
  g.h.advance(240);
  EXPECT_FALSE(g.exitRequested());
  g.h.advance(60);
  EXPECT_TRUE(g.exitRequested());
  EXPECT_TRUE(reports.empty());  // error reporting is off by default
}

TEST_F(Errors, TwoErrorsLeaveOnlyWhenTheLastDialogCloses) {
  // The second comes while the first dialog still zooms in: cancelling the
  // kit must not leave it invisible and untappable.
  throwLater("first");
  throwLater("second", 40);
  g.h.advance(300);
  ASSERT_EQ(errorDialogs().size(), 2u);
  closeTop();
  g.h.advance(400);
  EXPECT_FALSE(g.exitRequested());
  EXPECT_EQ(errorDialogs().size(), 1u);
  closeTop();
  g.h.advance(400);
  EXPECT_TRUE(g.exitRequested());
  EXPECT_EQ(shell::Shell().ErrorMsg, "first\nsecond");
}

TEST_F(Errors, AnErrorWhileARedDialogShrinksStillEndsTheRun) {
  throwLater("first");
  g.h.advance(300);
  closeTop();
  g.h.advance(100);  // the first dialog is shrinking
  throwLater("second", 1);
  g.h.advance(100);
  // The first is closed at once and the run ends as its close would have ended it.
  EXPECT_TRUE(g.exitRequested());
}

TEST_F(Errors, AFourthErrorLeavesAtOnceWithEveryMessageReported) {
  AppConfig c;
  c.REPORT_ERROR = true;
  SetConfig(c);
  for (int i = 1; i <= 4; ++i) throwLater(std::string("e").append(std::to_string(i)), 10.0 * i);
  g.h.advance(100);
  EXPECT_TRUE(g.exitRequested());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "e1\ne2\ne3\ne4");
  EXPECT_EQ(reports[0].second, shell::MENU_SCENE);
}

TEST_F(Errors, TheReportCarriesNoSecretsNorPersonalData) {
  AppConfig c;
  c.REPORT_ERROR = true;
  c.APP_SECRET = Secret("s3cr3t-value");
  SetConfig(c);
  Global().player->name = "Somchai Jaidee";
  const std::string docs = engine::io::documentsDir().string();
  throwLater("cannot open " + docs + "/player.json for Somchai Jaidee with s3cr3t-value");
  ::testing::internal::CaptureStderr();
  g.h.advance(300);
  const std::string line = ::testing::internal::GetCapturedStderr();
  // Found by a hostile tester: the local error line kept the secret. It and
  // the dialog the child sees hide it; they keep the rest for a developer.
  EXPECT_NE(line.find("[ERROR] cannot open " + docs + "/player.json for Somchai Jaidee with (hidden)"), std::string::npos)
      << line;
  EXPECT_EQ(line.find("s3cr3t-value"), std::string::npos) << line;
  auto d = errorDialogs();
  ASSERT_EQ(d.size(), 1u);
  std::string shown;
  std::function<void(engine::DisplayObject&)> collect = [&](engine::DisplayObject& o) {
    if (auto* t = dynamic_cast<engine::Text*>(&o)) shown += t->text() + "\n";
    if (auto* grp = dynamic_cast<engine::Group*>(&o))
      for (auto& c : grp->children()) collect(*c);
  };
  collect(*d[0]->dialog);
  EXPECT_NE(shown.find("(hidden)"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("s3cr3t"), std::string::npos) << shown;
  closeTop();
  g.h.advance(400);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "cannot open <documents>/player.json for <player> with (hidden)");
}

// The social login's access token is a secret too: the app server's client
// keeps it for the rankings and the social client for its requests. A
// player logged in through the graph peer; an error naming the token shows
// it nowhere.
TEST(ErrorsWhenLoggedIn, NeitherTheLineNorTheDialogShowsTheSocialToken) {
  const std::string token = "EAAtok3n-7f2c9d41ab";
  testing_support::GraphPeer graph;
  graph.on("POST", "/login", testing_support::Reply{200, R"({"token":")" + token + R"(","permissions":["publish_actions"]})", "application/json"});
  graph.pointClient();
  Game g;
  g.returningPlayer(2);
  g.start();
  bool loggedIn = false;
  online::server().facebookConnect({.onComplete = [&](const auto&) { loggedIn = true; },
                                    .onError = [&] { loggedIn = true; },
                                    .askParent = false});
  ASSERT_TRUE(g.h.pollUntil([&] { return online::server().token().has_value(); }));
  ASSERT_EQ(online::server().token(), token);
  ASSERT_TRUE(online::server().social);
  ASSERT_EQ(online::server().social->accessToken(), token);
  g.h.pollUntil([&] { return loggedIn; });
  g.h.rt().timers().performWithDelay(10, [token] { throw std::runtime_error("request failed: access_token=" + token); });
  ::testing::internal::CaptureStderr();
  g.h.advance(300);
  const std::string line = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(line.find("[ERROR] request failed: access_token=(hidden)"), std::string::npos) << line;
  EXPECT_EQ(line.find(token), std::string::npos) << line;
  auto* d = dynamic_cast<shell::MessageDialog*>(g.h.find("errorDialog"));
  ASSERT_TRUE(d);
  std::string shown;
  std::function<void(engine::DisplayObject&)> collect = [&](engine::DisplayObject& o) {
    if (auto* t = dynamic_cast<engine::Text*>(&o)) shown += t->text() + "\n";
    if (auto* grp = dynamic_cast<engine::Group*>(&o))
      for (auto& c : grp->children()) collect(*c);
  };
  collect(*d->dialog);
  EXPECT_NE(shown.find("(hidden)"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(token), std::string::npos) << shown;
  online::server().reset();
}

TEST(ErrorsBeforeTheShell, AnErrorOnTheLanguageScreenShowsTheThaiTitle) {
  Game g;
  g.start();  // a first start: no language yet
  g.h.rt().timers().performWithDelay(10, [] { throw std::runtime_error("early"); });
  g.h.advance(300);
  auto* d = dynamic_cast<shell::MessageDialog*>(g.h.find("errorDialog"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->dialog->buttons.at(0)->getLabel(), std::string(Tx(BUTTON_CLOSE, Language::Thai)));
}
