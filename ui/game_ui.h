#pragma once
// The game interface factory: one module object whose factories make the
// game entry's small interface pieces (the server activity indicator, the
// write result panels, word and letter cards, flip cards, the toast, the
// instruction dialog, the OK button, badges and the event scoreboard). Each
// factory returns a display group carrying its operations; the pieces are
// declared in their own headers (ui/server_indicator.h, ui/result_panels.h,
// ui/cards.h, ui/flip_cards.h, ui/toast.h, ui/badges.h,
// ui/event_scoreboard.h).
//
//   auto& gui = ui::game_ui();
//   auto indicator = gui.createLoadIndicator();
//   gui.showBlinkEffect(x, y, {.duration = 600, .scale = 2});
//
// The only state the module keeps is the current blink effect.
//
// Sound helpers used by several pieces live here too: an effect looping on
// a channel until that channel is stopped through StopLoop.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "foundation/values.h"

namespace ui {

class ServerIndicator;
class WriteResultGroup;
class TimeResultGroup;
class WriteTimeGroup;
class WordCard;
struct WordCardOptions;
class LetterCard;
struct LetterCardOptions;
class FlipCard;
struct FlipCardOptions;
class TwinCardGrid;
struct TwinGridOptions;
struct TwinLetter;
class Toast;
class GreenOkButton;
class CoinsBonusGroup;
class TogglableScoreboard;
struct ScoreboardOptions;
class ImageDialog;

struct BlinkOptions {
  double duration = 500;  // ms of the swell and fade
  double scale = 1.5;     // scale reached at the end
  engine::Group* group = nullptr;  // parent of the circle; null: the stage
};

struct FrameForImageOptions {
  std::string frameColor = "ffffff";   // fill of the frame
  std::string strokeColor = "b2b2b2";  // outline of the frame
  double strokeWidth = 1;              // px
  double borderWidth = 5;              // px between the frame's edge and the picture
};

struct InstructionDialogOptions {
  std::optional<int> colorIndex{};     // background 1..5; default one at random
  std::function<void()> onClosed{};  // when the dialog has closed
};

// A letter record of the ending group: the code point.
struct EndingLetter {
  long id = 0;
};

class GameUi {
 public:
  // --- server activity indicator ---------------------------------------
  std::shared_ptr<ServerIndicator> createLoadIndicator();

  // --- write result panels ---------------------------------------------
  std::shared_ptr<WriteResultGroup> createWriteResultGroup();
  std::shared_ptr<TimeResultGroup> createTimeResultGroup();
  std::shared_ptr<WriteTimeGroup> createWriteTimeGroup(double ms);

  // --- word and letter cards -------------------------------------------
  std::shared_ptr<WordCard> createWordCard(const std::string& text, const WordCardOptions& o);
  std::shared_ptr<LetterCard> createLineMatchGameCard(LetterCode letterId, const LetterCardOptions& o);
  std::shared_ptr<engine::Group> createLetterGameEndingGroup(const std::vector<EndingLetter>& letters);

  // --- flip cards --------------------------------------------------------
  std::shared_ptr<FlipCard> createFlipableCard(const std::string& letter, const FlipCardOptions& o);
  std::shared_ptr<TwinCardGrid> getSomethingAwesome(const std::vector<TwinLetter>& letters,
                                                    const TwinGridOptions& o);

  // --- instruction dialog, toast and OK button ---------------------------
  // The how-to-play dialog of a minigame (id 1..10), not yet shown: insert
  // nothing, call its show(). Its image dialog holds the back key while shown.
  std::shared_ptr<ImageDialog> createMiniGameInstructionDialog(int gameId, InstructionDialogOptions o = {});
  // Nothing without a message or an icon.
  std::shared_ptr<Toast> createAlertDialog(const std::string& message, const std::string& icon, double x = 0,
                                           double y = 0, std::function<void()> onHide = {});
  std::shared_ptr<GreenOkButton> createGreenOkButton(std::function<void()> onRelease);

  // --- badges and effects ------------------------------------------------
  // Without a bonus: the level system's coin bonus now.
  std::shared_ptr<CoinsBonusGroup> createCoinsBonusGroup(std::optional<double> bonus = std::nullopt);
  // A white circle that swells and fades at (x, y); removes the one before.
  void showBlinkEffect(double x, double y, BlinkOptions o = {});
  void clearEffect();
  // The reward picture with a badge for "+", "-" or "!" (none for any other kind).
  std::shared_ptr<engine::Group> createRewardIcon(const std::string& kind);
  // The lock icon and a notice on a dark pill (default text: the no-posting notice).
  std::shared_ptr<engine::Group> createPolicyGroup(std::optional<std::string> text = std::nullopt);
  // A filled, outlined rectangle around a picture (50 x 50 px without one).
  std::shared_ptr<engine::Group> createFrameForImage(std::shared_ptr<engine::DisplayObject> picture,
                                                     const FrameForImageOptions& o = {});
  void showCoinsBonusNotify() {}

  // --- event scoreboard --------------------------------------------------
  std::shared_ptr<TogglableScoreboard> createTogglableScoreboard(const ScoreboardOptions& o);

  // The current blink circle (tests).
  engine::DisplayObject* currentEffect() const { return effect_.lock().get(); }

 private:
  std::weak_ptr<engine::DisplayObject> effect_;
};

// The one module object.
GameUi& game_ui();

// The visible rectangle of the letterboxed content area: ContentBounds once
// the entry has set it, else the whole content area.
struct VisibleRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};
VisibleRect VisibleArea();
// The background of the menu screens, covering the content area with its
// ground on the bottom edge: the tablet's picture on the tablets, the
// phones' otherwise; the plain sky where neither can be read.
std::shared_ptr<engine::DisplayObject> MenuBackground();
// The scale of a layout drawn for the phone's 640 px width on the wide
// screens (the content width over 640: 1.76 on the tall phone); 1 on the
// tablets and the wide e-reader, which keep their own pixels.
double FrameScale();
// The notch's band on top of the notched tall phone (a content area more
// than twice as tall as wide): 95 px; 0 on every other screen.
double NotchBand();
// The visible area less the notch's band: where a dialog that stands at the
// top of the screen begins.
VisibleRect SafeArea();
// The wide screen classes (phones and the wide e-reader): not the tablet class.
bool IsWideScreen();

// The letter's animated picture (with its sound when asked); a text of the
// letter when it has no picture. Null for a code that is not a character.
std::shared_ptr<engine::DisplayObject> LetterPicture(LetterCode code, bool withSound);

// An effect id looping on channel through the shared sound player until
// StopLoop(channel) (or another LoopEffect on the channel).
void LoopEffect(int soundId, int channel);
// Ends a loop of the channel and stops the channel.
void StopLoop(int channel);
// An effect id once on a channel.
void PlayOnChannel(int soundId, int channel);

}  // namespace ui
