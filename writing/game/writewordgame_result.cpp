// The writing game's results: a letter's completion, its photo card and its
// result frame (the drawing replayed while the accuracy counts up and the
// stars light, the result sound, then the buttons, the rank console and the
// score panels), the word's result frame, the one builder of both frames,
// and the share of a letter with its share picture.

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "data/pronounces.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/io/files.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/sound.h"
#include "foundation/values.h"
#include "modules/common/layout.h"
#include "modules/common/numbers.h"
#include "modules/common/safe.h"
#include "modules/common/tables.h"
#include "modules/script/stroke.h"
#include "modules/common/text.h"
#include "modules/script/thai_text.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_display.h"
#include "thai/thairender.h"
#include "ui/game_ui.h"
#include "ui/result_panels.h"
#include "ui/vparentgate.h"
#include "writing/pen/drawsmooth.h"
#include "writing/game/writewordgame.h"

namespace writegame {

namespace {

using engine::kit;

// Makes one of the outside buttons and inserts it into the given view. The handler is moved into
// the button and run through SafeExecute, and the event is dropped because the callers' handlers
// take no argument.
ui::ButtonPtr pictureButton(engine::Group& view, const std::string& name, const std::string& image, double downForce,
                            std::function<void()> onRelease) {
  ui::ButtonOptions o;
  o.bodyImage = image;
  o.downForce = downForce;
  o.onRelease = [fn = std::move(onRelease)](ui::ButtonEvent&) { SafeExecute(fn); };
  auto b = ui::vbutton::New(o);
  b->name = name;
  view.insert(b);
  return b;
}

// The score frame picture's border: what lies inside it stays clear of it.
constexpr double kFrameBorder = 16;

// One star plays FAIL_SOUND and two play COMPLETE_SOUND; every other count, three included, falls
// through to ROOSTER_SOUND.
int resultSound(int stars) { return stars == 1 ? FAIL_SOUND : stars == 2 ? COMPLETE_SOUND : ROOSTER_SOUND; }

}  // namespace

// Turns the percentage on show into the star that should hold the focus. 35 gives 2 and 51 gives
// 3, while 20 or less gives 0, which stepStars takes as no move.
int StarFocusLevel(double shown) { return shown > 50 ? 3 : (shown > 20 && shown < 50 ? 2 : 0); }

// Pops a hidden button in, growing it from a tenth of its size to full size over 300 ms once the
// delay has passed. The target is buttonScale, not 1, because ShowScoreFrame enlarges the buttons
// with the screen: at 1.5 the tween runs from 0.15 to 1.5. A null button is ignored.
void ScoreFrameSet::showButton(const ui::ButtonPtr& button, double delay) {
  if (!button) return;
  button->setVisible(true);
  button->setAlpha(0);
  button->setXScale(0.1 * buttonScale), button->setYScale(0.1 * buttonScale);
  button->toFront();
  kit().to(button,
           engine::TweenParams{}.xScale(buttonScale).yScale(buttonScale).alpha(1).withDelay(delay).withTime(300));
}

// Takes down the frame and its three buttons and lets go of the pointers, so later checks of
// frame_.frame find null. The film is not touched here; removeResult takes resultFilm_ down
// separately.
void ScoreFrameSet::remove() {
  for (auto* b : {&okButton, &retryButton, &shareButton}) SafeRemove(*b), b->reset();
  SafeRemove(frame);
  frame.reset();
}

// Builds the film if none is given, then the corner buttons, then the frame, in that order because
// the frame's scale depends on the measured size of the buttons. The result must be kept by the
// caller: the buttons stay hidden until showButton is called on it.
ScoreFrameSet ShowScoreFrame(ScoreFrameRequest r) {
  ScoreFrameSet s;
  engine::Group& view = r.view ? *r.view : engine::rt().stage();
  const ui::VisibleRect vis = ui::VisibleArea();
  // The film: the one given, or a new one whose tap closes.
  s.film = r.filmRect;
  if (!s.film) {
    FilmOptions fo;
    fo.onTouch = [fn = r.onClosed](engine::TouchEvent&) { SafeExecute(fn); };
    s.film = CreateFilmRect(0.5, fo);
    view.insert(s.film);
    // Only a film made here is shown here. One passed in the request is taken as it is, so showing
    // it is up to the caller.
    s.film->show();
  }
  // The three outside buttons, hidden until shown.
  s.shareButton = pictureButton(view, "shareButton", "images/buttons/share-facebook.png", 2, r.onShareButton);
  s.okButton = pictureButton(view, "okButton", "images/mini/wheel-ok.png", 2, r.onOkButton);
  s.retryButton = pictureButton(view, "retryLetterButton", "images/buttons/reload-button.png", 2, r.onRetryButton);
  // As large as the layout drawn for the phone grows on the screen, 10 px
  // (grown alike) in from the corners, the share button below the notch.
  const double k = std::max(1.0, ui::FrameScale());
  s.buttonScale = k;
  // The scale is set before anything is placed, since place, w and h all work from contentBounds,
  // which changes with the scale.
  for (auto* b : {&s.shareButton, &s.okButton, &s.retryButton}) (*b)->setXScale(k), (*b)->setYScale(k);
  // Moves a button so that its bounds, not its origin, start at left and top. With x at 50, xMin
  // at 20 and left at 100, the new x is 50 + 100 - 20 = 130, whatever the button's anchor is.
  auto place = [](const ui::ButtonPtr& b, double left, double top) {
    const engine::Bounds bb = b->contentBounds();
    b->setPosition(b->x() + left - bb.xMin, b->y() + top - bb.yMin);
  };
  const auto w = [](const ui::ButtonPtr& b) { return b->contentBounds().xMax - b->contentBounds().xMin; };
  const auto h = [](const ui::ButtonPtr& b) { return b->contentBounds().yMax - b->contentBounds().yMin; };
  place(s.shareButton, vis.right - 10 * k - w(s.shareButton), ui::SafeArea().top + 10 * k);
  place(s.okButton, vis.right - 10 * k - w(s.okButton), vis.bottom - 10 * k - h(s.okButton));
  place(s.retryButton, vis.left + 10 * k, vis.bottom - 10 * k - h(s.retryButton));
  for (auto* b : {&s.shareButton, &s.okButton, &s.retryButton}) (*b)->setVisible(false);
  // The frame, at 0.9 of the visible height on wide screens, else 0.8.
  s.frame = ui::NewScoreFrame(r);
  s.frame->name = "resultFrame";
  view.insert(s.frame);
  // The scale at which the frame fills its share of the visible height: 320 px visible, a
  // realHeight of 400 and the factor 0.8 give 0.64.
  const double byHeight = (ui::IsWideScreen() ? 0.9 : 0.8) * (vis.bottom - vis.top) / s.frame->realHeight;
  // Never wider than the visible area; where the corner buttons cannot
  // stand beside it (a portrait screen), short enough to leave them room
  // above and below.
  const double visW = vis.right - vis.left, visH = vis.bottom - vis.top;
  // Each limit from here on can only lower the scale, so their order does not matter to the result
  // apart from the width test below, which looks at the scale reached so far.
  double scale = std::min(byHeight, 0.96 * visW / s.frame->realWidth);
  // The larger of the OK and share buttons stands for both sides. With buttons of 60 px, k at 1
  // and a frame of 400 by 400 at scale 0.64, the test needs 256 + 160 = 416 px. A screen 480 wide
  // passes; one 400 wide and 320 high falls back to (320 - 160) / 400 = 0.4.
  const double bw = std::max(w(s.okButton), w(s.shareButton)), bh = std::max(h(s.okButton), h(s.shareButton));
  if (s.frame->realWidth * scale + 2 * (bw + 20 * k) > visW)
    scale = std::min(scale, (visH - 2 * (bh + 20 * k)) / s.frame->realHeight);
  // The frame is taken to grow evenly around its y, so twice the distance from y to the line is
  // the height it may have, less a gap of 6 * k. With y at 160, the line at 60, k at 1 and a
  // realHeight of 400, the limit is 2 * 94 / 400 = 0.47. Zero or less means no limit.
  if (r.keepClearAbove > 0)
    scale = std::min(scale, 2 * (s.frame->y() - r.keepClearAbove - 6 * k) / s.frame->realHeight);
  // Both axes get the same scale, and it is set before show so that the frame comes in at its
  // final size.
  s.frame->setXScale(scale), s.frame->setYScale(scale);
  s.frame->show();
  return s;
}

// --- a letter's completion ----------------------------------------------------

void WriteWordGame::onLetterComplete(const WriteResult& r) {
  // Kept before the branch, because the frame, the replay, the score panels and the share all read
  // lastResult_ later and are not handed the result again.
  lastResult_ = r;
  // Inside a word a finished letter has no photo card or frame of its own; the word's own handler
  // takes over from here.
  if (isWordWriting_) return onWordLetterComplete(r);
  for (auto& b : {voiceButton_, rotateButton_})
    if (b) kit().to(b, engine::TweenParams{}.alpha(0).withTime(300));
  if (auto& bg = Global().backBtnGroup) kit().to(bg, engine::TweenParams{}.alpha(0).withTime(300));
  if (flag_ && !freeWrite_) kit().to(flag_, engine::TweenParams{}.alpha(0).withTime(300));
  // In free writing the flow stops at this button: the callback below returns without opening the
  // card.
  if (freeWrite_ && greenOkButton_) greenOkButton_->show({.delay = 100});
  // The letter's name; free writing waits at its OK button, else the board
  // turns back upright and the photo card follows.
  say(letterStr_, [this] {
    if (freeWrite_) return;
    if (vertical_) {
      // Cleared before the turn starts, and the card waits for fitBoard's callback, so it does not
      // appear over a board that is still moving.
      vertical_ = false;
      isBusy_ = true;
      return fitBoard(true, 0, [this] { showLetterPhoto(); });
    }
    kit().performWithDelay(33, [this] { showLetterPhoto(); });
  });
}

// Puts up a fresh film, then either the photo card or, for a letter without a picture, the score
// frame straight away. Both ways end in showScoreframe, which reuses this same film.
void WriteWordGame::showLetterPhoto() {
  SafeRemove(resultFilm_);
  resultFilm_ = CreateFilmRect(0.5);
  resultFilm_->name = "resultFilm";
  view()->insert(resultFilm_);
  // The picture's number is the sprite id if there is one, else the letter's own id, else
  // letterId_. buildSharePicture picks its card by the same order, so the two should be changed
  // together.
  const LetterCode key = letterData_.spriteId ? static_cast<long>(*letterData_.spriteId)
                                        : static_cast<long>(letterData_.id.value_or(letterId_));
  // The picture is loaded into a throwaway group just to learn whether it exists; it does not
  // reach the screen.
  const bool hasPhoto = static_cast<bool>(engine::newImage(*engine::Group::make(), "sprites/" + std::to_string(key) + ".png"));
  if (!hasPhoto) {
    // With no card to close, a tap on the film has nothing to do, so the handler is cleared and
    // the film is shown here instead of being left to the card.
    resultFilm_->onTouch = nullptr;
    resultFilm_->show();
    return showScoreframe();
  }
  // A copy, so that putting the pronunciation table's spelling on the card leaves letterData_ as
  // it was.
  LetterData card = letterData_;
  if (const auto* row = data::pronounceRow(letterId_)) card.spelling = row->en;
  PhotoLetterOptions po;
  po.writingLanguage = DetectLanguage(letterId_);
  po.view = view();
  po.filmRect = resultFilm_;
  // The film has to outlive the card, since showScoreframe passes it on to the frame.
  po.keepFilmRect = true;
  // The callbacks hold a weak pointer to alive_ and check it before touching this, because they
  // can come after the game object is gone.
  std::weak_ptr<bool> alive = alive_;
  po.onCreate = [this, alive](engine::DisplayObject&) {
    if (alive.expired() || !resultFilm_) return;
    // The handler looks photoCard_ up when it runs, so a tap that comes when no card is held does
    // nothing.
    resultFilm_->onTouch = [this, alive](engine::TouchEvent&) {
      // Closed on the next frame: the close clears this very action.
      engine::rt().post([this, alive] {
        if (!alive.expired() && photoCard_) photoCard_->close();
      });
    };
  };
  po.onClose = [this, alive](engine::DisplayObject&) {
    // No card held means that it was already let go, either by an earlier close or by
    // removeResult, and then the frame must not open.
    if (alive.expired() || !photoCard_) return;
    // Taps on the film stop closing things before the frame comes up on the same film.
    if (resultFilm_) resultFilm_->onTouch = nullptr;
    // The card is still inside its close: let it go on a later frame.
    engine::rt().post([keep = std::move(photoCard_)] {});
    showScoreframe();
  };
  // The request is complete before this call, and the returned card is held in photoCard_ because
  // both the tap handler and onClose depend on finding it there.
  photoCard_ = ShowPhotoLetter(card, po);
  if (photoCard_) photoCard_->name = "photoCard";
}

// Fills in the request for a single letter's frame and wires its events: onCreate arranges the
// parts, onShowed starts the replay, and the touch handler lets a tap move the stages on.
void WriteWordGame::showScoreframe() {
  const std::string caption = "0%";
  ScoreFrameRequest rq;
  rq.filmRect = resultFilm_;
  rq.view = view();
  rq.caption = caption;
  // The order matters: onButton below answers by position, counted from 1, so index 1 is this
  // first picture, which becomes the language menu's when showFlag is set.
  rq.buttons = {truthy(*params_, "showFlag") ? "images/buttons/langmenu-big.png" : std::string(HOME_BUTTON_SRC),
                std::string(RESET_BUTTON_SRC), std::string(FACEBOOK_BUTTON_SRC)};
  rq.onOkButton = [this] { onFrameOk(); };
  // Trying again is a jump to the letter already in hand, which also clears the result away.
  rq.onRetryButton = [this] { jumpToLetter(index_); };
  rq.onShareButton = [this] { onShareButton(); };
  // Under the score and speed panels, which slide in over its top left.
  if (rankConsole_ && timeResultGroup_) rq.keepClearAbove = timeResultGroup_->contentBounds().yMax;
  rq.onButton = [this](ui::ScoreFrameButtonEvent& e) {
    // (The row shows only in the tech-demo build.)
    if (e.index == 1 && truthy(*params_, "showFlag") && opts_.showLanguageMenu) return showLanguageMenu();
    if (e.index == 1) return onReturn();
    if (e.index == 2) return jumpToLetter(index_);
    if (e.index == 3) onShareButton();
  };
  // Prepares the frame before the replay: buttons, caption and stars start hidden, and the ranking
  // strip is fitted into the foot and kept transparent until enterWaiting starts the console.
  rq.onCreate = [this](ui::ScoreFrameEvent& e) {
    ui::ScoreFrame& f = *e.target;
    if (f.buttonGroup) f.buttonGroup->setVisible(false);
    f.caption->setVisible(false);
    f.caption->name = "accuracy";
    f.hideStars();
    // The ranking strip over the frame's foot, its bottom 69 px above the
    // frame's bottom, centred and inside the frame's border (at most 0.92),
    // so that it stands inside the screen wherever the frame does.
    stripTop_.reset();
    if (rankConsole_)
      if (auto v = rankConsole_->view()) {
        // Moved into the frame (not removed first: a removed object's
        // parts stay removed and would never show).
        f.insert(v);
        // Local bounds are read because the strip's scale is about to be set from scratch; they do
        // not depend on its present scale or place.
        const engine::Bounds b = v->localBounds();
        // With a frame 400 wide the room is 400 - 32 = 368. A strip of 500 gets 368 / 500 = 0.736,
        // and one of 300 is held at 0.92. The inner max keeps an empty strip from dividing by
        // zero.
        const double k = std::min(0.92, (f.realWidth - 2 * kFrameBorder) / std::max(1.0, b.xMax - b.xMin));
        v->setXScale(k), v->setYScale(k);
        // Subtracting the scaled bounds makes up for an origin that is not at the strip's corner.
        // For bounds from 0 to 400, a scale of 0.92 and a frame 400 wide, x is 200 - 184 = 16,
        // which is the border.
        v->setPosition(f.realWidth / 2 - k * (b.xMin + b.xMax) / 2, f.realHeight - 69 - k * b.yMax);
        v->setAlpha(0);
        // The strip's top edge in the frame's own coordinates. replayInto reads it to keep the
        // drawing above the strip, and an empty value means there is no strip.
        stripTop_ = v->y() + k * b.yMin;
      }
  };
  rq.onShowed = [this](ui::ScoreFrameEvent&) { startFrameReplay(); };
  // While the stage is None, tapFrame does nothing, so taps on a frame that is still coming in are
  // swallowed.
  frameState_ = FrameStage::None;
  // startFrameReplay reads frame_, so the set has to be stored here before onShowed can start the
  // replay.
  frame_ = ShowScoreFrame(rq);
  // Only the start of a touch counts, so one press moves one stage. Returning true claims the
  // touch, which keeps it from reaching what lies below the frame.
  frame_.frame->touch = [this](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began) tapFrame();
    return true;
  };
}

