// The practice pickers on the virtual clock: the pages of both pickers on a
// phone and a tablet, page changes by arrow, tab and drag with their group
// changes and the busy window, the egg tap into free writing, the return
// with coins paid into the player, and the ways back to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "modules/common/layout.h"
#include "modules/script/utf8.h"
#include "tests/maps/picker_world.h"
#include "ui/voption.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/global.h"

using maps::PracticePicker;
using maps::SelectScene;
using maps::TrainScene;
using picker_world::World;

namespace {

std::vector<long> itemsOf(const maps::PickerPage& p) {
  std::vector<long> v;
  for (auto& e : p.eggs) v.push_back(e->letterId);
  return v;
}

// The page's on-screen left edge.
double leftOf(const maps::PickerPage& p) { return p.view->contentBounds().xMin; }

}  // namespace

TEST(PracticePicker, PagesOfBothPickersOnPhoneAndTablet) {
  struct Case {
    const char* scene;
    int w, h;
    std::vector<int> groupOfPage;
    std::vector<std::size_t> eggsPerPage;
  };
  const Case cases[] = {
      {"trainscene", 320, 568, {1, 1, 1, 2, 2, 3, 4, 5}, {18, 18, 8, 18, 14, 4, 10, 10}},
      {"trainscene", 768, 1024, {1, 1, 2, 3, 4, 5}, {32, 12, 32, 4, 10, 10}},
      {"selectscene", 320, 568, {1, 1, 1, 2, 2, 3, 4}, {18, 18, 8, 18, 14, 10, 10}},
      {"selectscene", 768, 1024, {1, 1, 2, 3, 4}, {32, 12, 32, 10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.w));
    World w(picker_world::size(c.w, c.h));
    auto& p = w.open<PracticePicker>(c.scene);
    ASSERT_EQ(p.pageCount(), static_cast<int>(c.groupOfPage.size()));
    std::vector<long> consonants, vowels;
    for (const auto& page : p.pages()) {
      EXPECT_EQ(page.index, c.groupOfPage[static_cast<std::size_t>(page.number - 1)]);
      EXPECT_EQ(page.eggs.size(), c.eggsPerPage[static_cast<std::size_t>(page.number - 1)]);
      EXPECT_EQ(page.view->isVisible(), page.number == 1);
      for (auto& e : page.eggs) (e->isVowel ? vowels : consonants).push_back(e->letterId);
    }
    // 44 consonants without 3620 and 3622, each once; then the digits.
    consonants.resize(44);
    EXPECT_EQ(std::count(consonants.begin(), consonants.end(), 3620L) + std::count(consonants.begin(), consonants.end(), 3622L), 0);
    EXPECT_TRUE(std::is_sorted(consonants.begin(), consonants.end()));
    EXPECT_EQ(std::adjacent_find(consonants.begin(), consonants.end()), consonants.end());
    // The older picker offers no tone marks.
    EXPECT_EQ(vowels.size(), std::string(c.scene) == "trainscene" ? 36u : 32u);
    EXPECT_EQ(itemsOf(p.pages().back()), (std::vector<long>{49, 50, 51, 52, 53, 54, 55, 56, 57, 48}));
    EXPECT_EQ(itemsOf(p.pages()[p.pageCount() - 2]),
              (std::vector<long>{3665, 3666, 3667, 3668, 3669, 3670, 3671, 3672, 3673, 3664}));
    EXPECT_EQ(p.selector()->captionOf(1), "1/" + std::to_string(p.pageCount()));
  }
}

