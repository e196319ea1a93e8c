// Pictures of the leaderboard and the sign-up on the phone, the tall phone
// and the tablet, in Thai and English, compared with their goldens.
#include <gtest/gtest.h>

#include "engine/backend/software_renderer.h"
#include "engine/display/text.h"
#include "engine/native/text_field.h"
#include "engine/widget/table_view.h"
#include "online/leaderboard.h"
#include "online/signup.h"
#include "tests/online/online_fixture.h"
#include "tests/support/golden.h"
#include "foundation/hooks/social.h"
#include "foundation/global.h"
#include "ui/game_ui.h"
#include "ui/vbutton.h"

using namespace online;

namespace {

using testing_support::kPictureScreens;
using Shape = testing_support::PictureScreen;

// One screen: a connected player among seven players, three with pictures.
struct Screen : online_test::OnlineFixture {
  Screen(const Shape& s, Language lang) : OnlineFixture(testing_support::drawingAt(s.w, s.h)) {
    SetUp();
    Global().language = lang;
    Global().settings.language = lang;
    hooks::social().isConnected = true;
    Global().player->facebookId = std::string("111");
    Global().player->name = "นิด";
    const char* rows[] = {
        R"({"facebookId":"222","name":"ฟ้าใส","score":98200})", R"({"facebookId":"111","name":"นิด","score":61500})",
        R"({"facebookId":"333","name":"Tonkla","score":30400})", R"({"facebookId":"444","name":"น้ำผึ้ง","score":12000})",
        R"({"facebookId":"0","name":"Guest 12","score":9100})",   R"({"facebookId":"555","name":"ก้อง","score":800})",
        R"({"facebookId":"666","name":"Mali","score":120})"};
    for (const char* r : rows) peer.addPlayer(r);
    peer.setPicture("222", testing_support::AppServerPeer::pngBytes(50, 50, 0xf06292));
    peer.setPicture("111", testing_support::AppServerPeer::pngBytes(50, 50, 0x4fc3f7));
    peer.setPicture("333", testing_support::AppServerPeer::pngBytes(50, 50, 0x81c784));
  }
  ~Screen() override {
    if (leaderboard().panel) leaderboard().panel->removeSelf();
    TearDown();
  }
  void TestBody() override {}
};

std::string tag(const Shape& s, Language lang) {
  return std::string(s.name) + (lang == Language::Thai ? "-th" : "-en");
}

TEST(OnlineScreens, TheLeaderboardOnEveryScreen) {
  for (const Shape& s : kPictureScreens)
    for (Language lang : {Language::Thai, Language::English}) {
      Screen sc(s, lang);
      auto lb = newLeaderboard(sc.h.stage(), {});
      lb->showTime(false);
      sc.h.advance(340);
      sc.settle();
      sc.h.advance(100);
      sc.settle();
      sc.h.advance(700);  // the fades have ended
      ASSERT_TRUE(lb->tableView);
      EXPECT_EQ(lb->tableView->numRows(), 7);
      // On the phones the panel takes the same share of the width, the tall phone's too.
      if (std::string(s.name) != "tablet") {
        EXPECT_NEAR(lb->contentWidth() / s.w, lb->panelWidth / 640, 0.02) << tag(s, lang);
      }
      EXPECT_TRUE(testing_support::matchesGolden(sc.h.picture().get(), "online/leaderboard-" + tag(s, lang)));
    }
}

TEST(OnlineScreens, TheSignUpOnEveryScreen) {
  for (const Shape& s : kPictureScreens)
    for (Language lang : {Language::Thai, Language::English}) {
      Screen sc(s, lang);
      auto lb = newLeaderboard(sc.h.stage(), {});
      lb->show();
      sc.h.advance(340);
      lb->showNewPlayerDialog();
      leaderboard().dialog->setAvatarIndex(leaderboard().dialog->avatarIndex = 3);
      leaderboard().dialog->playerNameField->setText("น้องนิด");
      leaderboard().dialog->showValidateErrorText("ชื่อนี้ได้ถูกใช้ไปแล้ว");
      sc.h.advance(400);
      // At the top, below the tall phone's notch band.
      EXPECT_EQ(ui::NotchBand() > 0, std::string(s.name) == "tallphone");
      EXPECT_NEAR(leaderboard().dialog->contentBounds().yMin, ui::NotchBand(), 1) << tag(s, lang);
      // The error text stands between the connect button and the name field
      // (the "ู" met the field's border).
      {
        auto* t = dynamic_cast<engine::Text*>(leaderboard().dialog->findByName("validateText"));
        ASSERT_TRUE(t && leaderboard().dialog->playerNameField);
        const auto ink = engine::contentInkBounds(*t);
        EXPECT_LE(ink.yMax, leaderboard().dialog->playerNameField->contentBounds().yMin - 2) << tag(s, lang);
        EXPECT_GE(ink.yMin, leaderboard().dialog->fbConnectBtn->contentBounds().yMax + 2) << tag(s, lang);
      }
      // The buttons' labels keep clear of their borders ("Cancel"'s last
      // stroke met the top border in English).
      for (const char* name : {"cancelButton", "okButton"}) {
        auto* b = dynamic_cast<ui::Button*>(leaderboard().dialog->findByName(name));
        ASSERT_TRUE(b && b->text && b->body()) << name;
        const auto ink = engine::contentInkBounds(*b->text), box = b->body()->contentBounds();
        const double gap = 4 * box.height() / 50;  // the button is 50 px high, larger on the tall phone
        EXPECT_GE(ink.xMin - box.xMin, gap) << tag(s, lang) << " " << name;
        EXPECT_GE(box.xMax - ink.xMax, gap) << tag(s, lang) << " " << name;
        EXPECT_GE(ink.yMin - box.yMin, gap) << tag(s, lang) << " " << name;
        EXPECT_GE(box.yMax - ink.yMax, gap) << tag(s, lang) << " " << name;
      }
      EXPECT_TRUE(testing_support::matchesGolden(sc.h.picture().get(), "online/signup-" + tag(s, lang)));
      // The confirmation step, centred.
      leaderboard().dialog->confirmStep("น้องนิด");
      sc.h.advance(100);
      EXPECT_TRUE(testing_support::matchesGolden(sc.h.picture().get(), "online/signup-confirm-" + tag(s, lang)));
    }
}

}  // namespace
