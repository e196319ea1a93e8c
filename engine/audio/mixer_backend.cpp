// SDL2_mixer backend.
//
// Mix_ChannelFinished runs on the audio thread, or inside Mix_HaltChannel and
// Mix_PlayChannel on the calling thread. The callback therefore only records
// the segment token of its slot in a locked queue; the audio step reads it.
// A chunk has no seek: a second chunk that aliases the first one's buffer at
// the offset plays the rest.
//
// A long clip (the music) is not decoded when it is loaded: SDL_mixer's music
// stream decodes it as it plays, a little at a time on the audio thread.
// Decoding a 40 s track whole took tens of ms of CPU and 7 MB. There is one
// stream, so a long clip started while another holds it is decoded whole
// then, as every clip was before.
//
// While no play is held the device is closed: SDL's audio thread would go on
// mixing silence, waking some 43 times a second (SDL 2 runs the thread of a
// paused device all the same). It closes a second after the last play ended
// (what the device still had queued has been heard by then) and opens again
// inside the call that loads or starts a sound, so the sound starts in the
// first buffer mixed after the call, as it does on an open device.

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/runtime.h"

namespace engine::audio {

namespace {

// Clips at least this long are streamed.
constexpr double kStreamFromMs = 8000;

// The device is closed this long after the last play ended.
constexpr Uint64 kCloseAfterMs = 1000;

bool openDevice() { return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0; }

struct MixClip : Clip {
  Mix_Chunk* chunk = nullptr;  // decoded whole
  Mix_Music* music = nullptr;  // a long clip, streamed
  std::filesystem::path file;
  ~MixClip() override {
    if (chunk) Mix_FreeChunk(chunk);
    if (music) Mix_FreeMusic(music);  // halts it first when it plays
  }
  // The whole clip decoded, for a long one when the stream is taken.
  Mix_Chunk* decoded() {
    if (!chunk) chunk = Mix_LoadWAV(file.c_str());
    return chunk;
  }
};

class MixerBackend;
std::atomic<MixerBackend*> g_mixer{nullptr};

class MixerBackend : public Backend {
 public:
  static std::unique_ptr<MixerBackend> open(std::string& driver) {
    if (g_mixer.load()) return nullptr;  // one mixer per process
    auto tryOpen = [] {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
      if (openDevice()) return true;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    };
    if (!tryOpen()) {
      // No device (no sound card, no server): SDL's dummy driver keeps time silently.
      SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
      if (!tryOpen()) return nullptr;
    }
    const char* d = SDL_GetCurrentAudioDriver();
    driver = d ? d : "?";
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    auto b = std::unique_ptr<MixerBackend>(new MixerBackend());
    b->driver_ = driver;
    return b;
  }

  ~MixerBackend() override {
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    if (open_) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
    }
    for (auto& s : slots_) {
      if (s.tail) Mix_FreeChunk(s.tail);
      s.clip.reset();
    }
    // A stream's decoder goes with the mixer; its clip may outlive it.
    for (auto& w : streamed_)
      if (auto c = w.lock(); c && c->music) {
        Mix_FreeMusic(c->music);
        c->music = nullptr;
      }
    if (open_) Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixer.store(nullptr);
  }

  std::shared_ptr<Clip> load(const std::filesystem::path& file, double& lengthMs) override {
    if (!reopen()) return nullptr;  // decoding converts to the device's format
    auto clip = std::make_shared<MixClip>();
    clip->file = file;
    if (auto len = clipLengthMs(file); len && *len >= kStreamFromMs) {
      if ((clip->music = Mix_LoadMUS(file.c_str()))) {
        const double s = Mix_MusicDuration(clip->music);
        lengthMs = s > 0 ? s * 1000 : *len;
        std::erase_if(streamed_, [](const std::weak_ptr<MixClip>& w) { return w.expired(); });
        streamed_.push_back(clip);
        return clip;
      }
    }
    Mix_Chunk* c = clip->decoded();
    if (!c) return nullptr;
    lengthMs = static_cast<double>(c->alen) * 1000.0 / bytesPerSecond();
    return clip;
  }

