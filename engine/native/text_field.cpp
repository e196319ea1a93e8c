/*
 * Draws a one-line text field and edits its text through a focus object kept per runtime. That
 * object takes the runtime's text and key events and passes them to the focused field's onText and
 * onKey. Changes by the user meet in edit, which rewrites the text, redraws through refresh and
 * then tells the listener. The caret counts code points while the string is cut at byte offsets,
 * so utf8Offset and utf8Length convert between the two; caret_ must stay between 0 and the text's
 * length.
 */
#include "engine/native/text_field.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/native/native.h"
#include "engine/native/per_runtime.h"
#include "engine/widget/theme.h"

namespace engine {

// Steps over n lead bytes and the continuation bytes (10xxxxxx) after each. For "aéb", n = 2 gives
// 3, as é takes two bytes. An n past the end gives the string's size.
std::size_t utf8Offset(const std::string& s, int n) {
  std::size_t i = 0;
  for (int k = 0; k < n && i < s.size(); ++k) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

int utf8Length(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The keyboard focus of one runtime, and the routing of text and keys to it.
class KeyboardFocus {
 public:
  explicit KeyboardFocus(Runtime& rt) {
    rt.addEventListener("text", [this](Event& e) {
      auto* t = dynamic_cast<TextInputEvent*>(&e);
      auto f = field();
      if (!t || !f) return false;
      f->onText(t->text, t->editing);
      return true;
    });
    rt.addEventListener("key", [this](Event& e) {
      auto* k = dynamic_cast<KeyEvent*>(&e);
      auto f = field();
      // "back" is left to the handler pushed below. Other keys are consumed in both phases while a
      // field has the focus, though only the press acts.
      if (!k || !f || k->keyName == "back") return false;
      if (k->phase == KeyPhase::Down) f->onKey(k->keyName);
      return true;
    });
    Native::of(rt).pushBackHandler(
        [this](KeyEvent& e) {
          // Down is consumed too, so that no later handler sees half of a press that closes the
          // keyboard.
          if (!field()) return false;
          if (e.phase == KeyPhase::Up) set(nullptr);
          return true;
        },
        true);
  }

  std::shared_ptr<TextField> field() const {
    auto p = std::static_pointer_cast<TextField>(focus_.lock());
    return p && !p->isRemoved() ? p : nullptr;
  }

  void set(TextField* f) {
    auto old = field();
    if (old.get() == f) return;
    // Cleared before "ended" fires, so a listener asking for the focus then finds none.
    focus_.reset();
    if (old) old->focusLost();
    if (f) {
      focus_ = f->weak_from_this();
      if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
      f->focusGained();
    } else if (SDL_WasInit(SDL_INIT_VIDEO)) {
      SDL_StopTextInput();
    }
  }

 private:
  std::weak_ptr<DisplayObject> focus_;
};

void setKeyboardFocus(TextField* field, Runtime* rt) {
  perRuntime<KeyboardFocus>(rt ? *rt : Runtime::current()).set(field);
}

TextField* keyboardFocus(Runtime* rt) {
  return perRuntime<KeyboardFocus>(rt ? *rt : Runtime::current()).field().get();
}

TextField::TextField(const TextFieldOptions& o)
    : w_(o.width),
      h_(o.height),
      text_(o.text),
      caret_(utf8Length(o.text)),
      inputType_(o.inputType),
      editable_(o.isEditable),
      centred_(o.centred),
      listener_(o.listener) {
  const WidgetTheme& t = theme();
  setPosition(o.x, o.y);
  if (o.hasBackground) {
    background_ = Rect::make(w_, h_);
    background_->setFillColor(1, 1, 1, 1);
    background_->setStrokeColor(0.7, 0.7, 0.7, 1);
    background_->setStrokeWidth(1);
    background_->name = "textField.background";
    Group::insert(background_);
  }
  std::string font = o.font.empty() ? t.font : o.font;
  double size = o.fontSize > 0 ? o.fontSize : h_ * 0.6;
  label_ = Text::make("", font, size);
  label_->setFillColor(t.fieldText);
  label_->name = "textField.text";
  Group::insert(label_);
  // Never inserted into the group: it serves only to measure the text before the caret.
  measure_ = Text::make("", font, size);
  caretBar_ = Rect::make(2, size * 1.1);
  caretBar_->setFillColor(t.fieldCaret);
  caretBar_->setVisible(false);
  caretBar_->name = "textField.caret";
  Group::insert(caretBar_);
  refresh();
  onTouch([this](TouchEvent& e) {
    if (e.phase == TouchPhase::Began && editable_) setKeyboardFocus(this);
    return true;
  });
}

TextField::~TextField() = default;

Bounds TextField::localBounds() const { return Bounds{-w_ / 2, -h_ / 2, w_ / 2, h_ / 2, false}; }

void TextField::collectHits(double px, double py, double parentAlpha, std::vector<DisplayObject*>& out) {
  if (!isVisible() || parentAlpha * alpha() <= 0) return;
  Point p = contentToLocal(px, py);
  if (localBounds().contains(p.x, p.y)) out.push_back(this);
}

bool TextField::hasFocus() const { return Runtime::hasCurrent() && keyboardFocus() == this; }

void TextField::setText(const std::string& t) {
  text_ = t;
  composition_.clear();
  caret_ = utf8Length(t);
  refresh();
}

void TextField::refresh() {
  std::size_t at = utf8Offset(text_, caret_);
  std::string shown = text_.substr(0, at) + composition_ + text_.substr(at);
  label_->setText(shown);
  double full = label_->width();
  // Left-aligned text starts 6 inside the edge: at width 300, left is -144 and the caret stops at
  // 148.
  double left = centred_ ? -full / 2 : -w_ / 2 + 6;
  label_->setAnchor(0, 0.5);
  label_->setPosition(left, 0);
  // With "ab|cd" and composition "X", the label shows "abXcd" and this measures "abX", which puts
  // the caret after the composition.
  measure_->setText(text_.substr(0, at) + composition_);
  double cx = left + (measure_->text().empty() ? 0 : measure_->width());
  caretBar_->setPosition(std::min(cx, w_ / 2 - 2), 0);
}

void TextField::fire(const char* phase, const std::string& oldText, const std::string& added, int start) {
  if (!listener_) return;
  UserInputEvent ev;
  ev.phase = phase;
  ev.text = text_;
  ev.oldText = oldText;
  ev.newCharacters = added;
  ev.startPosition = start;
  ev.target = this;
  // The listener may drop the last outside reference to the field; this one keeps it alive until
  // the call returns.
  auto keep = shared_from_this();
  listener_(ev);
}

void TextField::focusGained() {
  caretBar_->setVisible(true);
  double start = Runtime::current().getTimer();
  blink_.start([this, start](double now) {
    // The caret blinks every 500 ms.
    caretBar_->setVisible(static_cast<long>((now - start) / 500) % 2 == 0);
  });
  fire("began");
}

void TextField::focusLost() {
  blink_.stop();
  caretBar_->setVisible(false);
  // An unfinished composition is dropped, not committed to the text.
  if (!composition_.empty()) {
    composition_.clear();
    refresh();
  }
  fire("ended");
}

// Replaces the bytes from eraseFrom up to eraseTo; equal offsets only insert. start is the code
// point index where the change begins. Backspace in "aéb" with the caret at 2 erases bytes 1 and
// 2, leaving "ab" and the caret at 1.
void TextField::edit(std::size_t eraseFrom, std::size_t eraseTo, const std::string& insert, int start) {
  std::string old = text_;
  text_ = text_.substr(0, eraseFrom) + insert + text_.substr(eraseTo);
  caret_ = utf8Length(text_.substr(0, eraseFrom + insert.size()));
  refresh();
  fire("editing", old, insert, start);
}

void TextField::onText(const std::string& utf8, bool editing) {
  if (!editable_) return;
  if (editing) {
    composition_ = utf8;
    refresh();
    return;
  }
  composition_.clear();
  // An empty commit only ends the composition, without an "editing" event.
  if (utf8.empty()) {
    refresh();
    return;
  }
  std::size_t at = utf8Offset(text_, caret_);
  edit(at, at, utf8, caret_);
}

void TextField::onKey(const std::string& key) {
  if (key == "return" || key == "keypad enter") {
    fire("submitted");
    return;
  }
  if (!composition_.empty()) return;  // the input method owns the keys while composing
  int n = utf8Length(text_);
  if (key == "left") caret_ = std::max(0, caret_ - 1);
  else if (key == "right") caret_ = std::min(n, caret_ + 1);
  else if (key == "home") caret_ = 0;
  else if (key == "end") caret_ = n;
  else if (key == "backspace" && editable_ && caret_ > 0)
    return edit(utf8Offset(text_, caret_ - 1), utf8Offset(text_, caret_), "", caret_ - 1);
  else if (key == "delete" && editable_ && caret_ < n)
    return edit(utf8Offset(text_, caret_), utf8Offset(text_, caret_ + 1), "", caret_);
  // Reached by caret moves and unhandled keys; deletions returned above, since edit has already
  // refreshed.
  refresh();
}

}  // namespace engine
