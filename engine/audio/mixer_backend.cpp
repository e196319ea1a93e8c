// SDL2_mixer backend.
//
// Mix_ChannelFinished runs on the audio thread, or inside Mix_HaltChannel and
// Mix_PlayChannel on the calling thread. The callback therefore only records
// the segment token of its slot in a locked queue; the audio step reads it.
// A chunk has no seek: a second chunk that aliases the first one's buffer at
// the offset plays the rest.

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "engine/audio/audio.h"
#include "engine/core/runtime.h"

namespace engine::audio {

namespace {

struct MixClip : Clip {
  Mix_Chunk* chunk = nullptr;
  ~MixClip() override {
    if (chunk) Mix_FreeChunk(chunk);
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
    Mix_HaltChannel(-1);
    for (auto& s : slots_) {
      if (s.tail) Mix_FreeChunk(s.tail);
      s.clip.reset();
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixer.store(nullptr);
  }

  std::shared_ptr<Clip> load(const std::filesystem::path& file, double& lengthMs) override {
    Mix_Chunk* c = Mix_LoadWAV(file.c_str());
    if (!c) return nullptr;
    auto clip = std::make_shared<MixClip>();
    clip->chunk = c;
    lengthMs = static_cast<double>(c->alen) * 1000.0 / bytesPerSecond();
    return clip;
  }

  bool start(int slot, const std::shared_ptr<Clip>& clip, double offsetMs, int loops, std::uint64_t token) override {
    auto* mc = dynamic_cast<MixClip*>(clip.get());
    if (!mc || !mc->chunk || slot < 0 || slot >= static_cast<int>(slots_.size())) return false;
    halt(slot);
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    s.clip = clip;
    Mix_Chunk* play = mc->chunk;
    if (offsetMs > 0) {
      Uint32 fb = static_cast<Uint32>(frameBytes_);
      Uint32 frames = mc->chunk->alen / fb;
      Uint32 at = static_cast<Uint32>(offsetMs / 1000.0 * freq_);
      if (frames == 0) return false;
      if (at >= frames) at = frames - 1;
      Uint32 off = at * fb;  // frame-aligned
      s.tail = Mix_QuickLoad_RAW(mc->chunk->abuf + off, mc->chunk->alen - off);
      if (!s.tail) return false;
      s.tail->volume = mc->chunk->volume;
      play = s.tail;
      loops = 0;
    }
    tokens_[static_cast<std::size_t>(slot)].store(token);
    return Mix_PlayChannel(slot, play, loops) >= 0;
  }

  void halt(int slot) override {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
    Mix_HaltChannel(slot);  // may call the finished callback here, with the old token
    tokens_[static_cast<std::size_t>(slot)].store(0);
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    if (s.tail) {
      Mix_FreeChunk(s.tail);  // only the chunk: the buffer belongs to the clip
      s.tail = nullptr;
    }
  }

  void pause(int slot) override { Mix_Pause(slot); }
  void resume(int slot) override { Mix_Resume(slot); }
  void setVolume(int slot, double v) override { Mix_Volume(slot, static_cast<int>(v * MIX_MAX_VOLUME + 0.5)); }

  void poll(std::vector<std::uint64_t>& finished) override {
    std::lock_guard<std::mutex> lock(mu_);
    finished.insert(finished.end(), done_.begin(), done_.end());
    done_.clear();
  }

  std::string name() const override { return "sdl2_mixer:" + driver_; }

 private:
  MixerBackend() : slots_(kChannels + kShortSlots), tokens_(kChannels + kShortSlots) {
    int fmtFreq = 44100, ch = 2;
    Uint16 fmt = AUDIO_S16SYS;
    Mix_QuerySpec(&fmtFreq, &fmt, &ch);
    freq_ = fmtFreq;
    frameBytes_ = static_cast<int>(SDL_AUDIO_BITSIZE(fmt) / 8) * ch;
    Mix_AllocateChannels(kChannels + kShortSlots);
    g_mixer.store(this);
    Mix_ChannelFinished(&MixerBackend::onFinished);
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

  struct Slot {
    std::shared_ptr<Clip> clip;
    Mix_Chunk* tail = nullptr;
  };
  std::vector<Slot> slots_;
  std::vector<std::atomic<std::uint64_t>> tokens_;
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
