/*
 * Owns the app-wide state and hands out references to it: the device and layout tables, the
 * GlobalState and the hooks of each service. The state and the hooks live in one heap object, so
 * ResetGlobal can replace them together. The back key's handlers form a stack in the GlobalState,
 * where each entry remembers the handler it replaced, so screens can give theirs back in any
 * order. The last part works out font names, sound files and music titles.
 */
#include "foundation/global.h"

#include "foundation/constants.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/drawing.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/level.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/net.h"
#include "foundation/hooks/online.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/speech.h"
#include "foundation/hooks/texts.h"
#include "foundation/hooks/writing.h"

#include <memory>

namespace {
// These three stay at the same address for the whole run. ResetGlobal assigns new values into
// them, so references to them remain valid.
Device g_device;
ContentRect g_bounds;
Bleed g_bleed;
// The app-wide state and every service's hooks, replaced together by ResetGlobal.
struct AppState {
  GlobalState global;
  hooks::Log log;
  hooks::Speech speech;
  hooks::Sound sound;
  hooks::Net net;
  hooks::Level level;
  hooks::Dialogs dialogs;
  hooks::Social social;
  hooks::Drawing drawing;
  hooks::Texts texts;
  hooks::Bars bars;
  hooks::Writing writing;
  hooks::Scenes scenes;
  hooks::Entry entry;
  hooks::Maps maps;
  hooks::Online online;
};
// Created during static initialisation, so the accessors below must not be called from another
// file's static initialisers.
std::unique_ptr<AppState> g_state = std::make_unique<AppState>();
}  // namespace

Device& device() { return g_device; }
ContentRect& ContentBounds() { return g_bounds; }
Bleed& Bleeds() { return g_bleed; }

GlobalState& Global() { return g_state->global; }
hooks::Log& hooks::log() { return g_state->log; }
hooks::Speech& hooks::speech() { return g_state->speech; }
hooks::Sound& hooks::sound() { return g_state->sound; }
hooks::Net& hooks::net() { return g_state->net; }
hooks::Level& hooks::level() { return g_state->level; }
hooks::Dialogs& hooks::dialogs() { return g_state->dialogs; }
hooks::Social& hooks::social() { return g_state->social; }
hooks::Drawing& hooks::drawing() { return g_state->drawing; }
hooks::Texts& hooks::texts() { return g_state->texts; }
hooks::Bars& hooks::bars() { return g_state->bars; }
hooks::Writing& hooks::writing() { return g_state->writing; }
hooks::Scenes& hooks::scenes() { return g_state->scenes; }
hooks::Entry& hooks::entry() { return g_state->entry; }
hooks::Maps& hooks::maps() { return g_state->maps; }
hooks::Online& hooks::online() { return g_state->online; }

// References obtained earlier from Global() or a hooks accessor dangle after this call and have to
// be fetched again. Hooks installed before it are gone too.
void ResetGlobal() {
  g_state = std::make_unique<AppState>();
  g_device = Device{};
  g_bounds = ContentRect{};
  g_bleed = Bleed{};
}

// Installs a handler and returns the token that gives it back. With A current, installing B and
// then C leaves the entries (B, replaced A) and (C, replaced B).
BackHandlerToken SetBackDeviceHandler(std::function<void()> handler, const std::string& name) {
  auto& g = Global();
  BackHandlerToken t = g.nextBackHandlerToken++;
  // The handler is copied here because it is moved into place below. The current one must be
  // recorded before it is overwritten.
  g.backHandlerStack.push_back({t, handler, g.onDeviceBackBtn});
  g.previousBackHandler = g.onDeviceBackBtn;
  g.onDeviceBackBtn = std::move(handler);
  dbg("SetBackDeviceHandler " + name);
  return t;
}

namespace {
// Keeps previousBackHandler equal to what the top entry replaced. With an empty stack it becomes
// the current handler.
void syncPrevious(GlobalState& g) {
  g.previousBackHandler = g.backHandlerStack.empty() ? g.onDeviceBackBtn : g.backHandlerStack.back().replaced;
}
}  // namespace

// Gives back the innermost handler, whoever installed it. On an empty stack nothing changes.
void RestoreBackDeviceHandler() {
  auto& g = Global();
  if (g.backHandlerStack.empty()) return;
  g.onDeviceBackBtn = std::move(g.backHandlerStack.back().replaced);
  g.backHandlerStack.pop_back();
  syncPrevious(g);
}

// Gives back one particular handler, even from the middle of the stack. The caller's token is
// zeroed first, so a second call with it does nothing, and an unknown token is ignored.
void RestoreBackDeviceHandler(BackHandlerToken& token) {
  auto& g = Global();
  auto& st = g.backHandlerStack;
  BackHandlerToken t = token;
  token = 0;
  if (!t) return;
  for (std::size_t i = 0; i < st.size(); ++i) {
    if (st[i].token != t) continue;
    if (i + 1 == st.size()) {
      RestoreBackDeviceHandler();
    } else {
      // The entry above inherits the removed one's predecessor, and the active handler stays.
      // Removing B from A, B, C makes C's entry hold A, so giving back C later leads to A and not
      // to the departed B.
      st[i + 1].replaced = std::move(st[i].replaced);
      st.erase(st.begin() + static_cast<std::ptrdiff_t>(i));
      syncPrevious(g);
    }
    return;
  }
}

// --- constants that are computed -------------------------------------------

std::string TavrinFontFor(bool isApple, bool isSimulator) {
  std::string name = "Tavrin MaHaNiYom V1.5";
  // Only a real Apple device gets the suffix. The simulator uses the plain name even when it poses
  // as one.
  if (isApple && !isSimulator) name += " OT";
  return name;
}

const std::string& TAVRIN_FONT() {
  // Fixed at the first call, so device detection must have run before then. Later changes,
  // ResetGlobal included, do not alter it.
  static const std::string name = TavrinFontFor(device().isApple, device().isSimulator);
  return name;
}

const std::string& SECONARY_FONT() { return TAVRIN_FONT(); }

std::optional<std::string_view> SoundFile(int soundId) {
  // Ids count from 1, so id 1 reads SOUNDS[0] and the last valid id equals the table's size. Zero,
  // negative and larger ids give nothing.
  if (soundId < 1 || soundId > static_cast<int>(SOUNDS.size())) return std::nullopt;
  return SOUNDS[soundId - 1];
}

std::optional<std::string_view> TRACK_NAME(int musicId, bool thai) {
  switch (musicId) {
    case MENU_BGM:
      return std::string_view(thai ? "สวนแสนสุข (เพลงหน้าเมนู) บันทึกเสียงโดยทีมงาน"
                                   : "Happy Garden (menu theme), in-house recording");
    case MAP_BGM:
      return std::string_view(thai ? "ตามหาไข่ (เพลงแผนที่) บันทึกเสียงโดยทีมงาน" : "Egg Hunt (map theme), in-house recording");
    case WRITE_BGM:
      return std::string_view(thai ? "ดินสอเงียบ (เพลงฝึกเขียน) บันทึกเสียงโดยทีมงาน"
                                   : "Quiet Pencil (writing theme), in-house recording");
    // Music without a title here gives nothing, so callers must check before showing it.
    default: return std::nullopt;
  }
}
