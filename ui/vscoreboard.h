#pragma once
// The small board at the bottom left of the game entry's screens showing
// the player's score and rank with two labels, making every change visible:
// a gained score n shows as "(+n)" while the score counts up to its new
// value (about 600 ms whatever n is), and a new rank counts towards its
// value (about 300 ms) while an arrow bobs when the rank gets better.
//
// `vscoreboard` is the later board; `scoreboard` (older = true) the older
// one: plain numbers in NOKLAE_FONT 28 on the background's bottom, no rank
// until the first setRank, labels made once, no show or hide.
//
// The group is centred on its position; places inside are in the board's
// own coordinates (background top-left at 0, 0). Counts, bobbing, fades and
// slides run on the kit.

#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/values.h"

namespace ui {

struct ScoreBoardOptions {
  Score score = 0;
  long rank = -1;  // -1: the player has none
};

class ScoreBoard : public engine::Group {
 public:
  ScoreBoard(const ScoreBoardOptions& o, bool older);
  ~ScoreBoard() override;

  std::shared_ptr<engine::DisplayObject> bg, upIcon;
  Score score = 0;
  long rank = -1;
  std::shared_ptr<engine::Text> scoreTxt, scorePlusTxt, rankTxt, scoreLabel, rankLabel;
  engine::Handle textTimer, rankTxtTimer, transition;

  void setScore(Score value, bool transient = false);
  void addScore(Score n);
  // A missing value changes nothing.
  void setRank(std::optional<long> value, bool animate = false, bool transient = false);
  // A text that is not a whole number changes nothing.
  void setRank(const std::string& value, bool animate = false, bool transient = false);
  void load();
  void show(double delay = 0, double time = 200);
  void hide(double delay = 0, double time = 200);
  bool isOlder() const { return older_; }

 private:
  friend std::shared_ptr<ScoreBoard> NewBoard(const ScoreBoardOptions&, bool);
  void build();
  std::string number(long v) const;
  void makeRankText(const std::string& text);
  void scoreStep(Score shown, Score target, Score step, double pause);
  void rankStep(long shown, long target, long step, double pause);
  bool older_;
  double bottom_ = 0;
  engine::Handle plusFade_, arrowBob_, arrowFade_;
};

using ScoreBoardPtr = std::shared_ptr<ScoreBoard>;
std::shared_ptr<ScoreBoard> NewBoard(const ScoreBoardOptions& o, bool older);

namespace vscoreboard {
// Scaled to 0.9, 8 px in from the left and bottom of the visible area.
inline ScoreBoardPtr New(const ScoreBoardOptions& o = {}) { return NewBoard(o, false); }
}  // namespace vscoreboard
namespace scoreboard {
inline ScoreBoardPtr New(const ScoreBoardOptions& o = {}) { return NewBoard(o, true); }
}  // namespace scoreboard

}  // namespace ui
