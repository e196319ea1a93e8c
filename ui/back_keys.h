#pragma once
// The device back key for modal widgets, as a stack.
//
// A modal widget (message dialog, image dialog, parental gate) takes the
// back key while it shows and gives it back when it starts closing. One
// remembered handler is not enough once modals nest (a gate over a dialog):
// closing the inner one would restore a handler that closes an already
// closed dialog. So every Take pushes; GiveBack removes that modal's own
// entry wherever it stands, and the current handler becomes the top of the
// stack again, or, once the stack is empty, the handler that was current
// before the first modal (the screen's).
//
// The current handler stays `onDeviceBackBtn` of Global, which the entry's
// key listener calls; Take goes through SetBackDeviceHandler for its log.

#include <cstdint>
#include <functional>
#include <string>

namespace ui::backkeys {

using Token = std::uint64_t;  // 0 is none

// Makes handler the current back-key handler for one modal.
Token Take(std::function<void()> handler, const std::string& name);
// Gives the key back for that modal; a second call, or 0, does nothing.
void GiveBack(Token& token);
// Modals holding the key (tests).
std::size_t depth();

}  // namespace ui::backkeys
