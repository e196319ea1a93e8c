#pragma once
// The asset preloader: loads a list of pictures and sounds one file per
// step, so a loading screen can show its progress between the steps.
// Pictures stay on the stage as hidden images for the rest of the run (their
// textures are then ready); sounds stay loaded until cleaned.
//
// A path that contains "image" is a picture, otherwise one that contains
// "sound" a sound; any other path uses up its step and loads nothing.
// Positions count from 1, as the loading screen shows them:
// floor(100 x (loadIndex - 1) / loadCount) per cent after each step.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {
class DisplayObject;
namespace audio {
class Audio;
struct Sound;
}  // namespace audio
}  // namespace engine

class AssetLoader {
 public:
  using SoundPtr = std::shared_ptr<engine::audio::Sound>;
  using Item = std::variant<std::shared_ptr<engine::DisplayObject>, SoundPtr>;

  // Sounds load through audio; without one every sound fails to load.
  explicit AssetLoader(engine::audio::Audio* audio = nullptr) : audio_(audio) {}
  void setAudio(engine::audio::Audio* audio) { audio_ = audio; }

  std::vector<std::string> dataChunk;
  int loadIndex = 1;
  int loadCount = 0;
  std::map<int, Item> data;  // by list position
  std::vector<std::shared_ptr<engine::DisplayObject>> imgChunk;
  std::vector<SoundPtr> sndChunk;  // null where a sound was cleaned
  std::vector<std::string> pathChunk;

  void init(std::vector<std::string> paths);
  void loadChunk();
  void cleanSoundChunk(const std::string& path);
  void cleanAllSoundChunk();
  void shutdown() { loadIndex = static_cast<int>(dataChunk.size()) + 1; }
  void loadAll(std::vector<std::string> paths);
  // The loading screen's figure: floor(100 x (loadIndex - 1) / loadCount); 100 for an empty list.
  int progress() const;

  // Where log lines go (default: the debug log).
  std::function<void(const std::string&)> log;

 private:
  void say(const std::string& s);
  engine::audio::Audio* audio_;
};