// Starts the first stage, Drawing: the child's strokes are replayed while the percentage climbs
// and the scoring sound loops. Its end, or a tap, leads to enterSounding.
void WriteWordGame::startFrameReplay() {
  ui::ScoreFrame* f = frame_.frame.get();
  if (!f) return;
  frameState_ = FrameStage::Drawing;
  f->toFront();
  // The focus starts at star 1 and stepStars can only raise it, so it has to be set back for each
  // replay.
  focusedStar_ = 1;
  if (letterGroup_) kit().to(letterGroup_, engine::TweenParams{}.alpha(0).withTime(300));
  // The caption stands where the button row lies while the drawing counts.
  f->caption->setVisible(true), f->caption->setAlpha(1), f->caption->setXScale(1), f->caption->setYScale(1);
  if (f->buttonGroup) f->caption->setY(f->buttonGroup->y());
  f->setCaptionText("0%");
  // The final star count comes from the full accuracy and is fixed now; the stars lit on the way
  // follow the running percentage instead.
  frameStars_ = GetStarNums(lastResult_.accurate);
  f->focusStar(1);
  loopOn(SCORING_SOUND, EFX_CHANNEL3);
  replayInto(*f, lastResult_.data, "000000", [this](const DrawingProgress& p) {
    ui::ScoreFrame* f = frame_.frame.get();
    if (!f) return;
    // The share of the accuracy matching the points drawn so far, rounded up. At accuracy 80,
    // point 1 of 100 shows 1 and point 50 shows 40, and the last point shows 80. The max keeps a
    // total of 0 from dividing by zero.
    const int shown = static_cast<int>(
        std::ceil(lastResult_.accurate * static_cast<double>(p.drawIndex) / std::max(1, p.totalPoints)));
    stepStars(*f, shown);
    f->setCaptionText(std::to_string(shown) + "%");
  }, [this] { enterSounding(false); });
}

