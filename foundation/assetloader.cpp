/*
 * Walks a list of paths with a cursor: init() sets the list, loadChunk() takes one path and moves
 * on, and loadAll() repeats that to the end. Loaded items are kept by list position, and sounds
 * also in two parallel lists that cleanSoundChunk() matches by index.
 */
#include "foundation/assetloader.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "foundation/hooks/log.h"

void AssetLoader::say(const std::string& s) {
  if (log) log(s);
  else dbg(s);
}

void AssetLoader::init(std::vector<std::string> paths) {
  dataChunk = std::move(paths);
  loadIndex = 1;
  loadCount = static_cast<int>(dataChunk.size());
}

void AssetLoader::loadChunk() {
  if (loadIndex < 1 || loadIndex > loadCount || loadIndex > static_cast<int>(dataChunk.size())) return;
  // Advancing before the load makes a failed file use up its step too, so loadAll() still reaches
  // the end.
  const int at = loadIndex++;
  const std::string& path = dataChunk[static_cast<std::size_t>(at - 1)];
  if (path.find("image") != std::string::npos) {
    auto img = engine::Image::make(path);
    if (!img) {
      say("*** ERROR *** Unable to load image " + path);
      return;
    }
    img->setVisible(false);
    if (engine::Runtime::hasCurrent()) engine::rt().stage().insert(img);
    data[at] = std::shared_ptr<engine::DisplayObject>(img);
    imgChunk.push_back(img);
  } else if (path.find("sound") != std::string::npos) {
    SoundPtr s = audio_ ? audio_->loadSound(path) : nullptr;
    if (!s) {
      say("*** ERROR *** Unable to load sound " + path);
      return;
    }
    data[at] = s;
    sndChunk.push_back(s);
    pathChunk.push_back(path);
  }
}

void AssetLoader::cleanSoundChunk(const std::string& path) {
  for (std::size_t i = 0; i < pathChunk.size(); ++i) {
    if (pathChunk[i] != path) continue;
    say("cleaing sound " + path);
    // A cleaned entry is null and passed over, so when a path was loaded twice a second call
    // cleans the second copy.
    if (i < sndChunk.size() && sndChunk[i]) {
      if (audio_) audio_->dispose(sndChunk[i]);
      sndChunk[i].reset();
      return;
    }
  }
}

void AssetLoader::cleanAllSoundChunk() {
  for (auto& s : sndChunk)
    if (s && audio_) audio_->dispose(s);
  sndChunk.clear();
}

void AssetLoader::loadAll(std::vector<std::string> paths) {
  init(std::move(paths));
  while (loadIndex <= loadCount) loadChunk();
  shutdown();
}

int AssetLoader::progress() const {
  if (loadCount <= 0) return 100;
  // With 4 paths, loadIndex is 2 after the first step: floor(100 x 1 / 4) = 25.
  return static_cast<int>(std::floor(100.0 * (loadIndex - 1) / loadCount));
}
