#pragma once
// The level-up dialog of the level system: a picture dialog with the level
// reached, the reward of this level and of the next one, a line with the
// level's bonuses, and a share button that posts the screen through the
// sharing flow (hooks::dialogs().newShareSession) and so doubles the reward. Closing it
// (its OK button or the back key; its film takes no taps) pays the reward of
// the level reached, then onClosed.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/hooks/dialogs.h"
#include "online/rpgconsole.h"
#include "ui/vimagedialog.h"

namespace engine {
class Text;
}

namespace online {

class LevelUpDialog : public std::enable_shared_from_this<LevelUpDialog> {
 public:
  std::shared_ptr<ui::ImageDialog> lvUpDialog;
  std::shared_ptr<engine::Group> levelUpGroup, bottomGroup;
  std::shared_ptr<engine::DisplayObject> chicken, shareButton, userText, successGroup;
  // What the captured screen adds while a share runs: the small logo at the
  // top-right corner, the player's social picture with the name at the
  // bottom-right one.
  std::shared_ptr<engine::DisplayObject> logo, profileGroup;
  std::shared_ptr<engine::Text> levelTxt;

  // The user line in place of the share button: the quoted message, or the
  // standard line without one.
  void setUserText(std::optional<std::string> text);
  void showShareSuccessGroup();
  void shareOnFacebook();
  void addCaptureMarks(const ShareCaptureEvent& shared);
};

// The size and place of the level number for a level: below 10 size 72 at
// (511, 74); 11 size 60 at (510, 76); another level with a "1" among its
// digits size 54 at (514, 75); any other size 52 at (511, 76).
struct LevelNumberLook {
  double size, x, y;
};
LevelNumberLook LevelNumberLookOf(int level);

// Opens the dialog for the player record's level (already the level reached).
std::shared_ptr<LevelUpDialog> ShowLevelUpDialog(std::function<void()> onClosed);

}  // namespace online
