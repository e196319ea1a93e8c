#pragma once
// What the libraries ask of the sound player (foundation/sound_player.h
// derives from it), and the player the game entry makes.

#include <functional>
#include <memory>
#include <string>

namespace engine::audio {
struct Sound;
}

// What the libraries ask of the sound player (foundation/sound_player.h
// derives from it). The defaults do nothing, so a library may call them
// before any player exists.
class SoundPlayerService {
 public:
  virtual ~SoundPlayerService() = default;
  // Plays an effect or music track by sound id (1..24).
  virtual void play(int soundId) = 0;
  // An effect by id on a channel, with a completion (never inside this call).
  virtual void playOnChannel(int soundId, int channel, std::function<void()> onComplete) { play(soundId); }
  // A sound the caller loaded, on a channel; the channel is stopped first.
  virtual void playEffect(const std::shared_ptr<engine::audio::Sound>& sound, int channel,
                          std::function<void()> onComplete) {}
  virtual void stopChannel(int channel) {}
  // Ramps the channel's volume to volume (0..1) over ms.
  virtual void fade(int channel, double ms, double volume) {}
  virtual bool isChannelPlaying(int channel) const { return false; }
  // Loads a sound file of the resource directory for playEffect; null when
  // it cannot be read (or there is no audio).
  virtual std::shared_ptr<engine::audio::Sound> loadSound(const std::string& path) { return nullptr; }
  // Removes the music's track-name notice at once (nothing when none shows).
  virtual void removeTrackNameDisplay() {}
};

namespace hooks {

// The sound player of the run.
struct Sound {
  std::shared_ptr<SoundPlayerService> soundPlayer;  // the game entry makes one; the chart none
};
Sound& sound();

}  // namespace hooks
