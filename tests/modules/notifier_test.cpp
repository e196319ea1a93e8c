// The reward popup on the virtual clock: each callback exactly once.
#include <gtest/gtest.h>

#include "engine/display/text.h"
#include "foundation/constants.h"
#include "modules/common/notifier.h"
#include "tests/modules/sound_recorder.h"
#include "tests/support/harness.h"
#include "foundation/global.h"

namespace {

// Global state is reset before and after each test, so no player or setting leaks from one into
// the next.
struct NotifierTest : ::testing::Test {
  testing_support::Harness h;
  std::shared_ptr<SoundRecorder> sounds;
  void SetUp() override {
    ResetGlobal();
    sounds = SoundRecorder::install();
  }
  void TearDown() override { ResetGlobal(); }
};

// Gives an empty text when the child is not a Badge. The cast of the badge's text is unchecked,
// and the index must exist, which is why the tests assert the number of children first.
std::string badgeText(engine::Group& popup, std::size_t i) {
  auto* badge = dynamic_cast<notifier::Badge*>(popup.child(i).get());
  return badge ? std::static_pointer_cast<engine::Text>(badge->text)->text() : "";
}

TEST_F(NotifierTest, StarsAndCoinsShowSideBySideAndCallEachCallbackOnce) {
  std::vector<std::pair<std::string, double>> calls;
  // The inner lambda copies what, because that parameter is gone by the time the popup calls back.
  // The list and the harness are taken by reference and outlive the popup's run.
  auto note = [&](const char* what) { return [&, what] { calls.emplace_back(what, h.rt().getTimer()); }; };
  auto popup = notifier::show({.stars = 50, .coins = 1000, .onShow = note("show"), .onClosing = note("closing"),
                               .onClosed = note("closed")});
  ASSERT_EQ(popup->numChildren(), 2u);
  EXPECT_EQ(badgeText(*popup, 0), "+50");
  EXPECT_EQ(badgeText(*popup, 1), "+1,000");
  auto star = popup->child(0);  // held: the popup lets go of its badges when it closes
  auto coin = popup->child(1);
  // The wink of the star badge, then the cash of the coin badge on the same channel.
  ASSERT_EQ(sounds->plays.size(), 2u);
  EXPECT_EQ(sounds->plays[0].id, WINK_SOUND);
  EXPECT_EQ(sounds->plays[1].id, CASH_SOUND);
  EXPECT_EQ(sounds->plays[1].channel, EFX_CHANNEL);
  h.advance(400);  // grown: 9 px between the two
  EXPECT_NEAR(coin->x() - (star->x() + star->width()), 9, 1e-6);
  EXPECT_DOUBLE_EQ(coin->xScale(), 1);
  // Brings the clock to 3000 in all, past the expected closing at about 1800 and the end of it
  // some 300 later, at about 2100.
  h.advance(2600);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].first, "show");
  EXPECT_EQ(calls[1].first, "closing");
  EXPECT_NEAR(calls[1].second, 1800, 34);
  EXPECT_EQ(calls[2].first, "closed");
  EXPECT_NEAR(calls[2].second - calls[1].second, 300, 34);
  EXPECT_TRUE(star->isRemoved() && coin->isRemoved());
}

// Coins left unset make no badge, so the star badge is the only child.
TEST_F(NotifierTest, NegativeStarsAloneShowTheirOwnMinusAndNoOnShow) {
  int shown = 0, closed = 0;
  auto popup = notifier::show({.stars = -5, .onShow = [&] { ++shown; }, .onClosed = [&] { ++closed; }});
  ASSERT_EQ(popup->numChildren(), 1u);
  EXPECT_EQ(badgeText(*popup, 0), "-5");
  h.advance(3000);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(closed, 1);
}

TEST_F(NotifierTest, AZeroRewardShowsNothingAndStillFinishes) {
  int closing = 0, closed = 0, shown = 0;
  auto popup = notifier::show({.onShow = [&] { ++shown; }, .onClosing = [&] { ++closing; }, .onClosed = [&] { ++closed; }});
  EXPECT_EQ(popup->numChildren(), 0u);
  EXPECT_EQ(closed, 0);  // not inside the call
  // A popup with badges needs about 2100 to close. With nothing to show, both closing callbacks
  // must come within 100.
  h.advance(100);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(closing, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(sounds->plays.empty());
}

TEST_F(NotifierTest, ABadgeWithoutAutoCloseStaysUntilClosed) {
  auto b = notifier::createNotify({.image = "images/none.png", .number = 3, .noBackground = true});
  h.stage().insert(b);
  EXPECT_FALSE(b->isVisible());
  // The background object exists even with noBackground set, so it can be read here, but it stays
  // hidden.
  EXPECT_FALSE(b->background->isVisible());
  b->show();
  // Well beyond the 2100 or so after which a popup from show has closed by itself.
  h.advance(5000);
  EXPECT_FALSE(b->isRemoved());
  b->close();
  // The second call comes while the first is still closing the badge, and must neither fail nor
  // keep it from being removed.
  b->close();
  h.advance(400);
  EXPECT_TRUE(b->isRemoved());
}

}  // namespace
