/*
 * Takes one letter from its first guide marker to the coins and stars sent back to the map. Pen
 * events and sensor contacts push nextHitIndex_ along the board's list of checkpoints, counted
 * from 1; a mistake rolls it back to strokeStartIndex_, and a finished stroke hands over to the
 * next pen. After the last checkpoint come the spoken letter, the photo card, the score replay and
 * the buttons, with state_ deciding what a tap does. prepare must have built board_ before the
 * enter phase does any work, and delayed callbacks test a weak copy of alive_ before they touch
 * the scene.
 */
#include "writing/tracing/write_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "foundation/checked_number.h"
#include "engine/core/runtime.h"
#include "engine/display/fonts.h"
#include "engine/display/image.h"
#include "engine/native/device.h"
#include "engine/physics/physics.h"
#include "engine/time/easing.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/drawing.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/speech.h"
#include "foundation/profiler.h"
#include "foundation/sound_player.h"
#include "modules/common/layout.h"
#include "modules/common/numbers.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/vutils.h"
#include "modules/script/stroke.h"
#include "modules/script/thai_text.h"
#include "modules/script/utf8.h"
#include "writing/pen/drawsmooth.h"
#include "writing/tracing/mtouch.h"
#include "writing/game/writewordgame.h"

namespace writescene {

namespace {

using engine::kit;
// Plain transitions and timers are kept apart from the kit. Code that calls kit().cancelAll(),
// such as retryStroke, therefore still has to cancel its plain transitions and timers separately.
engine::Transitions& plain() { return engine::rt().transitions(); }
engine::Timers& timers() { return engine::rt().timers(); }

// Without a sound player, done is posted rather than called on the spot, so the caller finishes
// its own work first and the flow goes on in silence. finishScore depends on this to reach its
// buttons.
void play(int id, int channel, std::function<void()> done = {}) {
  if (auto& s = hooks::sound().soundPlayer) s->playOnChannel(id, channel, std::move(done));
  else if (done) engine::rt().post(std::move(done));
}
void stopChannel(int channel) {
  if (auto& s = hooks::sound().soundPlayer) s->stopChannel(channel);
}

// The stars of an accuracy on this screen.
int starsOf(double a) { return GetStarNums(a); }

// isKit names the owner that issued the handles. The list is emptied afterwards, so a later call
// does not cancel the same handles again. The void casts give both arms of the conditional one
// type.
void cancelAll(std::vector<engine::Handle>& hs, bool isKit) {
  for (auto& h : hs) isKit ? (void)kit().cancel(h) : (void)plain().cancel(h);
  hs.clear();
}

// A desktop has no orientation: it shares as the landscape devices do.
bool canShareHere() {
  // An empty platform name counts as a desktop and may share. Other devices may share only while
  // they are held in landscapeRight.
  const std::string& p = engine::device().platformName;
  const bool desktop = p == "Mac OS X" || p == "Win" || p == "Linux" || p.empty();
  return desktop || engine::rt().input().currentOrientation() == "landscapeRight";
}

// The scale that fits a w x h panel on the screen with the OK button's
// corner left free below it (never above 1).
double panelScale(double w, double h) {
  // The panel is centred, so keeping 138 px free below it costs 138 px above as well, 276 in all.
  // A 480 x 560 card in a visible area of 1024 x 768 gets the smallest of 1, 1.96 and 492 / 560,
  // about 0.88.
  const ContentRect v = oldboard::visibleArea();
  const double okSide = 128 + 10;
  // A panel with no size yet keeps scale 1 and avoids a division by zero.
  if (w <= 0 || h <= 0) return 1;
  return std::min({1.0, 0.92 * v.width / w, (v.height - 2 * okSide) / h});
}

}  // namespace

void WriteScene::registerScene(engine::OldSceneManager& sb) {
  sb.addScene(NAME, [] { return std::make_shared<WriteScene>(); });
  // The game entry's ChangeToWriteScene opens this name: the same screen.
  sb.addScene(CHANGE_NAME, [] { return std::make_shared<WriteScene>(); });
}

WriteScene::~WriteScene() {
  *alive_ = false;
  // The engine calls below need a current runtime. When it has already gone, at shutdown for
  // instance, there is nothing left to detach from.
  if (!engine::Runtime::hasCurrent()) return;
  if (idleListener_) engine::rt().removeEnterFrame(idleListener_);
  // These two buttons are children of the stage and do not go away with the view, so they have to
  // be removed by hand.
  SafeRemove(voiceButton_);
  SafeRemove(rotateButton_);
  clearBoard();
}

// Any language other than English gets the Thai wording.
std::string WriteScene::say(const char* th, const char* en) const {
  return Global().language == Language::English ? en : th;
}

// --- create, prepare and the phases -------------------------------------------

void WriteScene::createScene(engine::OldSceneEvent&) {
  // Builds the objects that outlast a single letter and leaves the panels, film and OK button
  // hidden. What depends on the letter is made in prepare, which relies on these objects being
  // there.
  engine::Group& v = *view();
  const double W = engine::rt().contentWidth(), H = engine::rt().contentHeight();
  background_ = engine::newRect(v, 0, 0, W, H);
  background_->setAnchor(0, 0);
  background_->name = "background";

  ui::ScoreFrameOptions so;
  so.caption = "99%";
  so.buttons = {std::string(HOME_BUTTON_SRC), std::string(RESET_BUTTON_SRC), std::string(FACEBOOK_BUTTON_SRC)};
  so.x = W / 2, so.y = H / 2;
  // The lambdas hold this as a raw pointer and alive as a weak one. Once the scene is destroyed
  // the weak pointer expires and a late event returns before it reads a member.
  std::weak_ptr<bool> alive = alive_;
  so.onButton = [this, alive](ui::ScoreFrameButtonEvent& e) {
    if (alive.expired()) return;
    // The index counts from 1 in the order of so.buttons: home, reset, share. Changing the order
    // of that list means changing these cases too.
    if (e.index == 1) returnToLetterMap();
    else if (e.index == 2) restart();
    else if (e.index == 3 && shareEnabled_) onCameraBtnRelease();
  };
  scoreFrame_ = ui::NewScoreFrame(so);
  scoreFrame_->name = "scoreFrame";
  v.insert(scoreFrame_);
  scoreFrame_->setCaptionText("99%", 20);
  // Successive taps hurry the result along: the first ends the replay, the next skips the sound,
  // and a third leaves for the map. The third works only when the button row is fully opaque, so
  // quick tapping does not throw the child out before the buttons can be read. The handler is kept
  // in a member because sharing replaces it for a while and onClose puts it back.
  frameTouch_ = [this, alive](engine::TouchEvent& e) {
    if (alive.expired() || e.phase != engine::TouchPhase::Ended) return true;
    if (state_ == STATE_SCORE_ANIMATE) finishScore();
    else if (state_ == STATE_SCORE_PLAY_SOUND) showScoreButtons();
    else if (state_ == STATE_SCORE_WAIT_COMMAND && scoreFrame_->buttonGroup &&
             scoreFrame_->buttonGroup->alpha() >= 1)
      returnToLetterMap();
    return true;
  };
  scoreFrame_->touch = frameTouch_;
  scoreFrame_->setVisible(false);

  photoCard_ = engine::Group::make();
  photoCard_->name = "photoCard";
  v.insert(photoCard_);
  photoCard_->setPosition(W / 2, H / 2);
  photoCard_->setVisible(false);
  // The card, the film behind it and the OK button all close the card, so a tap on any of them
  // works. The state check ignores a second tap once the card is closed.
  photoCard_->onTouch([this, alive](engine::TouchEvent& e) {
    if (!alive.expired() && e.phase == engine::TouchPhase::Began && state_ == STATE_SHOW_PHOTO) closePhotoCard();
    return true;
  });

  // A missing picture leaves watermark_ null, which is why the sharing code tests it before use.
  if (auto wm = engine::newImage(v, "images/watermark.png")) {
    wm->setAnchor(1, 0);
    wm->setPosition(oldboard::visibleArea().right - 10, oldboard::visibleArea().top + 10);
    wm->setVisible(false);
    wm->name = "watermark";
    watermark_ = wm;
  }
  resultFilm_ = engine::newRect(v, 0, 0, W, H);
  resultFilm_->setAnchor(0, 0);
  resultFilm_->setFillColor(engine::Color{0, 0, 0, 1});
  resultFilm_->setAlpha(0.6);
  resultFilm_->setVisible(false);
  resultFilm_->name = "resultFilm";
  resultFilm_->onTouch([this, alive](engine::TouchEvent& e) {
    if (!alive.expired() && e.phase == engine::TouchPhase::Began && state_ == STATE_SHOW_PHOTO) closePhotoCard();
    return true;
  });

  // One button serves two screens. On the photo card it moves on to the score; on the score it
  // leaves, under the same full-opacity condition as a tap on the frame.
  okButton_ = oldboard::pictureButton("images/mini/wheel-ok.png", [this, alive] {
    if (alive.expired()) return;
    if (state_ == STATE_SHOW_PHOTO) closePhotoCard();
    else if (state_ == STATE_SCORE_WAIT_COMMAND && scoreFrame_->buttonGroup && scoreFrame_->buttonGroup->alpha() >= 1)
      returnToLetterMap();
  });
  okButton_->name = "okButton";
  v.insert(okButton_);
  okButton_->setPosition(oldboard::visibleArea().right - 10 - okButton_->width() / 2,
                         oldboard::visibleArea().bottom - 10 - okButton_->height() / 2);
  okButton_->setVisible(false);

  // The voice and rotate buttons stand on the stage, outside the view.
  auto corner = oldboard::newCornerButtons(
      engine::rt().stage(),
      [this, alive] {
        if (!alive.expired() && hooks::speech().speech) hooks::speech().speech->sayLetter(label_, {}, false);
      },
      [this, alive] {
        if (!alive.expired() && board_ && !board_->isTurning()) board_->rotate();
      });
  voiceButton_ = corner.voice, rotateButton_ = corner.rotate;
}

// Resets the attempt and the visit, then builds the letter's board, share card and caption. It
// does nothing before the view exists. If the board cannot be built, board_ stays null and the
// enter phases return early on that.
void WriteScene::prepare(const std::string& label) {
  if (!view()) return;
  // The attempt and the visit.
  penIndex_ = 1, nextHitIndex_ = 1, strokeStartIndex_ = 1, hitCount_ = 0, liftAllowed_ = false;
  // Empty optionals equal no index. The first contact is therefore not taken for a repeat, and the
  // first drag sets nearestDistance_ from the real distance.
  lastHitIndex_.reset(), lastExpected_.reset();
  nearestDistance_ = 9999, errors_ = 0, complete_ = false, penCoveredPoint_ = 0;
  label_ = label;
  // A label that cannot be decoded gives code 0.
  code_ = CodeFromUTF8(label).value_or(0);
  coinsGain_ = 0, starsGain_ = 0, writeData_.reset(), facebookSharing_ = false;
  // Starting from the stored accuracy means that only a better attempt replaces it. writeData_
  // then stays empty for a visit that brings no improvement.
  bestAccuracy_ = Global().preference ? Profiler(Global().preference).getWriteAccuracy(code_) : 0;
  displayMode_ = oldboard::preferenceNumber("displayMode", 0);

  // The number runs from 1 to 5, hence the minus one when it indexes the table. It is kept because
  // capturePronoun_ takes the same colour further down.
  colorIndex_ = oldboard::randomInt()(1, 5);
  background_->setFillColor(ConvHexColorRGBA(std::string(BACKGROUND_COLORS[std::size_t(colorIndex_ - 1)])));
  SafeRemove(frameImage_);
  frameImage_ = engine::newImage(*photoCard_, "images/frames/frame" +
                                                  std::to_string(oldboard::randomInt()(1, 7)) + ".png");
  // The frame goes to the back of the card so that the content added later lies over it. If the
  // picture is missing, showPhotoCard falls back to a size of 480 x 560.
  if (frameImage_) frameImage_->setAnchor(0, 0), frameImage_->toBack();
  photoCard_->setVisible(false);
  scoreFrame_->setVisible(false);
  resultFilm_->setVisible(false);

  // The old board has to go before the new one is made: its outlines hang in its letter group, and
  // the idle listener reads board_ on each frame.
  clearBoard();
  oldboard::BoardOptions bo;
  bo.code = code_;
  bo.displayMode = displayMode_;
  bo.scoring = true;
  bo.alwaysEarse = true;
  std::weak_ptr<bool> alive = alive_;
  bo.onPress = [this, alive](int pen, engine::TouchEvent&) {
    if (!alive.expired()) onPenPress(pen);
  };
  bo.onDrag = [this, alive](int pen, engine::TouchEvent&) {
    if (!alive.expired()) onPenDrag(pen);
  };
  bo.onRelease = [this, alive](int pen, engine::TouchEvent&) {
    if (!alive.expired()) onPenRelease(pen);
  };
  // A letter whose stroke data is broken cannot be written: the child is
  // told so in the player's language and goes back to the map once the
  // message closes.
  try {
    board_ = oldboard::Board::make(bo);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "writescene: letter %ld: %s\n", static_cast<long>(code_), e.what());
    board_.reset();
    // Leaves with a result that holds only the letter code, so no coins, stars or accuracy are
    // claimed. It is also given to the home and back buttons, because enterScene returns before it
    // sets them when there is no board.
    auto leave = [this, alive] {
      if (alive.expired()) return;
      writegame::VisitResult back;
      back.letterId = code_;
      writegame::LeaveWriting("mapscene", "zoomOutInFade", 300, writegame::MapParamsOf(back));
    };
    Global().homeButtonOnRelease = leave;
    Global().onDeviceBackBtn = leave;
    vutils::TellLetterCannotBeShown(code_, leave);
    return;
  }
  view()->insert(board_->letterGroup);

