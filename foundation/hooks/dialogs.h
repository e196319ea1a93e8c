#pragma once
// What the libraries ask the game entry's dialogs for: message, image and
// text-box dialogs, the parental gate, rewards, subscriptions and the
// sharing flow's session.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/values.h"

namespace engine {
class DisplayObject;
}  // namespace engine

// A dialog the entry made; every operation does nothing by default.
class DialogHandle {
 public:
  virtual ~DialogHandle() = default;
  virtual void show() {}
  virtual void closeDialog(std::function<void()> done = {}) {}
  virtual void removeDialog(bool keepFilm = false) {}
  virtual void disableButtons() {}
  virtual void enableButtons() {}
  // Moves the dialog so that its top edge is at y (content px).
  virtual void setTop(double y) {}
  virtual std::shared_ptr<engine::DisplayObject> view() { return nullptr; }
  // The message and its icon replaced; the message icon's blinking.
  virtual void setContent(const std::string& message, const std::string& icon = {}) {}
  virtual void startBlinkIcon() {}
  virtual void stopBlinkIcon() {}
  // Shrinks it out of sight without closing it (show() brings it back).
  virtual void hide() {}
};

// Options of the game entry's ShowMessageDialog that the libraries use;
// an unset optional takes the dialog's own default.
struct MessageDialogRequest {
  std::vector<std::string> labels{};
  std::string title{}, message{}, messageIcon{};
  std::shared_ptr<engine::DisplayObject> body{};
  std::string color{}, buttonColor{}, buttonStrokeColor{};
  std::optional<double> buttonWidth{}, width{}, height{}, textWidth{};
  std::string textAlign{}, iconAlignment{};
  std::optional<double> iconGap{}, paddingSize{}, xBodyShift{}, yBodyShift{};
  bool autoSizeButton = false;
  std::vector<std::string> icons{};
  bool showLater = false, useOldFilm = false;
  std::function<void(int index, DialogHandle& dialog)> listener{};  // a button: its number from 1
  std::function<void()> onClosing{}, onClose{};
  // The social sharing's dialogs.
  std::string titleIcon{};            // image in the title band, beside the title
  std::string buttonAlignment{};      // "center", "left" or "right"
  bool noFilm = false, noButton = false, noCloseButton = false;
  std::optional<bool> enableShadow{};
  std::function<void(DialogHandle& dialog)> onShow{}, onShowed{};  // each show; its animation ended
};

// The image dialog (a prepared picture over a film).
struct ImageDialogRequest {
  std::string picture{};
  double duration = 300;      // ms of the opening
  double scaleRatio = 1;
  bool noCloseBtn = false;
  std::optional<double> smallScreenScale{};  // scale where the screen is small
  std::function<void()> onClosed{};
};

// A text box inside a dialog.
class TextBoxHandle {
 public:
  virtual ~TextBoxHandle() = default;
  virtual std::string value() const { return {}; }
  virtual void accept() {}          // closes the native field, shows its value
  virtual void clean() {}           // removes the native field
  virtual void addInfoText(const std::string&) {}
  virtual void removeInfoText() {}
  virtual void setEnabled(bool) {}
  virtual std::shared_ptr<engine::DisplayObject> view() { return nullptr; }
};
struct TextBoxRequest {
  std::string hint{}, text{}, label{}, mode = "static", inputType{};
  double width = 340;
  bool upperCase = false;
  std::function<void()> onTouch{};  // a touch on the box
};

// A reward (coins and stars) for the player, with the popup.
struct RewardRequest {
  Coins coins{};
  Stars stars{};
  bool keepRank = false;  // the stars are not added to ranks
  std::function<void()> onClose{}, onClosed{};
  bool keepFilm = false;            // the popup's film stays after the reward
  std::function<void()> onClosing{};  // as the badges start to shrink
  // The player record holds the new amounts and is saved right after: a
  // flag that the reward is owed is cleared here, in the same save.
  std::function<void()> onCredited{};
};

// An e-mail subscription at the app server.
struct SubscribeRequest {
  std::string email{}, product{};
  std::function<void()> onComplete{};
  std::function<void()> onError{};
};

// The sharing flow's session (social sharing's newSession). The flow logs
// in, asks for the message, calls onBeforeCapture, captures the whole screen
// to fileName in the documents directory, calls onAfterCapture, posts the
// photo and calls onPostSuccess; onClose when its last dialog closes,
// onCancel when the login is cancelled; onShow when it starts and when its
// message dialog shows.
struct ShareCaptureEvent {
  std::string facebookId{}, facebookName{}, msg{};
};
struct ShareSessionRequest {
  std::function<void()> onShow{}, onAfterCapture{}, onPostSuccess{}, onClose{}, onCancel{};
  std::function<void(const ShareCaptureEvent&)> onBeforeCapture{};
  bool enableShadow = true, showNoBonus = false, coinBonusAfterPosted = false;
  std::string fileName{};  // the capture, in the documents directory
  std::shared_ptr<engine::DisplayObject> filmRect{};
};

namespace hooks {

  // The game entry's dialogs and services. Unset: no dialog shows (the
  // callers' completions still come where a flow waits for them), no
  // gate opens (an outside link behind it stays closed), nothing is sent.
struct Dialogs {
  std::function<std::shared_ptr<DialogHandle>(const MessageDialogRequest&)> showMessageDialog;
  std::function<void(const ImageDialogRequest&)> showImageDialog;
  std::function<std::shared_ptr<TextBoxHandle>(const TextBoxRequest&)> newTextBox;
  std::function<void(std::function<void()> onSuccess)> showParentGate;
  std::function<void(const RewardRequest&)> giveReward;
  std::function<void(const SubscribeRequest&)> subscribe;
  std::function<void(const ShareSessionRequest&)> newShareSession;
  // The policy notice of the game interface factory for a text.
  std::function<std::shared_ptr<engine::DisplayObject>(const std::string& text)> createPolicyGroup;
  // The parental gate with an outcome for a gate not passed (failed or
  // cancelled). Unset: showParentGate; with neither the gate stays closed
  // and onNotPassed runs on a later frame.
  std::function<void(std::function<void()> onSuccess, std::function<void()> onNotPassed)> showParentGateOr;
};
Dialogs& dialogs();

}  // namespace hooks
