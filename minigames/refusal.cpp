/*
 * Centres one message in the current language in the game's view, sizes it against 90 % of the
 * visible width and returns its text. A game without a view gets the text alone, with nothing
 * drawn.
 */
#include "minigames/refusal.h"

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "minigames/game.h"
#include "modules/script/thai_text.h"
#include "modules/common/vutils_display.h"
#include "ui/game_ui.h"

namespace minigames {

std::string showRefusal(Game& game, const TextPair& message) {
  const std::string text(Tx(message, Global().settings.lang()));
  if (!game.view) return text;
  const auto vis = ui::VisibleArea();
  auto t = NewThaiText(text, engine::rt().contentWidth() / 2.0, game.centerY, std::string(PRIMARY_FONT), 40);
  t->name = "refusal";
  vutils::autoResize(*t, 0.9 * (vis.right - vis.left));
  game.view->insert(t);
  return text;
}

}  // namespace minigames
