/*
 * Keeps token and handler pairs in a function-local stack and mirrors its top into
 * Global().onDeviceBackBtn. Take saves the handler it finds there only while the stack is empty,
 * so GiveBack has something to restore once the last entry goes. A new Global clears the entries
 * but not the token counter, so a token from before can't match a later entry.
 */
#include "ui/back_keys.h"

#include <algorithm>
#include <vector>

#include "foundation/global.h"

namespace ui::backkeys {

namespace {
struct Entry {
  Token token;
  std::function<void()> handler;
};
struct Stack {
  const GlobalState* owner = nullptr;  // a fresh Global starts a fresh stack
  std::function<void()> base;          // the handler before the first modal
  std::vector<Entry> entries;
  Token next = 1;
};
Stack& stack() {
  static Stack s;
  if (s.owner != &Global()) {
    s.entries.clear();
    s.base = nullptr;
    s.owner = &Global();
  }
  return s;
}
}  // namespace

Token Take(std::function<void()> handler, const std::string& name) {
  Stack& s = stack();
  if (s.entries.empty()) s.base = Global().onDeviceBackBtn;
  Token t = s.next++;
  s.entries.push_back({t, handler});
  SetBackDeviceHandler(std::move(handler), name);
  return t;
}

void GiveBack(Token& token) {
  if (!token) return;
  Stack& s = stack();
  auto it = std::find_if(s.entries.begin(), s.entries.end(), [&](const Entry& e) { return e.token == token; });
  token = 0;
  if (it == s.entries.end()) return;
  bool wasTop = it + 1 == s.entries.end();
  s.entries.erase(it);
  if (!wasTop) return;  // an inner modal still holds the key
  Global().onDeviceBackBtn = s.entries.empty() ? s.base : s.entries.back().handler;
  // With A, B and C stacked and C given back, B is current and A previous; with A alone, previous
  // is base.
  Global().previousBackHandler = s.entries.size() > 1 ? s.entries[s.entries.size() - 2].handler : s.base;
}

std::size_t depth() { return stack().entries.size(); }

}  // namespace ui::backkeys
