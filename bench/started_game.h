#pragma once
// The game as its program starts it, on the virtual clock and the software
// renderer, for the benches that play through the game's entry: started,
// no frame drawn yet. The documents folder is the bench's own scratch one.

#include <filesystem>
#include <memory>

#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/io/files.h"
#include "engine/native/device.h"
#include "foundation/app_setup.h"
#include "foundation/config.h"
#include "foundation/global.h"
#include "shell/game_entry.h"

struct StartedGame {
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<shell::GameEntry> entry;

  StartedGame(const engine::DeviceProfile& p, const std::filesystem::path& docs) {
    RegisterAppWithEngine();  // as the game program does first
    ResetGlobal();
    SetConfig(AppConfig{});
    AppRandom().seed(23);
    engine::setDevice(p);
    engine::io::setDocumentsDir(docs);
    rt = std::make_unique<engine::Runtime>(
        engine::RuntimeOptions{.contentWidth = p.pixelWidth, .contentHeight = p.pixelHeight, .virtualClock = true});
    rt->setRenderer(std::make_unique<engine::SoftwareRenderer>(*rt));
    shell::GameEntryOptions o;
    o.device = p;
    o.simulatedAudio = true;
    entry = std::make_unique<shell::GameEntry>(*rt, std::move(o));
    entry->start();
  }
  ~StartedGame() {
    entry.reset();
    rt.reset();
    ResetGlobal();
  }
  StartedGame(const StartedGame&) = delete;
  StartedGame& operator=(const StartedGame&) = delete;
};
