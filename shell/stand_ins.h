#pragma once
// Pictures of the shell drawn with the engine's shapes where the resource
// pack has none yet: each maker returns the picture when the file exists and
// a plain drawing of the same size and purpose otherwise, so a missing file
// never leaves a hole or an invisible button. Like a picture, each is
// centred on its position.

#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "foundation/language.h"

namespace shell {

// "images/buttons/black-back-button.png", else a black disc with a white arrow (80 px).
std::shared_ptr<engine::DisplayObject> BackButtonPicture();
// "images/buttons/black-help-button.png", else a black disc with a white "?" (80 px).
std::shared_ptr<engine::DisplayObject> HelpButtonPicture();
// "images/buttons/white-setting-button.png", else a white-ringed disc with "≡" (80 px).
std::shared_ptr<engine::DisplayObject> SettingsButtonPicture();
// "images/loading" + suffix + ".png", else a dark pill with the loading text of the language.
std::shared_ptr<engine::DisplayObject> LoadingBadgePicture(Language language);
// Dialog icons: "images/error.png" (red disc, "!"), "images/door-icon.png"
// (a door, 34 x 50), "images/network-error-icon.png" (grey disc, crossed), 72 px;
// any other, a gold disc with a star.
std::shared_ptr<engine::DisplayObject> DialogIcon(const std::string& path);

}  // namespace shell
