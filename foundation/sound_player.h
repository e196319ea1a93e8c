#pragma once
// The sound player: the app's effects and music by sound id over the fixed
// channels (music on BGM_CHANNEL 1, effects on 2 to 5). One per process; the
// game entry keeps it as hooks::sound().soundPlayer.
//
// Each id's file is loaded once and kept until unload. A music track plays
// once from its start and then repeats from its loop point inside the track
// (menu 19586 ms, map 11592 ms, write 18880 ms) until stopChannel or fadeOut
// names it; a stopped track puts the channel back to the remembered music
// volume. Completions of the audio channels always arrive on a later frame,
// never inside the call that stopped the sound.
//
// A track that play() replaces on its channel is marked stopped, so its
// completion never restarts it over the new one.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/audio/audio.h"
#include "engine/time/timers.h"
#include "foundation/hooks/sound.h"

namespace engine {
class Group;
}

class SoundPlayer : public SoundPlayerService {
 public:
  explicit SoundPlayer(engine::audio::Audio& audio);
  ~SoundPlayer() override;

  // Sounds loaded so far, by id.
  std::map<int, engine::audio::SoundHandle> soundHandlers;
  // The sound id last passed to play (effects included); 0 at start.
  int playingIndex = 0;

  struct PlayArgs {
    std::optional<int> channel{};        // default EFX_CHANNEL for effects, BGM_CHANNEL for music
    std::function<void()> onComplete{};  // effects only
    int loops = 0;                     // effects only: 0 once, -1 until stopped
    bool noNotice = false;             // music: no track-name notice
  };
  void play(int soundId) override { play(soundId, PlayArgs{}); }
  void play(int soundId, PlayArgs args);
  void playSound(int soundId) { play(soundId); }
  void playOnChannel(int soundId, int channel, std::function<void()> onComplete) override;
  // Stops the channel when it plays, then plays the sound once on it.
  void playEffect(const engine::audio::SoundHandle& sound, int channel, std::function<void()> onComplete) override;
  void stopChannel(int channel) override { stopChannel(channel, std::nullopt); }
  // With a music id, marks it stopped: it does not repeat.
  void stopChannel(int channel, std::optional<int> musicId);
  bool isChannelPlaying(int channel) const override;
  void fade(int channel, double ms, double volume) override;
  std::shared_ptr<engine::audio::Sound> loadSound(const std::string& path) override { return audio_.loadSound(path); }
  void fadeOut(int channel, double ms, std::optional<int> musicId = std::nullopt);

  void setVolume(double volume0to100, int channel);
  // EFX_CHANNEL .. EFX_CHANNEL4.
  void setEffectVolume(double v);
  // BGM_CHANNEL, remembered for stopped tracks.
  void setBgmVolume(double v);
  std::optional<double> rememberedMusicVolume() const { return musicVolume_; }

  void disable() { disabled_ = true; }
  void enable() { disabled_ = false; }
  bool isDisabled() const { return disabled_; }

  // The id's file through the simple sound player, outside the channels.
  void playMediaSound(int soundId);
  void load(int soundId);
  void unload(int soundId);
  void unloadAll();
  // Plays a file (loaded afresh) endlessly from loopMs, for as long as the app runs.
  void playSoundLoop(const std::string& path, double loopMs, int channel);

  // The track-name notice at the bottom left of the visible area.
  void showTrackName(const std::string& name);
  void removeTrackNameDisplay() override;
  void hideAndRemoveTrackNameDisplay();
  engine::Group* trackNameDisplay() const { return notice_.get(); }

  static std::optional<double> LoopPoint(int musicId);

 private:
  void playMusic(int id, int channel, bool noNotice);
  void repeatFrom(const engine::audio::SoundHandle& s, int channel, double loopMs, std::function<void()> again);
  void cancelNotice();

  engine::audio::Audio& audio_;
  std::set<int> stopped_;             // music ids that do not repeat
  std::map<int, int> channelMusic_;   // channel -> music id playing there
  std::map<int, std::uint64_t> gen_;  // channel -> generation of its repeating play
  std::optional<double> musicVolume_;
  bool disabled_ = false;
  std::shared_ptr<engine::Group> notice_;
  engine::Handle noticeTimer_, noticeFade_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
