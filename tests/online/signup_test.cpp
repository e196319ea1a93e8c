// The new-player sign-up against the app-server peer: validation, the name
// check, the confirmation and the registration, the social connect.
#include "online/signup.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/native/text_field.h"
#include "foundation/gametext.h"
#include "modules/common/text.h"
#include "modules/common/vutils.h"
#include "online/leaderboard.h"
#include "tests/online/online_fixture.h"
#include "ui/progress_bars.h"
#include "ui/toast.h"
#include "ui/vbutton.h"
#include "ui/vdialog.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/log.h"
#include "foundation/global.h"

using namespace online;
using online_test::OnlineFixture;
using testing_support::Reply;

namespace {

// Plays the sign-up through the leaderboard panel that owns it, against the peer and a scripted
// social login. open() builds the panel, shows it and brings up the entry step; a name then goes
// through local validation, the name check, the confirmation step and the registration. Some tests
// tap the buttons, others call the dialog's handlers directly. The dialog is reached through
// leaderboard(), so a panel has to be made before dlg() is used. Since replies arrive later,
// checks on the dialog follow settle() and a frame.
struct SignupTest : OnlineFixture {
  std::shared_ptr<Leaderboard> lb;
  int closed = 0, registered = 0;
  std::vector<std::string> events;
  SignupDialog& dlg() { return *leaderboard().dialog; }
  void SetUp() override {
    OnlineFixture::SetUp();
    hooks::log().flurryLog = [this](const std::string& n) { events.push_back(n); };
  }
  void TearDown() override {
    // The panel may have removed itself during the test, so it is taken down only if it is still
    // there, and before the base fixture goes.
    if (lb && !lb->removed) lb->removeSelf();
    OnlineFixture::TearDown();
  }
  void open(bool registerOnly = false) {
    lb = newLeaderboard(h.stage(), {.onClose = [this] { ++closed; },
                                    .registerOnly = registerOnly,
                                    .onRegisterComplete = [this] { ++registered; }});
    lb->show();
    h.advance(340);
    lb->showNewPlayerDialog();
    // Fixes the picture at 2, in the field and on the screen alike; the registration test finds it
    // again as aindex and in the player file.
    dlg().setAvatarIndex(dlg().avatarIndex = 2);
    h.frame();
  }
  // Works in the entry step only: the confirmation step has no name field.
  void type(const std::string& s) { dlg().playerNameField->setText(s); }
  void tapOn(engine::DisplayObject& o) {
    auto b = o.contentBounds();
    h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  // Gives an empty string while the text is hidden, so an old message left in the hidden object
  // does not count as shown.
  std::string validation() { return dlg().validateTxt->isVisible() ? dlg().validateTxt->text() : ""; }
};

TEST_F(SignupTest, ANameIsCleanedOnceAndThatTextIsCheckedAndRegistered) {
  open();
  EXPECT_EQ(dlg().titleTxt->text(), std::string(SIGNUP_TITLE[0]));
  // 25 Thai characters with blanks around and inside: the first 20 of the trimmed text.
  const std::string typed = "  กขค   งจฉ\tชซฌญฎฏฐฑฒณดตถทธนบ  ";
  const std::string cleaned = CleanPlayerName(typed);
  // The ends are trimmed, each run of blanks or tabs becomes one blank, and the result is cut
  // after 20 characters, not bytes: 3 + 1 + 3 + 1 + 12. The literal also keeps CleanPlayerName
  // from being checked only against itself.
  EXPECT_EQ(cleaned, "กขค งจฉ ชซฌญฎฏฐฑฒณดต");  // blanks count
  type(typed);
  tapOn(*dlg().newPlayerOkBtn);
  EXPECT_TRUE(dlg().buttonCover->isVisible());  // buttons off while the check runs
  settle();
  h.frame();
  auto check = peer.requestsTo("/leaderboard/checkname/");
  ASSERT_EQ(check.size(), 1u);
  EXPECT_EQ(check[0].value("name"), cleaned);
  EXPECT_FALSE(check[0].count("secret"));
  // Accepted: the confirmation step with that name.
  EXPECT_TRUE(dlg().confirming);
  EXPECT_EQ(dlg().titleTxt->text(), std::string(SINGUP_CONFIRM[0]));
  EXPECT_EQ(dlg().playerNameTxt->text(), cleaned);
  EXPECT_TRUE(dlg().newPlayerSubmitBtn->isVisible());
  EXPECT_FALSE(dlg().newPlayerOkBtn->isVisible());
  EXPECT_FALSE(dlg().playerNameField);
  EXPECT_FALSE(dlg().buttonCover->isVisible());
  tapOn(*dlg().newPlayerSubmitBtn);
  settle();
  auto reg = peer.requestsTo("/leaderboard/loadranks/");
  ASSERT_EQ(reg.size(), 1u);
  EXPECT_EQ(reg[0].keys(), (std::vector<std::string>{"id", "fbid", "name", "score", "aindex", "level", "exp",
                                                     "version", "timestamp"}));
  const std::string id = *reg[0].value("id");
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"))) << id;
  // 0 stands for no social account.
  EXPECT_EQ(reg[0].value("fbid"), "0");
  EXPECT_EQ(reg[0].value("name"), cleaned);
  EXPECT_EQ(reg[0].value("score"), "1200");
  EXPECT_EQ(reg[0].value("aindex"), "2");
  EXPECT_EQ(reg[0].value("level"), "3");
  EXPECT_EQ(reg[0].value("exp"), "45");
  h.frame();
  EXPECT_FALSE(dlg().isVisible());
  EXPECT_TRUE(lb->isRegistered);
  EXPECT_EQ(events, std::vector<std::string>{EVENT_SIGN_UP});
  // The registered player is kept.
  auto file = vutils::loadPlayer();
  ASSERT_TRUE(file);
  // The new id has replaced uuid-1, the one the fixture's player started with.
  EXPECT_EQ(file->id, id);
  EXPECT_EQ(file->name, cleaned);
  EXPECT_EQ(file->avatarIndex, 2);
}

TEST_F(SignupTest, ValidationAndTheServersAnswers) {
  Global().language = Language::English;
  open();
  struct Case {
    std::string typed, shown;
  } cases[] = {{"", "Please enter a name."}, {"   \t ", "Please enter a name."}, {"xx shit xx", "Bad word"}};
  // These names are refused on the device. The blank one shows that the text is trimmed before the
  // test for emptiness, and the check after the loop shows that the server was not asked.
  for (const auto& c : cases) {
    type(c.typed);
    dlg().onOk();
    EXPECT_EQ(validation(), c.shown) << c.typed;
  }
  EXPECT_TRUE(peer.requestsTo("/leaderboard/checkname/").empty());
  // Taken: the Thai notice whatever the language.
  peer.takeName("Nok");
  type(" Nok ");
  // The other way in, submitting from the field, runs the same check as the button.
  dlg().onSubmitted();
  settle();
  h.frame();
  EXPECT_EQ(validation(), "ชื่อนี้ได้ถูกใช้ไปแล้ว");
  EXPECT_FALSE(dlg().confirming);
  EXPECT_FALSE(dlg().buttonCover->isVisible());
  // Another message changes nothing; a failure shows the panel's toast.
  peer.script("/leaderboard/checkname/", Reply{.body = R"({"message":"Maybe"})"});
  // Hides the notice left by the taken name, so that an empty validation() below shows that this
  // reply brought up no text.
  dlg().hideValidateErrorText();
  type("Fon");
  dlg().onOk();
  settle();
  h.frame();
  EXPECT_EQ(validation(), "");
  EXPECT_FALSE(dlg().confirming);
  peer.script("/leaderboard/checkname/", Reply{.body = "oops"});
  dlg().onOk();
  settle();
  h.frame();
  EXPECT_TRUE(leaderboard().alert->isVisible());
  EXPECT_EQ(leaderboard().alert->text->rawText, "Cannot connect to the server.");
  EXPECT_FALSE(dlg().confirming);
  // Typing the working name again skips the check.
  const auto checks = peer.requestsTo("/leaderboard/checkname/").size();
  // Makes Fon the working name. The typed text equals it, so onOk goes on to the confirmation at
  // once, with no request and no frame to wait for.
  dlg().setPlayerName("Fon");
  dlg().onOk();
  EXPECT_TRUE(dlg().confirming);
  EXPECT_EQ(peer.requestsTo("/leaderboard/checkname/").size(), checks);
}

TEST_F(SignupTest, AFailedRegistrationClosesThePanelAfterTheToast) {
  open();
  dlg().setPlayerName("Fon");
  type("Fon");
  dlg().onOk();
  peer.script("/leaderboard/loadranks/", Reply{.body = R"({"result":"500"})"});
  // Holding the reply keeps the dialog in its waiting state, so the busy bar can be looked at
  // before the refusal arrives.
  peer.hold("/leaderboard/loadranks/");
  dlg().onConfirm();
  // While the server is awaited: the pink busy bar runs in the dialog's
  // top-right corner, where the connect button stands.
  h.advance(300);
  auto& bar = *dlg().loadingBar;
  EXPECT_TRUE(bar.isVisible() && bar.running());
  // Colour channels run from 0 to 1, so the byte 0xf1, 241, is expected as about 0.945.
  EXPECT_NEAR(bar.bars[0]->fillColor().r, 0xf1 / 255.0, 1e-9);
  EXPECT_NEAR(bar.bars[0]->fillColor().g, 0x72 / 255.0, 1e-9);
  EXPECT_NEAR(bar.bars[0]->strokeColor().r, 0xc7 / 255.0, 1e-9);
  EXPECT_NEAR(bar.bars[0]->strokeColor().b, 0x82 / 255.0, 1e-9);
  const auto box = bar.contentBounds(), frame = dlg().contentBounds();
  // y grows downwards: the bar lies right of the dialog's middle and wholly above it.
  EXPECT_GT(box.xMin, (frame.xMin + frame.xMax) / 2);
  EXPECT_LT(box.yMax, (frame.yMin + frame.yMax) / 2);
  peer.release("/leaderboard/loadranks/");
  settle();
  h.frame();
  EXPECT_TRUE(leaderboard().alert->isVisible());
  EXPECT_EQ(closed, 0);
  h.advance(2500);  // 300 in, 1600 shown, 300 out, then the close
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(lb->isRegistered);
  auto file = vutils::loadPlayer();
  // Passes when no file was written, and also when there is one that still holds the old id.
  EXPECT_FALSE(file && file->id != "uuid-1");  // nothing kept of a refused registration
}

TEST_F(SignupTest, AvatarTapsCycleThroughTheSocialPicture) {
  peer.setPicture("1234", testing_support::AppServerPeer::pngBytes(40, 40, 0x44aa44));
  lb = newLeaderboard(h.stage(), {});
  lb->show();
  h.advance(340);
  dlg().show({.facebookId = "1234", .avatarIndex = 0});
  // The social picture loads asynchronously; until it is there the taps could not reach it as a
  // step of the cycle.
  until([&] { return dlg().fbAvatar != nullptr; });
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) {
    tapOn(*dlg().avatarSprite);
    // Records 0 while the social picture shows and otherwise the frame of the built-in one. The
    // cycle has seven steps, 1 to 6 and then 0, so eight taps end on 1.
    seen.push_back(dlg().fbAvatar->isVisible() ? 0 : dlg().avatarSprite->currentFrame());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));
  // Registered with the social picture showing: aindex 0 and the social id.
  tapOn(*dlg().avatarSprite);
  // From 1 the tap above gives 2, and these five give 3, 4, 5, 6 and 0, the social picture again.
  for (int i = 0; i < 5; ++i) tapOn(*dlg().avatarSprite);
  ASSERT_TRUE(dlg().fbAvatar->isVisible());
  dlg().confirmStep("Nok");
  dlg().onConfirm();
  settle();
  auto reg = peer.requestsTo("/leaderboard/loadranks/");
  ASSERT_EQ(reg.size(), 1u);
  EXPECT_EQ(reg[0].value("aindex"), "0");
  EXPECT_EQ(reg[0].value("fbid"), "1234");
  // The full picture, stored without the -s of the square one.
  EXPECT_TRUE(engine::io::fileExists(engine::io::documentsDir() / "1234.jpg"));
}

