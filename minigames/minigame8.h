#pragma once
// "minigame8": the word-writing minigame. Two tiles: write a random word, or
// type a word of one's own in a dialog; the word goes to the writing game
// ("writewordgame"), which comes back to the minigame menu by the minigame
// return protocol. The home button and the device back key go back to the
// menu through Game::back with id 8 and no stars.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/old_scene_manager.h"
#include "foundation/gametext.h"
#include "foundation/back_key.h"
#include "minigames/game.h"
#include "ui/vbackground.h"
#include "ui/vbutton.h"
#include "modules/common/vutils_dialogs.h"

namespace minigames {

// The two mode titles (row 1 random word, row 2 typed word), Thai and English.
extern const std::array<TextPair, 2> WRITE_WORD_MODES;
// What OK says for an empty or blank word.
extern const TextPair INPUT_WORD_EMPTY;

// The first rule a typed word fails, in this order: empty (nothing but
// white space), Thai text (Thai characters, space and hyphen), at most 20
// characters, no white space. Nothing when the word passes.
std::optional<TextPair> validateWord(const std::string& word);

class WordWritingScene : public engine::OldScene {
 public:
  void createScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void exitScene(engine::OldSceneEvent&) override;
  void didExitScene(engine::OldSceneEvent&) override;

  // Tile 1: a random word; tile 2: the word dialog.
  void handOver(std::optional<std::string> word);
  void openWordDialog();
  // A button of the word dialog (1 OK, 2 Cancel) with the box's text, 33 ms
  // after the press: OK validates and either shows the rule's message (the
  // dialog stays) or closes the dialog and hands the word over.
  void onDialogButton(int index, const std::string& text);
  void startPulse();
  void stopPulse();

  std::shared_ptr<ui::Background> background;
  std::optional<int> bgColorIndex;
  std::vector<ui::ButtonPtr> buttons;
  std::shared_ptr<engine::DisplayObject> titleIcon;
  std::shared_ptr<vutils::InputDialog> inputDialog;
  std::string sceneName;
  // The message shown under the dialog's rule (tests read it).
  std::string lastMessage;

 private:
  GamePtr base_;  // Game itself, for the way back (id 8, 0 stars)
  engine::Handle rock_;
  BackHandlerToken backToken_ = 0;
  bool handedOver_ = false;
};

}  // namespace minigames
