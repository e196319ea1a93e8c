/*
 * Shows a value in a drawn box and lends each edit to a short-lived native field. A release on the
 * button starts openTimer_, which leads to showTextField(); the field's events reach onInput(),
 * which copies the typed text into `text` and inputTxt; the end of an edit calls onSubmit and
 * starts closeTimer_, which leads to accept(). `textbox` is set only while a field is open, and
 * ending_ belongs to the current edit. Boxes come from NewTextBox(), because the children exist
 * only after build().
 */
#include "ui/vtextbox.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "modules/script/thai_text.h"
#include "ui/common.h"

namespace ui {

// Works byte by byte and still keeps UTF-8 whole: the bytes of a multi-byte character lie outside
// a..z, so "ab1ก" becomes "AB1ก".
std::string UpperLatin(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

TextBox::TextBox(const TextBoxOptions& o) : o_(o) {
  text = o.text;
  mode = o.mode;
  inputType = o.inputType;
  upperCase = o.upperCase;
  onTouch = o.onTouch;
  onSubmit = o.onSubmit;
  if (o_.font.empty()) o_.font = std::string(PRIMARY_FONT);
}

// The field sits on the stage, not in this group, so it would outlive the box unless removed here.
// Without a runtime there are no timers or stage left to talk to.
TextBox::~TextBox() {
  if (!engine::Runtime::hasCurrent()) return;
  engine::rt().timers().cancel(openTimer_);
  CancelKit(closeTimer_);
  removeField();
}

// build() runs after make_shared because it calls shared_from_this(), which needs an owning
// pointer and so cannot work in the constructor.
std::shared_ptr<TextBox> NewTextBox(const TextBoxOptions& o) {
  auto t = std::make_shared<TextBox>(o);
  t->build();
  return t;
}

void TextBox::centreInBox(engine::DisplayObject& t) {
  t.setPosition(textBoxRect->x(), textBoxRect->y());
}

void TextBox::build() {
  auto& rt = engine::rt();
  id = o_.name.value_or(std::to_string(static_cast<long long>(rt.getTimer())));
  hintStr = o_.hint.value_or(std::string(Tx(INPUT_TEXT_HINT, Global().settings.lang())));

  auto content = engine::Group::make();
  auto label = NewThaiText(o_.label, 0, 0, o_.font, o_.fontSize);
  label->setFillColor(0, 0, 0);
  label->setAnchor(0, 0);
  content->insert(label);
  labelTxt = label;

  textBoxRect = engine::Rect::make(o_.width, o_.height);
  textBoxRect->setFillColor(Hex(o_.color));
  textBoxRect->setStrokeWidth(o_.strokeWidth);
  textBoxRect->setStrokeColor(Hex(o_.strokeColor));
  // The box hangs right under the label: with a label 30 high and a 400 x 35 box the centre is
  // (200, 47.5).
  textBoxRect->setPosition(o_.width / 2, label->height() + o_.height / 2);
  content->insert(textBoxRect);

  inputTxt = engine::Text::make(text, "", 18);
  inputTxt->setFillColor(0, 0, 0);
  centreInBox(*inputTxt);
  content->insert(inputTxt);

  auto hint = NewThaiText(text.empty() ? hintStr : "", 0, 0, std::string(PRIMARY_FONT), 20);
  hint->setFillColor(0, 0, 0);
  hint->setAlpha(0.6);
  centreInBox(*hint);
  content->insert(hint);
  hintTxt = hint;

  // The whole box is a button; its release opens the field 100 ms later.
  std::weak_ptr<TextBox> self = std::static_pointer_cast<TextBox>(shared_from_this());
  ButtonOptions bo;
  bo.body = content;
  // The handler holds the box weakly, since the box owns the button and a strong pointer would
  // keep both alive for good. `disabled` is read at each release, so a disabled box does not call
  // onTouch either.
  bo.onRelease = [self](ButtonEvent&) {
    auto tb = self.lock();
    if (!tb || tb->disabled) return;
    if (tb->onTouch) tb->onTouch();
    dbg("onRelease Textbox " + tb->id);
    // A second tap within the 100 ms restarts the wait, so two quick taps open one field.
    engine::rt().timers().cancel(tb->openTimer_);
    tb->openTimer_ = engine::rt().timers().performWithDelay(100, [self] {
      if (auto t = self.lock()) t->showTextField();
    });
  };
  button = vbutton::New(bo);
  insert(button);
}

// Colours the value's text, not the box behind it.
void TextBox::setFillColor(const std::string& hex) { inputTxt->setFillColor(Hex(hex)); }

void TextBox::setHint(const std::string& t) {
  // The cast holds because build() makes hintTxt with NewThaiText(); an object of another type
  // must not be put there.
  static_cast<ThaiText&>(*hintTxt).setText(t);
  centreInBox(*hintTxt);
}
void TextBox::removeHint() { setHint(""); }
void TextBox::restoreHint() { setHint(hintStr); }

void TextBox::focus() { textBoxRect->setStrokeColor(Hex(o_.strokeFocusColor)); }
void TextBox::unfocus() { textBoxRect->setStrokeColor(Hex(o_.strokeColor)); }

void TextBox::addInfoText(const std::string& t, const std::string& color) {
  removeInfoText();
  auto info = NewThaiText(t, 0, 0, o_.font, o_.fontSize - 2);
  info->setFillColor(Hex(color));
  info->setAnchor(1, 0);
  // Right edge on the box's right edge, on the label's line.
  info->setPosition(o_.width, 1);
  // Goes into the button's body, the group build() filled, so the message shares the label's
  // coordinates.
  std::static_pointer_cast<engine::Group>(button->bodyPtr())->insert(info);
  infoTxt = info;
}

void TextBox::removeInfoText() {
  if (infoTxt) infoTxt->removeSelf();
  infoTxt = nullptr;
}

void TextBox::setInputText(const std::string& t) {
  inputTxt->setText(t);
  centreInBox(*inputTxt);
  text = t;
  // An empty value leaves the hint as it is.
  if (!t.empty()) removeHint();
}

void TextBox::removeField() {
  if (!textbox) return;
  // The listener goes first, so that nothing the removal sets off comes back into onInput().
  textbox->setListener(nullptr);
  if (engine::Runtime::hasCurrent() && engine::keyboardFocus() == textbox.get()) engine::setKeyboardFocus(nullptr);
  textbox->removeSelf();
  textbox = nullptr;
}

void TextBox::accept() {
  removeField();
  if (engine::Runtime::hasCurrent()) engine::setKeyboardFocus(nullptr);
  unfocus();
  inputTxt->setVisible(true);
  hintTxt->setVisible(true);
  if (text.empty()) restoreHint();
}

void TextBox::clean() {
  engine::rt().timers().cancel(openTimer_);
  CancelKit(closeTimer_);
  removeField();
  dbg("Clean: " + id);
  engine::setKeyboardFocus(nullptr);
}

void TextBox::showTextField() {
  auto& rt = engine::rt();
  // A close still waiting from the last edit would otherwise run accept() and take away the new
  // field.
  CancelKit(closeTimer_);
  removeField();
  ending_ = false;
  engine::TextFieldOptions fo;
  if (mode == "static") {
    engine::Point c = textBoxRect->localToContent(0, 0);
    fo.x = c.x;
    fo.y = c.y;
    fo.width = o_.width;
    fo.height = o_.height * 2;
    fo.hasBackground = false;
    fo.centred = true;
  } else {
    // Modular place: a visible area 320 wide with its top at 0 gives a field 310 wide at y = 25.
    // The content width stands in while the bounds have no width.
    const ContentRect& cb = ContentBounds();
    double vw = cb.width > 0 ? cb.width : rt.contentWidth();
    fo.width = vw - 10;
    fo.height = 40;
    fo.x = rt.contentWidth() / 2.0;
    fo.y = cb.top + 5 + 20;
  }
  fo.inputType = inputType;
  fo.isEditable = true;
  fo.text = inputTxt->text();
  std::weak_ptr<TextBox> self = std::static_pointer_cast<TextBox>(shared_from_this());
  fo.listener = [self](engine::UserInputEvent& e) {
    if (auto t = self.lock()) t->onInput(e);
  };
  textbox = engine::TextField::make(fo);
  rt.stage().insert(textbox);
  engine::setKeyboardFocus(textbox.get());
}

void TextBox::onInput(engine::UserInputEvent& e) {
  if (e.phase == "began") {
    inputTxt->setVisible(false);
    hintTxt->setVisible(false);
    focus();
  } else if (e.phase == "editing") {
    std::string t = e.text;
    if (upperCase && e.target) {
      t = UpperLatin(t);
      // Written back only when it differs, so text already in upper case is not set again.
      if (t != e.target->text()) e.target->setText(t);
    }
    text = t;
    inputTxt->setText(t);
    centreInBox(*inputTxt);
  } else if (e.phase == "ended" || e.phase == "submitted") {
    if (ending_) return;  // "submitted" and then "ended" end one edit
    ending_ = true;
    if (upperCase && e.target) {
      inputTxt->setText(UpperLatin(e.target->text()));
      centreInBox(*inputTxt);
    }
    // Runs while the field is still open, for "ended" as well as "submitted".
    if (onSubmit) onSubmit();
    std::weak_ptr<TextBox> self = std::static_pointer_cast<TextBox>(shared_from_this());
    // The delay keeps the field from being removed inside its own event call.
    closeTimer_ = kit().performWithDelay(33, [self] {
      if (auto t = self.lock()) t->accept();
    });
  }
}

}  // namespace ui