  bool start(int slot, const std::shared_ptr<Clip>& clip, double offsetMs, int loops, std::uint64_t token) override {
    auto* mc = dynamic_cast<MixClip*>(clip.get());
    if (!mc || slot < 0 || slot >= static_cast<int>(slots_.size()) || !reopen()) return false;
    halt(slot);
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    s.clip = clip;
    if (mc->music && (stream_ < 0 || !Mix_PlayingMusic())) {
      stream_ = slot;
      musicToken_.store(token);
      Mix_VolumeMusic(volumes_[static_cast<std::size_t>(slot)]);
      // SDL_mixer counts passes, not repeats; from an offset the rest plays once.
      if (offsetMs > 0) return Mix_FadeInMusicPos(mc->music, 1, 0, offsetMs / 1000.0) == 0;
      return Mix_PlayMusic(mc->music, loops < 0 ? -1 : loops + 1) == 0;
    }
    Mix_Chunk* play = mc->decoded();
    if (!play) return false;
    if (offsetMs > 0) {
      Uint32 fb = static_cast<Uint32>(frameBytes_);
      Uint32 frames = play->alen / fb;
      Uint32 at = static_cast<Uint32>(offsetMs / 1000.0 * freq_);
      if (frames == 0) return false;
      if (at >= frames) at = frames - 1;
      Uint32 off = at * fb;  // frame-aligned
      s.tail = Mix_QuickLoad_RAW(play->abuf + off, play->alen - off);
      if (!s.tail) return false;
      s.tail->volume = play->volume;
      play = s.tail;
      loops = 0;
    }
    tokens_[static_cast<std::size_t>(slot)].store(token);
    return Mix_PlayChannel(slot, play, loops) >= 0;
  }

  void halt(int slot) override {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    if (!open_) {  // nothing plays; SDL_mixer's channels went with the device
      tokens_[static_cast<std::size_t>(slot)].store(0);
      if (s.tail) Mix_FreeChunk(s.tail);
      s.tail = nullptr;
      return;
    }
    if (stream_ == slot) {
      Mix_HaltMusic();  // calls the finished hook here, with the old token
      musicToken_.store(0);
      stream_ = -1;
    }
    Mix_HaltChannel(slot);  // may call the finished callback here, with the old token
    tokens_[static_cast<std::size_t>(slot)].store(0);
    if (s.tail) {
      Mix_FreeChunk(s.tail);  // only the chunk: the buffer belongs to the clip
      s.tail = nullptr;
    }
  }

  void pause(int slot) override {
    if (open_) stream_ == slot ? Mix_PauseMusic() : Mix_Pause(slot);
  }
  void resume(int slot) override {
    if (open_) stream_ == slot ? Mix_ResumeMusic() : Mix_Resume(slot);
  }
  void setVolume(int slot, double v) override {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
    const int level = static_cast<int>(v * MIX_MAX_VOLUME + 0.5);
    volumes_[static_cast<std::size_t>(slot)] = level;
    if (!open_) return;  // applied when it opens again
    Mix_Volume(slot, level);
    if (stream_ == slot) Mix_VolumeMusic(level);
  }

  void poll(std::vector<std::uint64_t>& finished) override {
    std::lock_guard<std::mutex> lock(mu_);
    finished.insert(finished.end(), done_.begin(), done_.end());
    done_.clear();
  }

  std::string name() const override { return "sdl2_mixer:" + driver_; }

  double settle(bool held, double nowMs) override {
    if (!open_ || held || Mix_Playing(-1) > 0 || Mix_PlayingMusic()) {
      idleSince_.reset();
      return std::numeric_limits<double>::infinity();
    }
    const Uint64 t = SDL_GetTicks64();
    if (!idleSince_) idleSince_ = t;
    if (t - *idleSince_ >= kCloseAfterMs) {
      Mix_CloseAudio();
      open_ = false;
      stream_ = -1;
      idleSince_.reset();
      return std::numeric_limits<double>::infinity();
    }
    return nowMs + static_cast<double>(*idleSince_ + kCloseAfterMs - t);
  }

