#pragma once
// The analytics log and the debug log: hooks an entry installs; unset, both
// write nothing.

#include <functional>
#include <string>

namespace hooks {

// Installed by the game entry (both) and the chart entry (the debug log).
struct Log {
  // Analytics event by name; the default logs nothing.
  std::function<void(const std::string& name)> flurryLog;
  // The debug log; the default writes nothing.
  std::function<void(const std::string& message)> dbg;
};
Log& log();

}  // namespace hooks

// Logs an analytics event through the installed hook.
void FlurryLog(const std::string& name);
// The debug log (also spelled Dbg and DBG by the screens).
void dbg(const std::string& message);
