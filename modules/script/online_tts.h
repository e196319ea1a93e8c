#pragma once
// Online speech: speaks any Thai text by fetching it as an mp3 from an
// online text-to-speech service, keeping each fetched clip in a cache file
// named by the MD5 digest of the text, so that each text is fetched once.
//
// The request is a GET of <host>/translate_tts?tl=th&ie=UTF-8&q=<text>, the
// text percent-encoded byte by byte, with a time-out. The host is the
// setting "tts" (engine::net::setHost, or $APP_HOST_TTS). Failures end
// quietly: without a host, offline, on a time-out, an error status or a
// reply that does not play, nothing plays and onComplete is not called. A
// download is kept only when it plays; anything else is removed, so the
// text is fetched again next time.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio.h"

namespace engine::net {
class Http;
}

namespace online_tts {

inline constexpr const char* kHostSetting = "tts";
inline constexpr double kTimeoutMs = 8000;

struct TtsOptions {
  // Directory of the cache file; nothing: the documents directory.
  std::optional<std::filesystem::path> saveDir;
  // The cache file's name; empty: the text's MD5 (32 lower-case hex) + ".mp3".
  std::string fileName;
  // The channel to play on.
  int channel = 32;
  // Called when the clip ends, with the audio's completion event.
  std::function<void(const engine::audio::CompletionEvent&)> onComplete;
};

class OnlineTTS {
 public:
  OnlineTTS(engine::audio::Audio& audio, engine::net::Http& http) : audio_(audio), http_(http) {}

  void tts(const std::string& text, TtsOptions options = {});

  // The request URL for a text, or nothing without a host.
  static std::optional<std::string> requestUrl(const std::string& text);

 private:
  bool playFile(const std::filesystem::path& file, const TtsOptions& o);
  engine::audio::Audio& audio_;
  engine::net::Http& http_;
  // Held only here: a reply that comes after this object has gone sees it
  // expired and plays nothing (the clip it saved stays in the cache).
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace online_tts
