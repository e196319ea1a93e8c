// vutils dialogs (through fake entry dialogs) and device functions.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include "engine/io/files.h"
#include "engine/native/device.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/dialogs.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_dialogs.h"
#include "modules/common/vutils_device.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using namespace vutils;

// Stands in for a message dialog without drawing anything: it keeps the request it was opened with
// and turns the calls of the code under test into flags a test can read.
struct FakeDialog : DialogHandle {
  MessageDialogRequest req;
  bool shown = false, removed = false, buttonsEnabled = true;
  void show() override { shown = true; }
  void removeDialog(bool) override { removed = true; }
  // Both callbacks run inside this call, the request's onClose before `done`, and an empty one is
  // skipped. removed is already true when they run, so live() no longer lists this dialog if a
  // callback asks.
  void closeDialog(std::function<void()> done) override {
    removed = true;
    if (req.onClose) req.onClose();
    if (done) done();
  }
  void disableButtons() override { buttonsEnabled = false; }
  void enableButtons() override { buttonsEnabled = true; }
  // Calls the listener directly without looking at buttonsEnabled, so a press goes through even on
  // disabled buttons. Numbering follows the labels from 1: with OK and Cancel, press(2) is Cancel.
  void press(int i) { req.listener(i, *this); }
};

// A test types by assigning `text`; `info` holds just the latest hint, since addInfoText
// overwrites it.
struct FakeBox : TextBoxHandle {
  TextBoxRequest req;
  std::string text, info;
  bool enabled = true;
  std::string value() const override { return text; }
  void addInfoText(const std::string& s) override { info = s; }
  void setEnabled(bool on) override { enabled = on; }
};

// Routes the dialog hooks into memory, so a test can look at what was requested and play the
// user's part itself. Timed steps move when a test calls h.advance().
struct Dialogs : ::testing::Test {
  testing_support::Harness h;
  std::vector<std::shared_ptr<FakeDialog>> dialogs;
  std::shared_ptr<FakeBox> box;
  std::vector<RewardRequest> rewards;
  int gates = 0;
  void SetUp() override {
    ResetGlobal();
    engine::io::setDocumentsDir(h.documentsDir());
    auto& g = Global();
    g.settings.language = Language::English;
    // The player record is optional, so it is filled here; the like and welcome tests dereference
    // Global().player.
    g.player = PlayerRecord{};
    hooks::dialogs().showMessageDialog = [this](const MessageDialogRequest& s) {
      auto d = std::make_shared<FakeDialog>();
      d->req = s;
      // A request marked showLater starts hidden and counts as shown once show() is called.
      d->shown = !s.showLater;
      // The list and the caller share one object, so flags set through the returned handle are
      // visible to the test. Removed dialogs stay listed, which makes dialogs.size() the number
      // ever opened.
      dialogs.push_back(d);
      return d;
    };
    hooks::dialogs().newTextBox = [this](const TextBoxRequest& s) {
      box = std::make_shared<FakeBox>();
      box->req = s;
      return box;
    };
    // The gate approves at once and within the call, so whatever lies behind it has run by the
    // time press() returns; `gates` counts the passes.
    hooks::dialogs().showParentGate = [this](std::function<void()> ok) {
      ++gates;
      ok();
    };
  }
  // Runs before the fixture's members are destroyed, so the documents directory stops pointing
  // into the harness while the harness still exists.
  void TearDown() override {
    ResetGlobal();
    engine::io::setDocumentsDir({});
  }
  std::vector<std::shared_ptr<FakeDialog>> live() {
    std::vector<std::shared_ptr<FakeDialog>> out;
    for (auto& d : dialogs)
      if (!d->removed) out.push_back(d);
    return out;
  }
};

TEST_F(Dialogs, InputDialogDefaultsAndButtonsStayDisabledUntilEnable) {
  std::vector<int> pressed;
  // Only the callback is given, so the title, label, button names and width checked below are the
  // defaults.
  auto in = showInputDialog({.onButton = [&](int i, InputDialog&) { pressed.push_back(i); }});
  ASSERT_EQ(dialogs.size(), 1u);
  auto& d = *dialogs[0];
  EXPECT_EQ(d.req.title, "Input");
  EXPECT_EQ(box->req.label, "Input");
  EXPECT_EQ(d.req.labels, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(box->req.width, 340);
  EXPECT_TRUE(d.shown);
  // The press locks the buttons and the box immediately, while the callback waits for the clock.
  // Even after it has run, the lock stays until enable() is called.
  d.press(2);
  EXPECT_FALSE(d.buttonsEnabled);
  EXPECT_FALSE(box->enabled);
  EXPECT_TRUE(pressed.empty());
  h.advance(50);
  EXPECT_EQ(pressed, std::vector<int>{2});
  EXPECT_FALSE(d.buttonsEnabled);
  in->enable();
  EXPECT_TRUE(d.buttonsEnabled && box->enabled);
}

TEST_F(Dialogs, SuccessDialogTwiceLeavesOne) {
  showSuccessDialog({.message = "a"});
  showSuccessDialog({.message = "b"});
  auto l = live();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0]->req.message, "b");
  EXPECT_EQ(l[0]->req.messageIcon, "images/accept.png");
  showErrorDialog({.message = "x"});
  EXPECT_EQ(dialogs.back()->req.title, Tx(EXCEPTION_TITLE, Language::English));
  EXPECT_EQ(dialogs.back()->req.color, "ed1c24");
}