 private:
  MixerBackend()
      : slots_(kChannels + kShortSlots), tokens_(kChannels + kShortSlots), volumes_(kChannels + kShortSlots, MIX_MAX_VOLUME) {
    int fmtFreq = 44100, ch = 2;
    Uint16 fmt = AUDIO_S16SYS;
    Mix_QuerySpec(&fmtFreq, &fmt, &ch);
    freq_ = fmtFreq;
    frameBytes_ = static_cast<int>(SDL_AUDIO_BITSIZE(fmt) / 8) * ch;
    Mix_AllocateChannels(kChannels + kShortSlots);
    g_mixer.store(this);
    Mix_ChannelFinished(&MixerBackend::onFinished);
    Mix_HookMusicFinished(&MixerBackend::onMusicFinished);
  }

  double bytesPerSecond() const { return static_cast<double>(freq_) * frameBytes_; }

  // The device open again as it was (its channels, their levels and the
  // callbacks); false when it cannot be opened.
  bool reopen() {
    if (open_) return true;
    if (!openDevice()) return false;
    int f = 0, ch = 0;
    Uint16 fmt = 0;
    Mix_QuerySpec(&f, &fmt, &ch);
    if (f != freq_ || static_cast<int>(SDL_AUDIO_BITSIZE(fmt) / 8) * ch != frameBytes_) {
      // The decoded clips are in the first device's format.
      Mix_CloseAudio();
      return false;
    }
    Mix_AllocateChannels(static_cast<int>(slots_.size()));
    for (std::size_t i = 0; i < volumes_.size(); ++i) Mix_Volume(static_cast<int>(i), volumes_[i]);
    Mix_ChannelFinished(&MixerBackend::onFinished);
    Mix_HookMusicFinished(&MixerBackend::onMusicFinished);
    open_ = true;
    return true;
  }

  static void SDLCALL onFinished(int slot) {
    MixerBackend* b = g_mixer.load();
    if (!b || slot < 0 || slot >= static_cast<int>(b->tokens_.size())) return;
    std::uint64_t tok = b->tokens_[static_cast<std::size_t>(slot)].load();
    if (!tok) return;
    std::lock_guard<std::mutex> lock(b->mu_);
    b->done_.push_back(tok);
  }

  // The stream's end, on the audio thread or inside Mix_HaltMusic.
  static void SDLCALL onMusicFinished() {
    MixerBackend* b = g_mixer.load();
    if (!b) return;
    std::uint64_t tok = b->musicToken_.load();
    if (!tok) return;
    std::lock_guard<std::mutex> lock(b->mu_);
    b->done_.push_back(tok);
  }

  struct Slot {
    std::shared_ptr<Clip> clip;
    Mix_Chunk* tail = nullptr;
  };
  std::vector<Slot> slots_;
  std::vector<std::atomic<std::uint64_t>> tokens_;
  std::vector<int> volumes_;  // each slot's level, 0..MIX_MAX_VOLUME
  int stream_ = -1;           // the slot the stream last started on, or -1
  std::vector<std::weak_ptr<MixClip>> streamed_;
  std::atomic<std::uint64_t> musicToken_{0};
  std::mutex mu_;
  std::vector<std::uint64_t> done_;
  int freq_ = 44100;
  int frameBytes_ = 4;
  std::string driver_;
  bool open_ = true;                 // the device is open
  std::optional<Uint64> idleSince_;  // SDL ticks since no play is held
};

}  // namespace

std::unique_ptr<Backend> Audio::mixer(Runtime& rt) {
  std::string driver;
  if (auto b = MixerBackend::open(driver)) return b;
  std::fprintf(stderr, "audio: no sound device could be opened; continuing silently\n");
  return simulated(rt);
}

}  // namespace engine::audio
