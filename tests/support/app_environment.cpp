// Linked into every test program but the engine's: before the first test the
// app's fonts, widget theme and app name are registered with the engine, as
// the programs' start-up does. Engine tests name only what they register.

#include <gtest/gtest.h>

#include "foundation/app_setup.h"

namespace {

class AppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterAppWithEngine(); }
};

[[maybe_unused]] ::testing::Environment* const g_appEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace
