#pragma once
// The titled message dialog: a coloured frame with a title bar, a white
// content area holding a message (lines of Thai text with an optional icon)
// or any display object, a close button in the title bar and a row of drawn
// buttons along the bottom. It zooms in and out, or slides down from above
// and back up.
//
// The dialog itself has no dimming film, does not take the back key and
// does not swallow touches: the game entry's ShowMessageDialog wraps it and
// adds those. Animations and the close timer run on the kit, so a screen
// that pauses or cancels all of the kit's work takes them along.
//
//   ui::DialogOptions o; o.title = "Save"; o.message = "Saved.;See you"; o.labels = {"OK", "Later"};
//   auto d = ui::vdialog::New(o); stage.insert(d); d->show();
//
// Sizes (defaults, s the shadow width when the shadow is on, else 0): the
// frame is the content width (the wider of body and button row) + 64 wide
// and the body's height + 124 + s high (+ 84 + s without buttons). The title
// bar is 52 px high.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "ui/vbutton.h"
#include "foundation/hooks/maps.h"

namespace ui {

class Dialog;

struct DialogEvent {
  Dialog* dialog = nullptr;
  Dialog* target = nullptr;
  int index = 0;  // row button releases: the button's number, from 1
};
using DialogCallback = std::function<void(DialogEvent&)>;

// A message: one text with ";" between lines (lines 40 px apart), or a list
// of lines (lineHeight apart).
using DialogMessage = std::variant<std::string, std::vector<std::string>>;

struct DialogOptions {
  std::optional<double> x, y;           // the dialog's middle; default the content centre
  std::optional<double> width, height;  // default computed (above)
  std::string title = "Title";
  std::string titleIcon;                // image left of the title
  DialogMessage message = std::string("Message");
  std::string messageIcon;              // image path left of the message
  std::shared_ptr<engine::DisplayObject> messageIconObject;  // or a display object
  double iconGap = 10;
  std::string iconAlign = "top";        // "middle" centres the icon against the lines
  double lineHeight = 30;               // spacing of a message given as a list
  std::string textAlign = "left";       // "center" centres the lines on the widest
  std::optional<double> scrollHeight;   // a one-text message scrolls in a view this high
  std::shared_ptr<engine::DisplayObject> body;  // shown instead of the message
  std::vector<std::string> labels = {"ปิด"};
  std::vector<std::string> icons;       // per button, drawn left of its label
  double buttonWidth = 128, buttonHeight = 40;
  std::string buttonColor = "eef1fa", buttonStrokeColor = "a8b5d1";
  bool autoSizeButton = false;
  double buttonFontSize = 30, buttonPadding = 14;
  double buttonGap = 20;                // margin on each side in the computed width
  double paddingSize = 20;              // added once to the computed height
  std::string buttonAlignment = "center";  // "center", "left" or "right"
  double xButtonShift = 0;
  double xBodyShift = 0, yBodyShift = 0;
  DialogCallback listener;              // row button release; default closes the dialog
  double radius = 12;
  std::string color = "3b5998";
  bool enableShadow = false;
  double shadowWidth = 6;
  std::string shadowColor = "ffffff";
  double shadowAlpha = 0.3;
  bool noButton = false, noCloseButton = false;
  double scaleRatio = 1;
  std::string effect = "zoomInFade";    // "slideDown" slides; anything else zooms
  DialogCallback onShow, onShowed, onClosing, onCreate;
  std::function<void()> onHide, onHided;
  // close(): with the dialog; hardClose(): with null. Once per dialog.
  std::function<void(Dialog*)> onClose;
};

class Dialog : public engine::Group {
 public:
  explicit Dialog(const DialogOptions& o);
  ~Dialog() override;

  // --- fields ------------------------------------------------------------
  std::vector<ButtonPtr> buttons;
  std::shared_ptr<engine::Group> buttonGroup;
  std::shared_ptr<engine::DisplayObject> body;          // the shown body
  std::shared_ptr<engine::DisplayObject> contentGroup;  // the body shown at creation
  std::shared_ptr<engine::Group> messageGroup;          // the message body built at creation
  std::shared_ptr<engine::DisplayObject> msgIcon;
  std::shared_ptr<engine::DisplayObject> borderRect, contentRect, shadowRect, strip;
  std::shared_ptr<engine::DisplayObject> titleText, titleIcon;
  ButtonPtr closeButton;
  double barHeight = 52, middleTopBarY = 0, radius = 12, scaleRatio = 1;
  std::string effect;
  std::function<void(Dialog*)> onClose;
  double xStart = 0, yStart = 0;
  engine::Handle transition;

  // --- operations ----------------------------------------------------------
  void disableButtons();
  void enableButtons();
  void setMessage(const DialogMessage& message, const std::string& icon = {});
  void setTitle(const std::string& text);
  void setTitleIcon(const std::string& path, const std::string& text = {});
  void setButtonAlign(const std::string& alignment);
  void setBody(const std::shared_ptr<engine::DisplayObject>& object);
  void cancelTransition();
  void close(std::function<void()> onDone = {});
  void hardClose(bool noCallback = false);
  void hide();
  void setScaleRatio(double r) { scaleRatio = r; }
  void show();
  void startBlinkIcon();
  void stopBlinkIcon();
  void setContent(const DialogMessage& message, const std::string& icon = {}) { setMessage(message, icon); }

  // A message body as the dialog builds it (a group centred on its middle,
  // with its icon in `msgIcon` of the returned record).
  struct MessageBody {
    std::shared_ptr<engine::Group> group;
    std::shared_ptr<engine::DisplayObject> icon;
    std::vector<std::shared_ptr<engine::Text>> lines;
  };
  MessageBody buildMessage(const DialogMessage& message, const std::string& iconPath,
                           std::shared_ptr<engine::DisplayObject> iconObject = nullptr) const;

 private:
  friend std::shared_ptr<Dialog> NewDialog(const DialogOptions&);
  void build();
  void finishClose(std::function<void()> onDone);
  void placeBody(const std::shared_ptr<engine::DisplayObject>& object);
  double contentBottom() const;
  double shadow() const { return o_.enableShadow ? o_.shadowWidth : 0; }

  DialogOptions o_;
  std::shared_ptr<engine::DisplayObject> bodyIcon_;  // icon of the shown message body
  double w_ = 0, h_ = 0;
  bool closing_ = false, closingRan_ = false, finished_ = false;
  engine::Handle closeTimer_, blink_;
};

using DialogPtr = std::shared_ptr<Dialog>;
std::shared_ptr<Dialog> NewDialog(const DialogOptions& o);

namespace vdialog {
// A hidden dialog (onCreate has run); insert it and call show().
inline DialogPtr New(const DialogOptions& o = {}) { return NewDialog(o); }
}  // namespace vdialog

}  // namespace ui
