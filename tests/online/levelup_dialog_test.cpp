// The level-up dialog: the level number's look, the reward paid on closing,
// doubled by a posted share, the parental gate before the share; pictures.
#include "progress/progress.h"
#include "online/levelup_dialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/backend/software_renderer.h"
#include "engine/display/text.h"
#include "foundation/global.h"
#include "foundation/hooks/dialogs.h"
#include "engine/io/files.h"
#include "tests/support/app_server_peer.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "ui/game_ui.h"
#include "ui/vbutton.h"

using namespace online;

namespace {

// Among these rows a single digit gets 72. Two digits depend on the narrow 1: none gives 52 (20,
// 99), one gives 54 (10, 21, 31) and two give 60 (11).
TEST(LevelNumber, SizeAndPlaceByDigits) {
  struct Row {
    int level;
    double size;
  } rows[] = {{5, 72}, {9, 72}, {10, 54}, {11, 60}, {12, 54}, {21, 54}, {20, 52}, {99, 52}, {31, 54}};
  for (auto r : rows) EXPECT_EQ(LevelNumberLookOf(r.level).size, r.size) << r.level;
}

// The gate and the share session are replaced by recorders that do nothing on their own. A test
// passes a gate by calling its entry in gates, and plays the share flow by calling the callbacks
// kept in share, which holds the latest request.
struct LevelUpTest : ::testing::Test {
  testing_support::Harness h;
  std::vector<std::function<void()>> gates;
  int shares = 0;
  ShareSessionRequest share;
  void SetUp() override {
    ResetGlobal();
    Global().player = PlayerRecord{};
    // The game entry's GiveReward, without its popup.
    hooks::dialogs().giveReward = progress::PayReward;
    Global().player->level = 10;
    // The continuation is stored, not run, so a gate stays unpassed until a test calls it.
    hooks::dialogs().showParentGate = [this](std::function<void()> ok) { gates.push_back(std::move(ok)); };
    hooks::dialogs().newShareSession = [this](const ShareSessionRequest& r) { ++shares, share = r; };
  }
  void TearDown() override { ResetGlobal(); }
  // Taps the middle of the OK button as a player would, so the button must have popped in first,
  // and the caller must advance the clock afterwards for the closing to run. A failed assertion
  // leaves only this helper, not the test that called it.
  void closeWithOk(LevelUpDialog& d) {
    ASSERT_TRUE(d.lvUpDialog->okButton);
    auto b = d.lvUpDialog->okButton->contentBounds();
    h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
};

TEST_F(LevelUpTest, ClosingPaysTheRewardOfTheLevelReached) {
  bool closed = false;
  auto d = ShowLevelUpDialog([&] { closed = true; });
  h.advance(2000);  // the OK button has popped in
  EXPECT_EQ(d->levelTxt->text(), "10");
  h.tap(5, 5);  // the film takes no taps
  // Time for a wrongly started closing to show before the dialog is checked.
  h.advance(500);
  EXPECT_TRUE(d->lvUpDialog->isVisible());
  closeWithOk(*d);
  h.advance(3000);
  EXPECT_TRUE(closed);
  // Level 10 pays 10000 coins and 2 stars; the record started with none, so the totals are the
  // reward itself.
  EXPECT_EQ(Global().player->coins, 10000);
  EXPECT_EQ(Global().player->stars, 2);
}

TEST_F(LevelUpTest, APostedShareDoublesTheRewardAndAGateNotPassedChangesNothing) {
  bool closed = false;
  auto d = ShowLevelUpDialog([&] { closed = true; });
  h.advance(2000);
  ASSERT_TRUE(d->shareButton);
  d->shareOnFacebook();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(shares, 0);  // the gate first; not passed: the dialog as it was
  EXPECT_TRUE(d->levelUpGroup->isVisible());
  EXPECT_TRUE(d->shareButton->isVisible());
  d->shareOnFacebook();
  // Only the second request's gate is passed; the first is never answered. The session opens
  // inside this call, with no frame in between.
  gates[1]();
  ASSERT_EQ(shares, 1);
  EXPECT_EQ(share.fileName, "levelup.png");
  {
    // The picture is stored under the id that the capture event carries, before onBeforeCapture
    // builds the group with the player's picture.
    const auto png = testing_support::AppServerPeer::pngBytes(40, 40, 0x4fc3f7);
    std::ofstream(engine::io::documentsDir() / "111.jpg", std::ios::binary).write(png.data(), std::streamsize(png.size()));
  }
  // The event carries the id, the name and the typed message. The message is empty here, yet
  // userText is still made.
  share.onBeforeCapture(ShareCaptureEvent{"111", "Nok", ""});
  EXPECT_FALSE(d->shareButton->isVisible());
  ASSERT_TRUE(d->userText);
  // The capture carries the logo at the top-right and the player's picture with the name at the bottom-right.
  ASSERT_TRUE(d->logo);
  ASSERT_TRUE(d->profileGroup);
  const ui::VisibleRect v = ui::SafeArea();
  // No frame runs after onBeforeCapture, so everything must already be in place when it returns:
  // the capture may follow at once.
  const auto lb = d->logo->contentBounds(), pb = d->profileGroup->contentBounds();
  EXPECT_NEAR(lb.xMax, v.right - 10, 1);
  EXPECT_NEAR(lb.yMin, v.top + 10, 1);
  EXPECT_NEAR(pb.xMax, v.right - 10, 1);
  EXPECT_NEAR(pb.yMax, v.bottom - 10, 1);
  EXPECT_TRUE(d->logo->isVisible() && d->levelUpGroup->isVisible());
  // The callbacks run in the order of a successful share: captured, posted, closed. The posting
  // sets the double reward, which is paid only when the dialog itself closes: 2 x 10000 coins and
  // 2 x 2 stars.
  share.onAfterCapture();
  share.onPostSuccess();
  share.onClose();
  EXPECT_FALSE(d->logo);  // gone with the flow
  EXPECT_FALSE(d->profileGroup);
  EXPECT_EQ(h.find("captureProfile"), nullptr);
  EXPECT_TRUE(rpgConsole().isDoubleReward);
  EXPECT_TRUE(d->successGroup);
  closeWithOk(*d);
  h.advance(3000);
  EXPECT_TRUE(closed);
  EXPECT_EQ(Global().player->coins, 20000);
  EXPECT_EQ(Global().player->stars, 4);
  // The flag lives in the shared console state, not in the dialog, so it is cleared here to keep a
  // later test's reward single.
  rpgConsole().isDoubleReward = false;
}

TEST(LevelUpPictures, LevelTenAndTheTopLevelOnEveryScreen) {
  for (const auto& s : testing_support::kPictureScreens)
    for (Language lang : {Language::Thai, Language::English})
      for (int level : {10, 99}) {
        // Each combination gets its own harness, since the screen size is fixed when it is made.
        // The language and the level must be set before the dialog is built from them.
        testing_support::Harness h(testing_support::drawingAt(s.w, s.h));
        ResetGlobal();
        Global().language = lang;
        Global().settings.language = lang;
        Global().player = PlayerRecord{};
        Global().player->level = level;
        hooks::dialogs().newShareSession = [](const ShareSessionRequest&) {};
        auto d = ShowLevelUpDialog({});
        h.advance(2000);
        const std::string tag = std::to_string(level) + "-" + s.name + (lang == Language::Thai ? "-th" : "-en");
        // The chick peeks in, 30 % of it above the bottom edge, clear of the dialog and the bonus line.
        ASSERT_TRUE(d->chicken) << tag;
        const ui::VisibleRect v = ui::VisibleArea();
        const auto c = d->chicken->contentBounds();
        const auto box = d->lvUpDialog->background->contentBounds();
        const auto line = engine::contentInkBounds(*d->bottomGroup);
        EXPECT_GE(c.xMin, v.left) << tag;
        // y grows downwards, so c.yMin is the chick's top and the difference is the height that
        // shows: a chick 200 high would start 60 above the bottom edge.
        EXPECT_NEAR(v.bottom - c.yMin, 0.3 * (c.yMax - c.yMin), 1) << tag;
        EXPECT_GT(c.yMin, box.yMax) << tag;
        // Ending left of the bonus line or starting below it is enough; screens of different
        // shapes may meet either one.
        EXPECT_TRUE(c.xMax < line.xMin || c.yMin > line.yMax) << tag;
        EXPECT_TRUE(testing_support::matchesGolden(h.picture().get(), "online/levelup-" + tag));
        ResetGlobal();
      }
}

}  // namespace

namespace {

// The screen the share captures: the logo at the top-right, the player's
// picture and name at the bottom-right, the typed message in the share
// button's place.
TEST(LevelUpPictures, TheCapturedScreenOnEveryScreen) {
  for (const auto& s : testing_support::kPictureScreens)
    for (Language lang : {Language::Thai, Language::English}) {
      testing_support::Harness h(testing_support::drawingAt(s.w, s.h));
      ResetGlobal();
      Global().language = lang;
      Global().settings.language = lang;
      Global().player = PlayerRecord{};
      Global().player->level = 10;
      ShareSessionRequest share;
      hooks::dialogs().newShareSession = [&](const ShareSessionRequest& r) { share = r; };
      // This gate passes at once, so shareOnFacebook has filled share by the time it returns.
      hooks::dialogs().showParentGate = [](std::function<void()> ok) { ok(); };
      {
        const auto png = testing_support::AppServerPeer::pngBytes(80, 80, 0x4fc3f7);
        std::ofstream(engine::io::documentsDir() / "111.jpg", std::ios::binary)
            .write(png.data(), std::streamsize(png.size()));
      }
      auto d = ShowLevelUpDialog({});
      h.advance(2000);
      d->shareOnFacebook();
      ASSERT_TRUE(share.onBeforeCapture);
      // onAfterCapture is not called, so the screen stays arranged for the capture while the
      // picture is taken.
      share.onBeforeCapture(ShareCaptureEvent{"111", lang == Language::Thai ? "น้องนิด" : "Nid", "เก่งมาก"});
      h.advance(100);
      // The logo below the notch band, the picture clear of the bonus line.
      ASSERT_TRUE(d->logo && d->profileGroup);
      // The 9 is the logo's margin of 10 less 1 for rounding.
      EXPECT_GE(d->logo->contentBounds().yMin, ui::NotchBand() + 9) << s.name;
      const auto pb = d->profileGroup->contentBounds(), line = engine::contentInkBounds(*d->bottomGroup);
      // The mirror of the chick's check: the player's picture sits at the right, so it must start
      // right of the bonus line or end above it.
      EXPECT_TRUE(pb.xMin > line.xMax || pb.yMax < line.yMin) << s.name;
      EXPECT_TRUE(testing_support::matchesGolden(h.picture().get(), "online/levelup-capture-" + std::string(s.name) +
                                                                        (lang == Language::Thai ? "-th" : "-en")));
      ResetGlobal();
    }
}

}  // namespace