  // The share card: the letter's animated picture at the bottom left.
  SafeRemove(shareCard_);
  auto card = spriteHelper::newSpriteFromLetter(code_, true);
  if (card) {
    view()->insert(card);
    // The anchor is the bottom left corner, so x and y place that corner 10 px inside the bleed.
    // Codes 3610 and 3612 get a horizontal shift of their own.
    card->setAnchor(0, 1);
    double x = 10 + Bleeds().x;
    if (code_ == 3610) x += card->rectX;
    if (code_ == 3612) x += 12;
    card->setPosition(x, engine::rt().contentHeight() - Bleeds().y - 10 - card->rectY);
    card->setVisible(false);
    card->name = "shareCard";
    shareCard_ = card;
  }
  SafeRemove(capturePronoun_);
  // A letter with no pronoun in its data shows its own label instead.
  capturePronoun_ = NewThaiText(board_->data.pronoun.value_or(label_), 0, 0, SECONARY_FONT(), 84);
  capturePronoun_->setFillColor(ConvHexColorRGBA(std::string(BACKGROUND_COLORS[std::size_t(colorIndex_ - 1)])));
  view()->insert(capturePronoun_);
  capturePronoun_->setVisible(false);
  capturePronoun_->name = "capturePronoun";

  // The screen does not follow the device: everything upright.
  for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(photoCard_.get()),
                                   static_cast<engine::DisplayObject*>(scoreFrame_.get()),
                                   static_cast<engine::DisplayObject*>(voiceButton_.get())})
    o->setRotation(0);
  board_->rotation = 0;
  board_->autoScaleToFit(false);
  oldboard::applyEffectVolume();
  // The tolerance is kept unscaled; onPenDrag multiplies it by the letter group's current scale,
  // so zooming the board does not make the check stricter or looser on the screen.
  tolerance_ = MIN_FLEX * (FLEX_MED + 1);
}

// A board that a caller prepared beforehand is kept. Otherwise the label comes from the scene's
// parameters, and without a string there board_ stays null and enterScene does nothing.
void WriteScene::willEnterScene(engine::OldSceneEvent& e) {
  if (!board_) {
    const nlohmann::json& p = e.paramsJson();
    if (p.is_object() && p.contains("label") && p["label"].is_string()) prepare(p["label"].get<std::string>());
  }
  oldboard::applyEnterVolumes();
  if (!board_) return;
  board_->letterGroup->setVisible(true);
  board_->letterGroup->toFront();
  if (shareCard_) shareCard_->toFront();
}

void WriteScene::enterScene(engine::OldSceneEvent&) {
  if (!board_) return;
  oldboard::attachZoom(*board_);
  std::weak_ptr<bool> alive = alive_;
  // In the mixed mode the markers change face every 6 seconds: numbers fade out to leave the
  // arrow, and the next round brings them back. Separators are skipped. The count of 0 keeps the
  // timer repeating until returnToLetterMap cancels it.
  if (displayMode_ == DISPLAY_MIX)
    mixTimer_ = timers().performWithDelay(
        6000,
        [this, alive] {
          if (alive.expired() || !board_) return;
          for (auto& m : board_->markers)
            if (m->kind != writing::MarkerKind::Break) m->setIndexTextVisible(true, true);
        },
        0);
  // The run and its window are set at once, while the guide, the collision listener and the
  // writing state wait 500 ms. Contacts made in that time are not judged.
  setRun(board_->runFrom(1));
  startTimer_ = timers().performWithDelay(500, [this, alive] {
    if (alive.expired() || !board_) return;
    if (Global().backBtnGroup) Global().backBtnGroup->setVisible(true);
    for (auto& b : {voiceButton_, rotateButton_}) b->toFront(), b->setVisible(true);
    animateGuide(animatePoints_, 1);
    // The listener is global and not tied to this scene, so returnToLetterMap replaces it with an
    // empty one on the way out.
    if (Global().physics)
      Global().physics->setGlobalCollisionListener([this, alive](engine::physics::CollisionEvent& c) {
        if (!alive.expired()) onCollision(c);
      });
    state_ = STATE_WRITING;
  });
  Global().homeButtonOnRelease = [this, alive] {
    if (!alive.expired()) returnToLetterMap();
  };
  Global().onDeviceBackBtn = Global().homeButtonOnRelease;
  if (shareCard_) shareCard_->setVisible(false), shareCard_->toFront();
}

