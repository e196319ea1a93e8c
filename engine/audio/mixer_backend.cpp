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

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/runtime.h"

namespace engine::audio {

namespace {

// Clips at least this long are streamed.
constexpr double kStreamFromMs = 8000;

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
      if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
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
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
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
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixer.store(nullptr);
  }

  std::shared_ptr<Clip> load(const std::filesystem::path& file, double& lengthMs) override {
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
    if (!mc || slot < 0 || slot >= static_cast<int>(slots_.size())) return false;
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
    if (stream_ == slot) {
      Mix_HaltMusic();  // calls the finished hook here, with the old token
      musicToken_.store(0);
      stream_ = -1;
    }
    Mix_HaltChannel(slot);  // may call the finished callback here, with the old token
    tokens_[static_cast<std::size_t>(slot)].store(0);
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    if (s.tail) {
      Mix_FreeChunk(s.tail);  // only the chunk: the buffer belongs to the clip
      s.tail = nullptr;
    }
  }

  void pause(int slot) override { stream_ == slot ? Mix_PauseMusic() : Mix_Pause(slot); }
  void resume(int slot) override { stream_ == slot ? Mix_ResumeMusic() : Mix_Resume(slot); }
  void setVolume(int slot, double v) override {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
    const int level = static_cast<int>(v * MIX_MAX_VOLUME + 0.5);
    volumes_[static_cast<std::size_t>(slot)] = level;
    Mix_Volume(slot, level);
    if (stream_ == slot) Mix_VolumeMusic(level);
  }

  void poll(std::vector<std::uint64_t>& finished) override {
    std::lock_guard<std::mutex> lock(mu_);
    finished.insert(finished.end(), done_.begin(), done_.end());
    done_.clear();
  }

  std::string name() const override { return "sdl2_mixer:" + driver_; }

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
};

}  // namespace

std::unique_ptr<Backend> Audio::mixer(Runtime& rt) {
  std::string driver;
  if (auto b = MixerBackend::open(driver)) return b;
  std::fprintf(stderr, "audio: no sound device could be opened; continuing silently\n");
  return simulated(rt);
}

}  // namespace engine::audio
