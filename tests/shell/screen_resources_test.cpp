// Every picture and sound the start screens, the main menu and its panels
// name is in the resource pack, and so is every item of the loading list on
// each screen class; a missing one fails by its name.

#include "shell/screen_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/files.h"
#include "shell/scene_changes.h"
#include "shell_fixture.h"

using namespace shell_test;

namespace {

void expectInPack(const std::vector<std::string>& files, const std::string& what) {
  ASSERT_FALSE(files.empty()) << what;
  for (const auto& f : files)
    EXPECT_TRUE(std::filesystem::is_regular_file(engine::io::resourceDir() / f)) << what << " names a missing file: " << f;
}

}  // namespace

TEST(ScreenResources, EveryNamedPictureAndSoundIsInThePack) {
  expectInPack(shell::pictures::ScreenResources(), "the start screens, the menu and its panels");
  for (const char* device : {"phone", "tablet", "ereader"}) {
    Game g(device);
    g.returningPlayer();
    g.start();
    expectInPack(shell::GetLoadingData(), std::string("the loading list on the ") + device);
  }
}