void WriteScene::exitScene(engine::OldSceneEvent&) {
  if (Global().backBtnGroup) Global().backBtnGroup->setVisible(false);
  voiceButton_->setVisible(false);
  rotateButton_->setVisible(false);
  stopChannel(EFX_CHANNEL);
  stopChannel(EFX_CHANNEL2);
}

void WriteScene::didExitScene(engine::OldSceneEvent&) {
  okButton_->setVisible(false);
  drawsmooth::clearDrawLine();
}

void WriteScene::destroyScene(engine::OldSceneEvent&) {}

// Without a board this does nothing. The idle listener, outlines and guide are stopped first
// because they refer to the board's pens, markers and letter group, which go with remove().
void WriteScene::clearBoard() {
  if (!board_) return;
  stopIdle();
  removeOutlines();
  cancelGuide();
  board_->remove();
  board_.reset();
}

// --- runs, the guide and the idle hint --------------------------------------------

void WriteScene::setRun(const std::vector<int>& run) {
  // The run is the list of checkpoints the guide shows, and the window is the range in which
  // onCollision accepts contacts. They are set together so that the child is judged on what is
  // shown. board_ must not be null here.
  animatePoints_ = run;
  std::tie(windowStart_, windowEnd_) = board_->windowOf(run);
}

void WriteScene::cancelGuide() {
  cancelAll(guideTimers_, true);
  cancelAll(penTimers_, false);
}

// The tweens are cancelled before their circles are removed. outlines_ and outlineIndex_ run in
// parallel, circle j belonging to checkpoint outlineIndex_[j], so they are always emptied
// together.
void WriteScene::removeOutlines() {
  cancelAll(outlineTweens_, false);
  for (auto& o : outlines_) SafeRemove(o);
  outlines_.clear();
  outlineIndex_.clear();
}

// Shrinks and fades the pen so that the marker beneath its start can be seen, or with back brings
// it to full size and restarts its pulse. Pens are numbered from 1. A pen that is already drawing
// is left alone, so the guide does not pull it from under the child's finger.
void WriteScene::penAside(int pen, bool back) {
  drawsmooth::PenPtr p = board_->pens[std::size_t(pen - 1)];
  if (p->active) return;
  const double s = back ? drawsmooth::PEN_SCALE : drawsmooth::PEN_SCALE * 0.2;
  std::weak_ptr<drawsmooth::Pen> wp = p;
  penTimers_.push_back(plain().to(p, engine::TweenParams{}
                                         .alpha(back ? 1 : 0)
                                         .xScale(s)
                                         .yScale(s)
                                         .withTime(ANIMATION_DELAY)
                                         .then([wp, back] {
                                           if (auto q = wp.lock(); q && back) q->startFocus();
                                         })));
}

// Shows the run one marker at a time, the k-th after k steps of ANIMATION_DELAY. A pen of 0 leaves
// the pens untouched, as when the same stroke goes on after a combo or trigger. With skipFirst the
// first marker also gets the completion callback, which otherwise starts with the second.
void WriteScene::animateGuide(const std::vector<int>& run, int pen, bool skipFirst) {
  if (!board_) return;
  const double step = ANIMATION_DELAY;
  std::weak_ptr<bool> alive = alive_;
  if (pen > 0) {
    drawsmooth::PenPtr p = board_->pens[std::size_t(pen - 1)];
    p->enable();
    p->setVisible(true);
    p->setAlpha(1);
    p->toFront();
    ElasticOutOptions eo;
    eo.xScale = eo.yScale = drawsmooth::PEN_SCALE;
    std::weak_ptr<drawsmooth::Pen> wp = p;
    eo.onComplete = [wp] {
      if (auto q = wp.lock()) q->startFocus();
    };
    ElasticOut(p, eo);
  }
  penCoveredPoint_ = 0;
  removeOutlines();
  stopIdle();
  const int n = static_cast<int>(run.size());
  showPencilIndex_ = 0;
  // Brings the pen back if it was moved aside and has not begun to draw, then fades out the marker
  // it covers. It can run twice, once from a marker and once from the closing timer; the alpha
  // test keeps the second call from moving a pen that is already opaque.
  auto penBack = [this, pen, step] {
    if (pen <= 0 || !board_) return;
    drawsmooth::Pen& p = board_->pen(pen);
    if (!p.active && p.alpha() < 1) penAside(pen, true);
    if (penCoveredPoint_ > 0) {
      const engine::Point c = board_->entry(penCoveredPoint_);
      if (c.x == p.startX && c.y == p.startY)
        board_->marker(penCoveredPoint_).transitionTo(0, step, 0, 0.2, 0.2);
    }
  };
  for (int k = 1; k <= n; ++k) {
    const int i = run[std::size_t(k - 1)];
    write_helper::CheckPoint& m = board_->marker(i);
    // cancelTransition also cancels m.timer, so a marker still waiting from an earlier guide does
    // not pop up a second time. Alpha 0 then means "not shown yet", which accept reads to find
    // where a trigger's run begins.
    m.cancelTransition();
    m.setAlpha(0);
    // The positions are compared exactly: a marker counts as covered only when it lies on the very
    // point where the pen starts.
    const bool covered = pen > 0 && m.x() == board_->pen(pen).startX && m.y() == board_->pen(pen).startY;
    if (covered) {
      penCoveredPoint_ = i;
      // The pen returns two markers after the covered one, or with the last if the run is shorter.
      // In a run of 5, a covered first marker brings it back with the third, and a covered fourth
      // with the fifth.
      showPencilIndex_ = std::min(n, k + 2);
    }
    const bool isLast = k == n, full = k > 1 || skipFirst;
    m.timer = kit().performWithDelay(step * k, [this, alive, i, k, isLast, full, covered, pen, penBack] {
      if (alive.expired() || !board_) return;
      write_helper::CheckPoint& mk = board_->marker(i);
      auto mp = board_->markers[std::size_t(i - 1)];
      mk.focus2();
      mk.toFront();
      mk.setAlpha(1);
      ElasticOutOptions eo;
      if (full) {
        std::weak_ptr<bool> a = alive;
        eo.onComplete = [this, a, isLast, k, penBack] {
          if (a.expired() || !board_) return;
          if (isLast) monitorIdle();
          if (k == showPencilIndex_) penBack();
        };
      }
      ElasticOut(mp, eo);
      if (covered && pen > 0) penAside(pen, false);
    });
    // The outline: faint from the start, brighter as the marker pops in.
    auto o = engine::newCircle(*board_->letterGroup, m.x(), m.y(), 10);
    o->setFillColor(engine::Color{1, 1, 1, 1});
    o->setAlpha(0.2);
    // Both lists grow in the same step, in run order. blinkOutlines relies on that order to find
    // the first and last outline.
    outlines_.push_back(o);
    outlineIndex_.push_back(i);
    std::weak_ptr<engine::Circle> wo = o;
    // The tween starts at the moment the marker pops in and ends by hiding the circle, so the
    // outline is seen only until its marker stands there.
    outlineTweens_.push_back(plain().to(o, engine::TweenParams{}.alpha(0.5).withTime(150).withDelay(step * k).then(
                                               [wo] {
                                                 if (auto c = wo.lock()) c->setAlpha(0);
                                               })));
  }
  // This covers the runs in which no marker callback returns the pen. In a run of one marker, for
  // example, the first marker has no callback, and the pen comes back here after two steps.
  if (pen > 0 && penCoveredPoint_ > 0)
    penTimers_.push_back(timers().performWithDelay(step * n + step, penBack));
}

// Watches the current pen on each frame and blinks the remaining outlines when it has rested for
// more than 4 seconds. When the blink ends it starts watching again, so the hint repeats for as
// long as the child waits.
void WriteScene::monitorIdle() {
  if (!board_) return;
  stopIdle();
  idleOn_ = true;
  // The pen number is capped at the last pen, so the lookup stays within the list.
  drawsmooth::Pen& p = board_->pen(std::min<int>(penIndex_, int(board_->pens.size())));
  idleX_ = p.x(), idleY_ = p.y();
  idleSince_.reset();
  std::weak_ptr<bool> alive = alive_;
  idleListener_ = engine::rt().addEnterFrame([this, alive](engine::FrameEvent&) {
    if (alive.expired() || !board_ || !idleOn_) return;
    drawsmooth::Pen& q = board_->pen(std::min<int>(penIndex_, int(board_->pens.size())));
    const double now = engine::rt().getTimer();
    // Up to 5 units on each axis count as standing still. The first still frame starts the clock;
    // a larger move clears it and makes the new position the one to compare with.
    if (std::abs(q.x() - idleX_) <= 5 && std::abs(q.y() - idleY_) <= 5) {
      if (!idleSince_) idleSince_ = now;
      // The 5-second countdown's remaining whole seconds reach 0.
      else if (now - *idleSince_ > 4000) {
        // The watch has to stop before the blink starts, because stopIdle also cancels the outline
        // tweens that the blink is about to create.
        stopIdle();
        blinkOutlines(200, [this, alive] {
          if (!alive.expired()) monitorIdle();
        });
      }
    } else {
      idleSince_.reset();
      idleX_ = q.x(), idleY_ = q.y();
    }
  });
}

