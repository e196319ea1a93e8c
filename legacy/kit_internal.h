#pragma once
// Helpers shared by the legacy kit's files: sounds by id on a channel,
// the kit and plain transition layers, the content size and visible area,
// pictures and picture buttons, texts, and the physics world.

#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/core/runtime.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/device.h"
#include "foundation/records.h"
#include "ui/gamewatch.h"

namespace engine::physics {
class World;
}

namespace legacy {

// Plays an effect on a channel; done when it ends (on a later frame, also
// without a sound player).
void PlaySound(int id, int channel, std::function<void()> done);
// An effect looping on a channel until the channel is stopped.
void LoopSound(int id, int channel);
void StopChannel(int channel);
bool ChannelPlaying(int channel);
void FadeMusic(double ms, double volume);

using engine::kit;
engine::Transitions& plain();

double ContentW();
double ContentH();
ContentRect Visible();
bool IsTablet();
// Room kept free at the bottom of the visible area for the time gauge and
// the progress row: more where the row stands above the gauge.
double GaugeRoom();

// A picture of the resource directory inserted into parent; null when missing.
std::shared_ptr<engine::DisplayObject> Picture(engine::Group& parent, const std::string& path);
std::shared_ptr<engine::DisplayObject> PictureButton(engine::Group& parent, const std::string& path, double down,
                                                     std::function<void()> onRelease);
std::shared_ptr<engine::Text> Label(engine::Group* parent, const std::string& s, const std::string& font, double size);
engine::physics::World* World();
// A game clock counting down from seconds (shown at once) whose last ten
// seconds loop TICK_SOUND on EFX_CHANNEL2 while nothing else plays there;
// onTimeOut once at 0. alive guards the owner.
ui::GameWatchPtr NewTickingClock(double seconds, std::weak_ptr<bool> alive, std::function<void()> onTimeOut);

// The time-up band: a black strip of the content width by 160 px at alpha
// 0.6 across the middle of the screen with a retry button at its right end
// (alpha 0 until shown), hidden.
struct TimeUpBand {
  std::shared_ptr<engine::Group> group;
  std::shared_ptr<engine::DisplayObject> rect, button, image;
};
TimeUpBand MakeTimeUpBand(std::function<void()> onRetry);
// The band's picture: "images/mini/game-fail" or "images/mini/time-up",
// the language suffix and ".png", 3 px below the middle.
void SetBandPicture(TimeUpBand& band, bool fail);
// Visible, flipped, to the front and unfolded over 600 ms; the retry
// button shows 2000 ms later.
void ShowBand(TimeUpBand& band);

// Plays a letter picture once (silently with noSound); then, with keep, cb
// at once, else 300 ms later a 200 ms fade out and cb. Without a picture cb
// on a later frame.
void PlayThenFade(const std::shared_ptr<engine::DisplayObject>& sprite, std::function<void()> cb, bool keep,
                  bool noSound);

// The catalogue's default record of a minigame (the record of an id it does not hold: id alone).
MinigameRecord DefaultRecord(int gameId);

}  // namespace legacy