// Moves the focus upwards only, blinking the star being left. From star 1, a percentage of 21
// blinks 1 and focuses 2, and 51 then blinks 2 and focuses 3. A jump straight past 50 goes from 1
// to 3 and blinks star 1 alone.
void WriteWordGame::stepStars(ui::ScoreFrame& f, double shown) {
  const int level = StarFocusLevel(shown);
  if (focusedStar_ < level) {
    f.blinkStar(focusedStar_);
    f.focusStar(level);
    focusedStar_ = level;
  }
}

// Draws a recorded drawing again inside the frame, calling onStep as it goes and onEnd once it is
// done. Both the first replay and loadLetterToScoreframe use it, and replaying_ is true while its
// animation runs.
void WriteWordGame::replayInto(ui::ScoreFrame& f, const std::string& data, const std::string& colour,
                               std::function<void(const DrawingProgress&)> onStep, std::function<void()> onEnd) {
  // The loop walks a copy of the child list, because removeSelf changes the list it would
  // otherwise be walking.
  for (auto& c : std::vector<engine::DisplayObjectPtr>(f.children()))
    if (c->name == "drawCanvas") c->removeSelf();
  Drawing strokes = GetLinePointsFromString(data);
  // A stroke needs two points to make a line, so single dots are dropped. If nothing is left, the
  // drawing counts as empty.
  strokes.erase(std::remove_if(strokes.begin(), strokes.end(), [](const Stroke& s) { return s.size() < 2; }),
                strokes.end());
  replaying_ = false;
  if (strokes.empty()) {
    // Nothing drawn: the end comes on a later frame all the same.
    std::weak_ptr<bool> alive = alive_;
    // Posting onEnd lets the caller finish its own setup first, just as it would with a real
    // animation.
    engine::rt().post([alive, onEnd] {
      if (!alive.expired()) SafeExecute(onEnd);
    });
    return;
  }
  auto canvas = drawsmooth::createDrawCanvas();
  canvas->name = "drawCanvas";
  f.insert(canvas);
  // At the frame's centre, 20 px lower, at most 260 px high; with a ranking
  // strip in the frame, between the caption under the stars and the strip.
  double limitHeight = 260, y = f.realHeight / 2 + 20;
  if (stripTop_) {
    // The room left between caption and strip. With captionYStart at 100, the strip's top at 300
    // and a realHeight of 400, top is 125 and bottom 290, so the height limit falls from 260 to
    // 165 and the centre moves up from 220 to 207.5.
    const double top = f.captionYStart + 25, bottom = *stripTop_ - 10;
    limitHeight = std::min(limitHeight, bottom - top);
    y = std::min(y, (top + bottom) / 2);
  }
  canvas->setPosition(f.realWidth / 2, y);
  drawsmooth::AnimateOptions o;
  o.linePoints = strokes;
  o.lineColor = colour;
  o.lineWidth = 5;
  o.canvas = canvas;
  o.limitHeight = limitHeight;
  o.limitScale = 1;
  o.onDrawing = std::move(onStep);
  std::weak_ptr<bool> alive = alive_;
  o.onComplete = [this, alive, onEnd](const DrawingProgress&) {
    if (alive.expired()) return;
    // Cleared before onEnd, so that enterSounding, when reached from here, does not see an
    // animation still to be skipped.
    replaying_ = false;
    SafeExecute(onEnd);
  };
  // Set before the animation starts: if it were to complete within the call, onComplete's false
  // would then stand.
  replaying_ = true;
  drawsmooth::animateDrawing(o);
}

