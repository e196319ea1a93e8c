/*
 * Drives the invitation button against a scripted network peer: a tap goes through the parental
 * gate, then the login, then the request dialog, and ends in the close or the cancel callback. The
 * first two tests follow that path and count the callbacks in a Calls record. The other two send
 * nothing and look at the button itself: when it may appear or hide, and how its caption is fitted
 * to the picture.
 */
#include "social/vinvite.h"

#include <gtest/gtest.h>

#include "engine/display/image.h"
#include "tests/social/social_fixture.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/social.h"
#include "foundation/global.h"

using social_test::SocialWorld;
using testing_support::Reply;

namespace {
// The button's callbacks write here by reference, so the record has to stay in scope while the
// world still runs frames.
struct Calls {
  int show = 0, close = 0, cancel = 0;
};
std::shared_ptr<vinvite::InviteButton> make(SocialWorld& w, Calls& c) {
  ContentBounds() = {0, 0, double(w.h.rt().contentHeight()), double(w.h.rt().contentWidth()),
                     double(w.h.rt().contentWidth()), double(w.h.rt().contentHeight())};
  vinvite::Options o;
  o.onShow = [&c] { ++c.show; };
  o.onClose = [&c] { ++c.close; };
  o.onCancel = [&c] { ++c.cancel; };
  auto b = vinvite::New(o);
  w.h.stage().insert(b);
  return b;
}
// Taps the centre of the bounds as they are now, so it follows an object that has moved or been
// scaled.
void tap(SocialWorld& w, engine::DisplayObject& o) {
  auto b = o.contentBounds();
  w.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}
}  // namespace

TEST(Invite, TheGateComesFirstAndTheThanksFollowASentInvitation) {
  SocialWorld w;
  std::vector<std::string> events;
  hooks::log().flurryLog = [&](const std::string& n) { events.push_back(n); };
  Calls c;
  auto b = make(w, c);
  EXPECT_TRUE(b->parentCheck);  // on by default
  w.gatePasses = false;
  tap(w, *b);
  w.run(100);
  EXPECT_EQ(w.gates, 1);
  EXPECT_EQ(c.cancel, 1);
  EXPECT_EQ(w.peer.requestCount(), 0u);

  w.gatePasses = true;
  w.run(1100);
  tap(w, *b);
  w.run(300);
  EXPECT_EQ(w.gates, 2);
  // Still 1 after two taps, because the refused tap ended before onShow.
  EXPECT_EQ(c.show, 1);
  auto sent = w.peer.requestsTo("/apprequests");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params["message"], vinvite::INVITE_MESSAGE);
  EXPECT_EQ(events, (std::vector<std::string>{"INVITE_FRINEDS"}));
  ASSERT_TRUE(w.top());
  EXPECT_EQ(w.top()->request.message, Tx(INVITE_SENT_TEXT, Language::Thai));
  // Close waits for the thanks to be answered: it is 0 while the box is up and 1 after the press.
  // The cancel count stays at the 1 left by the refused tap.
  EXPECT_EQ(c.close, 0);
  w.press(w.top(), 1);
  w.run(600);
  EXPECT_EQ(c.close, 1);
  EXPECT_EQ(c.cancel, 1);
}

TEST(Invite, SuccessIsReadFromTheReplysFieldsNotItsWords) {
  struct Case {
    const char* what;
    Reply login, dialog;
    int close, cancel, thanks;
  };
  const Reply ok{200, R"({"token":"t","permissions":["user_friends","publish_actions"]})"};
  // The three cases that log in end in close even though nobody was invited; the two that stop at
  // the login end in cancel. No case earns the thanks: the first reply has the words but no
  // request field, the second has a request id but an empty list of receivers.
  const std::vector<Case> cases = {
      {"words without fields", ok, Reply{200, R"({"result":"success request"})"}, 1, 0, 0},
      {"a request that went to nobody", ok, Reply{200, R"({"request":"r1","to":[]})"}, 1, 0, 0},
      {"a failed dialog", ok, Reply{500, ""}, 1, 0, 0},
      {"a cancelled login", Reply{401, R"({"cancelled":true})"}, Reply{}, 0, 1, 0},
      {"a failed login", Reply{500, "down"}, Reply{}, 0, 1, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    SocialWorld w({}, Language::English);
    w.peer.on("POST", "/login", k.login);
    w.peer.on("POST", "/apprequests", k.dialog);
    Calls c;
    auto b = make(w, c);
    tap(w, *b);
    w.run(300);
    EXPECT_EQ(c.show, 1);
    EXPECT_EQ(c.close, k.close);
    EXPECT_EQ(c.cancel, k.cancel);
    EXPECT_EQ(int(w.shown().size()), k.thanks);
    // Only the first two cases have both replies at 200; at(0) needs a recorded request.
    if (k.dialog.status == 200 && k.login.status == 200) {
      EXPECT_EQ(w.peer.requestsTo("/apprequests").at(0).params["message"], vinvite::INVITE_MESSAGE);
    }
  }
}

TEST(Invite, ShowsOnlyForAConnectedPlayerAndOnce) {
  SocialWorld w;
  Calls c;
  auto b = make(w, c);
  b->setAlpha(0);
  b->show(300, 200);
  EXPECT_FALSE(b->isShowing);
  hooks::social().isConnected = true;
  b->show(300, 200);
  EXPECT_TRUE(b->isShowing);
  const double bottom = ContentBounds().bottom;
  EXPECT_DOUBLE_EQ(b->y(), bottom);
  w.run(600);
  EXPECT_DOUBLE_EQ(b->y(), bottom - 5);
  EXPECT_DOUBLE_EQ(b->alpha(), 1);
  // A marker position: a show that ran again would move the button away from 100. The 7 further
  // down does the same for a second hide.
  b->setY(100);
  b->show(0, 200);  // a second show does nothing
  EXPECT_DOUBLE_EQ(b->y(), 100);
  b->hide();
  w.run(300);
  EXPECT_FALSE(b->isShowing);
  EXPECT_DOUBLE_EQ(b->alpha(), 0);
  b->setY(7);
  b->hide();
  EXPECT_DOUBLE_EQ(b->y(), 7);
}

TEST(Invite, TheCaptionFitsThePictureAndFollowsTheLanguage) {
  SocialWorld w;
  Calls c;
  auto b = make(w, c);
  const double room = b->bgImage->width() - 28;
  // English comes back after Thai so that a scale or offset left over from the Thai caption would
  // be noticed.
  for (Language lang : {Language::English, Language::Thai, Language::English}) {
    Global().language = lang;
    b->refresh();
    EXPECT_EQ(b->text->text().empty(), false);
    const double shown = b->text->width() * b->text->xScale();
    const double mid = b->bgImage->width() / 2;
    // The width is the unscaled one. In a room of 200, a caption 250 wide would get scale 0.8 and
    // sit centred, while one that fits keeps scale 1 and sits 2 to the right of the middle.
    if (b->text->width() > room) {
      EXPECT_NEAR(shown, room, 1e-6);
      EXPECT_NEAR(b->text->x(), mid, 1e-6);
    } else {
      EXPECT_DOUBLE_EQ(b->text->xScale(), 1);
      EXPECT_NEAR(b->text->x(), mid + 2, 1e-6);
    }
  }
  // A caption too wide for the picture is scaled to exactly its room.
  b->text->setText("Invite all of your friends today");
  b->text->setXScale(1);
  b->fitCaption();
  EXPECT_NEAR(b->text->width() * b->text->xScale(), room, 1e-6);
  EXPECT_DOUBLE_EQ(b->text->xScale(), b->text->yScale());
}
