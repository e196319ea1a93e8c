// The parental gate in front of every way out to the social network: with a
// gate that fails, and with no gate at all, the share, the helper's post,
// the invitation and the older send dialog send nothing and end as
// cancelled.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "social/facebook_helper.h"
#include "social/facebook_sender.h"
#include "social/send_dialog.h"
#include "social/vinvite.h"
#include "tests/social/social_fixture.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/global.h"

using social_test::SocialWorld;

namespace {

void tapMiddle(SocialWorld& w, engine::DisplayObject& o) {
  auto b = o.contentBounds();
  w.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

struct Flow {
  const char* name;
  // Starts the flow up to its gate and beyond; counts its cancellation.
  std::function<void(SocialWorld&, int& cancelled)> run;
  bool reportsCancel = true;  // the older send dialog has no cancel callback
};

const Flow kFlows[] = {
    {"the share of a picture",
     [](SocialWorld& w, int& cancelled) {
       facebook_sender::SessionOptions o;
       o.fileName = "3585.png";
       o.onCancel = [&cancelled] { ++cancelled; };
       ASSERT_TRUE(facebook_sender::newSession(o));
       w.run(1500);
     }},
    {"the helper's post",
     [](SocialWorld& w, int& cancelled) {
       facebook_helper::reset();
       facebook_helper::newSession({"", "", [&cancelled] { ++cancelled; }});
       w.run(1500);
       facebook_helper::reset();
     }},
    {"the invitation",
     [](SocialWorld& w, int& cancelled) {
       ContentBounds() = {0, 0, double(w.h.rt().contentHeight()), double(w.h.rt().contentWidth()),
                          double(w.h.rt().contentWidth()), double(w.h.rt().contentHeight())};
       vinvite::Options o;
       o.onCancel = [&cancelled] { ++cancelled; };
       auto b = vinvite::New(o);
       w.h.stage().insert(b);
       tapMiddle(w, *b);
       w.run(1500);
     }},
    {"the older send dialog",
     [](SocialWorld& w, int&) {
       older_send::reset();
       std::ofstream(w.h.documentsDir() / "3585.png", std::ios::binary) << testing_support::GraphPeer::pngBytes();
       older_send::setPicture("3585.png", w.h.documentsDir());
       auto box = older_send::showDialog(w.h.rt().contentWidth() / 2.0, w.h.rt().contentHeight() / 2.0);
       ASSERT_TRUE(box);
       w.run(300);
       ASSERT_EQ(box->buttons.size(), 2u);
       tapMiddle(w, *box->buttons[0]);  // yes: log in and send
       w.run(1500);
       EXPECT_FALSE(older_send::sendBox() && older_send::sendBox()->isVisible());
       older_send::reset();
     },
     false},
};

}  // namespace

TEST(ParentGate, AGateThatFailsOrIsMissingLetsNothingOut) {
  for (const Flow& f : kFlows)
    for (bool installed : {true, false}) {
      SCOPED_TRACE(std::string(f.name) + (installed ? ", the gate fails" : ", no gate installed"));
      SocialWorld w;
      if (installed) {
        w.gatePasses = false;
      } else {
        hooks::dialogs().showParentGateOr = nullptr;
        hooks::dialogs().showParentGate = nullptr;
      }
      int cancelled = 0;
      f.run(w, cancelled);
      EXPECT_EQ(w.gates, installed ? 1 : 0);
      EXPECT_EQ(w.peer.requestCount(), 0u) << "a request reached the social network";
      if (f.reportsCancel) {
        EXPECT_EQ(cancelled, 1);
      }
    }
}