// Puts any requested drawing into the frame, with its own colour, accuracy and stars. With skip
// set it goes straight to the finished picture, which the share needs; otherwise it counts up like
// the first replay.
void WriteWordGame::loadLetterToScoreframe(const ReplayRequest& rq) {
  ui::ScoreFrame* f = frame_.frame.get();
  if (!f) return;
  const int stars = GetStarNums(rq.accuracy);
  if (replaying_) {
    if (auto& s = hooks::sound().soundPlayer) s->stopChannel(EFX_CHANNEL3);
    // The same drawing again: to its end at once.
    if (rq.id == replayId_) {
      // Caption and stars are set to their final values here as well, so the frame reads right
      // whatever the replay had reached.
      drawsmooth::skipAnimateDrawing(true);
      replaying_ = false;
      f->setCaptionText(std::to_string(rq.accuracy) + "%");
      f->setStarCount(stars);
      return;
    }
    // A different drawing is asked for: the running animation is ended before replayInto removes
    // its canvas.
    drawsmooth::skipAnimateDrawing(true);
  }
  // Remembered so that the next request can tell whether it repeats this drawing.
  replayId_ = rq.id;
  focusedStar_ = 1;
  f->caption->setFillColor(ConvHexColorRGBA(rq.color));
  // A skipped replay starts no sound and no star focus, since it is finished within this same
  // call.
  if (!rq.skip) {
    f->focusStar(1);
    loopOn(SCORING_SOUND, EFX_CHANNEL3);
  }
  // Taken by value because rq is a reference that may be gone by the time the animation's
  // callbacks run.
  const int accuracy = rq.accuracy;
  replayInto(
      *f, rq.drawPoints, rq.color,
      [this, accuracy, skip = rq.skip](const DrawingProgress& p) {
        ui::ScoreFrame* f = frame_.frame.get();
        // For a skipped drawing the steps must not count, or the caption and stars would pass
        // through values on the way to the end.
        if (!f || skip) return;
        const int shown =
            static_cast<int>(std::ceil(accuracy * static_cast<double>(p.drawIndex) / std::max(1, p.totalPoints)));
        stepStars(*f, shown);
        f->setCaptionText(std::to_string(shown) + "%");
      },
      [this, accuracy, stars] {
        ui::ScoreFrame* f = frame_.frame.get();
        if (auto& s = hooks::sound().soundPlayer) s->stopChannel(EFX_CHANNEL3);
        if (!f) return;
        f->setStarCount(stars);
        // Blinks the last star earned unless the focus has already moved beyond it.
        if (stars >= focusedStar_) f->blinkStar(stars);
        f->setCaptionText(std::to_string(accuracy) + "%");
      });
  // The animation has just been started and is ended at once. The final caption and stars are
  // written directly, so the frame is complete when this returns.
  if (rq.skip) {
    drawsmooth::skipAnimateDrawing(true);
    replaying_ = false;
    if (auto& s = hooks::sound().soundPlayer) s->stopChannel(EFX_CHANNEL3);
    f->setCaptionText(std::to_string(accuracy) + "%");
    f->setStarCount(stars);
  }
}

// A tap means something different in each stage: it ends the drawing, then cuts the wait for the
// sound short, then replays the child's drawing.
void WriteWordGame::tapFrame() {
  if (frameState_ == FrameStage::Drawing) return enterSounding(true);
  if (frameState_ == FrameStage::Sounding) return enterWaiting();
  if (frameState_ == FrameStage::Waiting) {
    // The child's own drawing again (a tap while it runs: to its end).
    ReplayRequest rq;
    rq.drawPoints = lastResult_.data;
    rq.accuracy = lastResult_.accurate;
    rq.color = "000000";
    loadLetterToScoreframe(rq);
  }
}

