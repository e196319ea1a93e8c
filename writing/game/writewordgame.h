#pragma once
// The writing game, scene "writewordgame" of the older scene manager: the
// child traces one letter at a time. Letter mode traces one character or a
// list ("ก,ข"), each scored and saved on its own with a result frame; word
// mode traces the characters of a word one after the other and scores the
// word by its average accuracy. Free writing runs the same rules without
// error tests or saving.
//
// The board: checkpoint markers with number and arrow faces (the settings'
// displayMode: numbers, arrows, or both in turn), the guide popping each run
// in and flashing its outlines from 5 s after it stops, a rotate button that
// turns the board a quarter about its centre, a voice button, and two-finger
// zoom. A letter's result frame goes through its stages Drawing (the
// child's drawing replayed, the percentage counting up), Sounding (the
// result sound) and Waiting (retry, OK, share); a tap hurries each stage.
//
// A character without stroke data is not traced: a note tells the child so
// and the game goes on with the next character (or ends).
//
// Word mode has its instruments: the word card that presents the word, the
// progress strip (bottom right), the counting-up clock (top right), the
// percentage (bottom left), the three-star gauge (top) and, while the word's
// strokes replay at the end, the skip button.
//
// Each letter's name is said through the speech module (hooks::speech().speech);
// when it reports no end (no clip), the game goes on after SPEECH_WAIT_MS.
//
// Leaving hands the visit's gains to the caller through the game entry's
// hooks::writing().writeGameReturn (default: the older scene manager's gotoScene):
// the target scene and its parameters (the letter map gets the visit's
// VisitResult, writing/game/visit_result.h). Sharing goes through the parental gate and then
// hooks::dialogs().newShareSession; without one no share button shows.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/speech.h"
#include "foundation/hooks/writing.h"
#include "foundation/values.h"
#include "foundation/xml_loader.h"
#include "modules/common/film.h"
#include "ui/cards.h"
#include "ui/result_panels.h"
#include "ui/scoreframe.h"
#include "ui/gamewatch.h"
#include "ui/threestars.h"
#include "ui/toast.h"
#include "writing/game/wordprogress.h"
#include "writing/game/write_board.h"
#include "writing/game/write_result.h"

namespace writegame {

// Leaves the writing screens for scene through hooks::writing().writeGameReturn, or
// the older scene manager when the scene is registered there.
void LeaveWriting(const std::string& scene, const std::string& effect, double timeMs, const nlohmann::json& params);

// A parameter that is set: true, a number other than 0, a non-empty text, or any other value.
bool truthy(const nlohmann::json& j, const char* key);
// Loops a sound on a channel until the channel is stopped.
void loopOn(int id, int channel);
// A digit (Thai or ASCII) by its number's clip, any other character as a letter.
void sayCharacter(const std::string& ch, std::function<void()> end, bool noSub);
// The star a counting percentage focuses: 2 above 20 and below 50, 3 above
// 50, else none (0); exactly 20 and 50 leave the focus where it is.
int StarFocusLevel(double shown);

// What ShowScoreFrame builds from: the frame's own options and the film,
// the view and the actions of the three outside buttons.
// A letter's result frame, stage by stage; a tap hurries each on.
enum class FrameStage {
  None,      // no frame
  Drawing,   // the child's drawing replays, the percentage counts up
  Sounding,  // the result sound plays
  Waiting,   // the buttons show
};

struct ScoreFrameRequest : ui::ScoreFrameOptions {
  std::shared_ptr<FilmRect> filmRect;  // none: a new 0.5 film whose tap calls onClosed
  engine::Group* view = nullptr;       // default the stage
  std::function<void()> onOkButton, onRetryButton, onShareButton, onClosed;
  // Content y that the frame's top stays below (the score panels over it); 0: none.
  double keepClearAbove = 0;
};
// A result frame with its film and its three outside buttons: share (top
// right), OK (bottom right), retry (bottom left), all hidden at first.
struct ScoreFrameSet {
  ui::ScoreFramePtr frame;
  std::shared_ptr<FilmRect> film;
  ui::ButtonPtr okButton, retryButton, shareButton;
  // The three buttons' size: they grow with the screen as the layout drawn
  // for the phone does (1.76 on the tall phone).
  double buttonScale = 1;
  // Visible at alpha 0, then grown to full in 300 ms after delay ms.
  void showButton(const ui::ButtonPtr& button, double delay);
  // Removes the frame and its buttons (not the film).
  void remove();
};
// The one builder of result frames (a letter's and a word's): the film, the
// buttons, the frame scaled to 0.9 of the visible height on wide screens
// (0.8 else) and slid in from above (33 ms, 1100 ms), then onShowed.
ScoreFrameSet ShowScoreFrame(ScoreFrameRequest r);

// A drawing to replay in the result frame.
struct ReplayRequest {
  std::string drawPoints;           // stroke text
  int accuracy = 0;                 // percent shown by the caption and the stars
  std::string color = "000000";     // strokes and caption
  std::optional<std::string> id;    // the drawing's identity (a ranker's), or none
  bool skip = false;                // drawn at once, without count, star focus or sound
};

// The longest wait for the speech module's end of a letter's name, ms.
inline constexpr double SPEECH_WAIT_MS = 2500;

// The language menu of the tech-demo build, as the game entry shows it over
// the result frame: onFlag gets the flag's key ("th" ... "la", "rn");
// onClosed runs when it has gone, by a flag or without one.
struct LanguageMenuRequest {
  std::function<void(const std::string& key)> onFlag;
  std::function<void()> onClosed;
};

// What the game entry hands the scene when it registers it.
struct WriteGameOptions {
  // The tech-demo build: no ranking strip; the result frame offers its own
  // button row (home or language, retry, share) in place of the outside
  // retry and share buttons.
  bool techDemoBuild = false;
  // Shows the language menu (the row's first button with showFlag); none:
  // that button leaves as the home button does.
  std::function<void(const LanguageMenuRequest&)> showLanguageMenu{};
};

class WriteWordGame : public engine::OldScene {
 public:
  static constexpr const char* NAME = "writewordgame";
  // Registers the scene with the older scene manager.
  static void registerScene(engine::OldSceneManager& sb, WriteGameOptions o = {});
  explicit WriteWordGame(WriteGameOptions o = {}) : opts_(std::move(o)) {}

