#pragma once
// The game entry's own services as the libraries ask for them: the records
// saved, the language switched, its dialogs, the error report and the exit.

#include <functional>
#include <string>

#include "foundation/values.h"

namespace hooks {

// Filled by the game entry (shell/); the chart leaves them at their defaults.
// Unset: SaveProfile and SaveSettings write the records themselves; every
// other call below does nothing.
struct Entry {
  bool isFirstRun = false;                  // first start of these records
  bool isJustUpdated = false;               // first start after a version change
  std::function<void()> saveProfile, saveSettings;
  std::function<void()> switchLanguage, showExitDialog, exitApp;
  std::function<void(std::function<void()> onClosed)> showNetworkErrorDialog;
  std::function<void(double points)> showLockPopup;
  // The app server's error report (message, location); the entry calls it
  // only while error reporting is switched on. Unset: nothing is sent.
  std::function<void(const std::string& message, const std::string& location)> reportError;
};
Entry& entry();

}  // namespace hooks

// The player record to "player.json", the settings record to "settings.json".
void SaveProfile();
void SaveSettings();
void SwitchLanguage();
void ShowExitDialog();
void ShowNetworkErrorDialog(std::function<void()> onClosed = {});
void ShowLockPopup(double points);
// Ends the app (the game entry's Exit); nothing without the entry.
void Exit();
