/*
 * Runs the helper's session against a simulated social network on the test clock, from the
 * parental gate through the typed message to the photo request. Session state belongs to the
 * module, not to the world object, so each test resets it before and after.
 */
#include "social/facebook_helper.h"

#include <gtest/gtest.h>

#include "engine/native/text_field.h"
#include "modules/script/thai_text.h"
#include "tests/social/social_fixture.h"

using social_test::SocialWorld;

TEST(FacebookHelper, TheTypedMessagePassesTheFilterBeforeThePhotoGoesOut) {
  SocialWorld w;
  facebook_helper::reset();
  int closed = 0;
  std::string before;
  facebook_helper::newSession({"", "", [&] { ++closed; }});
  facebook_helper::state().onBeforeCapture = [&](const std::string& id, const std::string& msg) { before = id + ":" + msg; };
  w.run(600);
  EXPECT_EQ(w.gates, 1);
  auto* field = w.h.find<engine::TextField>("helperMessage");
  ASSERT_TRUE(field);
  EXPECT_EQ(facebook_helper::state().facebookId, "1001");
  // One text holds a refused word and the other only blanks. The send box stays after each
  // refusal, so the same field pointer can still take the accepted message below.
  for (const char* refused : {"shit", "   "}) {
    field->setText(refused);
    w.press(w.top(), 1);
    w.run(1200);
    auto* err = w.h.find<ThaiText>("shareRefused");
    ASSERT_TRUE(err);
    EXPECT_TRUE(err->isVisible()) << refused;
    EXPECT_TRUE(w.h.find("helperMessage"));  // the send box stays
  }
  field->setText("my first letter");
  w.press(w.top(), 1);
  w.run(1600);
  EXPECT_EQ(before, "1001:my first letter");
  w.run(400);
  auto photos = w.peer.requestsTo("/me/photos");
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_EQ(photos[0].params["message"], "my first letter");
  EXPECT_TRUE(facebook_helper::state().successDialog);
  facebook_helper::reset();
}

TEST(FacebookHelper, AClosedGateSendsNothing) {
  SocialWorld w;
  facebook_helper::reset();
  w.gatePasses = false;
  int closed = 0;
  facebook_helper::newSession({"", "", [&] { ++closed; }});
  w.run(1000);
  EXPECT_EQ(closed, 1);
  // The count covers every path, so a login request would fail this too.
  EXPECT_EQ(w.peer.requestCount(), 0u);
  EXPECT_TRUE(w.shown().empty());
  facebook_helper::reset();
}