TEST(PracticePicker, TabletVowelsFillFourRowsOfEightAndLongVowelsAreDrawnSmaller) {
  World w(picker_world::size(768, 1024));
  auto& p = w.open<TrainScene>(TrainScene::NAME);
  const auto& vowels = p.pages()[2];
  std::vector<double> rows;
  for (auto& e : vowels.eggs) rows.push_back(std::round(e->button->y()));
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(std::round(vowels.eggs[0]->button->y()), std::round(vowels.eggs[7]->button->y()));
  EXPECT_NE(std::round(vowels.eggs[7]->button->y()), std::round(vowels.eggs[8]->button->y()));
  // A vowel text of 4 or more characters at half size, a shorter one at
  // 0.6; one whose drawing would not fit its egg smaller, and only then (the
  // drawing's place in the egg: tests/maps/picker_pictures_test.cpp).
  int smaller = 0;
  for (auto& e : vowels.eggs) {
    const int n = GetLength(e->letterStr);
    const double nominal = n >= 4 ? 0.5 : 0.6, s = e->text->xScale();
    const auto ink = e->text->inkBounds();
    EXPECT_LE(s, nominal) << e->letterStr;
    if (ink.width() * nominal <= 0.8 * e->background->width() && ink.height() * nominal <= 0.8 * e->background->height()) {
      EXPECT_DOUBLE_EQ(s, nominal) << e->letterStr;
    }
    smaller += s < nominal;
  }
  EXPECT_GT(smaller, 0);
}

TEST(PracticePicker, TheNextArrowOnTheLastPageWrapsToTheConsonantsFromTheRightAndBusyDropsRequests) {
  World w(picker_world::size(360, 780));
  auto& p = w.open<TrainScene>(TrainScene::NAME);
  const double rest = leftOf(p.pages()[0]);
  p.changePage(8);  // page 1 -> last: a wrap, slides as "back"
  EXPECT_TRUE(p.isBusy());
  w.h.advance(100);
  EXPECT_LT(leftOf(p.pages()[7]), rest) << "the last page comes in from the left";
  p.nextPage();  // dropped while busy
  w.h.advance(800);
  EXPECT_FALSE(p.isBusy());
  EXPECT_EQ(p.currentPage(), 8);
  EXPECT_FALSE(p.pages()[0].view->isVisible());
  EXPECT_EQ(p.title()->text(), "ตัวเลขอารบิก");
  EXPECT_EQ(p.focusedTab(), 5);
  EXPECT_NEAR(p.background()->fillColor().g, ConvHexColor("9dcd58")[1], 1e-6);

  w.tapCentre(*p.selector()->nextBtn);
  EXPECT_EQ(p.selector()->index, 1);
  w.h.advance(120);
  EXPECT_GT(leftOf(p.pages()[0]), rest) << "page 1 comes in from the right";
  w.h.advance(700);
  EXPECT_TRUE(p.isBusy()) << "the change runs 33 + 799 ms";
  w.h.advance(40);
  EXPECT_FALSE(p.isBusy());
  EXPECT_EQ(p.currentPage(), 1);
  EXPECT_NEAR(leftOf(p.pages()[0]), rest, 0.5);
  EXPECT_EQ(p.title()->text(), "พยัญชนะไทย");
  EXPECT_EQ(p.focusedTab(), 1);
  EXPECT_NEAR(p.background()->fillColor().b, ConvHexColor("72bcf1")[2], 1e-6);
}

TEST(PracticePicker, TabsGoToTheirGroupsFirstPage) {
  World w(picker_world::size(320, 568));
  auto& p = w.open<TrainScene>(TrainScene::NAME);
  auto tab = [&](int n) { w.tapCentre(*p.tabs()[static_cast<std::size_t>(n - 1)].text); };
  tab(1);  // its group's first page is current: nothing
  EXPECT_FALSE(p.isBusy());
  tab(5);  // Arabic numerals from page 1: forward to the last page
  EXPECT_EQ(p.selector()->index, 8);
  w.h.advance(1000);
  EXPECT_EQ(p.currentPage(), 8);
  tab(1);  // the consonants from the last page: back to page 1
  w.h.advance(1000);
  EXPECT_EQ(p.currentPage(), 1);
  p.nextPage();
  w.h.advance(1000);
  EXPECT_EQ(p.currentPage(), 2);
  const std::string title = p.title()->text();
  const auto frames = p.friendFrames();
  tab(1);  // same group, another page: back to its first page, nothing else changes
  w.h.advance(1000);
  EXPECT_EQ(p.currentPage(), 1);
  EXPECT_EQ(p.title()->text(), title);
  EXPECT_EQ(p.friendFrames(), frames);
  tab(2);
  w.h.advance(1000);
  EXPECT_EQ(p.currentPage(), 4);
  EXPECT_NE(p.friendFrames(), frames);
  for (int f : p.friendFrames()) EXPECT_TRUE(f != frames[0] && f != frames[1] && f >= 1 && f <= 6);
}

