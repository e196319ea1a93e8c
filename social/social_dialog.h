#pragma once
// The social-styled interface pieces of facebook-sender, drawn in the social
// network's blue: newDialog (a message box with a 40 px title band, a message
// or a caller's body, a row of labelled buttons and a close cross), newButton
// (its rounded labelled button) and createDialog (an older box of a fixed
// size with picture buttons).
//
// None of them dims the screen or takes the back key. A newDialog box lets
// touches through; a createDialog box swallows every touch on it.
//
// newDialog sizes (s the shadow width with the shadow, else 0; r the radius):
//   W = width,  else max(row width, body width) + 2 buttonGap + 2r
//   H = height, else body height + 40 + buttonHeight + 2r + s + 2 buttonGap
//               (less buttonHeight with noButton)
// The frame is W x H at (s, s); the shadow (W + 2s) x (H + 2s) at (0, 0).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/events.h"
#include "engine/display/display_object.h"
#include "engine/time/timers.h"

namespace engine {
class Image;
class RoundedRect;
class Rect;
class Text;
}  // namespace engine
class ThaiText;

namespace facebook_sender {

class SocialButton;
struct SocialButtonEvent {
  engine::TouchEvent* touch = nullptr;
  SocialButton* button = nullptr;
};
using SocialButtonCallback = std::function<void(SocialButtonEvent&)>;

struct ButtonOptions {
  std::string label = "Button";
  double width = 128, height = 40;
  std::string color = "eef1fa", strokeColor = "a8b5d1", textColor = "3b5998";
  double downForce = 0;
  bool enableAlpha = false;
  std::shared_ptr<engine::DisplayObject> body;  // used as the button, without a label
  SocialButtonCallback onPress, onRelease, onDragOut;
};

class SocialButton : public engine::Group {
 public:
  explicit SocialButton(const ButtonOptions& o);
  std::shared_ptr<engine::DisplayObject> body;
  std::shared_ptr<ThaiText> text;
  std::string textColor;
  void enable();
  void disable();
  void setLabel(const std::string& label);
  std::string getLabel() const;
  bool isEnabled() const { return listener_ != 0; }

 private:
  bool touch(engine::TouchEvent& e);
  void back();
  ButtonOptions o_;
  engine::ListenerId listener_ = 0;
  bool pressed_ = false;
  std::int64_t touchId_ = 0;
};
std::shared_ptr<SocialButton> newButton(const ButtonOptions& o = {});

class SocialDialog;
struct DialogButtonEvent {
  int index = 0;
  SocialDialog* dialog = nullptr;
};

struct DialogOptions {
  std::optional<double> x, y;  // the centre; default the content centre
  std::string title = "Title";
  std::string titleIcon;
  std::string message = "Message";
  std::string messageIcon;
  double iconGap = 10;
  std::shared_ptr<engine::DisplayObject> body;
  std::optional<std::vector<std::string>> labels;  // default: BUTTON_OK of the language
  double buttonWidth = 128, buttonHeight = 40, buttonGap = 20;
  std::string buttonColor = "eef1fa", buttonStrokeColor = "a8b5d1", buttonAlignment = "center";
  std::string color = "3b5998";
  double radius = 12;
  std::optional<double> width, height;
  bool enableShadow = false;
  double shadowWidth = 6;
  std::string shadowColor;  // "": white
  double shadowAlpha = 0.3;
  double xBodyShift = 0, yBodyShift = 0;
  bool noButton = false, noCloseButton = false;
  std::function<void(const DialogButtonEvent&)> listener;  // default: closes the dialog
  std::function<void()> onShow, onShowed, onHide, onClosing, onClose;
  std::function<void(SocialDialog&)> onHided;
};

class SocialDialog : public engine::Group {
 public:
  explicit SocialDialog(DialogOptions o);
  std::vector<std::shared_ptr<SocialButton>> buttons;
  std::shared_ptr<engine::Group> buttonGroup;
  std::shared_ptr<engine::DisplayObject> body;
  std::shared_ptr<engine::DisplayObject> titleText, titleIcon;
  std::shared_ptr<engine::DisplayObject> shadow, frame, panel, strip, closeButton;
  engine::Handle transition;
  double W = 0, H = 0, s = 0;

  void disableButtons();
  void enableButtons();
  void startBlinkIcon();
  void stopBlinkIcon();
  void setContent(const std::string& text, const std::string& icon = {});
  void setTitle(const std::string& text);
  void setTitleIcon(const std::string& path);
  void setButtonAlign(const std::string& alignment);
  void setBody(const std::shared_ptr<engine::DisplayObject>& group);
  void cancelTransition();
  void close();
  void hardClose();
  void hide();
  void show();
  // A message group as the dialog makes it (fields messageText, iconImage).
  std::shared_ptr<engine::Group> messageGroup(const std::string& text, const std::string& icon);

 private:
  friend std::shared_ptr<SocialDialog> newDialog(const DialogOptions& o);
  void build();
  void blinkStep(bool down);
  std::shared_ptr<engine::DisplayObject> iconOfBody() const;
  DialogOptions o_;
  bool closing_ = false;
};
std::shared_ptr<SocialDialog> newDialog(const DialogOptions& o = {});

// createDialog: a visible box of w x h centred at (x, y) by its middle.
struct OldButton {
  std::string image;
  std::function<void()> onRelease;  // none: closes the box
};
class OldBox : public engine::Group {
 public:
  OldBox(const std::string& title, double w, double h, const std::string& text, std::function<void()> onShow,
         std::function<void()> onClose, std::optional<std::vector<OldButton>> buttons);
  std::vector<std::shared_ptr<engine::DisplayObject>> buttons;
  std::shared_ptr<engine::Group> buttonGroup;
  std::shared_ptr<engine::DisplayObject> body, titleImg, title, messageLine, frame, panel, strip, closeCross;
  bool cleanOnClose = false;
  void close();
  void show();
  void setTitleImg(const std::shared_ptr<engine::DisplayObject>& img);
  void setTitle(const std::string& text);
  void setText(const std::string& text);
  void setBody(const std::shared_ptr<engine::DisplayObject>& group, double top = 70);
  void clean();
  double w = 0, h = 0;

 private:
  std::function<void()> onShow_, onClose_;
  bool closing_ = false;
};
std::shared_ptr<OldBox> createDialog(const std::string& title, double width, double height, const std::string& text,
                                     std::function<void()> onShow = {}, std::function<void()> onClose = {},
                                     std::optional<std::vector<OldButton>> buttons = std::nullopt);

}  // namespace facebook_sender