// Can be called when no watch is running. Cancelling the outline tweens belongs here too, because
// the last one of a blink would call monitorIdle and start the watch again.
void WriteScene::stopIdle() {
  idleOn_ = false;
  idleSince_.reset();
  if (idleListener_) engine::rt().removeEnterFrame(idleListener_);
  idleListener_ = 0;
  cancelAll(outlineTweens_, false);
}

void WriteScene::blinkOutlines(double step, std::function<void()> onDone) {
  if (!board_) return;
  // The outlines may begin after the next expected checkpoint, since a trigger shows only markers
  // that were still hidden. The gap is filled at the front: with 4 expected and outlines from 7
  // on, circles for 4, 5 and 6 are added, which keeps both lists in order.
  if (!outlineIndex_.empty() && outlineIndex_.front() > nextHitIndex_) {
    std::vector<std::shared_ptr<engine::Circle>> extra;
    std::vector<int> idx;
    for (int i = nextHitIndex_; i < outlineIndex_.front() && i <= board_->count(); ++i) {
      auto o = engine::newCircle(*board_->letterGroup, board_->entry(i).x, board_->entry(i).y, 10);
      o->setFillColor(engine::Color{1, 1, 1, 1});
      o->setAlpha(0);
      extra.push_back(o), idx.push_back(i);
    }
    outlines_.insert(outlines_.begin(), extra.begin(), extra.end());
    outlineIndex_.insert(outlineIndex_.begin(), idx.begin(), idx.end());
  }
  cancelAll(outlineTweens_, false);
  int k = 0;
  for (std::size_t j = 0; j < outlines_.size(); ++j) {
    // Checkpoints already passed are skipped and not counted in k, so the blink starts one step
    // in. With a step of 200 ms, the pending outlines start at 200, 400 and 600 ms.
    if (outlineIndex_[j] < nextHitIndex_) continue;
    ++k;
    auto& o = outlines_[j];
    o->setAlpha(0), o->setXScale(1), o->setYScale(1);
    o->toFront();
    std::weak_ptr<engine::Circle> wo = o;
    // Only the final circle calls onDone, so it runs once per blink. When no outline is left to
    // blink, it is not called.
    const bool last = j + 1 == outlines_.size();
    outlineTweens_.push_back(plain().to(
        o, engine::TweenParams{}.xScale(1.3).yScale(1.3).alpha(0.5).withTime(step).withDelay(k * step).then(
               [wo, last, onDone] {
                 if (auto c = wo.lock()) c->setAlpha(0);
                 if (last) SafeExecute(onDone);
               })));
  }
}

// --- the tracing rules --------------------------------------------------------------

void WriteScene::onPenPress(int) {
  // After the last checkpoint nextHitIndex_ is count + 1, for which there is no marker.
  if (board_ && nextHitIndex_ <= board_->count()) board_->marker(nextHitIndex_).startFocusing();
}

// Ends the stroke while the finger may still be down. The pen is made inactive first, so further
// contacts are ignored by onCollision until the rollback resets it.
void WriteScene::error(int pen) {
  drawsmooth::Pen& p = board_->pen(pen);
  p.deactivate();
  p.disable();
  p.smoothen();
  retryStroke();
}

void WriteScene::onPenDrag(int pen) {
  // Only the pen whose turn it is gets judged, and only while a checkpoint is still expected.
  if (!board_ || pen != penIndex_ || nextHitIndex_ > board_->count()) return;
  drawsmooth::Pen& p = board_->pen(pen);
  const engine::Point E = board_->entry(nextHitIndex_);
  // The line to follow starts at the previous checkpoint, or at the pen's own start when this is
  // the first one of a stroke, since the entry before it is then a separator.
  const engine::Point P = nextHitIndex_ > 1 && board_->type(nextHitIndex_ - 1) != writing::MarkerKind::Break
                              ? board_->entry(nextHitIndex_ - 1)
                              : engine::Point{p.startX, p.startY};
  const double s = board_->letterGroup->xScale();
  // Straying, in screen units: off the whole line through P and E.
  const engine::Point Es = board_->toScreen(E.x, E.y), Ps = board_->toScreen(P.x, P.y),
                      Qs = board_->toScreen(p.x(), p.y());
  // The cross product divided by the length gives the distance from the line. With P at 0, 0, E at
  // 100, 0 and the pen at 50, 12 it is 1200 / 100 = 12. Both sides are rounded up, so a scaled
  // tolerance of 11.4 lets 12 pass and stops 12.1.
  const double lx = Es.x - Ps.x, ly = Es.y - Ps.y, len = std::hypot(lx, ly);
  // When the expected point lies exactly under the pen's start there is no line to stray from, and
  // only the backtracking check applies.
  if (len > 0) {
    const double d1 = std::abs(lx * (Qs.y - Ps.y) - ly * (Qs.x - Ps.x)) / len;
    if (std::ceil(d1) > std::ceil(tolerance_ * s)) {
      nearestDistance_ = 9999;
      error(pen);
      return;
    }
  }
  // Backtracking, in letter units, with half as much again after a combo.
  const double d2 = std::ceil(std::hypot(p.x() - E.x, p.y() - E.y));
  // A new target starts a new record. Otherwise the closest distance to the previous checkpoint
  // would make the longer way to the next one look like going backwards.
  if (lastExpected_ != nextHitIndex_) nearestDistance_ = d2;
  lastExpected_ = nextHitIndex_;
  const double extra = nextHitIndex_ > 1 && board_->type(nextHitIndex_ - 1) == writing::MarkerKind::Combo ? tolerance_ / 2 : 0;
  if (d2 < nearestDistance_) {
    nearestDistance_ = d2;
  } else if (d2 > nearestDistance_ && d2 - nearestDistance_ > std::ceil((tolerance_ + extra) * s)) {
    // The pen may draw back a little from its closest point. At scale 1 with a tolerance of 10 and
    // a closest distance of 20, a distance of 30 passes and 31 is an error; after a combo the
    // limit is 35.
    nearestDistance_ = 9999;
    error(pen);
  }
}

// Sorts each contact into one of two uses: small sensors meeting each other count towards the
// accuracy, and the pen's large sensor meeting a checkpoint moves the tracing on or ends the
// stroke. Only the start of a contact counts.
void WriteScene::onCollision(engine::physics::CollisionEvent& e) {
  if (e.phase != engine::physics::CollisionPhase::Began || !board_ || complete_) return;
  // The casts give null for a sensor of another type, so the tests below can tell which side is
  // the pen and which the board, whatever order the physics reports them in.
  auto* penA = dynamic_cast<drawsmooth::PenSensor*>(e.object1);
  auto* penB = dynamic_cast<drawsmooth::PenSensor*>(e.object2);
  auto* bodyA = dynamic_cast<oldboard::SensorCircle*>(e.object1);
  auto* bodyB = dynamic_cast<oldboard::SensorCircle*>(e.object2);
  // The pen's large sensor meets checkpoints; the micro sensors (the pen's
  // and the board's micro sensors and score points) meet each other.
  auto isPen = [](drawsmooth::PenSensor* p) { return p && p->type == drawsmooth::PenSensorKind::Pen; };
  auto isMicro = [](drawsmooth::PenSensor* p, oldboard::SensorCircle* b) {
    return p ? p->type == drawsmooth::PenSensorKind::Micro : b && b->micro;
  };
  const bool penOfA = isPen(penA), penOfB = isPen(penB);
  const bool microA = isMicro(penA, bodyA), microB = isMicro(penB, bodyB);
  if ((penOfA && microB) || (penOfB && microA)) return;
  if (microA && microB) {
    // A scoring contact: the target is the one with an index.
    oldboard::SensorCircle* target = bodyB ? bodyB : bodyA;
    engine::DisplayObject* other = target == bodyB ? e.object1 : e.object2;
    if (!target || !target->alive) return;
    // Score points are numbered without the separators, and each earlier pen has passed one. With
    // checkpoint 6 expected and pen 2 at work, the ordinal is 5, and score points up to 5 may
    // count. A micro sensor counts only for the checkpoint just reached.
    const int ordinal = nextHitIndex_ - (penIndex_ - 1);
    const bool ready = target->score ? target->index <= ordinal : target->index == nextHitIndex_ - 1;
    if (!ready || (target->x() == other->x() && target->y() == other->y())) return;
    ++hitCount_;
    // A used target no longer counts, so rubbing over the same place does not raise the accuracy.
    // retryStroke and resetGame make it live again.
    target->alive = false;
    return;
  }
  drawsmooth::PenSensor* ps = penOfA ? penA : penOfB ? penB : nullptr;
  oldboard::SensorCircle* cp = penOfA ? bodyB : bodyA;
  if (!ps || !cp || cp->micro || cp->index <= 0) return;
  auto owner = ps->owner.lock();
  if (!owner) return;
  int pen = 0;
  for (std::size_t k = 0; k < board_->pens.size(); ++k)
    if (board_->pens[k] == owner) pen = int(k) + 1;
  const int i = cp->index;
  // Ignores, without an error, contacts from a pen that is not drawing, checkpoints outside the
  // shown window, ones already passed and a repeat of the last one.
  if (!owner->active || i > windowEnd_ || i < windowStart_ || i < nextHitIndex_ || lastHitIndex_ == i) return;
  write_helper::CheckPoint& m = board_->marker(i);
  // The marker hidden under the resting pen touches it from the start and must not count as
  // reached while it is invisible.
  if (i == penCoveredPoint_ && m.alpha() == 0) return;
  if (owner->x() == cp->x() && owner->y() == cp->y()) return;
  // Where the path bends back, the checkpoint two places ahead can lie close to the pen. With 4
  // expected, touching 6 from less than 90 units away only brings its marker to the front instead
  // of failing the stroke.
  if (i == nextHitIndex_ + 2 && std::hypot(m.x() - owner->x(), m.y() - owner->y()) < 90) {
    m.toFront();
    return;
  }
  // The tween is cancelled before the alpha is set, because a tween still running would make the
  // outline visible again.
  auto dropOutline = [this](int idx) {
    for (std::size_t j = 0; j < outlineIndex_.size(); ++j)
      if (outlineIndex_[j] == idx) plain().cancelOn(outlines_[j].get()), outlines_[j]->setAlpha(0);
  };
  if (board_->type(i) != writing::MarkerKind::Break) m.explode();
  dropOutline(i);
  // A quick pen can reach the separator without touching the checkpoint before it. With 7 expected
  // and a separator at 8, both count as reached and accept(8) moves straight on to 9.
  const bool fastDrag = board_->type(i) == writing::MarkerKind::Break && i == nextHitIndex_ + 1;
  if (fastDrag && nextHitIndex_ <= board_->count()) {
    board_->marker(nextHitIndex_).explode();
    dropOutline(nextHitIndex_);
  }
  if (i == nextHitIndex_ || fastDrag) {
    accept(i, pen);
    return;
  }
  // A wrong checkpoint. The separator right after a stroke that ends where
  // its pen began is passed over (a closed loop's pen stands on its lift).
  int L = board_->count();
  // Finds the lift that closes the current stroke. If there is none, the last checkpoint of the
  // letter stands in for it.
  for (int q = std::max(nextHitIndex_, 2); q <= board_->count(); ++q)
    if (board_->type(q) == writing::MarkerKind::Lift) {
      L = q;
      break;
    }
  const engine::Point lp = board_->entry(L);
  // Applies only to the first checkpoints of a stroke, and when the pen began within 1 unit of the
  // lift on both axes. The separator is then touched because the loop closes there, not because
  // the child skipped ahead.
  if (board_->type(i) == writing::MarkerKind::Break && nextHitIndex_ <= strokeStartIndex_ + 2 && std::abs(owner->startX - lp.x) < 1 &&
      std::abs(owner->startY - lp.y) < 1)
    return;
  error(pen);
}

