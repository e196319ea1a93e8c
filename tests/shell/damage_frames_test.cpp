// The game through its entry on the tall phone, drawn in part: every frame
// (the menu coming up, the menu at rest, a panel opening) is byte for
// byte the frame drawn whole, and the menu at rest draws no frame whole.

#include <gtest/gtest.h>

#include "shell/main_menu.h"
#include "shell_fixture.h"
#include "tests/support/whole_frames.h"

using namespace shell_test;

TEST(GameFramesInPart, EqualWholeFramesOnTheTallPhoneInBothLanguages) {
  for (int language : {1, 2}) {
    SCOPED_TRACE(language == 1 ? "Thai" : "English");
    Game g("tallphone");
    auto checked = std::make_unique<testing_support::WholeFrameCheck>(g.dev.pixelWidth, g.dev.pixelHeight);
    auto* check = checked.get();
    g.h.rt().setRenderer(std::move(checked));
    g.returningPlayer(language);
    g.start();
    g.h.advance(500);
    g.h.tap(40, 600);  // ends the intro's fall
    g.h.advance(1000);
    const int before = check->checked, skippedBefore = check->skipped, partialBefore = check->partial;
    g.h.advance(2000);  // the menu at rest
    // At rest no frame is drawn whole: frames that change draw their
    // changes only.
    const int frames = check->checked - before, skipped = check->skipped - skippedBefore;
    const int partial = check->partial - partialBefore;
    EXPECT_EQ(skipped + partial, frames);
    tapObject(g, "settingButton");
    g.h.advance(1000);
    EXPECT_EQ(check->mismatch, "");
  }
}