// The reward goes to the entry's GiveReward (the progress module pays it);
// here the requests are kept.
TEST_F(Dialogs, LikeInvitationRewardsTheFirstVisitOnly) {
  std::vector<RewardRequest> rewards;
  hooks::dialogs().giveReward = [&](const RewardRequest& r) { rewards.push_back(r); };
  showLikeDialog();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(dialogs[0]->shown);
  // The invitation counts as asked by being shown, before any button is pressed.
  EXPECT_TRUE(Global().player->isLikeAsked.value_or(false));
  // The gate answers synchronously, so the liked and waiting flags are set on return; the reward
  // itself comes later, on the clock.
  dialogs[0]->press(1);
  EXPECT_EQ(gates, 1);
  EXPECT_TRUE(Global().player->isLiked.value_or(false));
  EXPECT_TRUE(Global().player->isWaitForLikeReward.value_or(false));
  EXPECT_TRUE(rewards.empty());
  h.advance(1100);
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0].coins, 30000);
  EXPECT_EQ(rewards[0].stars, 10);
  EXPECT_TRUE(rewards[0].keepRank);  // the earned stars stay
  ASSERT_TRUE(rewards[0].onCredited);
  rewards[0].onCredited();  // cleared in the save that keeps the new amounts
  EXPECT_FALSE(Global().player->isWaitForLikeReward.value_or(true));

  // A second invitation opens the page behind the gate, with no dialog and no reward.
  showLikeDialog();
  // The same wait that paid the first reward, so a second one would have shown up by now.
  h.advance(1100);
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(gates, 2);
  EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(Dialogs, WelcomeRewardOnceTheImageDialogHasClosed) {
  std::vector<ImageDialogRequest> shown;
  hooks::dialogs().showImageDialog = [&](const ImageDialogRequest& s) { shown.push_back(s); };
  std::vector<RewardRequest> rewards;
  hooks::dialogs().giveReward = [&](const RewardRequest& r) { rewards.push_back(r); };
  int done = 0;
  giveBeginningReward([&] { ++done; });
  EXPECT_TRUE(Global().backButtonDisabled);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].picture, "images/welcome2.png");
  EXPECT_TRUE(shown[0].noCloseBtn);
  // Passing time must not move the sequence on. The image dialog's onClosed triggers the reward,
  // and the reward's onClosed triggers the `done` callback and gives the back button back.
  h.advance(500);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(rewards.empty());
  shown[0].onClosed();
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0].coins, COINS_BEGIN_REWARD);
  EXPECT_EQ(rewards[0].stars, STARS_BEGIN_REWARD);
  EXPECT_TRUE(rewards[0].keepRank);
  EXPECT_EQ(done, 0);
  rewards[0].onClosed();
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(Global().player->isRewarded);
  EXPECT_FALSE(Global().backButtonDisabled);
}

TEST_F(Dialogs, SubscriptionStoresTheAddressOnlyOnceTheServerAccepts) {
  std::vector<SubscribeRequest> sent;
  hooks::dialogs().subscribe = [&](const SubscribeRequest& r) { sent.push_back(r); };
  int completed = 0;
  showSubscribeDialog({.onComplete = [&] { ++completed; }, .product = "zz"});
  ASSERT_EQ(dialogs.size(), 1u);
  auto d = dialogs[0];
  EXPECT_EQ(d->req.labels, (std::vector<std::string>{"OK", "SKIP"}));
  // Text with no address in it is refused before any request is sent; the hint appears in the box
  // and the buttons come back.
  box->text = "no address here";
  d->press(1);
  h.advance(50);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(box->info.empty());
  EXPECT_TRUE(d->buttonsEnabled);  // enabled again to try once more

  // The surrounding spaces are dropped: the request carries the bare address.
  box->text = " kid@example.org ";
  d->press(1);
  h.advance(50);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].email, "kid@example.org");
  EXPECT_EQ(sent[0].product, "zz");
  sent[0].onError();
  EXPECT_FALSE(Global().settings.email);
  EXPECT_TRUE(d->buttonsEnabled);
  d->press(1);
  h.advance(50);
  // The second request is answered here, as the first has already failed; the address is stored on
  // this success.
  sent.back().onComplete();
  EXPECT_EQ(Global().settings.email, "kid@example.org");
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(dialogs.size(), 2u);  // the thank-you message
  EXPECT_TRUE(fs::exists(h.documentsDir() / "settings.json"));
}

