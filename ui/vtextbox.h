#pragma once
// A labelled input box: a label, a framed box showing the current value
// (or a faint hint while there is none) and an optional small message above
// the box's right end. The box does not edit: a tap opens a native text
// field, laid over the box ("static") or across the top of the screen
// ("modular"), and the field's text flows back into the box while the user
// types. The owner calls clean() when it removes the box, so that no field
// stays over the next screen.
//
// The group's origin is its top-left corner. The 100 ms between a tap and
// the field opening is a plain engine timer (a screen-wide pause of the kit
// does not hold it); the 33 ms before a finished field goes is a kit timer.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/native/text_field.h"
#include "engine/time/timers.h"
#include "ui/vbutton.h"

namespace ui {

struct TextBoxOptions {
  double width = 400, height = 35;
  std::string label = "Label:";
  std::string font;           // default PRIMARY_FONT
  double fontSize = 24;       // the message uses fontSize - 2
  std::string color = "ffffff";
  double strokeWidth = 2;
  std::string strokeColor = "bcbcbc";
  std::string strokeFocusColor = "f7941d";
  std::function<void()> onTouch, onSubmit;
  bool upperCase = false;     // typed Latin a..z shown in upper case
  std::string inputType = "default";
  std::string mode = "modular";  // "static" lays the field over the box
  std::optional<std::string> name;  // default the ms since start
  std::optional<std::string> hint;  // default INPUT_TEXT_HINT of the settings' language
  std::string text;
};

class TextBox : public engine::Group {
 public:
  explicit TextBox(const TextBoxOptions& o);
  ~TextBox() override;

  std::shared_ptr<engine::Text> labelTxt;
  std::shared_ptr<engine::Rect> textBoxRect;
  std::shared_ptr<engine::Text> inputTxt, hintTxt, infoTxt;
  std::string hintStr, text, id, mode, inputType;
  bool upperCase = false, disabled = false;
  std::function<void()> onTouch, onSubmit;
  std::shared_ptr<engine::TextField> textbox;  // the native field while it is open
  ButtonPtr button;                             // the whole box as a button

  void disable() { disabled = true; }
  void enable() { disabled = false; }
  void setFillColor(const std::string& hex);
  void setHint(const std::string& t);
  void removeHint();
  void restoreHint();
  void focus();
  void addInfoText(const std::string& t, const std::string& color = "ff0000");
  void setInputText(const std::string& t);
  void removeInfoText();
  void unfocus();
  void accept();
  void clean();
  void showTextField();

 private:
  friend std::shared_ptr<TextBox> NewTextBox(const TextBoxOptions&);
  void build();
  void removeField();
  void onInput(engine::UserInputEvent& e);
  void centreInBox(engine::DisplayObject& t);
  TextBoxOptions o_;
  bool ending_ = false;
  engine::Handle openTimer_, closeTimer_;
};

using TextBoxPtr = std::shared_ptr<TextBox>;
std::shared_ptr<TextBox> NewTextBox(const TextBoxOptions& o);

// Latin a..z to upper case; everything else as typed.
std::string UpperLatin(const std::string& s);

namespace vtextbox {
inline TextBoxPtr New(const TextBoxOptions& o = {}) { return NewTextBox(o); }
}  // namespace vtextbox

}  // namespace ui