// Second stage: settles stars and caption at their final values and plays the result sound. byTap
// tells that the drawing may still be running and has to be ended here.
void WriteWordGame::enterSounding(bool byTap) {
  // Both the replay's own end and a tap lead here, and only the first gets through. The stage is
  // changed before the skip below, so an end reported by that skip stops at this check.
  if (frameState_ != FrameStage::Drawing) return;
  frameState_ = FrameStage::Sounding;
  ui::ScoreFrame* f = frame_.frame.get();
  if (auto& s = hooks::sound().soundPlayer) s->stopChannel(EFX_CHANNEL3);
  if (f) {
    // Sets the full count even if a tap came early: cut off at 10 percent, a drawing that earned
    // three stars still shows three.
    f->setStarCount(frameStars_);
    if (frameStars_ >= focusedStar_) f->blinkStar(frameStars_);
  }
  if (byTap && replaying_) {
    drawsmooth::skipAnimateDrawing(true);
    replaying_ = false;
  }
  if (f) f->setCaptionText(std::to_string(lastResult_.accurate) + "%");
  std::weak_ptr<bool> alive = alive_;
  auto then = [this, alive] {
    if (!alive.expired()) enterWaiting();
  };
  // The sound's end moves on to enterWaiting. With no sound player the step is posted instead, so
  // the frame does not get stuck in this stage.
  if (auto& s = hooks::sound().soundPlayer) s->playOnChannel(resultSound(frameStars_), EFX_CHANNEL, then);
  else engine::rt().post(then);
}

// Last stage: the caption leaves the button row and comes back under the stars, then the buttons,
// the ranking console and the score panels follow, each after its own delay.
void WriteWordGame::enterWaiting() {
  // The sound's callback can still come after a tap has already moved the stage on, and this check
  // makes it harmless.
  if (frameState_ != FrameStage::Sounding || !frame_.frame) return;
  frameState_ = FrameStage::Waiting;
  ui::ScoreFrame& f = *frame_.frame;
  f.setStarCount(frameStars_);
  std::weak_ptr<bool> alive = alive_;
  f.hideCaption([this, alive] {
    // Checked again because the result may have been removed while the caption was fading out.
    if (alive.expired() || !frame_.frame) return;
    ui::ScoreFrame& f = *frame_.frame;
    if (opts_.techDemoBuild && f.buttonGroup) {
      f.buttonGroup->setVisible(true);
      f.showButtons();
      kit().to(f.buttonGroup, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(500));
    }
    // The caption back under the stars.
    f.caption->setPosition(f.captionXStart, f.captionYStart);
    f.setCaptionText(std::to_string(lastResult_.accurate) + "%");
    f.showCaption();
    frame_.showButton(frame_.okButton, 1500);
    // Retry and share join the OK button only when there is a ranking console, and share also
    // needs the share hook, the same condition onShareButton checks.
    if (rankConsole_) {
      frame_.showButton(frame_.retryButton, 1500);
      if (hooks::dialogs().newShareSession) frame_.showButton(frame_.shareButton, 1500);
      rankConsole_->showAndStart(500);
      // The timer is kept so that removeResult can cancel it; otherwise the panels could slide in
      // over the next letter.
      panelsTimer_ = kit().performWithDelay(800, [this] { showWriteResult(); });
    }
  });
}

// Fills the score and speed panels and slides them in from beyond the left edge to the places they
// now stand in.
void WriteWordGame::showWriteResult() {
  if (!writeResultGroup_ || !timeResultGroup_) return;
  const ui::VisibleRect vis = ui::VisibleArea();
  writeResultGroup_->toFront(), timeResultGroup_->toFront();
  writeResultGroup_->setBestScore(visit_.previousBestScore);
  writeResultGroup_->setScore(lastResult_.score);
  timeResultGroup_->setSpeed(lastResult_.time);
  const double sw = writeResultGroup_->contentWidth(), tw = timeResultGroup_->contentWidth();
  // The present positions are the targets, so they are read before either panel is moved out.
  const double sx = writeResultGroup_->x(), tx = timeResultGroup_->x();
  // Starts the panel with its right edge on the screen's left edge. The bracket is the distance
  // from the left side to the origin: with x at 110, xMin at 10, a width of 200 and vis.left at 0,
  // x becomes -200 + 100 = -100.
  writeResultGroup_->setX(vis.left - sw + (sx - writeResultGroup_->contentBounds().xMin));
  writeResultGroup_->setAlpha(0);
  kit().to(writeResultGroup_,
           engine::TweenParams{}.x(sx).alpha(1).withTime(666).withEasing(engine::easing::outExpo));
  // The tx terms cancel out, leaving one and a half widths left of the edge: -300 for a panel of
  // 200 when vis.left is 0.
  timeResultGroup_->setX(tx - (tx - vis.left) - tw * 1.5);
  timeResultGroup_->setAlpha(0);
  std::weak_ptr<ui::WriteResultGroup> score = writeResultGroup_;
  // The record animation hangs on the later of the two tweens, which ends 866 ms after the start,
  // so both panels are in place by then. The weak pointer lets the score panel go away in the
  // meantime.
  kit().to(timeResultGroup_, engine::TweenParams{}
                                 .x(tx)
                                 .alpha(1)
                                 .withDelay(200)
                                 .withTime(666)
                                 .withEasing(engine::easing::outExpo)
                                 .then([score] {
                                   if (auto s = score.lock()) s->animateNewRecord();
                                 }));
}

// Goes to the next letter, back to the first when loopWrite is set, or leaves the game.
void WriteWordGame::onFrameOk() {
  const int n = static_cast<int>(letters_.size());
  // The index counts from 1, so with three letters index 2 still has a next one and index 3 does
  // not. A single letter has none.
  const bool hasNext = n > 1 && index_ < n;
  if (hasNext) jumpToLetter(index_ + 1);
  else if (truthy(*params_, "loopWrite")) jumpToLetter(1);
  else onReturn();
  // jumpToLetter has written letterIndex and run onResetScene by now, so the value is dropped and
  // does not outlast this jump.
  if (params_) params_->erase("letterIndex");
}

void WriteWordGame::showLanguageMenu() {
  // The frame and its OK button step aside while the menu shows.
  auto setShown = [this](bool shown) {
    if (frame_.frame) frame_.frame->setVisible(shown);
    if (frame_.okButton) frame_.okButton->setVisible(shown);
  };
  setShown(false);
  std::weak_ptr<bool> alive = alive_;
  LanguageMenuRequest rq;
  rq.onFlag = [this, alive](const std::string& key) {
    if (alive.expired()) return;
    // A flag's place in this list, counted from 1, is the index to jump to: "th" gives 1 and "la"
    // gives 6. A key not found leaves 0, which the random pick replaces.
    static const char* const keys[] = {"th", "en", "cn", "jp", "kr", "la"};
    int index = 0;
    for (int i = 0; i < 6; ++i)
      if (key == keys[i]) index = i + 1;
    if (!index) index = RandomInt(1, 5);  // "rn"
    jumpToLetter(index);
  };
  rq.onClosed = [alive, setShown] {
    if (!alive.expired()) setShown(true);
  };
  opts_.showLanguageMenu(rq);
}