TEST(VutilsDevice, EmailFinder) {
  // `found` is the address cut out of the text, not a yes or no, and absent text gives no result.
  struct Case {
    std::optional<std::string> text;
    std::optional<std::string> found;
  } cases[] = {
      {" kid@example.org", "kid@example.org"},
      {"write to a.b-c+d@mail.co.th now", "a.b-c+d@mail.co.th"},
      {"no at sign", std::nullopt},
      {"x@y", std::nullopt},
      {"a@b.comxyz", "a@b.comx"},  // at most four after the dot
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(isProperEmailFormat(c.text), c.found) << c.text.value_or("(none)");
}

TEST(VutilsDevice, TimeStampsReadLocalTimeAndIgnoreTheZone) {
  // tm counts years from 1900 and months from 0, so 2 is March; tm_isdst of -1 lets mktime work
  // out daylight saving itself.
  std::tm tm{};
  tm.tm_year = 2014 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 15;
  tm.tm_hour = 22;
  tm.tm_min = 57;
  tm.tm_sec = 4;
  tm.tm_isdst = -1;
  // mktime reads the fields in the machine's own zone, so the test holds in any zone. GMT+08:00, Z
  // and +07:00 must all give this one value, and the .250 fraction is dropped.
  const double local = static_cast<double>(std::mktime(&tm));
  EXPECT_EQ(makeTimeStamp("Sat Mar 15 22:57:04 GMT+08:00 2014", "ctime"), local);
  EXPECT_EQ(makeTimeStamp("2014-03-15T22:57:04Z"), local);
  EXPECT_EQ(makeTimeStamp("2014-03-15T22:57:04.250+07:00"), local);
  EXPECT_FALSE(makeTimeStamp("Sat Foo 15 22:57:04 GMT 2014", "ctime"));
  EXPECT_FALSE(makeTimeStamp("15/03/2014"));
  EXPECT_FALSE(makeTimeStamp("2014-03-15T22:57:04"));  // no zone designator
}

TEST(VutilsDevice, FileLinesAndStorePages) {
  auto dir = testing_support::makeTempDir("lines");
  // Each unnamed stream closes at the end of its statement, so the contents are on disk before
  // they are read.
  std::ofstream(dir / "three.txt") << "one\ntwo\r\nthree\n";
  std::ofstream(dir / "one.txt") << "only";
  std::ofstream(dir / "empty.txt");
  engine::io::setDocumentsDir(dir);
  using engine::io::Dir;
  // Lines are joined with semicolons: the carriage return after "two" is removed, and the final
  // newline adds no trailing separator.
  EXPECT_EQ(fileToString("three.txt", Dir::Documents), "one;two;three");
  EXPECT_EQ(fileToString("one.txt", Dir::Documents), "only");
  EXPECT_FALSE(fileToString("empty.txt", Dir::Documents));
  EXPECT_FALSE(fileToString("missing.txt", Dir::Documents));
  EXPECT_FALSE(fileToString("", Dir::Documents));
  EXPECT_FALSE(fileToString("../three.txt", Dir::Documents));
  engine::io::setDocumentsDir({});
  fs::remove_all(dir);

  // The flag selects the page form: true looks for the "What's New in Version" heading, with the
  // word Version possibly repeated, and false for the softwareVersion property. A plain "Version
  // 2.0.1" paragraph does not match.
  EXPECT_EQ(VersionFromPage("<h2>What's New in VersionVersion 2.0.1</h2>", true), "2.0.1");
  EXPECT_EQ(VersionFromPage("<h2>What's New in Version 2.0.1 </h2>", true), "2.0.1");
  EXPECT_FALSE(VersionFromPage("<p>Version 2.0.1</p>", true));
  EXPECT_EQ(VersionFromPage("<div itemprop=\"softwareVersion\"> 3.1 </div>", false), "3.1");
  EXPECT_FALSE(VersionFromPage("softwareVersion\"></div>", false));  // empty
}

TEST(VutilsDevice, VersionOffTheStoresIsTheGameVersionAtOnce) {
  testing_support::Harness h;
  std::vector<std::string> got;
  // The callback runs before getCurrentVersion returns, so `got` can be checked without advancing
  // a clock.
  getCurrentVersion([&](const VersionResult& r) { got.push_back(r.version); });  // a desktop
  EXPECT_EQ(got, std::vector<std::string>{Config().GAME_VERSION});

  auto amazon = engine::defaultDeviceProfile();
  amazon.platformName = "Android";
  amazon.storeName = "amazon";
  engine::setDevice(amazon);
  getCurrentVersion([&](const VersionResult& r) { got.push_back(r.version); });
  EXPECT_EQ(got.size(), 2u);
  // The device profile is shared by the whole process, so the default is put back before anything
  // else reads it.
  engine::setDevice(engine::defaultDeviceProfile());
  EXPECT_EQ(getCountry().empty(), false);
}

}  // namespace