TEST(PracticePicker, BackgroundDragsAskForPagesOnlyWhenTheyStayLevel) {
  struct Case {
    const char* scene;
    double dx1, dy1, dx2, dy2;  // two moves from the start
    int page;
  };
  const Case cases[] = {
      {"trainscene", -40, 5, -60, 5, 2},      // left: next
      {"trainscene", 40, 0, 60, 0, 8},        // right: previous (wraps)
      {"trainscene", -10, 25, -80, 25, 1},    // more than 20 px off its line: nothing
      {"selectscene", -40, 5, -60, 5, 2},
      {"selectscene", 0, 35, -80, 35, 1},     // first 30 px down: the gesture ends
      {"selectscene", -35, 60, -40, 80, 2},   // no limit on the drift of a sideways swipe
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.dx2) + "," + std::to_string(c.dy2));
    World w(picker_world::size(320, 568));
    auto& p = w.open<PracticePicker>(c.scene);
    // On the background below the eggs.
    const double x = 160, y = p.pages()[0].view->contentBounds().yMax + 30;
    w.h.touchBegan(x, y);
    w.h.touchMoved(x + c.dx1, y + c.dy1);
    w.h.touchMoved(x + c.dx2, y + c.dy2);
    w.h.touchEnded(x + c.dx2, y + c.dy2);
    w.h.advance(1000);
    EXPECT_EQ(p.currentPage(), c.page);
  }
}

TEST(PracticePicker, AnEggOpensFreeWritingOnceForLettersAndVowels) {
  World w(picker_world::size(320, 568));
  auto& p = w.open<TrainScene>(TrainScene::NAME);
  auto& egg = *p.pages()[0].eggs[0];
  w.tapCentre(*egg.button);
  w.tapCentre(*p.pages()[0].eggs[1]->button);
  ASSERT_EQ(w.writes.size(), 1u);
  EXPECT_EQ(w.writes[0], (nlohmann::json{{"text", "ก"}, {"freeWrite", 1}}));
  EXPECT_TRUE(p.eggsDisabled());

  World v(picker_world::size(320, 568));
  auto& s = v.open<SelectScene>(SelectScene::NAME);
  s.changePage(4);
  v.h.advance(1000);
  v.tapCentre(*s.pages()[3].eggs[2]->button);
  ASSERT_EQ(v.writes.size(), 1u);
  EXPECT_EQ(v.writes[0], (nlohmann::json{{"vowelId", 3}, {"freeWrite", 1}}));
}

TEST(PracticePicker, TheReturnPaysItsCoinsWithTheBackKeyHeldUntilThePopupHasClosed) {
  World w(picker_world::size(320, 568));
  std::function<void()> closePopup;
  Coins paid{};
  hooks::dialogs().giveReward = [&](const RewardRequest& r) {
    paid = r.coins;
    EXPECT_EQ(r.stars, 0);
    closePopup = r.onClosed;
  };
  auto& p = w.open<TrainScene>(TrainScene::NAME, {{"coinsGain", 250}});
  EXPECT_EQ(paid, 250);
  EXPECT_TRUE(Global().backButtonDisabled);
  w.h.advance(600);
  EXPECT_DOUBLE_EQ(p.selector()->nextBtn->alpha(), 1) << "no hint while the popup shows";
  ASSERT_TRUE(closePopup);
  closePopup();
  EXPECT_FALSE(Global().backButtonDisabled);
  w.h.advance(250);
  EXPECT_NEAR(p.selector()->nextBtn->alpha(), 0, 0.05);

  // Without coins: no popup, the arrows blink down to 0.3 at once.
  paid = 0;
  w.sb->gotoScene(std::string(MENU_SCENE));
  w.h.advance(100);
  w.open<TrainScene>(TrainScene::NAME, {{"coinsGain", 0}});
  EXPECT_EQ(paid, 0);
  EXPECT_FALSE(Global().backButtonDisabled);
  double least = 1;
  for (int i = 0; i < 30; ++i, w.h.frame())
    least = std::min(least, w.sb->getSceneAs<TrainScene>(TrainScene::NAME)->selector()->nextBtn->alpha());
  EXPECT_NEAR(least, 0.3, 0.05);
}

