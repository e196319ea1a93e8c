#pragma once
// The start of both programs: the window (the content area is the device
// profile's pixels, shown letterboxed) with its event pump, or with
// --screenshot a run on the virtual clock that writes a PNG of the screen
// some ms after start-up and exits. A screenshot run keeps its records in a
// scratch documents directory, removed afterwards, unless $APP_DOCUMENTS_DIR
// names one: a picture must not count as the user's launch nor save a
// language for them.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/native/device.h"
#include "foundation/app_setup.h"

namespace engine {
class Runtime;
}

struct ProgramWindow {
  std::string program;           // argv[0], for messages
  std::string title;             // the window's title
  std::string what;              // "app" or "game", for the no-display message
  std::string screenshotArgs;    // the options the no-display message suggests
  std::string runScript;         // the script that makes a picture without a display
  std::string scratchPrefix;     // the scratch directory's name before its random part
  std::string folder{APP_FOLDER_NAME};  // the per-user folder of the documents directory
  engine::DeviceProfile device;
  std::string screenshot;        // empty: a window
  double screenshotAfterMs = 3000;
  // Writes the records a screenshot run starts from into a fresh scratch
  // directory (before the configuration is read). Unset: none.
  std::function<void(const std::filesystem::path& scratch)> seedScratch;
  // Makes and starts the entry; what it returns is kept until the run ends.
  std::function<std::shared_ptr<void>(engine::Runtime& rt, bool screenshot)> start;
  // Just before a screenshot is taken; a nonzero result is the exit code and
  // no picture is written. Unset: the picture is taken.
  std::function<int(engine::Runtime& rt)> beforeScreenshot;
  // Nonzero when the program refused to run (another one has its records):
  // the exit code, with no picture taken. Unset: none.
  std::function<int()> refusal;
};

// Runs the program; its exit code (1 without a display or window, or when the
// picture cannot be written).
int RunProgramWindow(const ProgramWindow& p);