// The shared way to a given letter, counted from 1. The result goes first, then the parameters are
// changed, and the scene is reset last because the reset is meant to run with the new parameters
// in place.
void WriteWordGame::jumpToLetter(int index) {
  removeResult();
  nlohmann::json& p = *params_;
  p.erase("keepIndex");
  p["letterIndex"] = index;
  p.erase("randomBg");
  onResetScene();
  if (flag_) flag_->setVisible(true), flag_->setAlpha(0);
}

// Clears every part of a result, whichever stage it is in, so it can be called with no frame or
// card present.
void WriteWordGame::removeResult() {
  // The animation is ended first, while the frame and the canvas it draws on are still there.
  if (replaying_) drawsmooth::skipAnimateDrawing(true);
  replaying_ = false;
  frame_.remove();
  frame_ = {};
  SafeRemove(resultFilm_);
  resultFilm_.reset();
  // Closing the card here must not lead on to the frame: its close finds
  // no card held.
  if (auto card = std::move(photoCard_)) card->close();
  frameState_ = FrameStage::None;
  stripTop_.reset();
  kit().cancel(panelsTimer_);
  // The two panels are not removed, just made transparent, because the next result slides the same
  // ones in again. The casts give the two types one pointer type for the list.
  for (auto* g : {static_cast<engine::DisplayObject*>(writeResultGroup_.get()),
                  static_cast<engine::DisplayObject*>(timeResultGroup_.get())})
    if (g) g->setAlpha(0);
  if (writeResultGroup_) writeResultGroup_->reset();
}

// --- the word's result frame -----------------------------------------------------

void WriteWordGame::showWordScoreFrame(double average) {
  if (auto& s = hooks::sound().soundPlayer) s->stopChannel(EFX_CHANNEL3);
  for (auto* o : {static_cast<engine::DisplayObject*>(watch_.get()), static_cast<engine::DisplayObject*>(strip_.get())})
    if (o) o->setVisible(false);
  if (auto& bg = Global().backBtnGroup) bg->setVisible(false);
  SafeRemove(resultFilm_);
  resultFilm_ = CreateFilmRect(0.5);
  resultFilm_->name = "resultFilm";
  resultFilm_->onTouch = nullptr;
  view()->insert(resultFilm_);
  std::weak_ptr<bool> alive = alive_;
  // Each link of the chain checks alive again, because the game can be left during any of the
  // waits.
  kit().performWithDelay(1000, [this, alive, average] {
    if (alive.expired() || !resultFilm_) return;
    resultFilm_->show([this, alive, average] {
      if (alive.expired()) return;
      for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(percent_.get()),
                                       static_cast<engine::DisplayObject*>(stars_.get())})
        if (o) kit().to(o->ptr(), engine::TweenParams{}.alpha(0).withTime(300));
      // Runs after the card has faded, or at once when there is no card, so it depends on nothing
      // the fade provides.
      auto frameIn = [this, alive, average] {
        if (alive.expired()) return;
        const ui::VisibleRect vis = ui::VisibleArea();
        // The speed panel slides in at the bottom left.
        if (timeResultGroup_ && wordTimeMs_) {
          timeResultGroup_->setSpeed(*wordTimeMs_);
          timeResultGroup_->toFront();
          const engine::Bounds b = timeResultGroup_->contentBounds();
          // The x that puts the panel's left side 10 px inside the screen. With x at 110, xMin at
          // 30 and vis.left at 0 it is 90; a panel 200 wide then starts at 90 - 300 - 10 = -220.
          const double home = timeResultGroup_->x() + (vis.left + 10 - b.xMin);
          timeResultGroup_->setY(timeResultGroup_->y() + (vis.bottom - 10 - b.yMax));
          timeResultGroup_->setX(home - (b.xMax - b.xMin) * 1.5 - (vis.left + 10 - vis.left));
          timeResultGroup_->setAlpha(0);
          kit().to(timeResultGroup_, engine::TweenParams{}.x(home).alpha(1).withDelay(200).withTime(666).withEasing(
                                         engine::easing::outExpo));
        }
        ScoreFrameRequest rq;
        rq.filmRect = resultFilm_;
        rq.view = view();
        // Rounded down, so an average of 79.9 reads 79%.
        rq.caption = NumberText(std::floor(average)) + "%";
        rq.onOkButton = [this] { onReturn(); };
        // Moves the word itself out of its card and into the frame, redrawn without the child's
        // lines and fitted to the space.
        rq.onCreate = [this](ui::ScoreFrameEvent& e) {
          ui::ScoreFrame& f = *e.target;
          f.caption->name = "accuracy";
          f.setStarCount(wordStars_);
          if (!wordCard_ || !wordCard_->word) return;
          auto word = wordCard_->word;
          word->removeSelf();
          // Scale and position go back to neutral before the word is measured below, or the old
          // scale would be counted into the new one.
          word->setVisible(true), word->setAlpha(1), word->setXScale(1), word->setYScale(1), word->setPosition(0, 0);
          word->clearDrawLine();
          thairender::WordLinesOptions lo;
          lo.lineColor = "000000";
          word->linesRender(lo);
          word->setTextColor("000000");
          thairender::TextAlphaOptions ta;
          ta.ignore = 45;
          word->setTextAlpha(0, ta);
          const engine::Bounds b = word->contentBounds();
          const double ww = b.xMax - b.xMin, wh = b.yMax - b.yMin;
          // The frame's content: inside its border, under its caption.
          const double cw = f.realWidth - 40, ch = f.realHeight - 190;
          // Takes 100 px off each side of the measured word before fitting. For a frame content of
          // 400 by 300 and a word of 300 by 200, width allows 336 / 200 = 1.68 and height 162 /
          // 100 = 1.62, so 1.62 is used. The max of 1 covers words of 100 px or less.
          const double k = std::min(cw * 0.84 / std::max(1.0, ww - 100), ch * 0.54 / std::max(1.0, wh - 100));
          word->setXScale(k), word->setYScale(k);
          const bool above = word->isContainWithAboveVowel, below = word->isContainWithBelowVowel;
          // A word with a vowel above stays at 0 even if it also has one below; with one below
          // only it moves by 15, and with neither by -15. The four vowel ids tested next add 50 to
          // that.
          double shift = above ? 0 : below ? 15 : -15;
          if (isVowel_ && wordCard_->id && (*wordCard_->id == 13 || *wordCard_->id == 14 || *wordCard_->id == 26 ||
                                            *wordCard_->id == 27))
            shift += 50;
          word->name = "wordInFrame";
          f.setBody(word, 0, shift);
        };
        rq.onShowed = [this](ui::ScoreFrameEvent&) {
          if (auto& s = hooks::sound().soundPlayer) s->playOnChannel(resultSound(wordStars_), EFX_CHANNEL, {});
          frame_.showButton(frame_.okButton, 300);
        };
        frame_ = ShowScoreFrame(rq);
        frameState_ = FrameStage::Waiting;
        // Touches are claimed but lead nowhere: a word has no replay, so tapFrame is not connected
        // although the stage is Waiting.
        frame_.frame->touch = [](engine::TouchEvent&) { return true; };
      };
      if (!wordCard_) return frameIn();
      kit().to(wordCard_, engine::TweenParams{}.alpha(0).withTime(300).then(frameIn));
    });
  });
}

