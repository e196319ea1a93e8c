#pragma once
// Helpers shared by the legacy kit's files: sounds by id on a channel,
// the kit and plain transition layers, the content size and visible area,
// pictures and picture buttons, texts, and the physics world.

#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/global.h"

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

engine::Kit& kit();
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
// The catalogue's default record of a minigame (the record of an id it does not hold: id alone).
MinigameRecord DefaultRecord(int gameId);

}  // namespace legacy
