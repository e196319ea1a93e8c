// Pictures of the shell's dialogs (the exit dialog, the network error
// dialog and the red error dialog) over the menu's stand-in, on the phone,
// the tall phone and the tablet, in Thai and English, compared with the
// goldens under tests/golden/shell/.

#include <gtest/gtest.h>

#include <SDL.h>

#include <stdexcept>

#include "shell/message_dialogs.h"
#include "shell_fixture.h"
#include "tests/support/golden.h"

using namespace shell_test;

TEST(DialogPictures, ExitNetworkAndErrorDialogsOnEachScreenInBothLanguages) {
  for (const char* device : {"phone", "tallphone", "tablet"}) {
    for (int language : {1, 2}) {
      const std::string suffix = std::string(device) + (language == 1 ? "-th" : "-en");
      for (const char* kind : {"exit", "network", "error"}) {
        Game g(device, true);
        g.returningPlayer(language);
        g.start();
        const std::string k = kind;
        if (k == "exit") shell::ShowExitDialogNow();
        else if (k == "network") shell::ShowNetworkErrorDialogNow();
        else
          g.h.rt().timers().performWithDelay(10, [language] {
            throw std::runtime_error(language == 1 ? "เปิดไฟล์ไม่ได้: player.json;บรรทัดที่ 12"
                                                   : "cannot open player.json;at line 12");
          });
        g.h.advance(600);
        auto pic = g.h.picture();
        ASSERT_TRUE(pic);
        EXPECT_TRUE(testing_support::matchesGolden(pic.get(), "shell/" + k + "-dialog-" + suffix)) << suffix;
      }
    }
  }
}