// --- sharing --------------------------------------------------------------------------

void WriteWordGame::onShareButton() {
  if (!frame_.frame || !hooks::dialogs().newShareSession) return;
  ui::ScoreFrame& f = *frame_.frame;
  // The child's own drawing, whole, before anything else.
  if (rankConsole_) {
    // The frame may be showing another drawing through loadLetterToScoreframe, so the replay and
    // the console are stopped before the child's own drawing is loaded, finished at once by skip.
    if (replaying_) drawsmooth::skipAnimateDrawing(true), replaying_ = false;
    rankConsole_->cancel();
    if (auto& s = hooks::sound().soundPlayer) s->stopChannel(EFX_CHANNEL3);
    ReplayRequest rq;
    rq.drawPoints = lastResult_.data;
    rq.accuracy = lastResult_.accurate;
    rq.color = "000000";
    rq.skip = true;
    loadLetterToScoreframe(rq);
  }
  const auto rec = vutils::loadLetter(letterId_);
  // A letter with no record counts as already shared, so it brings no coin bonus.
  const bool alreadyShared = !rec || rec->isShared.value_or(false);
  hideList_.clear();
  if (rankConsole_)
    hideList_ = {frame_.shareButton, frame_.okButton, frame_.retryButton, writeResultGroup_, timeResultGroup_};
  std::weak_ptr<bool> alive = alive_;
  // Undoes the hiding when the gate is not passed. Things still at alpha 0, such as panels that
  // had not slid in yet, stay hidden.
  auto back = [this, alive] {
    if (alive.expired()) return;
    shareGate_.reset();
    if (frame_.frame) frame_.frame->setVisible(true);
    for (auto& o : hideList_)
      if (o && o->alpha() > 0) o->setVisible(true), o->toFront();
  };
  auto startFlow = [this, alive, alreadyShared] {
    if (alive.expired() || !frame_.frame) return;
    shareGate_.reset();
    ShareSessionRequest rq;
    rq.fileName = std::to_string(letterId_) + ".png";
    rq.coinBonusAfterPosted = !alreadyShared && !opts_.techDemoBuild;
    rq.filmRect = resultFilm_;
    rq.onShow = [this, alive] {
      if (!alive.expired() && resultFilm_) resultFilm_->setVisible(true), resultFilm_->toFront();
    };
    rq.onBeforeCapture = [this, alive](const ShareCaptureEvent& e) {
      if (!alive.expired()) buildSharePicture(e);
    };
    rq.onAfterCapture = [this, alive] {
      if (!alive.expired() && resultFilm_) resultFilm_->setVisible(true);
    };
    rq.onPostSuccess = [this, alive] {
      if (alive.expired()) return;
      // The record is read afresh after the post and before rewardShare runs, so the coin sound
      // follows the state from before this reward.
      const auto rec = vutils::loadLetter(letterId_);
      if (rec && !rec->isShared.value_or(false))
        if (auto& s = hooks::sound().soundPlayer) s->playOnChannel(CASH_SOUND, EFX_CHANNEL, {});
      rewardShare(visit_, letterId_);
      FlurryLog("SHARE_CONTENT");
    };
    rq.onClose = [this, alive] {
      if (alive.expired()) return;
      if (writeResultGroup_) writeResultGroup_->animateNewRecord();
      // The flow's dialogs had the back key.
      Global().onDeviceBackBtn = [this] { onReturn(); };
      restoreAfterShare();
    };
    // In the tech-demo build no cancel handler is set; elsewhere cancelling puts the screen back
    // just as closing does.
    if (!opts_.techDemoBuild) rq.onCancel = rq.onClose;
    hooks::dialogs().newShareSession(rq);
  };
  // Hidden before the gate opens, so the buttons and panels do not show around it.
  for (auto& o : hideList_)
    if (o) o->setVisible(false);
  // One gate rule: only an Android device with NO_PARENT_GATE passes at once.
  if (Config().NO_PARENT_GATE && device().isAndroid) {
    startFlow();
  } else if (auto& gate = hooks::dialogs().showParentGateOr) {
    gate(startFlow, back);
  } else {
    ui::ParentGateOptions go;
    go.onSuccess = startFlow;
    go.onFail = back;
    go.onCancel = back;
    auto g = ui::NewParentGate(go);
    g->name = "parentGate";
    engine::rt().stage().insert(g);
    g->show(true);
    shareGate_ = g;
  }
  // The frame is hidden last. back shows it again, buildSharePicture does so for the capture, and
  // restoreAfterShare when the session closes.
  f.setVisible(false);
}