  ~WriteWordGame() override;

  void prepare(const nlohmann::json& sceneParams);
  void onReturn();
  // The word clock ran out: tracing stops, and the time-up band turns in
  // with its retry button.
  void timeOut();
  // Stops speech, the guide and the current pen; outside free writing the
  // stroke's markers and the pen dim.
  void disable();
  // The same visit again from the held parameters (retry).
  void onResetScene();

  // State for the screen's tests.
  bool isWordWriting() const { return isWordWriting_; }
  const std::vector<std::string>& letters() const { return letters_; }
  int index() const { return index_; }
  const std::string& letterStr() const { return letterStr_; }
  WriteBoard* board() { return board_.get(); }
  engine::Group* letterGroup() { return letterGroup_.get(); }
  engine::Group* resultFrame() { return frame_.frame.get(); }
  const ScoreFrameSet& frame() const { return frame_; }
  PhotoLetterPopup* photoCard() { return photoCard_.get(); }
  ui::WriteResultGroup* writeResultGroup() { return writeResultGroup_.get(); }
  ui::TimeResultGroup* timeResultGroup() { return timeResultGroup_.get(); }
  engine::Text* note() { return note_.get(); }
  engine::Group* timeUpGroup() { return timeUpGroup_.get(); }
  bool isTimeOuted() const { return isTimeOuted_; }
  const std::vector<double>& wordAccuracies() const { return wordAccuracies_; }
  const std::vector<std::string>& wordStrokeTexts() const { return wordStrokeTexts_; }
  int wordStars() const { return wordStars_; }
  wordprogress::WordProgress* wordProgress() { return strip_.get(); }
  ui::GameWatch* wordWatch() { return watch_.get(); }
  ui::ThreeStars* threeStars() { return stars_.get(); }
  engine::Text* wordPercentTxt() { return percent_.get(); }
  engine::DisplayObject* skipButton() { return skip_.get(); }
  engine::Group* wordCard() { return wordCard_.get(); }
  // Free writing's OK, bottom right: hidden until a letter or word is done;
  // its press leaves with half the latest coins.
  ui::GreenOkButton* greenOkButton() { return greenOkButton_.get(); }
  // Turns the board between horizontal and vertical (animated, 360 ms);
  // ignored while a turn runs.
  void rotate();
  bool isVertical() const { return vertical_; }
  // Marker i shows its arrow face.
  bool showsArrow(int i) const;
  // The result frame's stage; None without a frame.
  FrameStage frameState() const { return frameState_; }
  // Outline flashes since the board was built (each marker of a run once).
  int outlineFlashes() const { return outlineFlashes_; }
  // An outline run waits on its timer (the 5 s after the guide stopped).
  bool outlinePending() const;
  RankConsoleHandle* rankConsole() const { return rankConsole_.get(); }
  // Checkpoints the free-write reveal has shown.
  int revealed() const { return revealed_; }

