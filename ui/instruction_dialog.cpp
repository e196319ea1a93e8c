// The minigame instruction dialog of the game interface factory: an image
// dialog with the how-to-play header, a picture of the game and its
// instruction text in the current language.

#include "data/minigames.h"
#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "modules/common/tables.h"
#include "modules/script/thai_text.h"
#include "modules/common/utils.h"
#include "ui/common.h"
#include "ui/game_ui.h"
#include "ui/vimagedialog.h"

namespace ui {

std::shared_ptr<ImageDialog> GameUi::createMiniGameInstructionDialog(int gameId, InstructionDialogOptions o) {
  int colorIndex = o.colorIndex.value_or(RandomInt(1, 5));
  ImageDialogOptions io;
  io.background = "images/mini/instruction-bg" + std::to_string(colorIndex) + ".png";
  io.padding = 20;
  io.duration = 260;
  io.onOkButton = true;  // no OK button: the close button, the film and the back key close it
  io.onClosed = o.onClosed;
  auto d = VImageDialog::New(io);
  d->name = "instructionDialog";
  d->background->name = io.background;
  const double bw = d->background->width(), bh = d->background->height();

  const Language lang = Global().language;
  const std::string suffix = getLSuffix();
  auto header = Picture("images/how-to-play" + suffix + ".png", 440, 60, 0, 0);
  header->name = "howToPlay";
  header->setPosition(80, suffix.empty() ? 22 : 30);
  d->insert(header);

  auto picture = Picture("images/mini/instructions/" + std::to_string(gameId) + ".png", 400, 240, 0.5, 0);
  picture->setPosition(bw / 2, 100);
  picture->name = "instructionPicture";
  d->insert(picture);

  std::string line;
  auto games = data::getData().games;
  if (gameId >= 1 && gameId <= static_cast<int>(games.size()))
    line = Tx(games[static_cast<std::size_t>(gameId - 1)].instructions, lang);
  auto text = NewThaiText(line, 0, 0, std::string(PRIMARY_FONT), 36);
  text->name = "instructionText";
  text->setFillColor(0.15, 0.15, 0.15);
  double maxW = bw * 0.9;
  if (text->width() > maxW) {
    double s = maxW / text->width();
    text->setXScale(s);
    text->setYScale(s);
  }
  // Centred in the space between the picture's bottom and the dialog's.
  double below = 100 + picture->height();
  text->setPosition(bw / 2, (below + bh) / 2);
  d->insert(text);
  if (d->closeBtn) d->closeBtn->toFront();
  engine::rt().stage().insert(d);
  return d;
}

}  // namespace ui
