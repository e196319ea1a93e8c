#pragma once
// The editable single-line text field, on SDL text input.
//
// One field at a time has the keyboard focus (setKeyboardFocus). The
// focused field takes the runtime's "text" events: committed text is
// inserted at the caret, and an IME composition (Thai input methods compose
// too) is shown at the caret until committed. Keys: backspace and delete
// remove one code point, left/right/home/end move the caret, return submits.
// While a field has the focus, the back key clears it.
//
// The listener hears userInput phases: "began" when the field gets the
// focus, "editing" after each change by the user (with the new text),
// "submitted" on return, "ended" when the focus leaves.

#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/widget/ticker.h"

namespace engine {

class Runtime;
class Rect;
class Text;
class TextField;

struct UserInputEvent {
  std::string phase;  // "began", "editing", "submitted", "ended"
  std::string text;   // the field's text after the change
  std::string oldText;
  std::string newCharacters;  // "editing": what was inserted ("" for a deletion)
  int startPosition = 0;      // "editing": caret position (code points) before the change
  TextField* target = nullptr;
};

struct TextFieldOptions {
  double x = 0, y = 0;  // centre
  double width = 300, height = 45;
  std::string inputType = "default";  // or "email"
  std::string text;
  std::string font;       // the theme's when empty
  double fontSize = 0;    // 0: 0.6 of the height
  bool hasBackground = true;
  bool isEditable = true;
  bool centred = true;    // text centred in the field; else left-aligned
  std::function<void(UserInputEvent&)> listener;
};

class TextField : public Group {
 public:
  explicit TextField(const TextFieldOptions& o);
  ~TextField() override;
  static std::shared_ptr<TextField> make(const TextFieldOptions& o) { return std::make_shared<TextField>(o); }

  const std::string& text() const { return text_; }
  // Sets the text from code: the caret goes to the end; no event.
  void setText(const std::string& t);
  const std::string& composition() const { return composition_; }
  int caret() const { return caret_; }  // in code points
  const std::string& inputType() const { return inputType_; }
  bool isEditable() const { return editable_; }
  void setEditable(bool on) { editable_ = on; }
  bool hasFocus() const;
  void setListener(std::function<void(UserInputEvent&)> fn) { listener_ = std::move(fn); }
  Text* textObject() const { return label_.get(); }

  Bounds localBounds() const override;
  void collectHits(double px, double py, double parentAlpha, std::vector<DisplayObject*>& out) override;

 private:
  friend class KeyboardFocus;
  void focusGained();
  void focusLost();
  void onText(const std::string& utf8, bool editing);
  void onKey(const std::string& key);
  void fire(const char* phase, const std::string& oldText = {}, const std::string& added = {}, int start = 0);
  void refresh();
  void edit(std::size_t eraseFrom, std::size_t eraseTo, const std::string& insert, int start);

  double w_, h_;
  std::string text_, composition_;
  int caret_ = 0;
  std::string inputType_;
  bool editable_, centred_;
  std::function<void(UserInputEvent&)> listener_;
  std::shared_ptr<Rect> background_, caretBar_;
  std::shared_ptr<Text> label_, measure_;
  FrameTicker blink_;
};

// The field with the keyboard focus in rt, or null. Setting one ends the
// previous field's editing ("ended") and begins the new one's ("began");
// null clears the focus and closes the text input.
void setKeyboardFocus(TextField* field, Runtime* rt = nullptr);
TextField* keyboardFocus(Runtime* rt = nullptr);

// UTF-8 helpers: the byte offset of code point n, and the code point count.
std::size_t utf8Offset(const std::string& s, int n);
int utf8Length(const std::string& s);

}  // namespace engine
