/*
 * Passes log lines to the installed hooks, dropping them otherwise.
 */
#include "foundation/hooks/log.h"

void FlurryLog(const std::string& name) {
  if (hooks::log().flurryLog) hooks::log().flurryLog(name);
}

void dbg(const std::string& message) {
  if (hooks::log().dbg) hooks::log().dbg(message);
}
