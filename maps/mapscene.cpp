/*
 * Runs the screen of one letter map, from drawing its eggs to leaving for a letter, a neighbouring
 * map or the menu. createScene builds the eggs, the popup and the avatar tiles; willEnterScene
 * clears the locks and updates the egg just written; enterScene then either starts the reward
 * sequence or shows the arrow to the next map. The rewards run as a chain of callbacks, from
 * startReward through the notice and the counters to onExpDialogClosed and closingSteps, which
 * opens newly earned eggs and gives touch back. touchLock_ holds off taps and swipes while such a
 * step or a scene change is under way. The eggs are owned by eggs_, and buttons and tiles refer to
 * them by raw pointer, so tiles must go before eggs.
 */
#include "maps/mapscene.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "foundation/checked_number.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/level.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/writing.h"
#include "modules/common/notifier.h"
#include "modules/common/numbers.h"
#include "modules/common/safe.h"
#include "modules/common/touch.h"
#include "modules/common/utils.h"
#include "modules/common/vutils.h"
#include "progress/progress.h"
#include "modules/common/vutils_display.h"
#include "ui/badges.h"
#include "ui/game_ui.h"
#include "ui/server_indicator.h"
#include "ui/vscoreboard.h"
#include "writing/game/visit_result.h"

namespace maps {

namespace {

using engine::kit;


// May be null, so callers test the result before using it.
SoundPlayerService* sound() { return hooks::sound().soundPlayer.get(); }

// A text id passes unchanged; a number becomes plain digits if it is positive, finite and whole.
// 1234567 gives "1234567", while 0, -3 and 2.5 give an empty text, the same as no id.
std::string socialIdText(const std::optional<SocialId>& id) {
  if (!id) return {};
  if (const auto* s = std::get_if<std::string>(&*id)) return *s;
  const double d = std::get<double>(*id);
  if (d <= 0 || !std::isfinite(d) || d != std::floor(d)) return {};
  return std::to_string(static_cast<long long>(d));
}

void showLoadingBadge(bool visible) {
  if (Global().loadingGroup) Global().loadingGroup->setVisible(visible);
}

// The unlock popup's scale: its picture is drawn for a content area at least
// as wide as the map picture; on a wide screen larger than the phone it grows
// as the menu does.
double popupScale(int n) { return std::min(std::max(1.0, ui::FrameScale()), mapScale(n)); }

}  // namespace

void MapScene::registerScene(engine::OldSceneManager& sb) {
  sb.addScene(NAME, [] { return std::make_shared<MapScene>(); });
}

// Null when the letter is not on this map. Should a file list a letter twice, the first egg is
// returned. The pointer holds until eggs_ is cleared.
Egg* MapScene::eggFor(LetterCode code) {
  for (auto& e : eggs_)
    if (e->entry.code == code) return e.get();
  return nullptr;
}

// The handlers keep the egg's address. It stays good while eggs_ grows, because the vector moves
// unique_ptrs and not the eggs. unlockEgg calls this again for the replacement button, so an
// opened egg reacts just like one that was open from the start.
ui::ButtonOptions MapScene::eggHandlers(Egg& egg) {
  ui::ButtonOptions o;
  Egg* e = &egg;
  o.onRelease = [this, e](ui::ButtonEvent&) { onEggRelease(*e); };
  // A swipe that starts on an egg moves the map as a swipe on the picture would.
  o.onSwipe = [this](ui::ButtonEvent& ev) {
    if (ev.direction == "up") onMapSwipe("slideUp", 1);
    if (ev.direction == "down") onMapSwipe("slideDown", -1);
  };
  return o;
}

void MapScene::createScene(engine::OldSceneEvent&) {
  // An index outside the maps is pulled to the nearest one, so the file and picture names below
  // are built from a number between 1 and MAP_COUNT.
  mapIndex_ = std::clamp(hooks::scenes().mapIndex, 1, MAP_COUNT);
  mapGroup_ = newMapGroup(mapIndex_, &picture_);
  view()->insert(mapGroup_);
  if (picture_) {
    SwipeOptions so;
    so.onSwipeUp = [this] { onMapSwipe("slideUp", 1); };
    so.onSwipeDown = [this] { onMapSwipe("slideDown", -1); };
    AddSwipeSupport(*picture_, so);
  }
  const auto file = loadMapFile(mapIndex_);
  const Stars ranks = playerRanks();
  eggs_.clear();
  if (file) {
    for (const auto& entry : file->eggs) {
      auto egg = std::make_unique<Egg>();
      readEgg(*egg, entry, file->color, ranks);
      egg->button = newEggButton(*mapGroup_, *egg, eggHandlers(*egg));
      egg->xAvatar = entry.x - 64, egg->yAvatar = entry.y + 12;
      Egg* e = egg.get();
      egg->mapGroup = mapGroup_.get();
      egg->disableMap = [this](bool d) { disabled_ = d; };
      // The button is raised first and the letter second; the other way round the egg would cover
      // its letter.
      egg->bringToFront = [e] {
        if (e->button) e->button->toFront();
        if (e->letter) e->letter->toFront();
      };
      dressEgg(*mapGroup_, *egg);
      eggs_.push_back(std::move(egg));
    }
  }
  // The unlock popup stands above the scene.
  popup_ = std::make_shared<engine::Group>();
  popup_->name = "unlockPopup";
  // Without the picture the size falls back to 440 x 90, so the number still has a place.
  auto pic = engine::Image::make("images/unlock-popup" + getLSuffix() + ".png");
  const double pw = pic ? pic->width() : 440, ph = pic ? pic->height() : 90;
  if (pic) {
    pic->setAnchor(0, 0);
    pic->setPosition(-pw / 2, -ph / 2);
    popup_->insert(pic);
  }
  popupText_ = engine::Text::make("0", std::string(ENGLISH_FONT), 36);
  popupText_->name = "unlockPopupNumber";
  popupText_->setAnchor(0, 0);
  popupText_->setFillColor(0x5a / 255.0, 0x3a / 255.0, 0x12 / 255.0);  // the picture's words
  popup_->insert(popupText_);
  // Where the number goes in the picture (440 x 90): between the end of the
  // words before it and the star after it, on the words' baseline.
  const bool en = !getLSuffix().empty();  // the English picture
  // Popup coordinates start at the picture's centre. At 440 x 90 the English gap has its middle at
  // (211 + 347) / 2 - 220 = 59 and the baseline at -45 + 54 = 9; the other picture gives 62.5 and
  // 8.
  popupNumberX_ = -pw / 2 + ((en ? 211 : 218) + 347) / 2.0;
  popupNumberBaseline_ = -ph / 2 + (en ? 54 : 53);
  placePopupNumber();
  popup_->setPosition(engine::rt().contentWidth() / 2.0, engine::rt().contentHeight() / 2.0);
  popup_->setVisible(false);
  // The popup hangs on the stage and not in the scene's view, so exitScene must hide it and
  // destroyScene must remove it explicitly.
  engine::rt().stage().insert(popup_);
  // Must follow the egg loop, as the tiles are attached to the eggs made there.
  prepareWalkers();
}

// Opens eggs the player's stars have reached since the map was drawn, swapping the buttons at once
// without sound or fade.
void MapScene::prepare() {
  unlockEgg(false, false);
}

void MapScene::willEnterScene(engine::OldSceneEvent& e) {
  const writegame::VisitResult back = writegame::VisitResultOf(e.paramsJson());
  // The letter may belong to another map, in which case eggFor finds nothing and no egg changes.
  if (back.starsGain > 0) {
    if (Egg* egg = eggFor(back.letterId)) {
      egg->accurate = std::max(egg->accurate, back.writeAccuracy);
      egg->setStarCount(GetStarNums(back.writeAccuracy));
    }
  }
  // Belongs here and not in enterScene, where it would cancel the timers and tweens that
  // enterScene starts itself. The two flags may still be set from the tap that led away from the
  // map.
  kit().cancelAll();
  touchLock_ = false;
  disabled_ = false;
}

namespace {
// The shell's score board, when the game entry built one.
ui::ScoreBoard* scoreBoard() { return dynamic_cast<ui::ScoreBoard*>(hooks::maps().scoreboard.get()); }
void removeTrackName() {
  if (auto* s = sound()) s->removeTrackNameDisplay();
}
}  // namespace

void MapScene::enterScene(engine::OldSceneEvent& e) {
  auto& g = Global();
  kit().performWithDelay(33, [] {
    auto& sb = Global().storyboard;
    if (sb && sb->isLoaded("mapswiper")) sb->purgeScene("mapswiper");
  });
  // The film is made anew at each entry, so the one from an earlier entry is taken out first.
  SafeRemove(filmRect_);
  filmRect_ = CreateFilmRect(0.6);
  filmRect_->name = "mapFilm";
  view()->insert(filmRect_);
  const writegame::VisitResult back = writegame::VisitResultOf(e.paramsJson());
  // Coins decide here, while willEnterScene looks at stars: a visit with stars but no coins
  // updates its egg and skips the reward sequence. In the reward case the back button and the
  // arrow wait for closingSteps.
  if (back.coinsGain > 0) {
    startReward(back);
  } else {
    if (g.backBtnGroup) g.backBtnGroup->setVisible(true), g.backBtnGroup->setAlpha(1);
    showMapHint();
  }
  // Music already playing is not restarted; it is brought to the set volume over one second.
  if (auto* s = sound()) {
    if (!s->isChannelPlaying(BGM_CHANNEL))
      s->play(MENU_BGM);
    else
      s->fade(BGM_CHANNEL, 1000, g.settings.bgmVolume);
  }
  if (g.backBtnGroup) g.backBtnGroup->setRotation(0);
  g.homeButtonOnRelease = [this] { returnToMenu(); };
  // Gives back the entry of an earlier visit before taking a new one, since backToken_ can hold
  // just one.
  RestoreBackDeviceHandler(backToken_);
  backToken_ = SetBackDeviceHandler([this] { returnToMenu(); }, "ReturnToMenu");
  if (g.textBarGroup) g.textBarGroup->setVisible(true);
  if (hooks::social().isConnected) {
    for (auto& w : walkers_) w->load();
    if (playerWalker_) playerWalker_->load();
  }
  showLoadingBadge(false);
  g.backButtonDisabled = false;
}

void MapScene::exitScene(engine::OldSceneEvent&) {
  auto& g = Global();
  if (auto* s = sound()) s->stopChannel(EFX_CHANNEL2), s->stopChannel(EFX_CHANNEL3);
  // The popup's callbacks capture this scene, so they are cancelled before it goes out of use.
  kit().cancel(popupTransition_), kit().cancel(popupTimer_);
  for (auto& h : fades_) kit().cancel(h);
  fades_.clear();
  if (popup_) popup_->setVisible(false);
  // Leaving in the middle of a count would leave half-counted numbers in the bars, so the final
  // totals are written straight in.
  if (g.player) {
    // The bars show the player's totals, without counting.
    const auto t = progress::totals();
    if (hooks::bars().setCoinsText) hooks::bars().setCoinsText(t.coins, false);
    if (hooks::bars().setStarsText) hooks::bars().setStarsText(t.stars, t.ranks, false);
  }
  showLoadingBadge(false);
  g.previousScene = NAME;
  for (auto& w : walkers_) w->cancel();
  kit().cancelAll();
  ui::game_ui().clearEffect();
  if (auto* ind = dynamic_cast<ui::ServerIndicator*>(hooks::maps().loadIndicator.get())) ind->hide();
  g.backButtonDisabled = true;
  if (auto* board = scoreBoard()) board->setVisible(false);
  if (auto& invite = hooks::maps().inviteBtn) invite->cancelAndClear();
  RestoreBackDeviceHandler(backToken_);
  SafeRemove(mapHint_);
  mapHint_.reset();
}

void MapScene::didExitScene(engine::OldSceneEvent&) { touchLock_ = false; }

void MapScene::destroyScene(engine::OldSceneEvent&) {
  // Tiles were handed raw egg pointers through setEgg, so they are destroyed before eggs_ is
  // cleared further down.
  for (auto& w : walkers_) w->destroy();
  walkers_.clear();
  if (playerWalker_) playerWalker_->destroy();
  playerWalker_.reset();
  SafeRemove(popup_), SafeRemove(popupFilm_), SafeRemove(filmRect_), SafeRemove(mapHint_), SafeRemove(mapGroup_);
  popup_.reset(), popupFilm_.reset(), filmRect_.reset(), mapHint_.reset(), mapGroup_.reset(), picture_.reset();
  eggs_.clear();
}

// --- eggs ---------------------------------------------------------------------

void MapScene::onEggRelease(Egg& egg) {
  // touchLock_ covers running sequences and scene changes; disabled_ is the separate switch that
  // an egg's disableMap callback also sets.
  if (touchLock_ || disabled_) return;
  // A locked egg shows the stars it needs and leaves both flags alone, so another egg can be
  // tapped while the popup is up.
  if (egg.locked) {
    showPopup(egg.unlock);
    return;
  }
  // The letter and map are saved before leaving; prepareWalkers later uses writingId to choose the
  // egg where the player's tile stands.
  if (auto& pl = Global().player) {
    pl->writingId = double(egg.entry.code);
    pl->mapIndex = mapIndex_;
    vutils::savePlayer(*pl);
  }
  // Both stay set through the change of scene: didExitScene clears touchLock_, and willEnterScene
  // clears both.
  touchLock_ = true;
  disabled_ = true;
  const std::string letter = egg.entry.label;
  // Holds a copy of the letter and no pointer to the scene or egg, so it can run later without
  // depending on either.
  auto go = [letter] {
    kit().performWithDelay(33, [letter] {
      showLoadingBadge(true);
      removeTrackName();
      if (auto* s = sound()) s->stopChannel(EFX_CHANNEL2);
      ChangeToWriteWordScene(letter);
    });
  };
  // With a player tile the scene change is passed to its blink as the follow-up; without one it
  // starts directly.
  if (playerWalker_)
    playerWalker_->blinkTo(&egg, {false, go});
  else
    go();
}

void MapScene::unlockEgg(bool animate, bool noFlash) {
  const Stars ranks = playerRanks();
  for (auto& egg : eggs_) {
    // Skips open eggs and those whose threshold is above the stars, so calling this again changes
    // nothing until more stars are earned.
    if (!egg->locked || egg->unlock > ranks) continue;
    auto old = egg->button;
    // Must be cleared before the new button is made: newEggButton picks the grey picture and the
    // small raised letter by this flag.
    egg->locked = false;
    egg->button = newEggButton(*mapGroup_, *egg, eggHandlers(*egg));
    // The new button was inserted above everything on the map, so the letter, stars and tiles are
    // raised over it again, in that order.
    if (egg->letter) egg->letter->toFront();
    if (egg->starGroup) egg->starGroup->toFront();
    if (egg->walkersGroup) egg->walkersGroup->toFront();
    if (!animate) {
      SafeRemove(old);
      continue;
    }
    if (auto* s = sound()) s->playOnChannel(WINK_SOUND, EFX_CHANNEL, {});
    // The old button fades out while the new one fades in over the same second. The weak pointer
    // keeps the callback from holding the old button alive.
    std::weak_ptr<ui::Button> wold = old;
    fades_.push_back(kit().to(old, engine::TweenParams{}.alpha(0).withTime(1000).then([wold] {
      if (auto o = wold.lock()) o->removeSelf();
    })));
    egg->button->setAlpha(0);
    fades_.push_back(kit().to(egg->button, engine::TweenParams{}.alpha(1).withTime(1000)));
    if (!noFlash) {
      // One blink at a time: of several eggs opening together the last keeps its flash.
      auto c = mapGroup_->localToContent(egg->entry.x, egg->entry.y);
      auto at = view()->contentToLocal(c.x, c.y);
      ui::game_ui().showBlinkEffect(at.x, at.y, {.duration = 600, .scale = 2, .group = view()});
    }
  }
}

// --- unlock popup ---------------------------------------------------------------

void MapScene::showPopup(double n) {
  // Stops the timing of a popup still showing; otherwise its pending hide would close the new one
  // early.
  kit().cancel(popupTransition_), kit().cancel(popupTimer_);
  setMapHintVisible(false);
  SafeRemove(popupFilm_);
  popupFilm_ = CreateFilmRect(0.5);
  popupFilm_->name = "unlockFilm";
  view()->insert(popupFilm_);
  popupFilm_->show();
  popupText_->setText(Commas(n));
  placePopupNumber();
  // Grows from a tenth of full size in 300 ms, stands for 1200 ms and shrinks in 300 ms, about 1.8
  // seconds in all.
  const double s = popupScale(mapIndex_);
  popup_->toFront();
  popup_->setVisible(true);
  popup_->setXScale(0.1 * s), popup_->setYScale(0.1 * s), popup_->setAlpha(0);
  popupTransition_ = kit().to(popup_, engine::TweenParams{}.xScale(s).yScale(s).alpha(1).withTime(300).then([this] {
    popupTimer_ = kit().performWithDelay(1200, [this] {
      hidePopup(300);
      if (popupFilm_) popupFilm_->hide();
    });
  }));
}

// Call it after each change of the text, since the centring depends on the width of the digits'
// ink.
void MapScene::placePopupNumber() {
  // Digits stand on the baseline: their ink ends there.
  const engine::Bounds ink = popupText_->inkBounds();
  if (ink.empty) return;
  // With ink from 4 to 64 across, ending at 30 below the text's origin, the English picture puts
  // the text at 59 - 34 = 25 and 9 - 30 = -21.
  popupText_->setPosition(popupNumberX_ - (ink.xMin + ink.xMax) / 2, popupNumberBaseline_ - ink.yMax);
}

void MapScene::hidePopup(double ms) {
  // The shrinking tween takes over popupTransition_, so showPopup or exitScene can still stop it.
  kit().cancel(popupTransition_), kit().cancel(popupTimer_);
  const double s = 0.1 * popupScale(mapIndex_);
  std::weak_ptr<engine::Group> wp = popup_;
  popupTransition_ = kit().to(popup_, engine::TweenParams{}.xScale(s).yScale(s).alpha(0).withTime(ms).then([wp] {
    if (auto p = wp.lock()) p->setVisible(false);
  }));
  setMapHintVisible(true);
}

// --- changing maps ------------------------------------------------------------------

void MapScene::onMapSwipe(const std::string& effect, int step) {
  if (touchLock_) return;
  engine::rt().stage().setFocusAll(nullptr);
  // At the first and the last map a swipe outward does nothing; there is no wrapping round.
  if (step > 0 && mapIndex_ < MAP_COUNT) changeMap(mapIndex_ + 1, effect);
  if (step < 0 && mapIndex_ > 1) changeMap(mapIndex_ - 1, effect);
}

void MapScene::changeMap(int index, const std::string& effect) {
  if (picture_) RemoveSwipeSupport(*picture_);
  // The map is on its way out: a second swipe or a tap on the arrow in the
  // next 33 ms would start a second change and skip a map.
  touchLock_ = true;
  // The lambda carries just the index and effect, so it does not depend on this scene still being
  // there.
  kit().performWithDelay(33, [index, effect] { ChangeMapScene(index, effect); });
}

void MapScene::showMapHint() {
  // The last map has no next one to point to.
  if (mapIndex_ >= MAP_COUNT) return;
  SafeRemove(mapHint_);
  ui::ButtonOptions o;
  o.bodyImage = "images/down-arrow-white.png";
  o.onRelease = [this](ui::ButtonEvent&) { onMapSwipe("slideUp", 1); };
  auto hint = ui::vbutton::New(o);
  hint->name = "mapHint";
  const auto vis = visibleArea();
  // Measured from the visible area, so the arrow is not lost where the screen cuts the content.
  // With an area ending at 640 x 1136 and an arrow of 60 x 40, its centre is at 600, 1101.
  hint->setPosition(vis.right - 10 - hint->width() / 2, vis.bottom - 15 - hint->height() / 2);
  view()->insert(hint);
  mapHint_ = hint;
  engine::TweenParams bob;
  bob.alpha(0.2).y(hint->y() + 5).withTime(500);
  bob.reverse = true;
  bob.iterations = 0;
  kit().to(hint, bob);
}

void MapScene::setMapHintVisible(bool visible) {
  if (mapHint_) mapHint_->setVisible(visible);
}

void MapScene::returnToMenu() {
  // Going back is refused during rewards and scene changes; this covers the home button and the
  // device's back key, which both come here.
  if (touchLock_) return;
  showLoadingBadge(true);
  kit().performWithDelay(33, [] {
    auto& sb = Global().storyboard;
    if (sb && sb->hasScene("menuscene")) sb->gotoScene("menuscene", "fade", 300);
    removeTrackName();
  });
}

// --- the return with rewards ------------------------------------------------------

void MapScene::startReward(const writegame::VisitResult& back) {
  auto& g = Global();
  if (g.backBtnGroup) g.backBtnGroup->setAlpha(0), g.backBtnGroup->setVisible(false);
  const Coins gain = back.coinsGain;
  const Stars starsGain = back.starsGain;
  const Score scoreGain = back.scoreGain;
  const double expGain = back.expGain;
  const bool rpg = Config().RPG_ENABLED;
  // The bonus is a percentage rounded down: a gain of 50 with a bonus of 15 adds floor(7.5) = 7,
  // so 57 are paid. With RPG_ENABLED off the gain stands alone.
  const Coins coins = gain + (rpg ? countOf<Coins>(std::floor(static_cast<double>(gain) * GetCoinBonus() / 100)) : 0);
  // Paid before any dialog opens, so the coins do not hang on the callbacks being reached, and
  // runCounters finds them already in the totals.
  progress::pay({.coins = coins});
  filmRect_->show();
  // Raised one after another, so the bonus pill ends above the text bar and the bar above the
  // score board where they share a parent.
  if (hooks::maps().scoreboard) hooks::maps().scoreboard->toFront();
  if (g.textBarGroup) g.textBarGroup->toFront();
  if (hooks::maps().coinsBonusGroup) hooks::maps().coinsBonusGroup->toFront();
  notifier::ShowOptions so;
  so.coins = coins;
  so.stars = starsGain;
  so.onShow = [this, rpg] {
    // Set when the notice appears and held until closingSteps, so no egg, swipe or back key can
    // break into the sequence.
    touchLock_ = true;
    if (auto* pill = dynamic_cast<ui::CoinsBonusGroup*>(hooks::maps().coinsBonusGroup.get()); pill && rpg) {
      pill->toFront();
      pill->show(true);
    }
  };
  so.onClosed = [this, rpg, starsGain, scoreGain, expGain] {
    const double level = Global().player ? Global().player->level : 1;
    if (auto* board = scoreBoard()) board->show(0, 200);
    // Below level 99 with RPG_ENABLED on, the experience dialog leads: counting starts when it is
    // shown, and its closing moves the sequence on. Otherwise the counters run alone with their
    // own sound, and the end of the coin count moves it on. Without a player the level is taken as
    // 1.
    if (rpg && level < 99) {
      AddExpRequest r;
      r.exp = expGain;
      r.onShown = [this, starsGain, scoreGain] { runCounters(starsGain, scoreGain, {}); };
      r.onClosing = [this] {
        if (filmRect_) filmRect_->hide();
      };
      r.onClosed = [this] { onExpDialogClosed(false); };
      ShowAddExpDialog(r);
    } else {
      if (auto* s = sound()) s->playOnChannel(SCORING_SOUND, EFX_CHANNEL3, {});
      runCounters(starsGain, scoreGain, [this, level] {
        if (auto* s = sound()) s->stopChannel(EFX_CHANNEL3);
        onExpDialogClosed(level >= 99);
      });
    }
  };
  notifier::show(so);
}

void MapScene::runCounters(Stars starsGain, Score scoreGain, std::function<void()> onCoinsCounted) {
  // The letter's stars are the player's already (the writing game paid
  // them); the bars count to the totals.
  const auto t = progress::totals();
  RewardCountRequest r;
  r.coins = t.coins;
  r.starsGain = starsGain, r.scoreGain = scoreGain;
  // Without a star gain the request keeps its own initial values for stars and ranks.
  if (starsGain > 0) r.stars = t.stars, r.ranks = t.ranks;
  r.rank = hooks::writing().currentRank;
  r.onCoinsCounted = std::move(onCoinsCounted);
  CountRewardBars(r);
}

void MapScene::onExpDialogClosed(bool noConsole) {
  if (auto* board = scoreBoard()) board->hide(500, 300);
  if (playerWalker_ && Global().player) {
    const auto& pl = *Global().player;
    playerWalker_->opt.stars = pl.stars;
    playerWalker_->opt.level = pl.level;
    playerWalker_->opt.score = pl.score.value_or(0);
    playerWalker_->opt.rank = hooks::writing().currentRank;
  }
  // The experience dialog has already hidden the film through onClosing, so the last steps can run
  // at once. The other path waits 500 ms and hides the film first.
  if (Config().RPG_ENABLED && !noConsole) {
    closingSteps();
    return;
  }
  kit().performWithDelay(500, [this] {
    if (filmRect_)
      filmRect_->hide([this] { closingSteps(); });
    else
      closingSteps();
  });
}

void MapScene::closingSteps() {
  // Runs with the film gone, so the fading and blinking eggs are seen.
  unlockEgg(true, false);
  touchLock_ = false;
  progress::Save();
  auto& g = Global();
  if (g.backBtnGroup) {
    g.backBtnGroup->setVisible(true);
    // startReward left the button invisible with alpha 0; it is made visible first and then faded
    // in.
    g.backBtnGroup->setAlpha(0);
    kit().to(g.backBtnGroup, engine::TweenParams{}.alpha(1).withTime(100));
  }
  showMapHint();
}

// --- avatar tiles -------------------------------------------------------------------

void MapScene::prepareWalkers() {
  auto& g = Global();
  playerWalker_.reset();
  if (g.player) {
    const auto& pl = *g.player;
    vwalker::WalkerOptions o;
    o.type = vwalker::PLAYER_WALKER;
    o.colorId = 1;
    o.level = pl.level;
    o.facebookId = socialIdText(pl.facebookId);
    o.letterId = pl.writingId;
    o.name = pl.name.value_or("");
    o.stars = pl.ranks;
    o.score = pl.score.value_or(0);
    o.rank = hooks::writing().currentRank;
    o.scene = view();
    o.onExpand = [this] { onWalkerExpand(); };
    o.onCollapse = [this] { onWalkerCollapse(); };
    playerWalker_ = vwalker::New(o);
    if (hooks::social().isConnected)
      playerWalker_->loadFromCache();
    else
      playerWalker_->offline();
    // Stays hidden until the loop below finds the egg of the player's current letter; if that
    // letter is on another map, the tile is not shown here.
    playerWalker_->setVisible(false);
  }
  walkers_.clear();
  for (auto& egg : eggs_) {
    // One letter can have several records, and each gets its own tile on the egg. A letter without
    // an entry gets none.
    auto it = hooks::maps().walkerDict.find(egg->entry.code);
    if (it != hooks::maps().walkerDict.end()) {
      for (const auto& rec : it->second) {
        vwalker::WalkerOptions o;
        o.type = rec.type, o.colorId = rec.colorId, o.facebookId = rec.facebookId, o.letterId = rec.letterId;
        o.name = rec.name, o.stars = rec.stars, o.score = rec.score, o.rank = rec.rank, o.level = rec.level;
        o.scene = view();
        o.onExpand = [this] { onWalkerExpand(); };
        o.onCollapse = [this] { onWalkerCollapse(); };
        auto tile = vwalker::New(o);
        tile->setEgg(egg.get());
        walkers_.push_back(tile);
        tile->loadFromCache();
      }
    }
    if (playerWalker_ && static_cast<long>(playerWalker_->opt.letterId) == egg->entry.code) {
      playerWalker_->setEgg(egg.get(), 1);
      playerWalker_->setVisible(true);
    }
  }
  // A second pass, after the tiles have been given their eggs, because the groups are filled from
  // egg.walkers as it stands at that moment.
  for (auto& egg : eggs_) createWalkerButtonForEgg(*egg);
}

void MapScene::onWalkerExpand() {
  setMapHintVisible(false);
  if (auto* board = scoreBoard()) board->show(300, 200);
  if (auto& invite = hooks::maps().inviteBtn) invite->show(300, 200);
}

// Mirrors onWalkerExpand: the arrow, score board and invite button changed there are put back
// here, so a change to one needs its counterpart in the other.
void MapScene::onWalkerCollapse() {
  setMapHintVisible(true);
  if (auto* board = scoreBoard()) board->hide(0, 200);
  if (auto& invite = hooks::maps().inviteBtn) invite->hide(0, 200);
}

void MapScene::createWalkerButtonForEgg(Egg& egg) {
  auto group = std::make_shared<engine::Group>();
  group->name = "walkers" + std::to_string(egg.entry.code);
  // Inserted in reverse, so the first tile of the list ends on top. An egg without tiles still
  // gets an empty group.
  for (auto it = egg.walkers.rbegin(); it != egg.walkers.rend(); ++it) group->insert(*it);
  mapGroup_->insert(group);
  egg.walkersGroup = group;
}

}  // namespace maps
