/*
 * Carries a minigame from set-up to the return to the menu. initialize makes the clock, gauges and
 * countdown and then calls build; start shows the instructions on a first play and leads through
 * the countdown to begin. During play doCorrect and doWrong feed the stars gauge, whose percentage
 * becomes the stars; a won game goes through win, report and showScoreFrame, a lost one through
 * fail. Kinds join in through the on... hooks, and callbacks hold the game weakly so that late
 * timers find nothing to act on. Once isTimeOuted is set, pause and resume have no effect.
 */
#include "minigames/game.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/scenes.h"
#include "minigames/game_scene.h"
#include "minigames/sounds.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/script/thai_tts.h"
#include "progress/progress.h"
#include "ui/game_ui.h"
#include "ui/vimagedialog.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"

namespace minigames {

namespace {

using engine::kit;

using sfx::play;
void stopChannel(int channel) { sfx::stop(channel); }
bool channelPlaying(int channel) { return sfx::playing(channel); }
void cancelSpeech() { thai_tts::thaiTTS().cancel(); }

std::string tx(const TextPair& p) { return std::string(Tx(p, Global().settings.lang())); }

ui::ButtonPtr pictureButton(const std::string& picture, double downForce) {
  ui::ButtonOptions o;
  o.bodyImage = picture;
  o.downForce = downForce;
  o.delaySec = 0;
  return ui::NewButton(o);
}

// Places obj (any anchor) so that its on-screen box has its left or right
// and top or bottom edge at the given content coordinates.
void placeBox(engine::DisplayObject& obj, std::optional<double> left, std::optional<double> right,
              std::optional<double> top, std::optional<double> bottom) {
  // Works by moving the box, so the object's anchor does not matter. A box from 100 to 180 with
  // right = 300 moves by 120 and ends at 220 to 300. Where both edges of an axis are given, right
  // and bottom win; an axis without an edge stays as it is.
  auto b = obj.contentBounds();
  double dx = 0, dy = 0;
  if (left) dx = *left - b.xMin;
  if (right) dx = *right - b.xMax;
  if (top) dy = *top - b.yMin;
  if (bottom) dy = *bottom - b.yMax;
  obj.translate(dx, dy);
}

}  // namespace

Game::~Game() = default;

// The game must already be owned by a shared_ptr, or the weak pointer is empty and the callback
// does nothing. While fn runs, self keeps the game alive, even if fn makes the scene let go of it.
std::function<void()> Game::guarded(std::function<void(Game&)> fn) {
  return [w = weak_from_this(), fn] {
    if (auto self = w.lock()) fn(*self);
  };
}

// --- set-up -----------------------------------------------------------------

void Game::loadImageBuffer() {
  // The hidden images stay in the view. A picture that cannot be made is skipped, so bufferImages
  // may be shorter than the list and must not be indexed by position.
  bufferImages.clear();
  for (const char* p : {"images/correct-sign.png", "images/wrong-sign.png", "images/mini/clock.png",
                        "images/mini/minus5.png", "images/mini/plus5.png"}) {
    auto img = engine::Image::make(p);
    if (!img) continue;
    img->setVisible(false);
    view->insert(img);
    bufferImages.push_back(img);
  }
}

std::vector<XmlRecord> Game::getRandomLetters(std::size_t count) { return vutils::getRandomLetters(count); }

void Game::initialize(const GameOptions& options) {
  // prepare runs before any option is read, so a kind can change goals, times or the countdown
  // here and have the whole set-up follow.
  const GameOptions o = prepare(options);
  scene = o.scene;
  view = scene ? scene->viewPtr() : nullptr;
  // Without a scene a loose group stands in, so the code below can use view without a test.
  if (!view) view = engine::Group::make();
  id = o.id;
  gameType = o.gameType;
  goals = o.goals;
  timeOutSec = o.timeOutSec;
  timeLimit = o.timeLimit;
  skipCountdown = o.skipCountdown;

  loadImageBuffer();
  sfx::fadeMusic(1000, 0.3);
  sfx::setEffectVolume(Global().settings.sfxVolume);

  const auto vis = ui::VisibleArea();
  ui::vbackground::Options bo;
  bo.parent = view.get();
  bo.colorIndex = bgColorIndex;
  background = ui::vbackground::New(bo);
  background->name = "gameBackground";
  // Read back because the background may have chosen the colour itself; the instruction dialog
  // uses the same index.
  bgColorIndex = background->colorIndex;

  ui::GameWatchOptions wo;
  wo.timeOutSec = timeOutSec;
  wo.countUp = !timeLimit;
  gameWatch = ui::gamewatch::New(wo);
  gameWatch->name = "gameWatch";
  view->insert(gameWatch);
  placeBox(*gameWatch, {}, vis.right - 10, ui::SafeArea().top + 10, {});  // below the tall phone's notch band

  ui::TimeBarOptions to;
  to.noSound = true;
  to.timeOutSec = o.gaugeTimeOutSec.value_or(timeOutSec);
  to.onTime = guardedEvent<engine::FrameEvent>([](Game& g, engine::FrameEvent&) {
    if (!g.gameWatch || !g.gameWatch->countDown) return;
    // The fraction of time left: with 60 seconds allowed and 24000 ms remaining it is 0.4, and the
    // ticking starts. The channel test keeps later frames from starting the loop again.
    const double left = g.gameWatch->countDown->getRemaining() / (g.timeOutSec * 1000);
    if (left <= 0.4 && !channelPlaying(EFX_CHANNEL2))
      sfx::loop(TICK_SOUND, EFX_CHANNEL2);
  });
  to.onTimeOut = guardedEvent<engine::FrameEvent>([](Game& g, engine::FrameEvent&) {
    // The ticking must stop before fail is called, because fail plays its alarm on this same
    // channel and a later stop would cut it off.
    stopChannel(EFX_CHANNEL2);
    g.fail(FailReason::TimeOut);
    if (g.progressBar) g.progressBar->stop();
  });
  timeGauge = ui::timebar_mini::New(to);
  timeGauge->name = "timeGauge";
  timeGauge->setVisible(timeLimit);
  view->insert(timeGauge);
  placeBox(*timeGauge, vis.left + 13, {}, {}, vis.bottom - 13);

  ui::ProgressBarOptions po;
  po.barsCount = goals;
  progressBar = ui::NewProgressBar(po);
  progressBar->name = "progressBar";
  view->insert(progressBar);
  placeBox(*progressBar, {}, vis.right - 16, {}, vis.bottom - 16);

  ui::SpinnerOptions so;
  so.second = o.spinnerTimeOutSec;
  so.sound = true;
  so.background = true;
  so.backgroundAlpha = o.backgroundAlpha;
  so.onComplete = guarded([](Game& g) {
    // Hidden before begin, since pause and resume take a visible spinner for a running countdown.
    if (g.spinner) {
      g.spinner->reset();
      g.spinner->setVisible(false);
    }
    g.begin();
  });
  spinner = ui::spinner::New(so);
  spinner->name = "spinner";
  spinner->setVisible(false);  // shown by its countdown only
  view->insert(spinner);

  // Made and started in timed games too, where it is merely hidden: its percentage decides the
  // stars in both kinds of play.
  starsGauge = ui::threestars::New({static_cast<double>(Config().MINIGAME_TIMEOUT)});
  starsGauge->name = "starsGauge";
  starsGauge->setXScale(0.5), starsGauge->setYScale(0.5);
  starsGauge->setVisible(!timeLimit);
  view->insert(starsGauge);
  placeBox(*starsGauge, vis.left + 15, {}, {}, vis.bottom - 10);

  // On a narrow screen the progress row keeps clear of the gauge shown at
  // the lower left (the time gauge with a time limit, else the stars gauge).
  {
    const double left = (timeLimit ? timeGauge->contentBounds() : starsGauge->contentBounds()).xMax;
    // For example, with the right edge at 320 and the gauge ending at 150, the room is 320 - 16 -
    // 170 = 134; a row 200 wide is then scaled by 0.67. The row is placed again afterwards because
    // scaling moves its edges.
    const double room = vis.right - 16 - (left + 20);
    const double w = progressBar->contentWidth();
    if (w > room && room > 0) {
      progressBar->setXScale(progressBar->xScale() * room / w), progressBar->setYScale(progressBar->yScale() * room / w);
      placeBox(*progressBar, {}, vis.right - 16, {}, vis.bottom - 16);
    }
  }
  // The play band between the clock's bottom and the progress row's top.
  const double clockBottom = gameWatch->contentBounds().yMax;
  const double rowTop = progressBar->contentBounds().yMin;
  // With the clock's bottom at 80 and the row's top at 280, the band is 200 high and centerY is
  // 190, that is 10 below the true middle.
  centerHeight = rowTop - clockBottom;
  centerY = (rowTop + clockBottom) / 2 + 10;

  starCount = successCount = 0;
  isBusy = isTimeOuted = false;
  speed = accurate = 0;
  FlurryLog("PLAY MINIGAME" + std::to_string(id.value()));
  // Last, so that a kind can lay out its board with the band, the gauges and the zeroed counters
  // ready.
  build();
}

// --- cards ---------------------------------------------------------------

void Game::placeChoice(Choice& choice, Slot& slot) {
  // Copies the slot's own coordinates, so card and slot must have the same parent. The sensor is
  // moved apart from the card, in content coordinates, or it would stay where the finger left it.
  choice.setPosition(slot.x(), slot.y());
  if (choice.sensor) {
    auto p = slot.localToContent(0, 0);
    choice.sensor->setPosition(p.x, p.y);
  }
  if (slot.speakerImg) slot.speakerImg->setVisible(false);
  play(DROP_SOUND, EFX_CHANNEL);
}

void Game::enableAll(const std::vector<std::shared_ptr<Choice>>& items, const Choice* except) {
  for (auto& c : items) {
    if (!c || c.get() == except) continue;
    c->enable();
    if (c->lockImage) kit().to(c->lockImage, engine::TweenParams{}.alpha(0).withTime(100));
  }
}

void Game::disableAll(const std::vector<std::shared_ptr<Choice>>& items, const Choice* except) {
  // A locked card only takes no touch: its mark (a red cross) would tell a
  // child that a right card, not yet placed, is wrong.
  for (auto& c : items) {
    if (!c || c.get() == except) continue;
    c->disable();
  }
}

void Game::fadeAll(const std::vector<std::shared_ptr<engine::DisplayObject>>& items, FadeAllOptions o) {
  for (auto& it : items) {
    if (!it) continue;
    it->setVisible(true);
    // Alpha is set back to the start value first, so a second call on half-faded items begins from
    // the same point.
    it->setAlpha(o.from);
    kit().to(it, engine::TweenParams{}.alpha(o.to).withTime(o.duration));
  }
}

namespace {
std::shared_ptr<engine::DisplayObject> signOver(engine::Group& view, engine::DisplayObject& item, const char* picture,
                                                bool fit) {
  auto img = engine::Image::make(picture);
  if (!img) return nullptr;
  view.insert(img);
  auto b = item.contentBounds();
  // The sign takes the height of the item's on-screen box: a picture 60 high over an item 120 high
  // is scaled by 2.
  if (fit && img->height() > 0) {
    const double f = b.height() / img->height();
    img->setXScale(f), img->setYScale(f);
  }
  // The item may sit in another group, so its centre goes through content coordinates into the
  // view's own.
  auto p = view.contentToLocal((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  img->setPosition(p.x, p.y);
  return img;
}
}  // namespace

void Game::showCorrectSign(engine::DisplayObject& item, bool fit) {
  // Signs are kept by the item's address, and an earlier one is removed so that two quick calls do
  // not stack. The map holds weak pointers; the view owns the images.
  if (auto old = correctImg_[&item].lock()) SafeRemove(old);
  auto img = signOver(*view, item, "images/correct-sign.png", fit);
  if (!img) return;
  img->name = "correctSign";
  correctImg_[&item] = img;
  kit().to(img, engine::TweenParams{}.alpha(0).withTime(200).withDelay(400));
}

void Game::showWrongSign(engine::DisplayObject& item, bool fit, bool keep) {
  if (auto old = wrongImg_[&item].lock()) SafeRemove(old);
  auto img = signOver(*view, item, "images/wrong-sign.png", fit);
  if (!img) return;
  img->name = "wrongSign";
  wrongImg_[&item] = img;
  // A kept sign stays until the next wrong sign on the same item replaces it, or the view goes.
  if (!keep) kit().to(img, engine::TweenParams{}.alpha(0).withTime(200).withDelay(400));
}

bool Game::onChoiceCollision(vutils::Sensor& sensor, engine::physics::CollisionEvent& collision) {
  auto* other = dynamic_cast<vutils::Sensor*>(collision.other);
  // Cards meeting cards have the same stype and are ignored; only a choice and an answer can make
  // a hit.
  if (!other || other->stype == sensor.stype) return false;
  auto owner = std::dynamic_pointer_cast<Choice>(sensor.owner.lock());
  if (!owner) return false;
  if (collision.phase == engine::physics::CollisionPhase::Began) {
    // A later Began overwrites the earlier one, so the target met last decides. other is left set
    // when the hit ends, which lets a drop game find the place the card has just left.
    owner->isCorrect = other->id == sensor.id;
    owner->hitting = true;
    owner->other = std::static_pointer_cast<vutils::Sensor>(other->ptr());
  } else if (collision.phase == engine::physics::CollisionPhase::Ended && owner->other.lock().get() == other) {
    // Only leaving the target met last ends the hit: a quick finger leaves
    // one place and meets the next within one step, whose events may come
    // in either order.
    owner->isCorrect = owner->hitting = false;
  }
  return true;
}

void Game::settleOverlaps() {
  // Does nothing when no physics world exists.
  if (auto& w = Global().physics) w->settle();
}

std::function<void(vutils::Sensor&, engine::physics::CollisionEvent&)> Game::choiceCollisionHandler() {
  return [w = weak_from_this()](vutils::Sensor& s, engine::physics::CollisionEvent& c) {
    if (auto self = w.lock()) self->onChoiceCollision(s, c);
  };
}

// --- answers and result ------------------------------------------------------

void Game::save() { progress::recordMinigame({.game = id, .accurate = accurate, .speedMs = speed}); }

void Game::doCorrect() {
  ++successCount;
  // A gauge that has run out gets no time back, so late answers cannot win lost stars again.
  if (starsGauge && starsGauge->remain > 0) {
    showTimeNotify(*starsGauge, 1, 0.9);
    starsGauge->addTime(5);
  }
  if (progressBar) progressBar->push(1, true);
  play(WINK_SOUND, EFX_CHANNEL);
  // Tested for equality, so the result is stored as the last goal is met and not again if the
  // count goes past it. The percentage is read after the bonus above, so the final answer's five
  // seconds count.
  if (successCount == goals) {
    speed = gameWatch && gameWatch->countDown ? gameWatch->countDown->getElapsed() : 0;
    accurate = starsGauge ? starsGauge->percent : 0;
    if (gameWatch && gameWatch->isRunning && !gameWatch->isPaused) gameWatch->pause();
    save();
  }
}

void Game::doWrong() {
  if (starsGauge && starsGauge->remain > 0) {
    showTimeNotify(*starsGauge, -1, 0.9);
    starsGauge->minusTime(5);
  }
  play(NEGATIVE_SOUND, EFX_CHANNEL);
}

void Game::pause() {
  // After a time-out the play stays stopped for good; resume has the same guard.
  if (isTimeOuted) return;
  kit().pauseAll();
  // resume does not restart the ticking itself: the time gauge's onTime finds the channel silent
  // and starts the loop again if little time is left.
  stopChannel(EFX_CHANNEL2);
  if (timeLimit && timeGauge && timeGauge->isRunning && !timeGauge->isPaused) timeGauge->pause();
  if (starsGauge && !starsGauge->isPaused) starsGauge->pause();
  if (progressBar) progressBar->unBlink();
  if (spinner && spinner->isVisible()) spinner->pause();
  spriteHelper::pauseAllSprites();
}

void Game::resume() {
  if (isTimeOuted) return;
  kit().resumeAll();
  if (timeLimit && timeGauge && timeGauge->isPaused) timeGauge->resume();
  if (starsGauge && starsGauge->isPaused) starsGauge->resume();
  // A stopped bar belongs to a play that has ended and must not start blinking again.
  if (progressBar && !progressBar->stopped) progressBar->blink();
  if (spinner && spinner->isVisible()) spinner->resume();
  spriteHelper::resumeAllSprites();
}

void Game::begin() {
  if (!canBegin()) return;
  // A kind that answers false here has to call startPlay itself, or the clock and gauges stand
  // still.
  if (startsPlayAtBegin()) startPlay();
  onBegin();
}

void Game::startPlay() {
  // The watch goes first because the time gauge is handed its countDown, so that both show one and
  // the same time.
  if (gameWatch) gameWatch->start();
  if (timeLimit && timeGauge && gameWatch) timeGauge->start(std::nullopt, gameWatch->countDown);
  if (starsGauge) starsGauge->start();
  if (progressBar) progressBar->blink();
  if (auto& hb = hooks::bars().helpButton) {
    hb->setAlpha(0);
    hb->setVisible(false);
  }
}

void Game::dropBadge(const engine::DisplayObject* target) {
  // Timers and badges are keyed by the target's address, which gives a target one badge at a time.
  // Looking up a new target just adds an empty entry.
  if (auto h = notifyTimer_[target]) kit().cancel(h);
  if (auto old = tnGroup_[target].lock()) SafeRemove(old);
}

void Game::showTimeNotify(engine::DisplayObject& target, int sign, std::optional<double> scale) {
  dropBadge(&target);
  auto badge = engine::Group::make();
  badge->name = sign > 0 ? "plus5Badge" : "minus5Badge";
  auto clock = engine::Image::make("images/mini/clock.png");
  auto num = engine::Image::make(sign > 0 ? "images/mini/plus5.png" : "images/mini/minus5.png");
  if (clock) badge->insert(clock);
  if (num) {
    badge->insert(num);
    const double cw = clock ? clock->width() : 0;
    // The number stands 3 to the right of the clock: with a clock 30 wide and a number 40 wide its
    // centre is at 15 + 3 + 20 = 38.
    num->setPosition(cw / 2 + 3 + num->width() / 2, 2);
  }
  if (scale) badge->setXScale(*scale), badge->setYScale(*scale);
  view->insert(badge);
  auto tb = target.contentBounds();
  auto bb = badge->contentBounds();
  // Centred over the target's box (a group's origin need not be its middle).
  const bool topLeft = target.anchorX() == 0 && target.anchorY() == 0;
  const double cx = (tb.xMin + tb.xMax) / 2;
  const double gap = topLeft ? 5 : 7;
  // Both boxes are measured after scaling and inserting. A target whose top is at 200 gets the
  // badge's bottom edge at 193, or at 195 when its anchor is the top left.
  badge->translate(cx - (bb.xMin + bb.xMax) / 2, tb.yMin - gap - bb.yMax);
  badge->setAlpha(1);
  badge->toFront();
  tnGroup_[&target] = badge;
  std::weak_ptr<engine::DisplayObject> wb = badge;
  // The badge is gone 800 ms after it appeared: 600 ms standing and 200 ms fading.
  notifyTimer_[&target] = kit().performWithDelay(600, [wb] {
    if (auto b = wb.lock())
      kit().to(b, engine::TweenParams{}.alpha(0).withTime(200).then([wb] {
        if (auto b2 = wb.lock()) SafeRemove(b2);
      }));
  });
}

void Game::addTime(engine::DisplayObject& target) {
  // Shows the badge and redraws the gauge; the clock's seconds are not changed here, nor in
  // minusTime.
  showTimeNotify(target, 1);
  if (timeLimit && timeGauge) timeGauge->rerender();
}

void Game::minusTime(engine::DisplayObject& target) {
  showTimeNotify(target, -1);
  if (timeLimit && timeGauge) timeGauge->rerender();
}

// --- the ending -----------------------------------------------------------

void Game::win() {
  // Drops touch focus still held, so a finger that is down when the game is won no longer steers a
  // card.
  engine::rt().stage().setFocusAll(nullptr);
  SafeRemove(skipBtn);
  skipBtn = pictureButton("images/mini/button-skip.png", 3);
  skipBtn->name = "skipButton";
  skipBtn->onRelease = guardedEvent<ui::ButtonEvent>([](Game& g, ui::ButtonEvent&) { g.report(); });
  view->insert(skipBtn);
  const auto vis = ui::VisibleArea();
  placeBox(*skipBtn, {}, vis.right - 15, {}, vis.bottom - 15);
  skipBtn->setAlpha(0);
  const auto fadeOut = engine::TweenParams{}.alpha(0).withTime(500);
  if (Global().backBtnGroup) kit().to(Global().backBtnGroup, fadeOut);
  for (std::shared_ptr<engine::DisplayObject> o :
       {std::shared_ptr<engine::DisplayObject>(gameWatch), std::shared_ptr<engine::DisplayObject>(timeGauge),
        std::shared_ptr<engine::DisplayObject>(progressBar), std::shared_ptr<engine::DisplayObject>(starsGauge)})
    if (o) kit().to(o, fadeOut);
  ending();
}

void Game::report() {
  // Must come first: it cancels all timers and tweens, so one started above it would be lost. It
  // also removes a report still waiting in the ending when the child taps skip.
  skipEnding();
  if (skipBtn) kit().to(skipBtn, engine::TweenParams{}.alpha(0).withTime(500));
  SafeRemove(filmRect);
  filmRect = CreateFilmRect(0.7);
  filmRect->name = "scoreFilm";
  view->insert(filmRect);
  filmRect->show(guarded([](Game& g) { g.showScoreFrame(); }));
  onReport();
}

void Game::skipEnding() {
  cancelSpeech();
  kit().cancelAll();
  sfx::fadeMusic(500, 0.3);
  onSkipEnding();
}

std::string Game::captionFor(double elapsedMs) {
  // Whole seconds, cut off and not rounded: 59999 ms gives 59 and the seconds wording, while 75000
  // ms gives 75 and goes through the stopwatch format with the minutes wording.
  const long secs = static_cast<long>(elapsedMs / 1000);
  if (secs > 59) return ui::stopwatch::format(secs) + " " + tx(MINUTES);
  return std::to_string(secs) + " " + tx(SECOND);
}

int Game::starsFor(double percent) {
  // Each started fifth earns a star: 40 percent gives 2, 41 percent gives 2.05 and so 3, and 0
  // gives none. The tiny subtraction keeps a rounding error just above a whole number from adding
  // a star.
  return std::clamp(static_cast<int>(std::ceil(5 * percent / 100 - 1e-9)), 0, 5);
}

void Game::showScoreFrame() {
  SafeRemove(scoreFrame);
  const bool thai = Global().settings.lang() == Language::Thai;
  const auto vis = ui::VisibleArea();
  auto& r = engine::rt();
  ui::ScoreFrameOptions so;
  so.x = r.contentWidth() / 2.0;
  so.y = r.contentHeight() / 2.0;
  so.fontName = thai ? TAVRIN_FONT() : std::string(ENGLISH_FONT);
  so.fontSize = thai ? 48 : 34;
  scoreFrame = ui::NewScoreFrame(so);
  scoreFrame->name = "scoreFrame";
  view->insert(scoreFrame);

  SafeRemove(okButton);
  okButton = pictureButton("images/mini/wheel-ok.png", 3);
  okButton->name = "okButton";
  view->insert(okButton);
  placeBox(*okButton, {}, vis.right - 15, {}, vis.bottom - 15);
  okButton->setAlpha(0);
  {
    auto c = okButton->contentBounds();
    const double cx = (c.xMin + c.xMax) / 2, cy = (c.yMin + c.yMax) / 2;
    okButton->setXScale(0.1), okButton->setYScale(0.1);
    auto c2 = okButton->contentBounds();
    // The scaling moves the centre, since the button is not anchored there; this brings the centre
    // back to where it was.
    okButton->translate(cx - (c2.xMin + c2.xMax) / 2, cy - (c2.yMin + c2.yMax) / 2);
  }
  okButton->onRelease = guardedEvent<ui::ButtonEvent>([](Game& g, ui::ButtonEvent&) {
    // Disabled before leaving, so a second tap cannot start the return again.
    if (g.okButton) g.okButton->disable(true);
    g.back();
  });

  scoreFrame->setVisible(false);
  // 90 % of the visible height, and no wider than 95 % of the visible width.
  const double h = scoreFrame->contentHeight(), w = scoreFrame->contentWidth();
  if (h > 0 && w > 0) {
    // The measured size already contains the frame's scale, so the factor is multiplied by it.
    // With 320 by 480 visible (height by width) and a frame 400 high and 600 wide, the limits are
    // 0.72 and 0.76, and 0.72 is taken.
    const double f = std::min(0.9 * (vis.bottom - vis.top) / h, 0.95 * (vis.right - vis.left) / w) * scoreFrame->yScale();
    scoreFrame->setXScale(f), scoreFrame->setYScale(f);
  }
  // A clock that never ran counts as a full minute.
  const bool ran = gameWatch && gameWatch->countDown;
  const double elapsed = ran ? gameWatch->countDown->getElapsed() : 60000;
  const double percent = starsGauge ? starsGauge->percent : 0;
  if (scoreFrame->starsGroup) scoreFrame->starsGroup->setPercent(percent);
  scoreFrame->setCaptionText(captionFor(elapsed));
  // initialize set this to 0 and back passes it to the menu, so the stars count from here on.
  starCount = starsFor(percent);

  auto body = getScoreFrameContent();
  if (body) {
    const double bw = body->contentWidth(), bh = body->contentHeight();
    if (bw > 0 && bh > 0) {
      const double f = scoreFrameBodyScale(bw, bh);
      // Multiplied onto the body's present scale, because the measured size includes it.
      body->setXScale(body->xScale() * f), body->setYScale(body->yScale() * f);
    }
    scoreFrame->setBody(body, 0, scoreframeYShift.value_or(0));
  }
  scoreFrame->setVisible(true);
  scoreFrame->show([w = weak_from_this()](ui::ScoreFrameEvent&) {
    auto g = w.lock();
    if (!g) return;
    const int sfx = g->starCount <= 1 ? FAIL_SOUND : g->starCount == 2 ? COMPLETE_SOUND : ROOSTER_SOUND;
    play(sfx, EFX_CHANNEL);
    if (g->okButton) {
      g->okButton->toFront();
      auto c = g->okButton->contentBounds();
      const double cx = (c.xMin + c.xMax) / 2, cy = (c.yMin + c.yMax) / 2;
      // Grow about the button's centre: the top-left corner moves out with it.
      const double w0 = c.width() / g->okButton->xScale(), h0 = c.height() / g->okButton->yScale();
      // A button 8 wide at scale 0.1 has a full width of 80, so its corner goes to 40 left of the
      // centre.
      auto p = g->okButton->parent()->contentToLocal(cx - w0 / 2, cy - h0 / 2);
      kit().to(g->okButton,
               engine::TweenParams{}.alpha(1).xScale(1).yScale(1).x(p.x).y(p.y).withTime(300));
    }
  });
  onScoreFrame();
}

double Game::scoreFrameBodyScale(double bw, double bh) const {
  if (!scoreFrame || bw <= 0 || bh <= 0) return 1;
  const double share = scoreframeScaling.value_or(0.7);
  const double fw = scoreFrame->realWidth > 0 ? scoreFrame->realWidth : scoreFrame->width();
  const double fh = scoreFrame->realHeight > 0 ? scoreFrame->realHeight : scoreFrame->height();
  // The tighter side decides, so the body keeps its proportions. In a frame of 600 by 400 with a
  // share of 0.7, a body of 300 by 350 gets the smaller of 1.4 and 0.8.
  return std::min(share * fw / bw, share * fh / bh);
}

std::shared_ptr<engine::DisplayObject> Game::getScoreFrameContent() {
  auto t = engine::Text::make("Content goes here.", std::string(ENGLISH_FONT), 48);
  t->setFillColor(engine::Color{0.44, 0.44, 0.44, 1});
  return t;
}

// --- start, help, retry, leaving --------------------------------------------

void Game::start() {
  auto& g = Global();
  HideLoadingGroup();
  ShowBackButton();
  auto backAction = guarded([](Game& self) { self.back(); });
  g.homeButtonOnRelease = backAction;
  g.backButtonDisabled = false;
  RestoreBackDeviceHandler(backToken_);  // a retry: the earlier play's entry
  backToken_ = SetBackDeviceHandler(backAction, "[MINIGAME] RETURN TO MINIGAME MENU");
  if (hooks::bars().helpButton) {
    hooks::bars().helpButton->setVisible(true);
    hooks::bars().helpButton->setAlpha(1);
  }
  hooks::bars().helpButtonOnRelease = guarded([](Game& self) { self.help(); });

  MinigameRecord rec = progress::minigameRecord(id);
  if (!rec.isInstructionShowed) {
    // Stored before the dialog opens, so leaving during the instructions still counts as having
    // seen them. The countdown waits until the dialog is closed.
    rec.isInstructionShowed = true;
    vutils::saveMinigame(rec);
    help(guarded([](Game& self) { self.startCountdown(); }));
  } else {
    startCountdown();
  }
}

void Game::startCountdown() {
  if (skipCountdown || !spinner) return begin();
  spinner->spin();
}

void Game::disableButtons() {
  auto& g = Global();
  for (auto& b : {hooks::bars().helpButton, g.homeButton}) {
    if (!b) continue;
    // An object that is no ui::Button is merely dimmed and still reacts.
    if (auto* btn = dynamic_cast<ui::Button*>(b.get())) btn->disable(true);
    b->setAlpha(0.6);
  }
}

void Game::enableButtons() {
  auto& g = Global();
  for (auto& b : {hooks::bars().helpButton, g.homeButton}) {
    if (!b) continue;
    if (auto* btn = dynamic_cast<ui::Button*>(b.get())) btn->enable();
    b->setAlpha(1);
  }
}

void Game::help(std::function<void()> onDone) {
  pause();
  ui::InstructionDialogOptions o;
  o.colorIndex = bgColorIndex;
  o.onClosed = guarded([onDone](Game& g) {
    // Resumed before onDone, which may start the countdown: the kit's timers have to be running
    // again by then.
    g.resume();
    if (onDone) onDone();
  });
  auto dialog = ui::game_ui().createMiniGameInstructionDialog(id.value(), o);
  if (!dialog) {
    // With no dialog to close, the same callback is posted to run later, so the pause above is
    // still lifted and a first play still reaches its countdown.
    if (o.onClosed) engine::rt().post(o.onClosed);
    return;
  }
  dialog->name = "instructionDialog";
  // It stays on the stage where it was made, with its film behind it and
  // over the home and help buttons, as every how-to stands.
  dialog->show();
}

void Game::restart() {
  // The next play's start hides the loading group again.
  if (Global().loadingGroup) Global().loadingGroup->setVisible(true);
  // The scene destroys this object and makes a new one; the caller's guard
  // keeps it alive until this call returns.
  if (auto* s = dynamic_cast<GameScene*>(scene)) s->retry();
}

void Game::dispose() {
  // The back key's entry of this play goes; the screen below has its own.
  RestoreBackDeviceHandler(backToken_);
  if (gameWatch) gameWatch->stop();
  SafeRemove(background);
  SafeRemove(gameWatch);
  SafeRemove(timeGauge);
  SafeRemove(timeUpGroup);
  background.reset();
  gameWatch.reset();
  timeGauge.reset();
  timeUpGroup.reset();
  // An empty index leaves the choice of colour to the background when initialize runs again.
  bgColorIndex.reset();
  // The shared parts above are already gone here, so a kind's onDispose must not use the watch,
  // time gauge or background.
  onDispose();
}

void Game::back() {
  // Cancelled first, so no timer of this play fires while the scene is changing.
  kit().cancelAll();
  cancelSpeech();
  if (spinner && spinner->isVisible()) spinner->stop();
  for (int ch : {EFX_CHANNEL, EFX_CHANNEL2, EFX_CHANNEL3}) stopChannel(ch);
  // The return protocol of the minigame menu: badge, names, the wheel made
  // ready when stars were won, then the change.
  vutils::returnToMinigameMenu({starCount, id});
}

void Game::disable() {
  if (timeLimit && timeGauge) timeGauge->setAlpha(0.5);
  if (progressBar && progressBar->isVisible()) {
    progressBar->stop();
    progressBar->setAlpha(0.5);
  }
  onDisable();
}

void Game::showTimeUpBand(FailReason reason) {
  if (!timeUpGroup) return;
  // For the other reasons fail has already played this sound itself; after a time-out the alarm
  // came first.
  if (reason == FailReason::TimeOut) play(FAIL_SOUND, EFX_CHANNEL);
  timeUpGroup->setVisible(true);
  timeUpGroup->toFront();
  timeUpGroup->setYScale(-1);
  kit().to(timeUpGroup, engine::TweenParams{}.yScale(1).withTime(600));
  std::weak_ptr<engine::DisplayObject> rb = retryButton;
  kit().performWithDelay(2000, [rb] {
    // The button's handler ignores taps while its alpha is 0, so for the first two seconds a stray
    // tap does not restart the game.
    if (auto b = rb.lock()) b->setAlpha(1);
  });
  if (auto& hb = hooks::bars().helpButton) {
    hb->setVisible(true);
    hb->setAlpha(1);
  }
}

void Game::fail(FailReason reason) {
  // A kind can decline a reason, and then nothing at all changes.
  if (!failsFor(reason)) return;
  disable();
  auto& r = engine::rt();
  const auto vis = ui::VisibleArea();
  // Band and retry button are made once and reused; the picture pair below is replaced on every
  // call, since the reason or language may differ.
  if (!timeUpGroup) {
    timeUpGroup = engine::Group::make();
    timeUpGroup->name = "timeUpGroup";
    view->insert(timeUpGroup);
    auto band = engine::newRect(*timeUpGroup, 0, 0, r.contentWidth(), 160);
    band->setFillColor(engine::Color{0, 0, 0, 0.6});
    retryButton = pictureButton("images/mini/green-button-retry.png", 2);
    retryButton->name = "retryButton";
    retryButton->onRelease = guardedEvent<ui::ButtonEvent>([](Game& g, ui::ButtonEvent&) {
      if (g.retryButton && g.retryButton->alpha() > 0) g.restart();
    });
    timeUpGroup->insert(retryButton);
    timeUpGroup->setPosition(r.contentWidth() / 2.0, r.contentHeight() / 2.0);
    auto rb = retryButton->contentBounds();
    retryButton->translate(vis.right - 20 - rb.xMax, timeUpGroup->y() - (rb.yMin + rb.yMax) / 2);
    retryButton->setAlpha(0);
    timeUpGroup->setVisible(false);
  }
  // The band's picture pair: the crying mascot and the time-up or
  // game-fail sign of the current language.
  if (auto old = timeUpGroup->findByName("failPair")) old->removeSelf();
  auto pair = engine::Group::make();
  pair->name = "failPair";
  auto mascot = engine::Image::make("images/mini/crying-tiko.png");
  const std::string sign =
      std::string(reason == FailReason::TimeOut ? "images/mini/time-up" : "images/mini/game-fail") + vutils::getLSuffix() + ".png";
  auto title = engine::Image::make(sign);
  double mh = 0, mw = 0;
  if (mascot) {
    pair->insert(mascot);
    mascot->setAnchor(0, 0.5);
    mw = mascot->width(), mh = mascot->height();
  }
  if (title) {
    title->name = reason == FailReason::TimeOut ? "timeUpSign" : "gameFailSign";
    pair->insert(title);
    title->setAnchor(0, 0.5);
    if (mh > 0 && title->height() > mh) {
      // The sign is lowered to the mascot's height: 150 against 200 gives 0.75. A smaller sign is
      // not enlarged.
      const double f = mh / title->height();
      title->setXScale(f), title->setYScale(f);
    }
    title->setX(mw + 12);
  }
  timeUpGroup->insert(pair);
  // Centred in the band; where that would reach the retry button, centred
  // in the room left of it instead, and shrunk when it is wider than that.
  const double centre = timeUpGroup->localToContent(0, 0).x;
  const double retryLeft = retryButton->contentBounds().xMin - 10;
  const double roomLeft = vis.left + 10;
  double pw = pair->contentWidth();
  if (pw > retryLeft - roomLeft && retryLeft > roomLeft) {
    // With the room from 10 to 390, a pair 475 wide is scaled by 380 / 475 = 0.8.
    const double f = (retryLeft - roomLeft) / pw;
    pair->setXScale(f), pair->setYScale(f);
    pw = pair->contentWidth();
  }
  double left = centre - pw / 2;
  // For example, a pair 380 wide centred on 240 would reach from 50 to 430, past 390; centred in
  // the room from 10 to 390 it starts at 10.
  if (left + pw > retryLeft) left = (roomLeft + retryLeft) / 2 - pw / 2;
  // The pictures are anchored at their left edge, so the pair's x is its left side, counted from
  // the band's centre.
  pair->setPosition(left - centre, 3);
  if (reason == FailReason::TimeOut) {
    // The band waits for the end of the alarm, while the board is already disabled.
    play(ALARM_SOUND, EFX_CHANNEL2, guarded([reason](Game& g) { g.showTimeUpBand(reason); }));
  } else {
    play(FAIL_SOUND, EFX_CHANNEL2);
    showTimeUpBand(reason);
  }
  // From here pause and resume do nothing, so opening and closing the help, whose button the band
  // shows again, cannot set the ended play going.
  isTimeOuted = true;
}

}  // namespace minigames
