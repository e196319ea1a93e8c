#pragma once
// Sequencing (game 1): a row of consecutive consonants in alphabet order,
// two of them shown as hints and the others blank, and a row of letter
// cards below: one for each blank and one lure that belongs nowhere. The
// child drags each card into its blank; the lure is wrong on any blank.
//
// Draws are bounded: the run needs goals + 3 consonants in the data (it
// never starts at the first, and the lure must lie outside it), and two
// hints that are neither equal nor side by side need a run of at least 3;
// with less the game is refused with a message instead of being dealt.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "minigames/game.h"
#include "minigames/keys.h"
#include "modules/common/touch.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"

namespace spriteHelper {
class LetterSprite;
}
namespace vutils {
class LetterCard;
}

namespace minigames {

// One letter of the run: a 109 x 110 place with its background; its bar,
// letter and picture stand beside it in the scene's view.
class SequenceSlot : public Slot {
 public:
  LetterKey key = 0;
  std::string str;
  bool hint = false, solved = false;
  std::shared_ptr<engine::DisplayObject> background, line;
  std::shared_ptr<engine::Text> text;
  std::shared_ptr<spriteHelper::LetterSprite> sprite;
  double xScaleStart = 0.4, yScaleStart = 0.4;  // the picture's scale
  bool isBlank() const { return !hint && !solved; }
  void blink();
  void unblink(double ms);

 private:
  engine::Handle blink_;
};

// A letter card the child drags; the lure has no id.
class SequenceCard : public Choice {
 public:
  std::string id;  // the letter key as text, empty for the lure
  std::shared_ptr<vutils::LetterCard> face;
  std::shared_ptr<DragSupport> drag;
  double xStart = 0, yStart = 0;
  void enable() override;
  void disable() override;
};

class Sequencing : public Game {
 public:
  static constexpr int EXTRA_LETTERS = 2;  // letters of the run beyond the goals
  static constexpr int LURES = 1;

  struct Run {
    std::vector<std::pair<LetterKey, std::string>> letters;  // in alphabet order
    int start = 0;                                           // records before the run
  };

  // The consonants of "consonants.xml" in alphabet order (loaded once).
  static const std::vector<std::pair<LetterKey, std::string>>& lettersData();
  // Tests put their own list in (nothing: the file again).
  static void setLettersData(std::optional<std::vector<std::pair<LetterKey, std::string>>> list);

  using Game::getRandomLetters;
  // length records from s + 1 on, s drawn from 1 to n - length; none when
  // the data holds fewer than length + 1 records.
  static std::optional<Run> getRandomLetters(const std::vector<std::pair<LetterKey, std::string>>& all, int length);
  // Two positions (from 1) of a run of count letters that are neither equal
  // nor neighbours; none for a run shorter than 3.
  static std::optional<std::pair<int, int>> generateHintOffsets(int count);
  // Record positions (from 0) outside the run, drawn without repeats; fewer
  // than count when fewer lie outside.
  static std::vector<int> getLureLetters(int n, int start, int length, int count);

  void onChoicePress(SequenceCard& card);
  void onChoiceRelease(SequenceCard& card);

  std::vector<std::shared_ptr<SequenceSlot>> answers;
  std::vector<std::shared_ptr<SequenceCard>> choices;
  std::weak_ptr<SequenceCard> currentChoice;
  std::pair<int, int> hints{};
  std::optional<std::string> refused;  // the message shown instead of a board

 protected:
  void build() override;
  bool canBegin() const override { return !refused; }  // no board: the clock does not start
  void onBegin() override;
  void ending() override;
  void onSkipEnding() override;
  std::shared_ptr<engine::DisplayObject> getScoreFrameContent() override;
  void onDisable() override;
  void onDispose() override;

 private:
  std::vector<std::shared_ptr<Choice>> choiceList() const;
  void goHome(SequenceCard& card, bool animate);
  void solve(SequenceSlot& slot, std::function<void()> done);
  void judge(std::weak_ptr<SequenceCard> card, std::weak_ptr<SequenceSlot> slot);
  double boardScale_ = 1;
  int tick_ = 0;
  engine::Handle walk_;
};

}  // namespace minigames
