/*
 * Routes the libraries' requests for saves, dialogs, language change and exit to the game entry's
 * hooks. Only the two saves have a fallback of their own, writing the record held in Global().
 */
#include "foundation/hooks/entry.h"

#include "engine/core/runtime.h"
#include "foundation/global.h"
#include "foundation/hooks/call.h"

void SaveProfile() {
  auto& g = Global();
  if (hooks::entry().saveProfile) return hooks::entry().saveProfile();
  // Without a player record nothing is written.
  if (g.player) records::saveTable(*g.player, "player.json");
}

void SaveSettings() {
  auto& g = Global();
  if (hooks::entry().saveSettings) return hooks::entry().saveSettings();
  records::saveTable(g.settings, "settings.json");
}

void SwitchLanguage() { hooks::callHook(hooks::entry().switchLanguage); }
void ShowExitDialog() { hooks::callHook(hooks::entry().showExitDialog); }
// With no hook installed, onClosed does not run either.
void ShowNetworkErrorDialog(std::function<void()> onClosed) { hooks::callHook(hooks::entry().showNetworkErrorDialog, std::move(onClosed)); }
void ShowLockPopup(double points) { hooks::callHook(hooks::entry().showLockPopup, points); }
void Exit() { hooks::callHook(hooks::entry().exitApp); }