// The handle goes into penTimers_. accept empties that list before it calls nextPen, so the fade
// started here is not cancelled along with the old guide.
void WriteScene::fadePen(int pen) {
  auto p = board_->pens[std::size_t(pen - 1)];
  penTimers_.push_back(plain().to(p, engine::TweenParams{}
                                         .alpha(0)
                                         .xScale(drawsmooth::PEN_SCALE * 0.2)
                                         .yScale(drawsmooth::PEN_SCALE * 0.2)
                                         .withTime(300)
                                         .withDelay(100)));
}

// Each stroke has its own pen. The old pen is faded before penIndex_ moves on, and the run is set
// before animateGuide reads it.
void WriteScene::nextPen(int from) {
  fadePen(penIndex_);
  setRun(board_->runFrom(from));
  ++penIndex_;
  animateGuide(animatePoints_, penIndex_);
}

// Moves the expected index past i and then acts on the kind of checkpoint: a separator ends the
// stroke, a combo or trigger opens more of the same stroke, a lift permits the release, and a
// normal one only starts the pulse of its successor.
void WriteScene::accept(int i, int pen) {
  const writing::MarkerKind T = board_->markerType(i);
  std::weak_ptr<bool> alive = alive_;
  if (T != writing::MarkerKind::Break) kit().performWithDelay(100, [] { play(POSITIVE_SOUND, EFX_CHANNEL2); });
  // When a stroke returns to where its pen began, the marker there was hidden under the pen. It
  // fades back in while it is still ahead, so the child can see the goal.
  if (penCoveredPoint_ > 0 && i < penCoveredPoint_) {
    write_helper::CheckPoint& c = board_->marker(penCoveredPoint_);
    c.toFront();
    c.transitionTo(0, 400, 1, 1, 1);
  }
  nextHitIndex_ = i + 1;
  lastHitIndex_ = i;
  if (T == writing::MarkerKind::Break || T == writing::MarkerKind::Combo || T == writing::MarkerKind::Trigger) {
    cancelAll(penTimers_, false);
    liftAllowed_ = false;
    if (T == writing::MarkerKind::Break) {
      drawsmooth::Pen& p = board_->pen(pen);
      p.deactivate();
      p.disable();
      p.smoothen();
    }
    // This must come before the branches below, which look up checkpoint i + 1.
    if (i == board_->count()) {
      complete(pen);
      return;
    }
    if (T == writing::MarkerKind::Break) {
      strokeStartIndex_ = i + 1;
      play(WINK_SOUND, EFX_CHANNEL3);
      nextPen(i + 1);
    } else if (T == writing::MarkerKind::Combo) {
      // Without triggers the next part of the stroke has not been shown yet, so its guide starts
      // now with pen 0. With triggers an earlier one has had the chance to show it, and only the
      // pulse is needed.
      if (!board_->hasTriggers) {
        setRun(board_->runFrom(i + 1));
        animateGuide(animatePoints_, 0);
      } else {
        board_->marker(i + 1).startFocusing();
      }
    } else {
      // Looks for the first marker not shown yet. After a trigger at 4 with 5 and 6 visible, the
      // guide starts at 7 but the window opens at 5, so the visible markers can still be reached.
      // setRun is not used because it would open the window at 7.
      int s = i + 1;
      while (s <= board_->count() && board_->marker(s).alpha() != 0) ++s;
      if (s <= board_->count()) {
        animatePoints_ = board_->runFrom(s, true);
        windowStart_ = i + 1;
        windowEnd_ = board_->windowOf(animatePoints_).second;
        animateGuide(animatePoints_, 0, true);
      }
      board_->marker(i + 1).startFocusing();
    }
    return;
  }
  // Reaching the lift does not end the stroke; letting go does. Until then the pen may go on
  // drawing.
  if (T == writing::MarkerKind::Lift) {
    liftAllowed_ = true;
  } else if (i + 1 <= board_->count() && board_->type(i + 1) != writing::MarkerKind::Break) {
    board_->marker(i + 1).startFocusing();
  }
}

void WriteScene::onPenRelease(int pen) {
  if (!board_ || pen != penIndex_ || complete_) return;
  mtouch::clean();
  mtouch::restore();
  drawsmooth::Pen& p = board_->pen(pen);
  if (liftAllowed_) {
    liftAllowed_ = false;
    p.smoothen();
    // After a lift the expected entry is the separator, which a raised pen does not touch. With
    // the lift at 7 and the separator at 8, the next stroke starts at 9. When nothing follows, the
    // letter is finished.
    if (nextHitIndex_ < board_->count()) {
      play(WINK_SOUND, EFX_CHANNEL3);
      ++nextHitIndex_;  // past the separator
      strokeStartIndex_ = nextHitIndex_;
      nextPen(nextHitIndex_);
    } else {
      complete(pen);
    }
    return;
  }
  // Letting go before the lift sends the child back to the beginning of this stroke; earlier
  // strokes are kept.
  p.smoothen();
  retryStroke();
}

void WriteScene::complete(int pen) {
  // Set first, so that further contacts and the release of the finger no longer change the
  // attempt.
  complete_ = true;
  stopIdle();
  mtouch::clean();
  fadePen(pen);
  std::weak_ptr<bool> alive = alive_;
  // The end of the speech and the 5 second timer both lead to the card. The shared flag lets only
  // the first of them through.
  auto once = std::make_shared<bool>(false);
  auto next = [this, alive, once] {
    if (alive.expired() || *once || !board_) return;
    *once = true;
    timers().cancel(speechGuard_);
    showPhotoCard();
  };
  // A letter without a clip reports no end of its speech: the card comes
  // after 5 s all the same.
  speechGuard_ = timers().performWithDelay(5000, next);
  if (hooks::speech().speech) hooks::speech().speech->sayLetter(label_, next, false);
  else engine::rt().post(next);
}