 private:
  // The scene's events, through engine::OldScene.
  void createScene(engine::OldSceneEvent&) override;
  void willEnterScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void exitScene(engine::OldSceneEvent&) override;
  void didExitScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;
  bool nextLetter(bool noFit = false);
  // True while characters remain after the current one; a word ending in
  // "-" ends at the character before it (its strokes "" and the strip past it).
  bool hasNextLetter();
  // The frame's focused star (1..3).
  int focusedStar() const { return focusedStar_; }
  // Replays a drawing in the letter's result frame; the same identity while
  // it runs only skips it to its end.
  void loadLetterToScoreframe(const ReplayRequest& rq);
  // The letter's share of the result frame (press the share button).
  void onShareButton();
  // Every marker's face: arrow when it shows the number, else the number.
  void toggleDisplayMode(bool animated);
  WriteVisit& visit() { return visit_; }
  FilmRect* resultFilm() { return resultFilm_.get(); }
  // The home button and the back key lead out of the game.
  void takeKeys();
  void buildBoard(const LetterData& data, LetterCode code, bool noFit);
  void fitToScreen();
  void startLetter();
  void onLetterComplete(const WriteResult& r);
  // The photo card (when the letter has a picture), then the result frame.
  void showLetterPhoto();
  void showScoreframe();
  void startFrameReplay();
  void stepStars(ui::ScoreFrame& f, double shown);
  void replayInto(ui::ScoreFrame& f, const std::string& data, const std::string& colour,
                  std::function<void(const DrawingProgress&)> onStep, std::function<void()> onEnd);
  void showWriteResult();
  void onFrameOk();
  // The tech-demo row's language menu over the frame: a flag restarts the
  // scene at its letter.
  void showLanguageMenu();
  // Removes the result and restarts the scene at letter index (from 1).
  void jumpToLetter(int index);
  void removeResult();
  void showWordScoreFrame(double average);
  void skipLetter();
  // Word mode: the instruments, the entry through the word card, the next
  // character sliding in, and the end of the word with its replay.
  void prepareWordInstruments(const std::string& text, std::optional<LetterCode> spriteId, const std::string& pronoun);
  void enterWord();
  // Marks the game's instruction as shown (its record) and shows it.
  void showInstruction(int gameId, std::function<void()> onClosed);
  void slideInBoard(std::function<void()> then);
  // hasNextLetter without its effects on the strokes and the strip.
  bool hasNextLetterPeek() const;
  // The next character's picture slides in from the right (800 ms).
  void slideInNextPicture(std::function<void()> then);
  std::shared_ptr<engine::DisplayObject> nextPicture_;
  bool boardArrived_ = false;  // the next board's picture has come in
  int randomBgIndex_ = 1;       // the background colour drawn (1..5)
  void onWordLetterComplete(const WriteResult& r);
  void endOfWord();
  void replayWord(double average);
  void skipWordReplay();
  void removeWordInstruments();
  // The letter's name said; then once, on the speech's end or after SPEECH_WAIT_MS.
  void say(const std::string& ch, std::function<void()> then);
  // speak(end) starts the speech; then runs once, at its end or after SPEECH_WAIT_MS.
  void speakThen(std::function<void(std::function<void()> end)> speak, std::function<void()> then);
  void buildSharePicture(const ShareCaptureEvent& e);
  void decorateMarkers();
  // Starts the board: in free writing after the reveal of the whole letter.
  void startBoard();
  void animateCheckPoints2(std::function<void()> then);
  void tapFrame();
  void enterSounding(bool byTap);
  void enterWaiting();
  void animateOutlines();
  // Marker i pops in: raised, its outline flashing, an elastic pop from 0.1
  // in 800 ms with the pop sound, and its focus ring swelling.
  void showCheckPoint(int i, std::function<void()> onDone);
  void blinkOutline(int i, double time, double alpha);
  void showFocusFx(int i, double delay, double time, double scale);
  // The guide over an opened run (the rules opened its markers).
  void runGuide(const std::vector<int>& run);
  std::optional<int> underPen_;  // the marker the guide hid the pen over
  void fitBoard(bool animate, double rotation, std::function<void()> onDone = {});
  void restoreAfterShare();
  void clearLetter();
  std::string tx(const char* th, const char* en) const;

