// The legacy engine's set-up, flow, time notice, lists and gauges, and its
// judging: right and wrong answers, the step between words, the time-out
// band and the result frame.

#include "legacy/minigame.h"

#include "legacy/builders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "data/minigames.h"
#include "engine/physics/physics.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/speech.h"
#include "foundation/hooks/texts.h"
#include "foundation/image_button.h"
#include "foundation/sound_player.h"
#include "legacy/kit_internal.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/script/thai_tts.h"
#include "modules/common/utils.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"
#include "ui/game_ui.h"
#include "ui/cards.h"
#include "ui/vimagedialog.h"
#include "writing/pen/pen.h"

namespace legacy {

namespace {
// The object sits behind a unique_ptr so that ResetMinigame can swap it for a fresh one. The
// static is built on the first call, so nothing exists until some code asks for the game.
std::unique_ptr<Minigame>& instance() {
  static std::unique_ptr<Minigame> m = std::make_unique<Minigame>();
  return m;
}
}  // namespace

Minigame& minigame() { return *instance(); }
// Stops the running game before replacing it, so the old object can still reach its own clock,
// groups and helpers while it shuts down.
void ResetMinigame() {
  auto& m = instance();
  if (m) m->stopGame();
  // The new object is built first and the old one is destroyed after. A reference taken from
  // minigame() before this line must not be used after it.
  m = std::make_unique<Minigame>();
}

// Each helper is handed a reference to this Minigame while it is still being constructed, and is
// owned by it, so no helper outlives the game it refers to.
Minigame::Minigame()
    : wordCompletion_(std::make_unique<WordCompletion>(*this)),
      letterGuessing_(std::make_unique<LetterGuessing>(*this)),
      cardFlip_(std::make_unique<CardFlip>(*this)),
      lineMatching_(std::make_unique<LineMatching>(*this)),
      dragMatching_(std::make_unique<DragMatching>(*this)) {}
// Defined here because deleting the helpers through unique_ptr needs their complete classes.
Minigame::~Minigame() = default;

WordCompletion& Minigame::wordCompletion() { return *wordCompletion_; }
LetterGuessing& Minigame::letterGuessing() { return *letterGuessing_; }
CardFlip& Minigame::cardFlip() { return *cardFlip_; }
LineMatching& Minigame::lineMatching() { return *lineMatching_; }
DragMatching& Minigame::dragMatching() { return *dragMatching_; }

namespace {
using TextPair2 = std::array<std::string, 2>;  // {Thai, English}
// The text of the current language of a pair.
const std::string& inLanguage(const TextPair2& t) { return t[Global().language == Language::Thai ? 0 : 1]; }
}  // namespace

// The pair is built once, but the language is chosen on each call, so a change of language shows
// at the next call. The reference returned points into the static and stays valid.
const std::string& SECOND() { static const TextPair2 t{"วินาที", "seconds"}; return inLanguage(t); }
const std::string& SCORE() { static const TextPair2 t{"คะแนน", "Score"}; return inLanguage(t); }
const std::string& CORRECT() { static const TextPair2 t{"ถูกต้อง!", "Correct!"}; return inLanguage(t); }
const std::string& WRONG() { static const TextPair2 t{"ผิดจ้า", "Wrong"}; return inLanguage(t); }

// --- sounds, sensors and small helpers ---------------------------------------------

void PlaySound(int id, int channel, std::function<void()> done) {
  // A missing player must not break a chain of steps: timeOut, for example, shows its band from
  // the done callback of the alarm.
  auto& p = hooks::sound().soundPlayer;
  if (!p) {
    // The callback is put off by a millisecond instead of being run here, so a caller never sees
    // done run before PlaySound has returned.
    if (done) kit().performWithDelay(1, std::move(done));
    return;
  }
  p->playOnChannel(id, channel, std::move(done));
}
void LoopSound(int id, int channel) {
  auto& p = hooks::sound().soundPlayer;
  // The loop count can be passed only through the concrete SoundPlayer. Another kind of player
  // gets a plain playOnChannel, and the ticking clock starts the sound again once the channel
  // falls silent.
  if (auto* sp = dynamic_cast<SoundPlayer*>(p.get())) {
    SoundPlayer::PlayArgs a;
    a.channel = channel;
    a.loops = -1;
    sp->play(id, a);
  } else if (p) {
    p->playOnChannel(id, channel, {});
  }
}
void StopChannel(int channel) {
  if (auto& p = hooks::sound().soundPlayer) p->stopChannel(channel);
}
// Without a player the answer is false, the same as for a silent channel.
bool ChannelPlaying(int channel) {
  auto& p = hooks::sound().soundPlayer;
  return p && p->isChannelPlaying(channel);
}
void FadeMusic(double ms, double volume) {
  if (auto& p = hooks::sound().soundPlayer) p->fade(BGM_CHANNEL, ms, volume);
}

engine::Transitions& plain() { return engine::rt().transitions(); }

double ContentW() { return engine::rt().stage().contentW(); }
double ContentH() { return engine::rt().stage().contentH(); }
ContentRect Visible() {
  auto v = ui::VisibleArea();
  ContentRect r;
  r.left = v.left, r.top = v.top, r.right = v.right, r.bottom = v.bottom;
  r.width = v.right - v.left, r.height = v.bottom - v.top;
  return r;
}
bool IsTablet() { return !ui::IsWideScreen(); }
// A visible width of 400 gives 70, and 399 gives 110.
double GaugeRoom() { return Visible().width >= 400 ? 70 : 110; }

std::shared_ptr<engine::DisplayObject> Picture(engine::Group& parent, const std::string& path) {
  auto img = engine::Image::make(path);
  // A null image is handed back without being inserted, so callers have to test the result before
  // placing it.
  if (img) parent.insert(img);
  return img;
}
std::shared_ptr<engine::DisplayObject> PictureButton(engine::Group& parent, const std::string& path, double down,
                                                     std::function<void()> onRelease) {
  auto b = NewImageButton({path, down, std::move(onRelease)});
  if (b) parent.insert(b);
  return b;
}

std::shared_ptr<engine::Text> Label(engine::Group* parent, const std::string& s, const std::string& font, double size) {
  auto t = NewText(s, font, size);
  if (parent) parent->insert(t);
  return t;
}

engine::physics::World* World() { return Global().physics.get(); }

// Makes an invisible object that exists for its overlaps. The object takes its size from w and h,
// while the physics body can be given another size through shape.
SensorPtr MakeSensor(engine::Group& group, double w, double h, double x, double y, const std::string& type,
                     const std::string& key, const std::shared_ptr<engine::DisplayObject>& owner,
                     const std::vector<double>& shape, const std::shared_ptr<engine::DisplayObject>& space) {
  double sw = w, sh = h;
  // A shape counts only with exactly four values, {x0, y0, x1, y1}: {-10, -20, 30, 20} gives a
  // body 40 wide and 40 high. Otherwise the body is w by h.
  if (shape.size() == 4) sw = shape[2] - shape[0], sh = shape[3] - shape[1];
  auto s = std::make_shared<KitSensor>(w, h);
  s->type = type, s->key = key, s->owner = owner;
  // Hidden and closed to touches, so the sensor neither shows nor takes a press meant for the
  // object it belongs to.
  s->setAlpha(0);
  s->setHitTestable(false);
  s->setPosition(x, y);
  group.insert(s);
  // With no physics world the sensor is still made and returned, but it has no body and so reports
  // no overlaps.
  if (auto* world = World()) {
    engine::physics::BodyOptions b;
    b.isSensor = true;
    b.width = sw, b.height = sh;
    if (space) b.space = space;
    world->addBody(s, b);
  }
  return s;
}

// The body goes first, while the sensor still exists, because the world is given a raw pointer to
// it. The caller's pointer is emptied at the end, so a second call does nothing.
void DropSensor(SensorPtr& sensor) {
  if (!sensor) return;
  if (auto* world = World()) world->removeBody(sensor.get());
  SafeRemove(sensor);
  sensor.reset();
}

// Gives null both for a null object and for one of another type, which lets the list functions
// below take mixed lists.
Answer* AsAnswer(engine::DisplayObject* obj) { return dynamic_cast<Answer*>(obj); }

// An id that is not in the catalogue still gives a usable record, blank apart from its id, so
// startGame has something to mark and save.
MinigameRecord DefaultRecord(int gameId) {
  for (const auto& e : data::getData().games)
    if (e.id == gameId) return vutils::loadDefaultMinigameData(e);
  MinigameRecord r;
  r.id = gameId;
  return r;
}

// --- set-up --------------------------------------------------------------------------------

void Minigame::New(NewOptions o) {
  auto& stage = engine::rt().stage();
  // The scene group is held as a plain pointer, so whoever passes one in must keep it alive for as
  // long as the game uses it.
  sceneGroup = o.sceneGroup ? o.sceneGroup : &stage;
  gameGroup = o.gameGroup ? o.gameGroup : engine::Group::make();
  // Without an id the set-up ends here: the two groups above are already set, but no clock, score
  // frame or band is made.
  if (!o.gameId) {
    dbg("gameId is required.");
    return;
  }
  gameId = *o.gameId;
  timeOutSec = o.timeOutSec;
  onReturn = o.onReturn ? o.onReturn : [this] { returnToMiniGameMenu(); };
  onRetry = o.onRetry, onTimeOut = o.onTimeOut;
  onScoreFrameTap = o.onScoreFrameTap, onScoreFrameShow = o.onScoreFrameShow;
  homeButton = o.homeButton ? o.homeButton : Global().homeButton;
  // The caller chooses the game type after New. While it is empty, the timer in startGame fires
  // without starting anything.
  gameType.reset();
  // The goal too has to be set after New: with 0, the first checkGameEnd would already treat the
  // game as won.
  successGoal = 0;
  onGameFinish = {};
  // A collision listener must be set between New and startGame. One set earlier is lost here, and
  // startGame registers with the world only if it finds one.
  collisionListener = {};
  choicePressHook = {}, choiceReleaseHook = {};
  choices.clear(), answers.clear();

  // Background.
  if (!o.useOldBgColor || bgColor.empty()) {
    // The index counts from 1, hence the -1 on the lookup. It is kept because showInstruction
    // passes it on as the dialog's colour; when the old colour is reused, the old index stays with
    // it.
    bgColorIndex = RandomInt(1, static_cast<int>(BACKGROUND_COLORS.size()));
    bgColor = std::string(BACKGROUND_COLORS[bgColorIndex - 1]);
  }
  auto bg = engine::Rect::make(ContentW(), ContentH());
  bg->setAnchor(0, 0);
  bg->setFillColor(ConvHexColorRGBA(bgColor));
  bg->name = "legacy-background";
  background = bg;

  // Music and effects.
  musicVolume = Global().settings.bgmVolume;
  // Music under a game runs at 30% of the player's setting: a setting of 0.5 gives 0.15.
  FadeMusic(1000, 0.3 * *musicVolume);
  if (auto* sp = dynamic_cast<SoundPlayer*>(hooks::sound().soundPlayer.get())) sp->setEffectVolume(Global().settings.sfxVolume);

  const double W = ContentW(), H = ContentH();
  const auto bleed = Bleeds();

  // Score frame.
  scoreframe = ui::scoreframe::New({});
  if (scoreframe->height() > 0) {
    // Scales the frame to nine tenths of the visible height: 600 high on a visible 720 gives 648 /
    // 600 = 1.08. The test above avoids a division by zero.
    double k = 0.9 * Visible().height / scoreframe->height();
    scoreframe->setXScale(k), scoreframe->setYScale(k);
  }
  scoreframe->setPosition(W / 2, H / 2);
  scoreframe->setVisible(false);
  scoreframe->name = "legacy-scoreframe";
  // The callbacks below capture a bare this and may outlive the game in a timer or a display
  // object. Each tests this weak pointer before it touches a member.
  std::weak_ptr<bool> alive = alive_;
  scoreframe->touch = [this, alive](engine::TouchEvent& e) {
    if (!alive.expired() && e.phase == engine::TouchPhase::Ended) SafeExecute(onScoreFrameTap);
    return true;
  };

  // OK and skip buttons.
  auto holder = engine::Group::make();
  // A release closes the button to touches before onReturn runs, so a second tap cannot leave the
  // game twice. showScoreFrame opens it again.
  okButton = PictureButton(*holder, "images/mini/wheel-ok.png", 3, [this, alive] {
    if (alive.expired()) return;
    if (okButton) okButton->setHitTestable(false), okButton->setAlpha(0.01);
    SafeExecute(onReturn);
  });
  if (okButton) {
    okButton->name = "legacy-ok";
    okButton->setPosition(W - okButton->width() / 2 - 15 - bleed.x, H - okButton->height() / 2 - 15 - bleed.y);
    // Starts transparent and at a tenth of its size; showScoreFrame grows it to full size once the
    // frame is up.
    okButton->setAlpha(0), okButton->setXScale(0.1), okButton->setYScale(0.1);
  }
  skipBtn = PictureButton(*holder, "images/mini/button-skip.png", 3, [this, alive] {
    if (!alive.expired()) cardFlip().skipEndingAnimate();
  });
  if (skipBtn) {
    auto v = Visible();
    skipBtn->name = "legacy-skip";
    skipBtn->setPosition(v.right - skipBtn->width() / 2 - 15, v.bottom - skipBtn->height() / 2 - 15);
    skipBtn->setVisible(false), skipBtn->setAlpha(0);
  }

  // Signs, band, clock, notice and film.
  correctSign = engine::Image::make("images/correct-sign.png");
  wrongSign = engine::Image::make("images/wrong-sign.png");
  for (auto& s : {correctSign, wrongSign})
    if (s) s->setVisible(false), gameGroup->insert(s);
  makeBand();

  // At zero the game's own onTimeOut runs first, and the general time-out with its band follows.
  gameWatch = NewTickingClock(timeOutSec, alive, [this] {
    SafeExecute(onTimeOut);
    timeOut(false);
  });
  gameWatch->name = "legacy-gamewatch";
  gameWatch->setPosition(W - bleed.x - gameWatch->width() - 15, 15 + bleed.y + ui::NotchBand());  // below the notch band

  timeNotice = engine::Group::make();
  timeNotice->name = "legacy-time-notice";
  noticeClock = Picture(*timeNotice, "images/mini/clock.png");
  noticeMinus = Picture(*timeNotice, "images/mini/minus5.png");
  noticePlus = Picture(*timeNotice, "images/mini/plus5.png");
  if (noticeClock) {
    // With the clock's corner at the origin, its width and height give its right edge and middle.
    // Minus and plus share one place because showTimeNotify shows at most one of them: for a 40 by
    // 40 clock and a minus 20 wide, that is (53, 22).
    noticeClock->setAnchor(0, 0);
    noticeClock->setPosition(0, 0);
    double mw = noticeMinus ? noticeMinus->width() : 0;
    for (auto& p : {noticeMinus, noticePlus})
      if (p) p->setPosition(noticeClock->width() + mw / 2 + 3, noticeClock->height() / 2 + 2), p->setVisible(false);
  }
  timeNotice->setVisible(false);
  gameGroup->insert(timeNotice);

  auto f = engine::Rect::make(W, H);
  f->setAnchor(0, 0);
  f->setFillColor(0, 0, 0);
  f->setAlpha(0.7);
  f->setVisible(false);
  f->name = "legacy-film";
  setThroughTouchPrevent(*f);
  film = f;

  // The order of insertion is the stacking order, from the background at the back to the time-out
  // band in front. The film lies below the game group here, and showScoreFrame lifts it when
  // needed. Inserting also takes the two buttons out of their temporary holder.
  for (auto& obj : std::vector<std::shared_ptr<engine::DisplayObject>>{background, gameWatch, scoreframe, okButton,
                                                                       skipBtn, film, gameGroup, timeUpGroup})
    if (obj) sceneGroup->insert(obj);

  successCount = 0, starCount = 0;
  returning = false;
  // Runs whatever onReturn holds at the time of the press, so a handler changed after New is still
  // honoured.
  if (homeButton) Global().homeButtonOnRelease = [this, alive] {
    if (!alive.expired()) SafeExecute(onReturn);
  };
  // The device's back button is redirected only if a handler was already installed.
  if (Global().onDeviceBackBtn) Global().onDeviceBackBtn = [this, alive] {
    if (!alive.expired()) SafeExecute(onReturn);
  };
  thai_tts::thaiTTS().setVolume(Global().settings.sfxVolume);
  cleaned = false;
  isGameStarted = false, isTimeOuted = false;
}

// The band's parts are kept as separate members, which setBandPicture and showBand gather into a
// TimeUpBand again when they need one. onRetry is read at the tap, not copied here.
void Minigame::makeBand() {
  std::weak_ptr<bool> alive = alive_;
  auto band = MakeTimeUpBand([this, alive] {
    if (!alive.expired()) SafeExecute(onRetry);
  });
  band.group->name = "legacy-timeup";
  if (band.button) band.button->name = "legacy-retry";
  timeUpGroup = band.group, timeUpRect = band.rect, timeUpButton = band.button;
}

ui::GameWatchPtr NewTickingClock(double seconds, std::weak_ptr<bool> alive, std::function<void()> onTimeOut) {
  ui::GameWatchOptions wo;
  wo.timeOutSec = seconds;
  // The tick callback needs the clock, which does not exist until its options are complete. This
  // shared slot is filled once it does, and it holds the clock weakly so that the clock is not
  // kept alive by its own callback.
  auto watch = std::make_shared<std::weak_ptr<ui::GameWatch>>();
  wo.onTime = [alive, watch](engine::FrameEvent&) {
    auto w = watch->lock();
    if (alive.expired() || !w || !w->currentSecs) return;
    // Ticking starts at 10 seconds left, not at 11. The channel test keeps repeated calls from
    // restarting a sound that is already playing.
    if (*w->currentSecs <= 10 && !ChannelPlaying(EFX_CHANNEL2)) LoopSound(TICK_SOUND, EFX_CHANNEL2);
  };
  wo.onTimeOut = [alive, onTimeOut](engine::FrameEvent&) {
    if (!alive.expired()) SafeExecute(onTimeOut);
  };
  auto clock = ui::gamewatch::New(wo);
  // The cast drops any fraction: 90.5 seconds are shown as 90.
  clock->setTime(static_cast<long>(seconds));
  *watch = clock;
  return clock;
}

TimeUpBand MakeTimeUpBand(std::function<void()> onRetry) {
  const double W = ContentW(), H = ContentH();
  TimeUpBand b;
  b.group = engine::Group::make();
  // The group is placed at the middle of the screen, so its children are positioned relative to
  // that point, not to the corner.
  auto r = engine::Rect::make(W, 160);
  r->setFillColor(0, 0, 0);
  r->setAlpha(0.6);
  b.group->insert(r);
  b.rect = r;
  b.button = PictureButton(*b.group, "images/mini/green-button-retry.png", 2, std::move(onRetry));
  if (b.button) {
    // Measured from the middle: on a 1280 wide screen without bleed, a button 100 wide stands at
    // 640 - 50 - 20 = 570, which leaves 20 to the right edge.
    b.button->setPosition(W / 2 - b.button->width() / 2 - 20 - Bleeds().x, 0);
    // Transparent until ShowBand reveals it two seconds after the band opens.
    b.button->setAlpha(0);
  }
  b.group->setPosition(W / 2, H / 2);
  b.group->setVisible(false);
  return b;
}

// Removes the previous picture first, so the band can change between failure and time-up without
// stacking pictures. The new picture is stored in the band passed in, which the caller has to
// keep.
void SetBandPicture(TimeUpBand& band, bool fail) {
  if (!band.group) return;
  SafeRemove(band.image);
  band.image = Picture(*band.group, std::string(fail ? "images/mini/game-fail" : "images/mini/time-up") +
                                        getLSuffix() + ".png");
  if (band.image) band.image->setPosition(0, 3);
}

void ShowBand(TimeUpBand& band) {
  if (!band.group) return;
  band.group->setVisible(true);
  // Growing from -1 to 1 flips the band open, passing through zero height halfway.
  band.group->setYScale(-1);
  band.group->toFront();
  kit().to(band.group, engine::TweenParams{}.yScale(1).withTime(600));
  // Held weakly, so a band removed within the two seconds is not kept alive by the waiting timer.
  std::weak_ptr<engine::DisplayObject> btn = band.button;
  kit().performWithDelay(2000, [btn] {
    if (auto b = btn.lock()) b->setAlpha(1);
  });
}

void PlayThenFade(const std::shared_ptr<engine::DisplayObject>& sprite, std::function<void()> cb, bool keep,
                  bool noSound) {
  auto* l = dynamic_cast<spriteHelper::LetterSprite*>(sprite.get());
  // Null, or an object that is not a LetterSprite, has nothing to play. The callback still comes,
  // a millisecond later, so the caller's sequence goes on.
  if (!l) {
    kit().performWithDelay(1, [cb] { SafeExecute(cb); });
    return;
  }
  std::weak_ptr<engine::DisplayObject> weak = sprite;
  spriteHelper::PlayOptions po;
  po.noSound = noSound;
  // With keep, cb runs as soon as the sprite has played, and the sprite stays. Otherwise there is
  // a pause of 300 ms and a fade of 200 ms, and cb follows the fade, provided the sprite still
  // exists when the pause ends.
  po.onComplete = [weak, cb, keep] {
    if (keep) return SafeExecute(cb);
    kit().performWithDelay(300, [weak, cb] {
      if (auto s2 = weak.lock()) kit().to(s2, engine::TweenParams{}.alpha(0).withTime(200).then(cb));
    });
  };
  l->playSprite(po);
}

// --- start, pause and help ---------------------------------------------------------------

void Minigame::startGame(double delay) {
  if (collisionListener)
    if (auto* w = World()) {
      std::weak_ptr<bool> alive = alive_;
      // The world holds a wrapper that reads collisionListener at each event, so a listener
      // replaced or cleared during the game takes effect at once.
      w->setGlobalCollisionListener([this, alive](engine::physics::CollisionEvent& e) {
        if (!alive.expired() && collisionListener) collisionListener(e);
      });
    }
  isGameStarted = false;
  std::weak_ptr<bool> alive = alive_;
  // A set startTimer means that the game has not begun. pauseGame and resumeGame rely on this to
  // leave the clock alone during the delay.
  startTimer = kit().performWithDelay(delay, [this, alive] {
    if (alive.expired()) return;
    // Cleared before anything starts, so a pause from here on counts as a pause of the running
    // game.
    startTimer = {};
    isTimeOuted = false;
    if (!gameType) return;
    switch (*gameType) {
      case GameType::Matching:
        if (gameWatch) gameWatch->start();
        break;
      case GameType::LetterCompletion:
      case GameType::VowelCompletion:
        wordCompletion().playWordSpriteAndStartGame();
        break;
      case GameType::LineMatching:
        lineMatching().enableAllPens();
        lineMatching().showAnswerRings();
        if (gameWatch) gameWatch->start();
        break;
      // Types without a case of their own are started by their game id.
      default:
        launchGame(gameId);
    }
  });
  // The game's record: the catalogue's default one when none was saved yet.
  auto rec = vutils::loadMinigame(gameId);
  if (!rec) rec = DefaultRecord(gameId);
  // The flag is written only once, and right away, not after the start delay. Later starts leave
  // the saved record untouched.
  if (!rec->isInstructionShowed) {
    rec->isInstructionShowed = true;
    vutils::saveMinigame(*rec);
  }
  Global().backButtonDisabled = false;
}

// Does nothing for other ids, nor for the flip game while it has no spinner.
void Minigame::launchGame(int id) {
  if (id == static_cast<int>(KitGame::Guessing)) letterGuessing().startNextGuessingLetterGame(500);
  else if (id == static_cast<int>(KitGame::Flip) && spinner) spinner->spin();
}

// Marks the gauge and the clock for resuming only if they were really running, so resumeGame does
// not start one that was stopped for another reason.
void Minigame::pauseGame() {
  kit().pauseAll();
  spriteHelper::pauseAllSprites();
  if (timeGague && !timeGague->isPaused && timeGague->isRunning) {
    timeGague->pause();
    timeGagueShouldResume = true;
  }
  if (spinner) spinner->pause();
  // During the start delay the clock has not been started by startGame, so neither it nor the
  // ticking channel is touched.
  if (!startTimer) {
    StopChannel(EFX_CHANNEL2);
    if (gameWatch && gameWatch->isVisible() && !gameWatch->isTimeOut && gameWatch->isRunning && !gameWatch->isPaused) {
      gameWatch->pause();
      gameWatchShouldResume = true;
    }
  }
}

void Minigame::resumeGame() {
  // A clock that ran out, or was not stopped by pauseGame, stays as it is. Clearing the flag keeps
  // a second resume from acting on it again.
  if (!startTimer && gameWatch && gameWatch->isVisible() && !gameWatch->isTimeOut && gameWatchShouldResume) {
    gameWatch->resume();
    gameWatchShouldResume = false;
  }
  if (timeGague && timeGagueShouldResume) {
    timeGague->resume();
    timeGagueShouldResume = false;
  }
  if (spinner) spinner->resume();
  kit().resumeAll();
  spriteHelper::resumeAllSprites();
}

void Minigame::showInstruction() {
  // The game is paused before the dialog is made, and each path resumes it: closing the dialog, or
  // the lack of a dialog for this game.
  pauseGame();
  std::weak_ptr<bool> alive = alive_;
  ui::InstructionDialogOptions o;
  o.colorIndex = bgColorIndex;
  o.onClosed = [this, alive] {
    if (!alive.expired()) resumeGame();
  };
  if ((instructionDialog = ui::game_ui().createMiniGameInstructionDialog(gameId, o))) instructionDialog->show();
  else resumeGame();
}

void Minigame::returnToMiniGameMenu() {
  // Speech and waiting timers are cancelled before the game is stopped, so a delayed step does not
  // fire into a game being taken apart.
  thai_tts::thaiTTS().cancel();
  kit().cancelAll();
  stopGame();
  // From here on speakLetter returns at once, until New clears the flag.
  returning = true;
  vutils::returnToMinigameMenu({starCount, GameId(gameId)});
  Global().backButtonDisabled = false;
}

void Minigame::showTimeNotify(int amount, double x, double y) {
  if (!timeNotice) return;
  // Drops the timer and fade of an earlier notice, which would otherwise hide the new one too
  // soon.
  SafeCancel(noticeTimer), SafeCancel(noticeFade);
  timeNotice->toFront();
  auto* parent = timeNotice->parent();
  // The point comes in screen coordinates and has to be turned into those of the notice's parent.
  engine::Point p = parent ? parent->contentToLocal(x, y) : engine::Point{x, y};
  auto b = timeNotice->childrenBounds();
  // The group's origin is the clock's corner, so half of the bounds is taken off to centre the
  // notice on the point. Bounds of 0 to 80 by 0 to 40 at point (300, 200) give position (260,
  // 180).
  timeNotice->setPosition(p.x - (b.xMin + b.xMax) / 2, p.y - (b.yMin + b.yMax) / 2);
  timeNotice->setAlpha(1);
  timeNotice->setVisible(true);
  // Only the sign of the amount matters, as the pictures are fixed. Zero shows the clock alone.
  if (noticePlus) noticePlus->setVisible(amount > 0);
  if (noticeMinus) noticeMinus->setVisible(amount < 0);
  std::weak_ptr<engine::Group> weak = timeNotice;
  noticeTimer = kit().performWithDelay(1000, [this, weak] {
    if (auto n = weak.lock()) noticeFade = kit().to(n, engine::TweenParams{}.alpha(0).withTime(200));
  });
}

// --- clean ---------------------------------------------------------------------------------

void Minigame::cleanGameObjects() {
  if (spinner) spinner->stop();
  SafeRemove(spinner);
  spinner.reset();
  letterGuessing_->clean();
  lineMatching_->clean();
}

void Minigame::clean() {
  cleanGameObjects();
  // Paused before it is removed, so the gauge does not run out while the game is being cleared.
  if (timeGague) timeGague->pause();
  for (auto& c : choices) SafeRemove(c);
  choices.clear();
  SafeRemoveAll(answers);
  // This temporary list holds its own references, so the objects survive the loop; the resets
  // below give up the game's hold on them.
  for (auto& o : std::vector<std::shared_ptr<engine::DisplayObject>>{film, scoreframe, timeUpGroup, gameWatch, okButton,
                                                                      gameGroup, timeGague, progressBar})
    SafeRemove(o);
  film.reset(), scoreframe.reset(), timeUpGroup.reset(), gameWatch.reset(), okButton.reset(), gameGroup.reset();
  timeGague.reset(), progressBar.reset();
  cardFlip().cards.clear();
  wordCompletion().word.reset();
  cleaned = true;
  isGameStarted = false;
  spriteHelper::skipAllSprites();
  spriteHelper::clean();
  // The third effects channel is not stopped, so the sound of a last right answer can play to its
  // end.
  StopChannel(EFX_CHANNEL), StopChannel(EFX_CHANNEL2);
}

// --- lists and gauges ---------------------------------------------------------------------

void Minigame::disableAllChoices(Choice* except) {
  // A null except matches no choice, so all of them are disabled.
  for (auto& c : choices)
    if (c && c.get() != except) c->disable();
}
void Minigame::enableAllChoices(Choice* except) {
  for (auto& c : choices)
    if (c && c.get() != except) c->enable();
}
void Minigame::hideLockAll(const std::vector<ChoicePtr>& list) {
  for (auto& c : list)
    if (c) c->hideLock();
}

void Minigame::enableAll(const std::vector<std::shared_ptr<engine::DisplayObject>>& list) {
  // An entry that is neither an Answer nor a Choice is passed over, and so is a null one.
  for (auto& o : list)
    if (auto* a = AsAnswer(o.get())) a->enable();
    else if (auto* c = dynamic_cast<Choice*>(o.get())) c->enable();
}
void Minigame::disableAll(const std::vector<std::shared_ptr<engine::DisplayObject>>& list) {
  for (auto& o : list)
    if (auto* a = AsAnswer(o.get())) a->disable();
    else if (auto* c = dynamic_cast<Choice*>(o.get())) c->disable();
}
void Minigame::hideAll(const std::vector<std::shared_ptr<engine::DisplayObject>>& list) {
  for (auto& o : list)
    if (o) o->setVisible(false);
}
void Minigame::showAll(const std::vector<std::shared_ptr<engine::DisplayObject>>& list) {
  for (auto& o : list)
    if (o) o->setVisible(true);
}

// onEach runs once for every object shown, not once for the list, so a caller waiting for the
// whole list has to count the calls.
void Minigame::elasticOutAll(const std::vector<std::shared_ptr<engine::DisplayObject>>& list,
                             std::function<void()> onEach) {
  for (auto& o : list) {
    if (!o) continue;
    // From 0.8 of its size to its size (a card made smaller stays so).
    const double sx = o->xScale(), sy = o->yScale();
    o->setVisible(true);
    // A card at scale 0.5 starts from 0.4 and springs back to 0.5.
    o->setXScale(0.8 * sx), o->setYScale(0.8 * sy);
    kit().to(o, engine::TweenParams{}.xScale(sx).yScale(sy).withTime(800).withEasing(engine::easing::outElastic).then(
                    [onEach] { SafeExecute(onEach); }));
  }
  PlaySound(HIGH_POP_SOUND, EFX_CHANNEL2, {});
}

void Minigame::addTimeGagueWidget(double seconds, std::function<void()> timeOutFn) {
  // Removing the old gauge first lets a game call this again with another time.
  SafeRemove(timeGague);
  ui::TimeBarOptions o;
  o.timeOutSec = seconds;
  o.onTimeOut = [timeOutFn](engine::FrameEvent&) { SafeExecute(timeOutFn); };
  timeGague = ui::timebar_mini::New(o);
  auto v = Visible();
  // The gauge is placed by its centre: 200 wide with the visible area starting at 0, it stands at
  // x = 113, so its left edge is at 13.
  timeGague->setPosition(v.left + 13 + timeGague->contentWidth() / 2, v.bottom - 13 - timeGague->contentHeight() / 2);
  timeGague->name = "legacy-timegague";
  if (sceneGroup) sceneGroup->insert(timeGague);
  // Both add functions end with this check, as either widget may be the second to arrive.
  separateGauges();
}

// On a screen too narrow for the time gauge (bottom left) and the progress
// row (bottom right) side by side, the row stands above the gauge.
void Minigame::separateGauges() {
  if (!timeGague || !progressBar) return;
  auto a = timeGague->contentBounds(), b = progressBar->contentBounds();
  // The gauge needs 8 units of clear space beside it. If it ends at 213 and the row begins at 220,
  // then 221 > 220 and the row moves up.
  if (a.xMax + 8 <= b.xMin) return;
  // With the gauge's top at 680 and a row 40 high, the row goes to 632 and ends 8 above the gauge.
  progressBar->setY(a.yMin - 8 - b.height());
}

void Minigame::addProgressBarWidget(int barsCount) {
  SafeRemove(progressBar);
  progressBar = ui::progress_bar::New({.barsCount = barsCount});
  auto v = Visible();
  // Unlike the gauge, the row is placed by its top left corner, so its whole width and height are
  // taken off.
  progressBar->setPosition(v.right - 16 - progressBar->contentWidth(), v.bottom - 16 - progressBar->contentHeight());
  progressBar->name = "legacy-progress";
  if (sceneGroup) sceneGroup->insert(progressBar);
  separateGauges();
}

void Minigame::addGameWatchWidget() {
  // The clock has existed since New. Its visibility also matters to pauseGame and resumeGame,
  // which ignore a hidden clock.
  if (gameWatch) gameWatch->setVisible(true);
}

// --- answers and scoring -------------------------------------------------------------------

void Minigame::doCorrect() {
  // Only counts and rewards the answer. Whether the goal is reached is decided in checkGameEnd.
  PlaySound(WINK_SOUND, EFX_CHANNEL3, {});
  ++successCount;
  if (gameWatch) gameWatch->addTime(5, true);
  if (progressBar) progressBar->push(1, true);
  if (timeGague) timeGague->rerender();
}

void Minigame::doWrong() {
  // A wrong answer costs time, but leaves successCount and the progress row as they are.
  PlaySound(NEGATIVE_SOUND, EFX_CHANNEL, {});
  if (gameWatch) gameWatch->minusTime(5);
}

void Minigame::checkGameEnd() {
  // Below the goal, only the two word games have anything to do, namely to bring in the next word.
  // At the goal the clock is stopped and the game ends, either in onGameFinish or in the failure
  // band.
  std::weak_ptr<bool> alive = alive_;
  if (successCount < successGoal) {
    if (gameType != GameType::LetterCompletion && gameType != GameType::VowelCompletion) return;
    // nextWord can put a new group into gameGroup, so the old one is held here for the slide. If
    // there is no new group, there is nothing to slide.
    auto old = gameGroup;
    if (Global().loadingGroup) Global().loadingGroup->setVisible(true);
    wordCompletion().nextWord();
    auto fresh = gameGroup;
    if (!old || !fresh || old == fresh) return;
    fresh->setVisible(false);
    const auto ease = engine::easing::inOutExpo;
    // The old group leaves to the left until it is just off the screen. The callback's copy keeps
    // it alive until it is removed.
    kit().to(old, engine::TweenParams{}.x(-old->contentWidth() / 2).alpha(0).withTime(1000).withEasing(ease).then(
                      [old] { SafeRemove(old); }));
    if (Global().loadingGroup) Global().loadingGroup->setVisible(false);
    // The place set for the new group is saved before the group is moved off to the right. On a
    // 1280 wide screen, a group 600 wide starts at 1580 and slides back to home.
    const double home = fresh->x();
    fresh->setX(ContentW() + fresh->contentWidth() / 2);
    fresh->setAlpha(0);
    fresh->setVisible(true);
    kit().to(fresh, engine::TweenParams{}.x(home).alpha(1).withTime(1000).withEasing(ease).then([this, alive] {
      if (!alive.expired()) wordCompletion().playWordSpriteAndStartGame();
    }));
    // The gauge is reset halfway through the slide, before the new word starts to play at its end.
    kit().performWithDelay(500, [this, alive] {
      if (!alive.expired() && timeGague) timeGague->reset();
    });
    return;
  }
  // The clock is stopped first, so it cannot run out while the ending plays.
  if (gameWatch) {
    gameWatch->pause();
    gameWatch->cancel();
  }
  for (auto* s : {&correctSign, &wrongSign}) SafeRemove(*s);
  SafeRemove(timeNotice);
  StopChannel(EFX_CHANNEL), StopChannel(EFX_CHANNEL2);
  if (gameType == GameType::Matching)
    if (auto lure = lureChoice.lock()) {
      lure->disable(true);
      lure->restore(true);
    }
  // Letter completion can reach its goal and still fail: a score of 1 leads to the failure band, a
  // score of 2 to onGameFinish. Vowel completion has no such limit.
  if (gameType == GameType::LetterCompletion && progressBar && progressBar->getScore() < 2) {
    timeOut(true);
    return;
  }
  kit().performWithDelay(600, [this, alive] {
    if (!alive.expired()) SafeExecute(onGameFinish);
  });
}

void Minigame::setBandPicture(bool fail) {
  // SetBandPicture works on this temporary band, so the new picture has to be copied back into
  // timeUpImage; otherwise the next call could not remove it.
  TimeUpBand band{timeUpGroup, timeUpRect, timeUpButton, timeUpImage};
  SetBandPicture(band, fail);
  timeUpImage = band.image;
}

void Minigame::showBand() {
  TimeUpBand band{timeUpGroup, timeUpRect, timeUpButton, timeUpImage};
  ShowBand(band);
}

void Minigame::timeOut(bool fail) {
  if (progressBar) {
    progressBar->unBlink();
    progressBar->setAlpha(0.5);
  }
  if (timeGague) {
    timeGague->setAlpha(0.5);
    timeGague->pause();
  }
  isTimeOuted = true;
  // The looping tick uses the same channel as the alarm and the failure sound below, so it has to
  // stop first.
  StopChannel(EFX_CHANNEL2);
  disable(false);
  setBandPicture(fail);
  std::weak_ptr<bool> alive = alive_;
  if (!fail) {
    // When time runs out, the band waits for the end of the alarm. A failure skips the alarm and
    // shows the band at once.
    PlaySound(ALARM_SOUND, EFX_CHANNEL2, [this, alive] {
      if (alive.expired()) return;
      PlaySound(FAIL_SOUND, EFX_CHANNEL, {});
      showBand();
    });
  } else {
    PlaySound(FAIL_SOUND, EFX_CHANNEL2, {});
    showBand();
  }
}

int Minigame::resultStars(std::string* caption) const {
  // Without a clock the time left counts as 0, which the timed games below judge as the full time
  // used, so one star.
  const long shown = gameWatch && gameWatch->currentSecs ? *gameWatch->currentSecs : 0;
  int stars = 1;
  switch (gameType.value_or(GameType::Matching)) {
    case GameType::LetterCompletion:
    case GameType::VowelCompletion: {
      int score = progressBar ? progressBar->getScore() : 0;
      int n = static_cast<int>(wordCompletion_->words.size());
      // A full score is tested first, so 2 out of 2 earns three stars. With 5 words, 5 gives
      // three, 3 or 4 gives two, and less gives one.
      stars = score == n ? 3 : score > 2 ? 2 : 1;
      if (caption) *caption = std::to_string(score) + "/" + std::to_string(n) + " คะแนน";
      break;
    }
    case GameType::LettersGuessing: {
      int sum = 0;
      for (auto& c : letterGuessing_->spriteCards) sum += c.starCount;
      int n = static_cast<int>(letterGuessing_->spriteCards.size());
      int most = 3 * n;
      // The average per card, rounded up: cards with 3, 2 and 2 stars give (7 + 2) / 3 = 3.
      // Without cards the result is 0, and the division is avoided.
      stars = n ? (sum + n - 1) / n : 0;
      if (caption)
        *caption = Global().language == Language::Thai
                       ? std::to_string(sum) + "/" + std::to_string(most) + " " + SCORE()
                       : SCORE() + " " + std::to_string(sum) + "/" + std::to_string(most);
      break;
    }
    default: {
      // The clock counts down, so the time used is the limit less what is left. With a limit of
      // 90, up to 30 seconds used gives three stars, up to 45 gives two, and more gives one.
      double elapsed = timeOutSec - static_cast<double>(shown);
      stars = elapsed <= timeOutSec / 3 ? 3 : elapsed <= timeOutSec / 2 ? 2 : 1;
      if (caption) *caption = std::to_string(shown) + " " + SECOND();
    }
  }
  return stars;
}

void Minigame::showScoreFrame(std::shared_ptr<engine::DisplayObject> content, double xShift, double yShift) {
  std::string caption;
  // Stored before the test for a frame, because returnToMiniGameMenu reports this count even when
  // no frame is shown.
  starCount = resultStars(&caption);
  if (!scoreframe) return;
  scoreframe->setStarCount(starCount);
  scoreframe->setCaptionText(caption);
  if (content) scoreframe->setBody(content, xShift, yShift);
  if (Global().backBtnGroup) Global().backBtnGroup->setVisible(false);
  std::weak_ptr<bool> alive = alive_;
  if (film) {
    film->setVisible(true);
    film->setAlpha(0);
    // Film, frame and button are lifted in this order, so the film covers the game but not the
    // result.
    film->toFront();
    scoreframe->toFront();
    if (okButton) okButton->toFront();
    kit().to(film, engine::TweenParams{}.alpha(0.8).withTime(300).then([this, alive] {
      if (alive.expired() || !scoreframe) return;
      scoreframe->setVisible(true);
      // The sound and the OK button wait for the frame's own callback, so the player cannot leave
      // before the result has been shown.
      scoreframe->show([this, alive](ui::ScoreFrameEvent&) {
        if (alive.expired()) return;
        PlaySound(starCount <= 1 ? FAIL_SOUND : starCount == 2 ? COMPLETE_SOUND : ROOSTER_SOUND, EFX_CHANNEL, {});
        if (okButton) {
          okButton->toFront();
          okButton->setHitTestable(true);
          kit().to(okButton, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(300));
        }
      });
    }));
  }
  if (gameWatch) kit().to(gameWatch, engine::TweenParams{}.alpha(0).withTime(500));
  // Runs at once, while the film is still fading in and before the frame is visible.
  SafeExecute(onScoreFrameShow);
}

void Minigame::speakLetter(const std::string& letter, std::function<void()> cb, bool noSub) {
  if (returning) return;
  // A new letter replaces one still waiting out its 100 ms, and the callback of the replaced one
  // does not run.
  SafeCancel(speechTimer);
  // Music drops to a fifth of the setting for the speech and comes back to two fifths: a setting
  // of 0.5 gives 0.1, then 0.2.
  if (musicVolume) FadeMusic(500, 0.2 * *musicVolume);
  std::weak_ptr<bool> alive = alive_;
  speechTimer = kit().performWithDelay(100, [this, alive, letter, cb, noSub] {
    if (alive.expired()) return;
    auto done = [this, alive, cb] {
      if (alive.expired()) return;
      SafeExecute(cb);
      auto& sp = hooks::speech().speech;
      // Tested after cb, which may itself have started more speech; in that case the music stays
      // low.
      if (musicVolume && !(sp && sp->isSpeaking())) FadeMusic(500, 0.4 * *musicVolume);
    };
    // Without a speech engine, done still follows after a millisecond, so steps chained to the
    // speech go on.
    if (auto& sp = hooks::speech().speech) sp->sayLetter(letter, done, noSub);
    else kit().performWithDelay(1, done);
  });
}

void Minigame::speakAndZoomText(const std::shared_ptr<engine::DisplayObject>& text, const std::string& letter,
                                std::function<void()> cb) {
  // The text grows to 1.3 and returns to exactly 1, not to the scale it had before, so it should
  // be at scale 1 when passed in.
  if (text) kit().to(text, engine::TweenParams{}.xScale(1.3).yScale(1.3).withTime(300));
  std::weak_ptr<engine::DisplayObject> weak = text;
  speakLetter(letter, [weak, cb] {
    SafeExecute(cb);
    if (auto t = weak.lock()) kit().to(t, engine::TweenParams{}.xScale(1).yScale(1).withTime(300));
  });
}

}  // namespace legacy