// Stops what is moving, plays the negative sound, and after 1.5 seconds puts the current stroke
// back to its start. Checkpoints and hits of earlier strokes stay as they were.
void WriteScene::retryStroke() {
  if (!board_) return;
  ++errors_;
  if (auto& sp = hooks::speech().speech) sp->cancel();
  // This ends the marker explosions, the guide's pending pop-ins and a positive sound still
  // waiting for its 100 ms. The plain transitions are cancelled one by one below.
  kit().cancelAll();
  if (nextHitIndex_ <= board_->count()) board_->marker(nextHitIndex_).stopFocusing();
  board_->pen(penIndex_).disable();
  stopIdle();
  // A second error during the pause replaces the first rollback, so the stroke is rolled back
  // once.
  timers().cancel(rollbackTimer_);
  cancelGuide();
  for (auto& m : board_->markers) m->cancelTransition();
  play(NEGATIVE_SOUND, EFX_CHANNEL);
  std::weak_ptr<bool> alive = alive_;
  rollbackTimer_ = timers().performWithDelay(1500, [this, alive] {
    if (alive.expired() || !board_) return;
    board_->pen(penIndex_).reset();
    for (auto& m : board_->markers) {
      m->cancelTransition();
      m->setXScale(1), m->setYScale(1), m->setAlpha(0);
    }
    // No checkpoint has index -1, so the one that was hit last can be hit again.
    lastHitIndex_ = -1;
    // Gives back the hits of this stroke. Only used targets are revived and subtracted, which
    // keeps hitCount_ equal to the number of used ones. Entries in micros may be null.
    const int top = std::min(nextHitIndex_, board_->count());
    for (int i = top; i >= strokeStartIndex_; --i)
      if (auto& mc = board_->micros[std::size_t(i - 1)]; mc && !mc->alive) mc->alive = true, --hitCount_;
    // The same shift as in onCollision: a stroke that starts at checkpoint 9 with pen 2 owns the
    // score points from 8 on.
    const int firstOrdinal = penIndex_ == 1 ? 1 : strokeStartIndex_ - (penIndex_ - 1);
    for (int j = std::min<int>(nextHitIndex_, int(board_->scores.size())); j >= std::max(1, firstOrdinal); --j)
      if (auto& sc = board_->scores[std::size_t(j - 1)]; !sc->alive) sc->alive = true, --hitCount_;
    liftAllowed_ = false;
    // Moved back only now, because the two loops above use the old value as the end of what has to
    // be undone.
    nextHitIndex_ = strokeStartIndex_;
    setRun(board_->runFrom(strokeStartIndex_));
    animateGuide(animatePoints_, penIndex_);
  });
}

// --- the result ------------------------------------------------------------------

int WriteScene::accuracy() const {
  if (!board_) return 0;
  // The total covers the same two kinds of target that onCollision counts, so hits and total stay
  // comparable.
  const int n = board_->microCount() + static_cast<int>(board_->scores.size());
  return accuracyOf(hitCount_, n);
}

int WriteScene::accuracyOf(int hits, int total) {
  // The quotient first, in double: 29 of 50 is 57 (0.58 x 100 lies just
  // below 58), as the writing game counts.
  return total > 0 ? static_cast<int>(std::floor(static_cast<double>(hits) / total * 100)) : 0;
}

void WriteScene::showPhotoCard() {
  if (Global().backBtnGroup) Global().backBtnGroup->setVisible(false);
  voiceButton_->setVisible(false);
  rotateButton_->setVisible(false);
  SafeRemove(cardContent_);
  cardContent_.reset();
  auto sprite = spriteHelper::newSpriteFromLetter(code_, true);
  // A letter without a picture skips the card and goes straight to its score.
  if (!sprite || sprite->isText) {
    SafeRemove(sprite);
    showWriteResult();
    return;
  }
  resultFilm_->setVisible(true);
  resultFilm_->toFront();
  resultFilm_->setAlpha(0);
  plain().to(resultFilm_, engine::TweenParams{}.alpha(0.6).withTime(500));
  // The layout below is worked out from the frame's size, with 480 x 560 standing in when the
  // frame picture did not load.
  const double cw = frameImage_ ? frameImage_->width() : 480, ch = frameImage_ ? frameImage_->height() : 560;
  cardContent_ = engine::Group::make();
  photoCard_->insert(cardContent_);
  // The codes from 3585 up to 12353 get the Thai sizes and font. The others use the system font,
  // smaller letters and a picture set lower on the card.
  const bool thai = code_ >= 3585 && code_ < 12354;
  const double letterSize = thai ? 210 : 140, pronounSize = thai ? 64 : 42, spellingSize = thai ? 36 : 40;
  const double letterY = thai ? 85 : 105, shift = thai ? -10 : 20;
  const std::string font = thai ? std::string(PRIMARY_FONT) : std::string(engine::fonts::kSystemFont);
  auto letter = NewThaiText(label_, std::ceil(cw / 2), letterY, font, letterSize);
  letter->setFillColor(ConvHexColorRGBA("131313"));
  cardContent_->insert(letter);
  cardContent_->insert(sprite);
  sprite->setPosition(std::ceil(cw / 2), std::ceil(ch / 2) + shift);
  // Below the pronoun, clear of it, in a grey that reads on the card.
  auto spelling = NewThaiText(board_->data.spelling.value_or("pova-thai"), std::ceil(cw / 2), ch - 42, SECONARY_FONT(),
                              spellingSize);
  spelling->setFillColor(ConvHexColorRGBA("5a5a5a"));
  cardContent_->insert(spelling);
  auto pronoun = NewThaiText(board_->data.pronoun.value_or(label_), std::ceil(cw / 2), ch - 100, font, pronounSize);
  pronoun->setFillColor(ConvHexColorRGBA("131313"));
  cardContent_->insert(pronoun);
  for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(letter.get()),
                                   static_cast<engine::DisplayObject*>(spelling.get()),
                                   static_cast<engine::DisplayObject*>(pronoun.get())})
    o->setAnchor(0.5, 0.5);
  // The card's own coordinates: the frame's top-left at the card's origin,
  // the card centred on the screen.
  cardContent_->setPosition(-cw / 2, -ch / 2);
  if (frameImage_) frameImage_->setPosition(-cw / 2, -ch / 2);
  photoCard_->setVisible(true);
  photoCard_->toFront();
  const double fit = panelScale(cw, ch);
  // The card grows from a fifth of its fitted size. Multiplying by fit keeps a frame that is too
  // large for the screen within the visible area at the end.
  photoCard_->setXScale(0.2 * fit), photoCard_->setYScale(0.2 * fit), photoCard_->setAlpha(0);
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<spriteHelper::LetterSprite> ws = sprite;
  // A chain: the card grows for 1 second, 33 ms later the picture plays, and at its end the OK
  // button appears. The visibility test stops the button from coming up after the child has
  // already closed the card.
  cardTween_ = plain().to(photoCard_, engine::TweenParams{}
                                          .xScale(fit)
                                          .yScale(fit)
                                          .alpha(1)
                                          .withTime(1000)
                                          .withEasing(engine::easing::inOutExpo)
                                          .then([this, alive, ws] {
                                            timers().performWithDelay(33, [this, alive, ws] {
                                              auto s = ws.lock();
                                              if (alive.expired() || !s) return;
                                              spriteHelper::PlayOptions po;
                                              po.onComplete = [this, alive] {
                                                if (!alive.expired() && photoCard_->isVisible()) showNextButton();
                                              };
                                              s->playSprite(po);
                                            });
                                          }));
  // Set while the card is still growing, so a tap can close it without waiting for the animation.
  state_ = STATE_SHOW_PHOTO;
  if (board_->rotation != 0) board_->rotate();
}

void WriteScene::closePhotoCard() {
  // An OK button still waiting or popping in would otherwise appear over the score a moment later.
  kit().cancel(okPop_);
  timers().cancel(okTimer_);
  photoCard_->setVisible(false);
  okButton_->setVisible(false);
  showWriteResult();
}

void WriteScene::showWriteResult() {
  if (Global().backBtnGroup) Global().backBtnGroup->setVisible(false);
  voiceButton_->setVisible(false);
  // The film is already up when the photo card was shown. It fades in here only for letters that
  // had no card.
  if (!resultFilm_->isVisible()) {
    resultFilm_->setVisible(true);
    resultFilm_->toFront();
    resultFilm_->setAlpha(0);
    plain().to(resultFilm_, engine::TweenParams{}.alpha(0.6).withTime(500));
  }
  const int acc = accuracy();
  // Only an attempt that beats the best one so far replaces the stored strokes, so writeData_ and
  // bestAccuracy_ describe the same attempt.
  if (acc > bestAccuracy_) {
    bestAccuracy_ = acc;
    std::vector<PenPoints> strokes;
    for (auto& p : board_->pens) strokes.push_back({p->points});
    writeData_ = ExtractWriteDataFromPencils(strokes);
  }
  // Accuracy and hits both earn coins, up to MAX_SCORE. Restarting does not add attempts together:
  // the visit keeps its best amount.
  const Coins coins = countOf<Coins>(std::min<double>(MAX_SCORE, acc * SCORE_MULIPLY + hitCount_ * COINS_PER_HIT));
  if (coins > coinsGain_) coinsGain_ = coins;
  if (board_->picture) plain().to(board_->picture, engine::TweenParams{}.alpha(0).withTime(200).withDelay(600));
  scoreFrame_->hideStars();
  if (scoreFrame_->caption) {
    // During the replay the percentage stands in the row of the hidden buttons; showScoreButtons
    // moves it back to its own place.
    if (scoreFrame_->buttonGroup) scoreFrame_->caption->setY(scoreFrame_->buttonGroup->y());
    scoreFrame_->caption->setVisible(false);
  }
  if (scoreFrame_->buttonGroup) scoreFrame_->buttonGroup->setVisible(false);
  const double fit = panelScale(scoreFrame_->realWidth, scoreFrame_->realHeight);
  scoreFrame_->setXScale(fit), scoreFrame_->setYScale(fit);
  std::weak_ptr<bool> alive = alive_;
  scoreFrame_->show([this, alive](ui::ScoreFrameEvent&) {
    if (!alive.expired()) startScoreReplay();
  });
  // The orientation is read as the score opens, and the result also guards the share button's
  // action in createScene.
  shareEnabled_ = canShareHere();
  if (scoreFrame_->buttons.size() >= 3) {
    if (shareEnabled_) scoreFrame_->buttons[2]->enable();
    else scoreFrame_->buttons[2]->disable(false, true);
  }
}

