/*
 * Owns the one ShellState behind Shell(), made at program start and replaced whole by ResetShell,
 * and gives the hooks' shell objects their types.
 */
#include "shell/shell_state.h"

#include "foundation/global.h"
#include "foundation/hooks/maps.h"
#include "modules/common/film.h"
#include "ui/server_indicator.h"
#include "ui/vscoreboard.h"

namespace shell {

namespace {
ShellState* g_shell = new ShellState();
}  // namespace

ShellState& Shell() { return *g_shell; }

std::shared_ptr<ui::ScoreBoard> Scoreboard() { return std::dynamic_pointer_cast<ui::ScoreBoard>(hooks::maps().scoreboard); }
std::shared_ptr<ui::ServerIndicator> LoadIndicator() {
  return std::dynamic_pointer_cast<ui::ServerIndicator>(hooks::maps().loadIndicator);
}
void RemoveDialogFilm() {
  auto& film = Global().filmRect;
  if (film && film != Shell().shellFilm) film->removeSelf();
}

void ResetShell() {
  // References taken from Shell() earlier end here; fetch the state again after a reset.
  delete g_shell;
  g_shell = new ShellState();
}

}  // namespace shell
