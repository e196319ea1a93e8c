/*
 * Plays a text's clip from its cache file, or downloads the clip into that file and plays it from
 * there. Both routes end in playFile, whose result decides whether the file stays.
 */
#include "modules/script/online_tts.h"

#include "engine/io/codec.h"
#include "engine/io/files.h"
#include "engine/net/http.h"
#include "foundation/hooks/log.h"

namespace online_tts {

std::optional<std::string> OnlineTTS::requestUrl(const std::string& text) {
  auto base = engine::net::host(kHostSetting);
  if (!base || base->empty()) return std::nullopt;
  std::string url = *base;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + "/translate_tts?tl=th&ie=UTF-8&q=" + engine::io::percentEncode(text);
}

bool OnlineTTS::playFile(const std::filesystem::path& file, const TtsOptions& o) {
  // Loading comes before the channel is stopped, so an unreadable file does not cut off what is
  // playing.
  auto clip = audio_.loadSoundFile(file);
  if (!clip) return false;
  if (audio_.isChannelActive(o.channel)) audio_.stop(o.channel);
  engine::audio::PlayOptions p;
  p.channel = o.channel;
  // The completion callback captures the audio object rather than this, so it does not depend on
  // the OnlineTTS still existing.
  engine::audio::Audio* audio = &audio_;
  p.onComplete = [audio, onComplete = o.onComplete](const engine::audio::CompletionEvent& e) {
    // The sound is disposed of before the caller's handler runs, so the handler must not use
    // e.sound.
    if (e.sound) audio->dispose(e.sound);
    if (onComplete) onComplete(e);
  };
  return audio_.play(clip, std::move(p)) != 0;
}

void OnlineTTS::tts(const std::string& text, TtsOptions o) {
  const std::string name = o.fileName.empty() ? engine::io::md5Hex(text) + ".mp3" : o.fileName;
  // Covers a caller's fileName as well, before it is joined to the directory.
  if (!engine::io::isSafeName(name)) return;
  const std::filesystem::path dir = o.saveDir ? *o.saveDir : engine::io::documentsDir();
  const std::filesystem::path file = dir / name;
  if (engine::io::fileExists(file)) {
    if (playFile(file, o)) {
      dbg("found in cache " + name);
      return;
    }
    engine::io::removeFile(file);  // not a playable clip: fetch it again
  }
  const auto url = requestUrl(text);
  if (!url) return;
  http_.download(
      *url, file,
      [this, alive = std::weak_ptr<int>(alive_), file, o](const engine::net::Response& r) {
        // The expiry test must come first, because playFile uses this. An error reply returns
        // without touching the file.
        if (alive.expired() || r.isError || r.status < 200 || r.status >= 300) return;
        if (!playFile(file, o)) engine::io::removeFile(file);
      },
      kTimeoutMs);
}

}  // namespace online_tts