void WriteScene::startScoreReplay() {
  board_->markerLayer->setVisible(false);
  accuracy_ = accuracy();
  if (auto& c = scoreFrame_->caption) {
    c->setXScale(1), c->setYScale(1), c->setAlpha(1), c->setVisible(true);
    c->setText("0 %");
  }
  // The counter and stars restart here because the child can come back after a reset. finalStars_
  // is fixed in advance, so skipping the replay gives the same stars as watching it.
  shownPercent_ = 0, level_ = 1, lastLevel_ = 1, finalStars_ = starsOf(accuracy_);
  std::weak_ptr<bool> alive = alive_;
  timers().cancel(starTicker_);
  starTicker_ = timers().performWithDelay(
      400,
      [this, alive] {
        if (!alive.expired()) stepStarBlink();
      },
      0);
  play(SCORING_SOUND, EFX_CHANNEL2);
  SafeRemove(drawCanvas_);
  drawCanvas_ = drawsmooth::createDrawCanvas();
  drawCanvas_->name = "drawCanvas";
  // Drawn over the frame, not inside it: the frame is centred on its
  // content, which a drawing inside would move.
  view()->insert(drawCanvas_);
  drawsmooth::AnimateOptions o;
  // A pen with fewer than two points has no line to draw.
  for (auto& p : board_->pens)
    if (p->points.size() >= 2) o.linePoints.push_back(p->points);
  o.lineColor = "000000";
  // The canvas lies outside the frame and does not inherit its scale, so the line width, height
  // limit and offset are multiplied by it here.
  o.lineWidth = 6 * scoreFrame_->xScale();
  o.limitHeight = 260 * scoreFrame_->xScale();
  o.canvas = drawCanvas_;
  drawCanvas_->setPosition(scoreFrame_->x(), scoreFrame_->y() + 20 * scoreFrame_->xScale());
  o.onDrawing = [this, alive](const DrawingProgress& pr) {
    if (alive.expired()) return;
    // The percentage grows with the drawing: at point 50 of 200 with an accuracy of 80 it shows 20
    // and moves to level 2. Level 3 starts at 50. The lower limit of 1 avoids a division by zero.
    shownPercent_ = static_cast<int>(std::ceil(accuracy_ * double(pr.drawIndex) / std::max(1, pr.totalPoints)));
    if (scoreFrame_->caption) scoreFrame_->caption->setText(std::to_string(shownPercent_) + " %");
    level_ = shownPercent_ < 20 ? 1 : shownPercent_ < 50 ? 2 : 3;
  };
  o.onComplete = [this, alive](const DrawingProgress&) {
    if (!alive.expired() && state_ == STATE_SCORE_ANIMATE) finishScore();
  };
  state_ = STATE_SCORE_ANIMATE;
  // With nothing to draw, the end is posted instead of called, after state_ has been set, because
  // the callback finishes only in that state.
  if (o.linePoints.empty()) {
    engine::rt().post([this, alive] {
      if (!alive.expired() && state_ == STATE_SCORE_ANIMATE) finishScore();
    });
    return;
  }
  drawsmooth::animateDrawing(o);
}

// Runs every 400 ms. While the percentage climbs, the star of the current level blinks, and on
// reaching a new level the previous star stays lit. Once the percentage is final, the last star is
// kept only if it was earned, and the ticker stops.
void WriteScene::stepStarBlink() {
  // Gives null for a level without a star or a frame without stars, so the callers need no range
  // checks.
  auto star = [this](int n) -> engine::DisplayObject* {
    if (!scoreFrame_->starsGroup) return nullptr;
    auto& stars = scoreFrame_->starsGroup->stars;
    return n >= 1 && n <= int(stars.size()) ? stars[std::size_t(n - 1)].get() : nullptr;
  };
  int& lastLevel = lastLevel_;
  if (shownPercent_ < accuracy_) {
    if (level_ != lastLevel) {
      if (auto* s = star(lastLevel)) s->setVisible(true), s->setAlpha(1);
      play(WINK_SOUND, EFX_CHANNEL3);
    } else if (auto* s = star(level_)) {
      s->setVisible(!s->isVisible());
    }
  } else {
    if (auto* s = star(level_)) {
      if (finalStars_ >= level_) s->setVisible(true), s->setAlpha(1), play(WINK_SOUND, EFX_CHANNEL3);
      else s->setVisible(false);
    }
    timers().cancel(starTicker_);
  }
  lastLevel = level_;
}

void WriteScene::finishScore() {
  timers().cancel(starTicker_);
  stopChannel(EFX_CHANNEL2);
  drawsmooth::skipAnimateDrawing(true);
  if (scoreFrame_->starsGroup)
    for (std::size_t k = 0; k < scoreFrame_->starsGroup->stars.size(); ++k) {
      auto& s = scoreFrame_->starsGroup->stars[k];
      // Sets the stars from the final count, whatever the blinking left visible. This matters when
      // a tap cuts the replay short.
      s->setVisible(int(k) < finalStars_);
      s->setAlpha(1);
    }
  if (scoreFrame_->caption) scoreFrame_->caption->setText(std::to_string(accuracy_) + "%");
  const int sound = finalStars_ == 1 ? FAIL_SOUND : finalStars_ == 2 ? COMPLETE_SOUND : ROOSTER_SOUND;
  std::weak_ptr<bool> alive = alive_;
  // Set before the sound starts, because its callback shows the buttons only in this state. A tap
  // that has already moved on makes the callback do nothing.
  state_ = STATE_SCORE_PLAY_SOUND;
  play(sound, EFX_CHANNEL, [this, alive] {
    if (!alive.expired() && state_ == STATE_SCORE_PLAY_SOUND) showScoreButtons();
  });
}

void WriteScene::showScoreButtons() {
  auto& c = scoreFrame_->caption;
  // A caption back at its starting place means that the buttons have been shown, so a repeated
  // call changes nothing.
  if (c && c->x() == scoreFrame_->captionXStart && c->y() == scoreFrame_->captionYStart) return;
  std::weak_ptr<bool> alive = alive_;
  if (c) {
    std::weak_ptr<engine::Text> wc = c;
    const double x0 = scoreFrame_->captionXStart, y0 = scoreFrame_->captionYStart;
    // The caption shrinks out of sight, moves while invisible, and grows at its own place. The
    // button row waits the same 300 ms, so the two do not overlap.
    plain().to(c, engine::TweenParams{}.xScale(0.2).yScale(0.2).alpha(0).withTime(300).then([wc, x0, y0] {
      auto t = wc.lock();
      if (!t) return;
      t->setPosition(x0, y0);
      t->setXScale(0.2), t->setYScale(0.2), t->setAlpha(0);
      engine::rt().transitions().to(t, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(200));
    }));
  }
  if (auto& bg = scoreFrame_->buttonGroup) {
    bg->setVisible(true);
    bg->setXScale(0.2), bg->setYScale(0.2), bg->setAlpha(0);
    plain().to(bg, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(300).withDelay(300));
  }
  state_ = STATE_SCORE_WAIT_COMMAND;
  showNextButton(300);
}

// The pop itself waits another 500 ms. Called with 300, the button starts to grow after 800 ms and
// is complete after 1100. The timer and transition handles are kept so that closePhotoCard can
// stop either.
void WriteScene::showNextButton(double delay) {
  std::weak_ptr<bool> alive = alive_;
  auto pop = [this, alive] {
    if (alive.expired()) return;
    okButton_->setVisible(true);
    okButton_->setAlpha(0);
    okButton_->setXScale(0.1), okButton_->setYScale(0.1);
    okButton_->toFront();
    okPop_ = kit().to(okButton_, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(300).withDelay(500));
  };
  timers().cancel(okTimer_);
  if (delay > 0) okTimer_ = timers().performWithDelay(delay, pop);
  else pop();
}

