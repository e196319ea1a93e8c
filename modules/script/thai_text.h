#pragma once
// The Thai text object: the one kind of on-screen text that may hold Thai.
//
// In the brand font (PRIMARY_FONT) a tone mark or upper diacritic has one fixed
// glyph position, which collides with an ascender consonant and floats too
// high over a consonant without an upper vowel; the font (a TLWG face in our
// font table) also holds positioned forms of these marks at U+F705..U+F718,
// and FixThaiFloatVowel picks the form that fits. The object remembers both
// the given text (rawText) and the shown one (fixedText).
//
// setText() corrects whatever the font; the constructor corrects only for
// PRIMARY_FONT. setText overrides engine::Text's, so a caller that holds the
// object as a plain engine::Text (the foundation's text hook, the widgets)
// shows the corrected text and keeps rawText and fixedText in step with it.

#include <memory>
#include <string>

#include "engine/display/text.h"
#include "foundation/constants.h"
#include "foundation/hooks/texts.h"

class ThaiText : public engine::Text {
 public:
  ThaiText(const engine::TextOptions& o, std::string raw);

  // The text as the caller gave it, and as shown.
  std::string rawText;
  std::string fixedText;

  // Shows FixThaiFloatVowel(text) and remembers both.
  void setText(const std::string& text) override;
  const std::string& getText() const { return rawText; }
  const std::string& getFixedText() const { return fixedText; }
};

// The text shown for text in font: corrected for the brand font only.
std::string ThaiShownText(const std::string& text, const std::string& font);

// A single-line text in font and size at (x, y), in the current stage.
std::shared_ptr<ThaiText> NewThaiText(const std::string& text, double x, double y, const std::string& font,
                                      double size);
// A multi-line text box of width x height (alignment passed on).
std::shared_ptr<ThaiText> NewThaiText(const std::string& text, double x, double y, double width, double height,
                                      const std::string& font, double size,
                                      engine::TextAlign align = engine::TextAlign::Left);

// Makes the foundation's text (hooks::texts().newThaiText) Thai text objects; the
// entries call it at start-up.
void InstallThaiTextHook();
