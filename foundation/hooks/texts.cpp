/*
 * Asks for the installed maker on each call, so a hook set later affects only later texts.
 */
#include "foundation/hooks/texts.h"

#include "engine/display/text.h"

std::shared_ptr<engine::Text> NewText(const std::string& text, const std::string& font, double size) {
  if (hooks::texts().newThaiText) return hooks::texts().newThaiText(text, font, size);
  return engine::Text::make(text, font, size);
}