  WriteGameOptions opts_;
  std::unique_ptr<nlohmann::json> params_;
  bool isWordWriting_ = false, freeWrite_ = false;
  bool isVowel_ = false;  // the word is an entry of the vowel list (vowelId)
  std::vector<std::string> letters_;
  int index_ = 0;
  std::string letterStr_;
  LetterCode letterId_ = 0;
  WriteVisit visit_;
  std::vector<double> wordAccuracies_;
  std::vector<std::string> wordStrokeTexts_;
  int wordStars_ = 0;
  std::optional<double> wordTimeMs_;  // the word clock at the end of the word
  std::shared_ptr<wordprogress::WordProgress> strip_;
  std::shared_ptr<ui::GameWatch> watch_;
  std::shared_ptr<ui::ThreeStars> stars_;
  std::shared_ptr<engine::Text> percent_;
  std::shared_ptr<engine::DisplayObject> skip_;
  // The word list of "words.xml", read on the first random pick and kept.
  std::optional<std::vector<XmlRecord>> words_;
  std::shared_ptr<ui::WordCard> wordCard_;
  std::shared_ptr<RankConsoleHandle> rankConsole_;
  std::shared_ptr<ui::GreenOkButton> greenOkButton_;
  // The scene-wide result objects (the free-writing OK, the score and speed
  // panels), made once for the scene and again on an entry that finds them
  // gone (they leave with the screen).
  void makeSceneObjects();
  void removeSceneObjects();
  // The share picture's own objects, removed when the sharing ends.
  std::vector<std::shared_ptr<engine::DisplayObject>> shareObjects_;
  std::shared_ptr<engine::DisplayObject> shareGate_;
  WriteResult lastResult_;
  FrameStage frameState_ = FrameStage::None;
  int frameStars_ = 0, focusedStar_ = 1;
  LetterData letterData_;
  ScoreFrameSet frame_;
  std::shared_ptr<FilmRect> resultFilm_;
  std::shared_ptr<PhotoLetterPopup> photoCard_;
  std::shared_ptr<ui::WriteResultGroup> writeResultGroup_;
  std::shared_ptr<ui::TimeResultGroup> timeResultGroup_;
  engine::Handle panelsTimer_;
  // The replay running in the frame and the identity it was given.
  bool replaying_ = false;
  // The top of the ranking strip inside the result frame (frame px); the
  // replayed drawing stays above it. None: no strip in the frame.
  std::optional<double> stripTop_;
  std::optional<std::string> replayId_;
  // What hides while a share runs (the outside buttons, the panels).
  std::vector<std::shared_ptr<engine::DisplayObject>> hideList_;
  // The panels' places (x, y of each) and scale before the share picture shrank them.
  std::optional<std::array<double, 5>> panelsBeforeShare_;
  // The language flag of the language demonstration.
  std::shared_ptr<engine::DisplayObject> flag_;
  std::shared_ptr<engine::DisplayObject> rotateButton_, voiceButton_;
  // Per marker: its outline ring and its arrow face.
  std::vector<std::shared_ptr<engine::DisplayObject>> outlines_, focusRings_, arrows_;
  engine::Handle outlineTimer_, outlineTicker_, swapTimer_;
  int outlineFlashes_ = 0;
  engine::Handle revealTicker_;
  int revealed_ = 0;
  bool vertical_ = false, isBusy_ = false;
  std::shared_ptr<void> pinch_;
  std::uint64_t speechToken_ = 0;
  // Changes as the game is left: what a visit started and ends later (the
  // word card's run, still going while the screens change) finds it changed.
  std::uint64_t visitToken_ = 0;
  // Expires with the scene: late speech completions find it gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<engine::Rect> background_;
  std::shared_ptr<engine::Group> letterGroup_, markerLayer_, timeUpGroup_;
  std::shared_ptr<ui::Button> retryButton_;
  bool isTimeOuted_ = false;
  void prepareTimeUpGroup();
  std::shared_ptr<engine::Text> note_;
  std::unique_ptr<WriteBoard> board_;
  std::vector<engine::Handle> guideTimers_;
  double bodyWidth_ = 0, bodyHeight_ = 0;
};

}  // namespace writegame