// Turns the result screen into the picture to be shared. Everything added goes into shareObjects_,
// which restoreAfterShare empties.
void WriteWordGame::buildSharePicture(const ShareCaptureEvent& e) {
  if (!frame_.frame) return;
  // A second capture in the same session would otherwise stack its objects on those of the first.
  for (auto& o : shareObjects_) SafeRemove(o);
  shareObjects_.clear();
  ui::ScoreFrame& f = *frame_.frame;
  const ui::VisibleRect vis = ui::VisibleArea();
  if (resultFilm_) resultFilm_->setVisible(false);
  if (writeResultGroup_) writeResultGroup_->pauseAnimateNewRecord();
  f.setVisible(true);
  f.toFront();
  if (rankConsole_) {
    if (auto v = rankConsole_->view()) v->setVisible(false);
  } else if (f.buttonGroup) {
    f.buttonGroup->setVisible(false);
  }
  // The letter's card, bottom left, with its animated picture.
  const LetterCode key = letterData_.spriteId ? static_cast<long>(*letterData_.spriteId)
                                        : static_cast<long>(letterData_.id.value_or(letterId_));
  auto card = ui::game_ui().createLineMatchGameCard(key, ui::LetterCardOptions{});
  if (card) {
    card->name = "shareCard";
    if (card->bgRect) card->bgRect->setAlpha(0.33);
    view()->insert(card);
    const engine::Bounds b = card->contentBounds();
    const double w = b.xMax - b.xMin;
    // Limits the card to 160 px wide: one of 200 is scaled by 0.8. The bounds are then measured
    // again, since the placing needs the scaled ones.
    if (w > 160) card->setXScale(160 / w), card->setYScale(160 / w);
    const engine::Bounds c = card->contentBounds();
    card->setPosition(card->x() + vis.left + 10 - c.xMin, card->y() + vis.bottom - 10 - c.yMax);
    if (!card->sprite) card->addSprite();
    shareObjects_.push_back(card);
  }
  // The letter's name in large type where the button row lies.
  const std::string pronoun = letterData_.pronoun.value_or(letterStr_);
  const std::string font = DetectLanguage(letterId_) == "LA" ? std::string(LAOS_FONT) : std::string(PRIMARY_FONT);
  auto name = NewThaiText(pronoun, 0, 0, font, 72);
  name->name = "shareLetterName";
  name->setFillColor(engine::Color{0, 0, 0, 1});
  name->setAnchor(0.5, 0.5);
  f.insert(name);
  name->setPosition(f.realWidth / 2, f.buttonGroup ? f.buttonGroup->y() : f.realHeight - 80);
  vutils::autoResize(*name, f.realWidth - 60);
  // The name sits inside the frame, which outlives the share, so it has to be listed for removal
  // too.
  shareObjects_.push_back(name);
  // The watermark, top right.
  if (auto mark = engine::newImage(*view(), "images/watermark" + vutils::getLSuffix() + ".png")) {
    mark->name = "shareWatermark";
    mark->setAnchor(1, 0);
    mark->setPosition(vis.right - 10, vis.top + 10);
    shareObjects_.push_back(mark);
  }
  // The sharer's badge, bottom right: the social picture framed, the name under it.
  auto badge = engine::Group::make();
  badge->name = "sharerBadge";
  view()->insert(badge);
  shareObjects_.push_back(badge);
  const std::string id = e.facebookId;
  std::shared_ptr<engine::DisplayObject> pic;
  // The id becomes part of a file name, so one with anything but digits is not used and the badge
  // is framed without a picture.
  const bool safeId = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (safeId) pic = engine::newImage(*engine::Group::make(), (engine::io::documentsDir() / (id + ".jpg")).string());
  auto framed = ui::game_ui().createFrameForImage(pic);
  badge->insert(framed);
  const engine::Bounds fb = framed->contentBounds();
  // The name comes from the share event first, then from the player, and last from a general text
  // in the current language.
  const std::string who = !e.facebookName.empty() ? e.facebookName
                          : Global().player && Global().player->name ? *Global().player->name
                                                                     : tx("นักเขียนตัวน้อย", "Little writer");
  auto nameTxt = NewThaiText(who, 0, 0, SECONARY_FONT(), 28);
  nameTxt->name = "sharerName";
  nameTxt->setFillColor(engine::Color{0, 0, 0, 1});
  nameTxt->setAnchor(0.5, 0);
  badge->insert(nameTxt);
  vutils::autoResize(*nameTxt, fb.xMax - fb.xMin);
  nameTxt->setPosition(fb.xMin + (fb.xMax - fb.xMin) / 2, fb.yMax + 2);
  const engine::Bounds bb = badge->contentBounds();
  // The badge has not been moved since it was made, so its bounds serve as offsets from its
  // origin. Its right side ends 10 px inside the screen and its foot on the lower edge.
  badge->setPosition(vis.right - 10 - bb.xMax, vis.bottom - bb.yMax);
  for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(writeResultGroup_.get()),
                                   static_cast<engine::DisplayObject*>(timeResultGroup_.get())})
    if (o) o->setVisible(true), o->setAlpha(1), o->toFront();
  // On a narrow screen the panels shrink towards the top-left corner to
  // leave the watermark its corner.
  if (writeResultGroup_ && timeResultGroup_ && !shareObjects_.empty()) {
    // Stays at the screen's right edge if no watermark was loaded, so the panels still keep 10 px
    // away from it.
    double markLeft = vis.right;
    for (auto& o : shareObjects_)
      if (o->name == "shareWatermark") markLeft = o->contentBounds().xMin;
    const engine::Bounds sb = writeResultGroup_->contentBounds();
    if (sb.xMax > markLeft - 10) {
      // With the watermark starting at 300 and the panel reaching from 10 to 310, the room is 290
      // - 10 = 280 of 300 px, a factor of about 0.933.
      const double k = (markLeft - 10 - sb.xMin) / (sb.xMax - sb.xMin);
      // Saved before anything shrinks. restoreAfterShare puts this single scale back on both
      // panels and both axes, so they are expected to share one scale.
      panelsBeforeShare_ = {writeResultGroup_->x(), writeResultGroup_->y(), timeResultGroup_->x(), timeResultGroup_->y(),
                            writeResultGroup_->xScale()};
      // Scaling moves the edges, so the bounds are read again afterwards and the panel is shifted
      // until its corner is at left and top.
      auto shrink = [k](engine::DisplayObject& o, double left, double top) {
        o.setXScale(o.xScale() * k), o.setYScale(o.yScale() * k);
        const engine::Bounds b = o.contentBounds();
        o.setPosition(o.x() + left - b.xMin, o.y() + top - b.yMin);
      };
      shrink(*writeResultGroup_, sb.xMin, sb.yMin);
      const engine::Bounds tb = timeResultGroup_->contentBounds();
      // The speed panel goes 6 px under the score panel, whose bottom is read after it has shrunk.
      shrink(*timeResultGroup_, tb.xMin, writeResultGroup_->contentBounds().yMax + 6);
    }
  }
  if (resultFilm_) resultFilm_->toFront();
}

// Puts the screen back after a share, closed or cancelled: panels, added objects, frame, strip,
// film and buttons.
void WriteWordGame::restoreAfterShare() {
  // The saved values exist only if the panels were shrunk, and they are cleared below so that a
  // later share cannot restore old positions.
  if (panelsBeforeShare_ && writeResultGroup_ && timeResultGroup_) {
    const auto& p = *panelsBeforeShare_;
    writeResultGroup_->setPosition(p[0], p[1]);
    timeResultGroup_->setPosition(p[2], p[3]);
    for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(writeResultGroup_.get()),
                                     static_cast<engine::DisplayObject*>(timeResultGroup_.get())})
      o->setXScale(p[4]), o->setYScale(p[4]);
  }
  panelsBeforeShare_.reset();
  for (auto& o : shareObjects_) SafeRemove(o);
  shareObjects_.clear();
  // The frame may have been removed while the session was open; the panels and added objects are
  // already dealt with by then.
  if (!frame_.frame) return;
  ui::ScoreFrame& f = *frame_.frame;
  f.setVisible(true);
  if (rankConsole_) {
    if (auto v = rankConsole_->view()) v->setVisible(true);
  } else if (f.buttonGroup && opts_.techDemoBuild) {
    f.buttonGroup->setVisible(true);
  }
  if (resultFilm_) resultFilm_->setVisible(true);
  // The frame comes forward before the hidden buttons and panels do, so that these end up on top
  // of it.
  f.toFront();
  for (auto& o : hideList_)
    if (o) o->setVisible(true), o->toFront();
}

}  // namespace writegame
