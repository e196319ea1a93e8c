/*
 * Creates text objects that keep the caller's string beside the one on screen. The factory
 * functions fill in the options and go through make(), which settles the shown string before the
 * object is built and puts it on the current stage. Later changes pass through setText().
 */
#include "modules/script/thai_text.h"

#include "engine/core/runtime.h"
#include "foundation/hooks/texts.h"
#include "modules/script/thai_validation.h"

// Corrects nothing itself: o.text must already be the shown form, as make() prepares it.
ThaiText::ThaiText(const engine::TextOptions& o, std::string raw)
    : engine::Text(o), rawText(std::move(raw)), fixedText(o.text) {}

void ThaiText::setText(const std::string& text) {
  rawText = text;
  fixedText = FixThaiFloatVowel(text);
  // The qualified call reaches the base version; an unqualified one would call this override again
  // without end.
  engine::Text::setText(fixedText);
}

std::string ThaiShownText(const std::string& text, const std::string& font) {
  return font == PRIMARY_FONT ? FixThaiFloatVowel(text) : text;
}

namespace {

std::shared_ptr<ThaiText> make(const std::string& text, engine::TextOptions o) {
  o.text = ThaiShownText(text, o.font);
  auto t = std::make_shared<ThaiText>(o, text);
  engine::rt().stage().insert(t);
  return t;
}

}  // namespace

std::shared_ptr<ThaiText> NewThaiText(const std::string& text, double x, double y, const std::string& font,
                                      double size) {
  engine::TextOptions o;
  o.x = x;
  o.y = y;
  o.font = font;
  o.fontSize = size;
  return make(text, o);
}

std::shared_ptr<ThaiText> NewThaiText(const std::string& text, double x, double y, double width, double height,
                                      const std::string& font, double size, engine::TextAlign align) {
  engine::TextOptions o;
  o.x = x;
  o.y = y;
  o.width = width;
  o.height = height;
  o.font = font;
  o.fontSize = size;
  o.align = align;
  return make(text, o);
}

void InstallThaiTextHook() {
  hooks::texts().newThaiText = [](const std::string& text, const std::string& font, double size) {
    std::shared_ptr<engine::Text> t = NewThaiText(text, 0, 0, font, size);
    // make() has put the object on the stage, so it is taken out again here; t keeps it alive
    // without a parent.
    if (auto* p = t->parent()) p->remove(t.get());
    return t;
  };
}