void WriteScene::resetShowScore() {
  drawsmooth::clearDrawLine();
  SafeRemove(drawCanvas_);
  drawCanvas_.reset();
  timers().cancel(starTicker_);
  // Caption and button tweens may still be running when the child restarts; cancelled here, they
  // cannot change the frame during the new attempt.
  if (scoreFrame_->caption) plain().cancelOn(scoreFrame_->caption.get());
  if (scoreFrame_->buttonGroup) plain().cancelOn(scoreFrame_->buttonGroup.get());
  // showWriteResult fades the letter's picture out, and a new attempt needs it back at full
  // strength. The marker layer hidden by the replay returns below for the same reason.
  if (board_->picture) plain().cancelOn(board_->picture.get()), board_->picture->setAlpha(1);
  scoreFrame_->setVisible(false);
  board_->markerLayer->setVisible(true);
}

// Starts the same letter again on the existing board. Best accuracy, coins and stars are left
// alone, since they belong to the visit and not to the attempt.
void WriteScene::resetGame() {
  okButton_->setVisible(false);
  if (Global().backBtnGroup) Global().backBtnGroup->setVisible(true);
  voiceButton_->setVisible(true), rotateButton_->setVisible(true);
  resultFilm_->setVisible(false);
  stopIdle();
  removeOutlines();
  timers().cancel(rollbackTimer_);
  cancelGuide();
  for (auto& m : board_->markers) {
    m->cancelTransition();
    m->setXScale(1), m->setYScale(1), m->setAlpha(0);
  }
  for (auto& s : board_->micros)
    if (s) s->alive = true;
  for (auto& s : board_->scores) s->alive = true;
  for (auto& p : board_->pens) p->reset();
  // These must agree with the revived targets and reset pens above: no hits counted, the first
  // pen, the first checkpoint.
  liftAllowed_ = false, penIndex_ = 1, nextHitIndex_ = 1, hitCount_ = 0, strokeStartIndex_ = 1;
  lastHitIndex_.reset(), lastExpected_.reset(), complete_ = false;
  setRun(board_->runFrom(1));
  oldboard::attachZoom(*board_);
  std::weak_ptr<bool> alive = alive_;
  startTimer_ = timers().performWithDelay(200, [this, alive] {
    if (alive.expired() || !board_) return;
    animateGuide(animatePoints_, 1);
    state_ = STATE_WRITING;
  });
}

void WriteScene::restart() {
  if (!board_) return;
  // The score view is cleared first, so the replay's canvas, ticker and tweens are gone before the
  // new guide starts.
  resetShowScore();
  resetGame();
}

void WriteScene::onCameraBtnRelease() {
  if (!hooks::dialogs().newShareSession) return;
  // A stored 1 means that the bonus for this letter has been taken; a missing value reads as 0.
  // The answer is fixed when the dialog opens and used again in onPostSuccess.
  const bool shared = Global().preference &&
                      StoredNumber(Profiler(Global().preference).getLetterShared(code_)).value_or(0) == 1;
  ShareSessionRequest r;
  r.filmRect = resultFilm_;
  r.enableShadow = true;
  r.fileName = std::to_string(code_) + ScreenCaptureExtension;
  r.showNoBonus = shared;
  r.coinBonusAfterPosted = !shared;
  std::weak_ptr<bool> alive = alive_;
  r.onShow = [this, alive] {
    if (alive.expired()) return;
    // Swallows taps on the frame while the dialog is open, so they cannot leave for the map.
    // onClose restores the usual handler.
    scoreFrame_->touch = [](engine::TouchEvent&) { return true; };
    resultFilm_->setVisible(true), resultFilm_->toFront();
    okButton_->setVisible(false);
  };
  r.onBeforeCapture = [this, alive](const ShareCaptureEvent& shareEvent) {
    const std::string& facebookId = shareEvent.facebookId;
    if (alive.expired()) return;
    // Arranges the picture to be shared: the film and buttons go away, and the letter's card,
    // watermark, pronoun and owner's badge come in. onClose undoes this.
    resultFilm_->setVisible(false);
    if (scoreFrame_->buttonGroup) scoreFrame_->buttonGroup->setVisible(false);
    if (shareCard_) shareCard_->setVisible(true), shareCard_->toFront();
    if (watermark_) watermark_->setVisible(true), watermark_->toFront();
    // In the button row's place (over the frame, not inside it).
    if (auto& bg = scoreFrame_->buttonGroup) {
      // The pronoun is a child of the view, not of the scaled frame, so the row's place is first
      // turned into content coordinates.
      const engine::Point p = bg->localToContent(0, 0);
      capturePronoun_->setPosition(p.x, p.y);
    }
    capturePronoun_->setAnchor(0.5, 0.5);
    capturePronoun_->setVisible(true);
    capturePronoun_->toFront();
    SafeRemove(sharerBadge_);
    sharerBadge_ = engine::Group::make();
    sharerBadge_->name = "sharerBadge";
    auto pic = engine::newImage(*sharerBadge_, facebookId + ".jpg", 0, 0, engine::BaseDir::Documents);
    // Without a profile picture the badge keeps a 50 x 50 space. The white frame adds 5 px on each
    // side, so that space gives a 60 x 60 frame.
    const double pw = pic ? pic->width() : 50, ph = pic ? pic->height() : 50;
    auto frame = engine::newRect(*sharerBadge_, 0, 0, pw + 10, ph + 10);
    frame->setAnchor(0, 0);
    frame->setFillColor(ConvHexColorRGBA("ffffff"));
    frame->setStrokeWidth(1);
    frame->setStrokeColor(ConvHexColorRGBA("b2b2b2"));
    frame->toBack();
    if (pic) pic->setAnchor(0, 0), pic->setPosition(5, 5), pic->toFront();
    auto caption = NewThaiText(say("เจ้าของลายมือ", "Owner"), (pw + 10) / 2, 0, SECONARY_FONT(), 28);
    sharerBadge_->insert(caption);
    caption->setAnchor(0.5, 0.5);
    caption->setY(ph + 10 + caption->contentHeight() / 2);
    view()->insert(sharerBadge_);
    sharerBadge_->setPosition(engine::rt().contentWidth() - (pw + 10) - 10 - Bleeds().x,
                              engine::rt().contentHeight() - sharerBadge_->contentHeight() - Bleeds().y);
  };
  r.onAfterCapture = [this, alive] {
    if (!alive.expired()) resultFilm_->setVisible(true);
  };
  r.onPostSuccess = [this, alive, shared] {
    // The bonus star is given once per letter: it is skipped when the letter was shared before,
    // and the mark is stored at once where preferences exist.
    if (alive.expired() || shared) return;
    if (Global().preference) Profiler(Global().preference).setLetterShared(code_, 1);
    play(CASH_SOUND, EFX_CHANNEL);
    facebookSharing_ = true;
    starsGain_ += 1;
  };
  r.onClose = [this, alive] {
    if (alive.expired()) return;
    SafeRemove(sharerBadge_);
    sharerBadge_.reset();
    if (shareCard_) shareCard_->setVisible(false);
    if (watermark_) watermark_->setVisible(false);
    capturePronoun_->setVisible(false);
    if (scoreFrame_->buttonGroup) scoreFrame_->buttonGroup->setVisible(true);
    resultFilm_->setVisible(true);
    scoreFrame_->toFront();
    scoreFrame_->touch = frameTouch_;
    okButton_->toFront(), okButton_->setVisible(true);
  };
  hooks::dialogs().newShareSession(r);
}

void WriteScene::returnToLetterMap() {
  // The board is dropped below, so a second tap during the change of scene ends here and the visit
  // is reported once.
  if (!board_) return;
  Global().previousDrawLetterId = code_;
  stopIdle();
  removeOutlines();
  // Contacts and timers are shut off before the board is removed, because their callbacks work on
  // its pens and markers.
  if (Global().physics) Global().physics->setGlobalCollisionListener({});
  for (auto* h : {&mixTimer_, &startTimer_, &rollbackTimer_, &starTicker_, &okTimer_, &speechGuard_})
    timers().cancel(*h);
  cancelGuide();
  for (auto& p : board_->pens) p->cancelTransition(), p->cancelAllTransitions();
  for (auto& m : board_->markers) m->cancelTransition();
  board_->remove();
  board_.reset();
  if (auto& sp = hooks::speech().speech) sp->cancel();
  kit().cancelAll();
  const double stored = Global().preference ? Profiler(Global().preference).getWriteAccuracy(code_) : 0;
  // Only stars beyond the stored result count: from 1 star to 3 gives 2 more. bestAccuracy_ starts
  // from the stored value, so a weaker visit adds none. A star from sharing is already in
  // starsGain_.
  const int more = starsOf(bestAccuracy_) - starsOf(stored);
  if (more > 0) starsGain_ += more;
  // The gains travel to the map as scene parameters; accuracy and strokes are not written to the
  // profile here.
  writegame::VisitResult back;
  back.letterId = code_;
  back.coinsGain = coinsGain_, back.starsGain = starsGain_, back.writeAccuracy = bestAccuracy_;
  back.writeData = writeData_;
  back.facebookSharing = facebookSharing_;
  writegame::LeaveWriting("mapscene", "zoomOutInFade", 300, writegame::MapParamsOf(back));
}

}  // namespace writescene