TEST(PracticePicker, WithoutThePopupTheCoinsStillReachTheSavedPlayer) {
  World w(picker_world::size(320, 568));
  Global().player->coins = 40;
  w.open<TrainScene>(TrainScene::NAME, {{"coinsGain", 60}});
  EXPECT_EQ(Global().player->coins, 100);
  const auto file = w.h.documentsDir() / "player.json";
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file);
  EXPECT_EQ(nlohmann::json::parse(in).value("coins", 0.0), 100);
  w.h.advance(100);
  EXPECT_FALSE(Global().backButtonDisabled);
}

TEST(PracticePicker, HomeLeadsToTheMenuAndOnlyTheOlderPickerKeepsItsPageAfterAPurge) {
  World w(picker_world::size(320, 568));
  auto& p = w.open<TrainScene>(TrainScene::NAME);
  p.changePage(3);
  w.h.advance(1000);
  Global().homeButtonOnRelease();
  w.h.advance(20);
  EXPECT_EQ(w.sb->currentName(), TrainScene::NAME);
  w.h.advance(400);
  EXPECT_EQ(w.sb->currentName(), std::string(MENU_SCENE));
  EXPECT_EQ(Global().previousScene, "selectscene");
  EXPECT_TRUE(Global().backButtonDisabled);
  w.sb->purgeScene(TrainScene::NAME);  // as the main menu does
  EXPECT_EQ(w.open<TrainScene>(TrainScene::NAME).currentPage(), 1);

  auto& s = w.open<SelectScene>(SelectScene::NAME);
  s.changePage(5);
  w.h.advance(900);
  ASSERT_TRUE(Global().onDeviceBackBtn);
  Global().onDeviceBackBtn();
  w.h.advance(400);
  EXPECT_EQ(w.sb->currentName(), std::string(MENU_SCENE));
  EXPECT_FALSE(Global().backButtonDisabled) << "the older picker does not hold the back key";
  EXPECT_EQ(w.open<SelectScene>(SelectScene::NAME).currentPage(), 5);
}

TEST(PracticePicker, AChangeCutOffByACancelOfTheKitEndsOnItsPageAtTheNextEntry) {
  World w(picker_world::size(320, 568));
  auto& s = w.open<SelectScene>(SelectScene::NAME);
  s.changePage(4);  // to the vowels: a group change
  w.h.advance(300);
  w.sb->gotoScene(std::string(MENU_SCENE));
  w.h.rt().kit().cancelAll();  // as the main menu does on its entry
  w.h.advance(100);
  w.open<SelectScene>(SelectScene::NAME);
  EXPECT_FALSE(s.isBusy());
  EXPECT_EQ(s.currentPage(), 4);
  EXPECT_TRUE(s.pages()[3].view->isVisible());
  EXPECT_FALSE(s.pages()[0].view->isVisible());
  EXPECT_DOUBLE_EQ(s.pages()[3].view->alpha(), 1);
  EXPECT_EQ(s.title()->text(), "ฝึกเขียนสระและวรรณยุกต์");
  EXPECT_EQ(s.focusedTab(), 2);
  s.nextPage();
  w.h.advance(900);
  EXPECT_EQ(s.currentPage(), 5) << "the picker still turns its pages";
}
