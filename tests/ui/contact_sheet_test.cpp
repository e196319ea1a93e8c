// One picture of each widget family built so far, side by side. The sheet
// goes to the temporary directory; with UPDATE_SCREENS=1 it replaces
// tests/ui/screens/contact-sheet.png (the gate's shapes are drawn at random,
// so the picture differs from run to run).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/backend/software_renderer.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/global.h"
#include "tests/support/harness.h"
#include "ui/gamewatch.h"
#include "ui/spinner.h"
#include "ui/threestars.h"
#include "ui/vbutton.h"
#include "ui/vparentgate.h"

using testing_support::Harness;
using testing_support::HarnessOptions;

TEST(ContactSheet, OneOfEachFamily) {
  HarnessOptions ho;
  ho.width = 1024;
  ho.height = 768;
  ho.renderer = std::make_unique<engine::SoftwareRenderer>(1024, 768);
  Harness h(std::move(ho));
  ResetGlobal();
  Global().language = 2;
  h.stage().setBackground(0.93, 0.93, 0.88);
  auto caption = [&](const std::string& t, double x, double y) {
    auto c = engine::Text::make(t, "Loma", 20);
    c->setFillColor(0.2, 0.2, 0.2);
    c->setPosition(x, y);
    h.stage().insert(c);
  };

  // Button, pressed with its down-force.
  auto face = engine::RoundedRect::make(160, 56, 8);
  face->setFillColor(0.3, 0.55, 0.9);
  face->setPosition(120, 90);
  h.stage().insert(face);
  ui::ButtonOptions bo;
  bo.body = face;
  bo.downForce = 3;
  bo.enableAlpha = true;
  auto button = ui::vbutton::New(bo);
  caption("button (pressed)", 120, 150);

  // Game clock counting down, with its green flash.
  ui::GameWatchOptions go;
  go.timeOutSec = 90;
  auto clock = ui::gamewatch::New(go);
  clock->setPosition(260, 50);
  h.stage().insert(clock);
  clock->start();
  caption("game clock", 350, 150);

  // Spinner mid-count over its round backdrop.
  ui::SpinnerOptions so;
  so.background = true;
  so.backgroundType = "circle";
  so.x = 640;
  so.y = 100;
  auto spin = ui::spinner::New(so);
  h.stage().insert(spin);
  spin->spin();
  caption("countdown spinner", 640, 180);

  // Three-star gauge at 60 %.
  auto stars = ui::threestars::New();
  stars->setPosition(760, 40);
  h.stage().insert(stars);
  stars->setPercent(60);
  caption("three-star gauge 60%", 890, 150);

  // Parental gate, shown.
  auto gate = ui::vparentgate::New();
  h.stage().insert(gate);
  gate->show(true);

  h.advance(1200);
  clock->addTime(5);
  h.advance(150);
  h.touchBegan(120, 90);
  gate->toFront();
  gate->setPosition(512, 470);
  auto path = (std::filesystem::temp_directory_path() / "contact-sheet.png").string();
  ASSERT_TRUE(h.screenshot(path));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  if (const char* u = std::getenv("UPDATE_SCREENS"); u && std::string(u) == "1")
    std::filesystem::copy_file(path, std::string(TESTS_DIR) + "/ui/screens/contact-sheet.png",
                               std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(button->isFocus);
}
