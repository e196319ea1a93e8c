#include "foundation/app_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/display/fonts.h"
#include "engine/io/files.h"
#include "engine/widget/theme.h"
#include "foundation/constants.h"
#include "tests/support/harness.h"

namespace {

TEST(AppSetup, EveryAppFontReachesAFaceOfItsOwnKind) {
  RegisterAppWithEngine();
  struct Row {
    std::string name;
    const char* fileEnd;
  };
  for (const Row& r :
       {Row{std::string(PRIMARY_FONT), "/Loma.ttf"}, Row{TAVRIN_FONT(), "Purisa-Bold.ttf"},
        Row{"Tavrin MaHaNiYom V1.5 OT", "Purisa-Bold.ttf"}, Row{std::string(ENGLISH_FONT), "Comfortaa-Bold.ttf"},
        Row{"Arial Rounded MT", "Comfortaa-Bold.ttf"}, Row{"Arial Rounded MT Bold", "Comfortaa-Bold.ttf"},
        Row{std::string(LAOS_FONT), "Phetsarath_OT.ttf"}, Row{"PSL-Omyim", "Loma-Bold.ttf"}})
    EXPECT_TRUE(engine::fonts::fontFile(r.name).ends_with(r.fileEnd))
        << r.name << " -> " << engine::fonts::fontFile(r.name);
}

TEST(AppSetup, ThemeAndPerUserFolder) {
  RegisterAppWithEngine();
  ASSERT_TRUE(engine::setTheme(std::string(APP_WIDGET_THEME)));
  EXPECT_EQ(engine::theme().font, PRIMARY_FONT);
  EXPECT_EQ(engine::theme().fontSize, 24);
  EXPECT_NEAR(engine::theme().labelColor.r, 0x63 / 255.0, 0.005);
  engine::setTheme("default");
  EXPECT_EQ(engine::theme().name, "default");

  auto xdg = testing_support::makeTempDir("app-setup");
  std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string oldDocs = std::getenv("APP_DOCUMENTS_DIR") ? std::getenv("APP_DOCUMENTS_DIR") : "";
  ::unsetenv("APP_DOCUMENTS_DIR");
  ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  EXPECT_EQ(engine::io::documentsDir(), xdg / APP_FOLDER_NAME);
  if (oldXdg.empty()) ::unsetenv("XDG_DATA_HOME");
  else ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  if (!oldDocs.empty()) ::setenv("APP_DOCUMENTS_DIR", oldDocs.c_str(), 1);
  std::filesystem::remove_all(xdg);
}

}  // namespace
