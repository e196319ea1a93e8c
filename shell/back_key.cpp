/*
 * Turns the device back key and the on-screen back button into one action. Key events go through
 * BackDeviceButtonHandler, which pairs a down with its up; both ways then end in onDeviceBackBtn,
 * which runs the handler installed in Global() or falls back to the exit dialog or Exit. The press
 * state and the time of the last accepted press live in Shell().
 */
#include "shell/back_key.h"

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/scene/layers.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/global.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/log.h"
#include "shell/game_entry.h"
#include "shell/shell_state.h"
#include "ui/vbutton.h"

namespace shell {

namespace {
// The exit handler is recognised by its target, so a copy of it still is one.
void exitNow() { Exit(); }
}  // namespace

std::function<void()> ExitHandler() { return exitNow; }

// target finds only a plain function pointer, so an empty handler or a lambda that calls Exit
// gives false.
bool IsExitHandler(const std::function<void()>& handler) {
  auto* p = handler.target<void (*)()>();
  return p && *p == exitNow;
}

bool BackDeviceButtonHandler(const std::string& keyName, bool down) {
  if (keyName != "back") return false;
  auto& s = Shell();
  if (down) {
    s.backDownPress = true;
  } else if (s.backDownPress) {
    onDeviceBackBtn();
  }
  return true;
}

void onDeviceBackBtn() {
  auto& g = Global();
  auto& s = Shell();
  if (g.backButtonDisabled) return;
  s.backDownPress = false;
  if (g.onDeviceBackBtn) {
    // Counted in whole seconds: after a press accepted at 100, one at 101 is refused and one at
    // 102 runs. A refused press does not move the time, so steady tapping cannot block the key.
    const std::int64_t now = engine::rt().wallSeconds();
    if (s.pressBackTime && now - *s.pressBackTime < 2) {
      dbg("Sorry no double tab");
      return;
    }
    s.pressBackTime = now;
    auto handler = g.onDeviceBackBtn;  // the handler may replace itself
    handler();
    return;
  }
  if (g.storyboard && g.storyboard->currentName() == MENU_SCENE) {
    ShowExitDialog();
  } else {
    Exit();
  }
}

// There is one slot: a second call before the restore overwrites the handler saved by the first,
// so this pair must not be nested.
void SetDeviceBackButtonHandler(std::function<void()> handler) {
  Shell().olderSavedHandler = Global().onDeviceBackBtn;
  Global().onDeviceBackBtn = std::move(handler);
}

void RestoreDeviceBackButtonHandler() {
  engine::rt().timers().performWithDelay(33, [] { Global().onDeviceBackBtn = Shell().olderSavedHandler; });
}

void CreateDeviceBackButton(bool keepOnTop) {
  auto& rt = engine::rt();
  ui::ButtonOptions o;
  o.bodyImage = "images/buttons/device-back-button.png";
  o.downForce = 3;
  o.onRelease = [](ui::ButtonEvent&) { onDeviceBackBtn(); };
  auto btn = ui::vbutton::New(o);
  btn->name = "deviceBackButton";
  btn->setPosition(ContentBounds().left + 15 + btn->contentWidth() / 2, rt.contentHeight() / 2.0);
  engine::topLayer(rt.stage()).insert(btn);
  auto& s = Shell();
  if (s.deviceBackButton) s.deviceBackButton->removeSelf();
  s.deviceBackButton = btn;
  if (keepOnTop) {
    std::weak_ptr<engine::DisplayObject> weak = btn;
    // The listener needs its own id to remove itself, but the id is known only after addEnterFrame
    // returns, hence the shared box. The weak pointer lets the button go; the next frame then ends
    // the listener.
    auto id = std::make_shared<engine::ListenerId>(0);
    *id = rt.addEnterFrame([weak, id](engine::FrameEvent&) {
      if (auto b = weak.lock()) b->toFront();
      else engine::rt().removeEnterFrame(*id);
    });
  }
}

}  // namespace shell
