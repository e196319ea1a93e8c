#pragma once
// vutils' dialogs (the module's other groups: modules/common/vutils.h).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/hooks/dialogs.h"

namespace engine {
class DisplayObject;
}  // namespace engine

namespace vutils {

// --- dialogs -------------------------------------------------------------------
// Built on the game entry's message dialog (hooks::dialogs().showMessageDialog);
// texts follow the settings' language (1 Thai, 2 English). Without the
// entry's dialogs nothing shows.

class InputDialog;
struct InputDialogOptions {
  std::string title = "Input", label = "Input";
  std::optional<std::string> hint{};                 // default INPUT_TEXT_HINT
  std::string text{};
  std::optional<std::vector<std::string>> labels{};  // default OK and Cancel
  std::string inputType{};
  bool upperCase = false;
  // Any button: the box and the buttons are disabled, and 33 ms later this
  // runs with the button's number (from 1); the caller then closes the dialog
  // or calls enable().
  std::function<void(int index, InputDialog& dialog)> onButton{};
  std::function<void()> onClosing{}, onClosed{};
  bool useOldFilm = false;
  std::function<void()> onTouchText{};  // default: the dialog's top to the top of the visible area
};
class InputDialog {
 public:
  std::shared_ptr<DialogHandle> dialog;
  std::shared_ptr<TextBoxHandle> inputTf;
  std::shared_ptr<engine::DisplayObject> loadingSprite;  // a busy sprite, alpha 0
  void enable();
  void disable();
  void close(std::function<void()> done = {});
};
std::shared_ptr<InputDialog> showInputDialog(InputDialogOptions o = {});

struct NoticeOptions {
  std::optional<std::string> title{}, message{}, icon{};
  std::function<void()> onClose{};
};
// One success dialog at a time: a new one removes the one still shown.
void showSuccessDialog(NoticeOptions o = {});
void showErrorDialog(NoticeOptions o = {});

struct SubscribeOptions {
  std::function<void()> onComplete{};  // once, whenever the dialog closes
  std::string product{};
};
void showSubscribeDialog(SubscribeOptions o = {});
// The invitation to the product's social page (behind the parental gate),
// with 30000 coins and 10 stars for the first visit.
void showLikeDialog();
// The welcome picture, then the welcome reward, once; done afterwards.
void giveBeginningReward(std::function<void()> done = {});
// The entry's GiveReward (hooks::dialogs().giveReward; progress::PayReward
// pays without a popup). Without one nothing is paid, and onClose and
// onClosed come on the next frame.
void GiveReward(const RewardRequest& r);

}  // namespace vutils
