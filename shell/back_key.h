#pragma once
// The device back key, handled in one place for the whole game.
//
// Every screen and modal says what the key does while it is in front by
// installing a handler: a screen assigns Global().onDeviceBackBtn, a modal
// uses SetBackDeviceHandler and gives it back on closing (foundation/global.h:
// the handlers form a stack, so nested modals bring back the right one).
// ExitHandler() is the handler that leaves the app (the exit dialog's).
//
// A press goes down and up; the action runs on "up" after a "down":
//   backButtonDisabled set   -> nothing;
//   a handler installed      -> run it, unless the last accepted press was
//                               less than 2 wall-clock seconds before;
//   none, on the main menu   -> the exit dialog;
//   none, elsewhere          -> Exit.

#include <functional>
#include <string>
#include "foundation/hooks/entry.h"

namespace shell {

// The key listener: true (consumed) for "back", false for every other key.
bool BackDeviceButtonHandler(const std::string& keyName, bool down);
// The back action (the key's and the on-screen back button's).
void onDeviceBackBtn();
// The handler that leaves the app.
std::function<void()> ExitHandler();
bool IsExitHandler(const std::function<void()>& handler);

// The older pair: the current handler saved in a slot of its own, the given
// one installed; the restore puts the saved one back 33 ms later (a handler
// installed in between is overwritten).
void SetDeviceBackButtonHandler(std::function<void()> handler);
void RestoreDeviceBackButtonHandler();

// The on-screen back button "images/buttons/device-back-button.png" at the
// left edge; keepOnTop brings it to the front on every frame.
void CreateDeviceBackButton(bool keepOnTop);

}  // namespace shell