TEST_F(SignupTest, TheSocialConnectPassesTheGateAndIsWatchedForEightSeconds) {
  std::vector<std::function<void()>> gates;
  // Stores what the gate would run instead of asking, so the test decides when, and whether, the
  // gate is passed.
  hooks::dialogs().showParentGate = [&](std::function<void()> ok) { gates.push_back(std::move(ok)); };
  // An error that escapes a callback, such as that of the late login, fails the test.
  h.rt().setUnhandledErrorListener([](const std::string& m) { ADD_FAILURE() << m; return true; });
  open();
  tapOn(*dlg().fbConnectBtn);
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_TRUE(social.calls.empty());
  EXPECT_TRUE(dlg().fbConnectBtn->isVisible());  // nothing changes until the gate passes
  gates[0]();
  EXPECT_FALSE(dlg().fbConnectBtn->isVisible());
  EXPECT_TRUE(dlg().loadingBar->isVisible());
  h.advance(60);
  EXPECT_EQ(social.calls, std::vector<std::string>{"login publish_actions"});
  h.advance(8000);  // no answer: the error dialog, then a fresh entry step
  ASSERT_TRUE(dlg().errorDialog);
  EXPECT_FALSE(dlg().isVisible());
  // A login that was still listened to would go on to ask for the user's data; the count staying
  // at one call shows that it does not.
  social.answerLogin(true);  // late: dropped
  EXPECT_EQ(social.calls.size(), 1u);
  dlg().errorDialog->close();
  h.advance(400);
  EXPECT_TRUE(dlg().isVisible());
  EXPECT_FALSE(dlg().confirming);

  // A login that answers: the social name is checked like a typed one.
  tapOn(*dlg().fbConnectBtn);
  // Passing the gate once does not last: the second try has to pass it again.
  ASSERT_EQ(gates.size(), 2u);
  gates[1]();
  h.advance(60);
  social.answerLogin(true, "tok-3");
  social.answerMe("../x", "  Nok   Noi ");
  settle();
  h.frame();
  auto check = peer.requestsTo("/leaderboard/checkname/");
  // One check in all, so the attempt that timed out sent none.
  ASSERT_EQ(check.size(), 1u);
  EXPECT_EQ(check[0].value("name"), "Nok Noi");
  EXPECT_TRUE(dlg().confirming);
  EXPECT_FALSE(dlg().fbAvatar);  // an id that is not all digits: no picture asked
  for (const auto& r : peer.requests()) EXPECT_EQ(r.path.find(".."), std::string::npos);
}

}  // namespace
