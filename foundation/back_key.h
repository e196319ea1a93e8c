#pragma once
// The device back key's handlers (the state lives in GlobalState).

#include <cstdint>
#include <functional>
#include <string>

// The device back key is a stack of handlers, the one mechanism for every
// modal (message dialog, image dialog, parental gate) and screen.
//
// SetBackDeviceHandler makes handler the current one and remembers the one it
// replaces; the token it returns names that entry. Handlers nest: each modal
// that sets one and gives it back on closing brings back the handler of the
// modal (or screen) below it, so a gate over a dialog never restores a
// handler of a dialog already closed. The name goes to the debug log.
using BackHandlerToken = std::uint64_t;  // 0 is none
BackHandlerToken SetBackDeviceHandler(std::function<void()> handler, const std::string& name);
// Gives back the innermost entry: the handler it replaced is current again;
// with none left, a further call leaves the current handler.
void RestoreBackDeviceHandler();
// Gives back that modal's own entry wherever it stands, and clears token.
// The innermost: as above. One further out (the outer modal closed first):
// the current handler stays, and the entry above it will restore what this
// one replaced. 0, or a token already given back, does nothing.
void RestoreBackDeviceHandler(BackHandlerToken& token);
