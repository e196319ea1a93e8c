#pragma once
// Audio channels.
//
// Channels are numbered from 1: music on 1, effects on 2 to 5, speech on 31
// and 32; there are kChannels of them. Short sounds (the "simple sound"
// player outside the channels) play on their own slots with their own volume.
//
// Every play has a completion. It runs when the clip ends by itself and also
// when the play is stopped, replaced by another play on its channel, faded
// out or disposed; always exactly once, never inside the call that ended the
// play, and always on a later frame (in the frame's audio step). Each play
// carries its own id, so the completion of a replaced clip is never taken for
// the new clip's.
//
// Fades are our own per-frame ramps of the channel volume. After a fade the
// channel keeps the level it reached (a fade-out leaves it at 0); set the
// volume again before the next play if needed.
//
// Two backends: SDL2_mixer (the apps; falls back to SDL's dummy driver when
// no device opens, and to a silent timed backend when even that fails) and a
// simulated one on the runtime's clock (tests) that knows each clip's length
// from its file and records every play.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/files.h"

namespace engine {
class Runtime;
}

namespace engine::audio {

inline constexpr int kChannels = 33;      // numbered 1..kChannels
inline constexpr int kShortSlots = 4;     // slots for short sounds, after the channels

enum class EndReason { Ended, Stopped, Replaced, FadedOut, Disposed };
const char* endReasonName(EndReason r);  // "ended", "stopped", "replaced", "fadedOut", "disposed"

// Backend-owned sound data.
struct Clip {
  virtual ~Clip() = default;
};

struct Sound {
  std::filesystem::path file;
  double lengthMs = 0;
  std::shared_ptr<Clip> clip;
  bool disposed = false;
};
using SoundHandle = std::shared_ptr<Sound>;

struct CompletionEvent {
  int channel = 0;          // 0 for a short sound
  SoundHandle sound;
  bool completed = false;   // true when the clip played to its end
  EndReason reason = EndReason::Ended;
  std::uint64_t playId = 0;
};

struct PlayOptions {
  int channel = 0;  // 0: the first free channel
  int loops = 0;    // repeats after the first pass; -1 endless
  std::function<void(const CompletionEvent&)> onComplete;
};

// The mixer below the channels. Slots are 0-based: channel n is slot n-1,
// short sounds use the slots from kChannels on.
class Backend {
 public:
  virtual ~Backend() = default;
  // Loads a file; null when it cannot be read or decoded. Sets lengthMs.
  virtual std::shared_ptr<Clip> load(const std::filesystem::path& file, double& lengthMs) = 0;
  // Starts clip on slot, replacing whatever plays there. From offset 0 the clip
  // repeats `loops` more times (-1 endless); from offsetMs > 0 the rest of the
  // clip plays once. token identifies this segment in poll().
  virtual bool start(int slot, const std::shared_ptr<Clip>& clip, double offsetMs, int loops,
                     std::uint64_t token) = 0;
  virtual void halt(int slot) = 0;
  virtual void pause(int slot) = 0;
  virtual void resume(int slot) = 0;
  virtual void setVolume(int slot, double v) = 0;  // 0..1
  // Appends the tokens of segments that ended by themselves since the last call.
  virtual void poll(std::vector<std::uint64_t>& finished) = 0;
  // Called at the end of each audio step, held: whether any play is held
  // (playing or paused). A backend may let its device go while none is; it
  // returns the clock time (nowMs's clock) it wants the step again by,
  // infinity for none.
  virtual double settle(bool held, double nowMs);
  virtual std::string name() const = 0;
  // Book-keeping for recording backends.
  virtual void playStarted(std::uint64_t playId, int channel, const std::filesystem::path& file) {}
  virtual void playEnded(std::uint64_t playId, EndReason how) {}
};

// One play as the simulated backend recorded it.
struct PlayRecord {
  std::uint64_t playId = 0;
  std::string file;  // the file's path as loaded
  int channel = 0;   // 0 for a short sound
  double startMs = 0;
  std::optional<double> endMs;  // nothing while it plays
  std::string how;              // endReasonName(), empty while it plays
};

class SimBackend;

class Audio {
 public:
  // backend null: SDL2_mixer with its fallbacks.
  explicit Audio(Runtime& rt, std::unique_ptr<Backend> backend = nullptr);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // The simulated backend on rt's clock.
  static std::unique_ptr<Backend> simulated(Runtime& rt);
  // SDL2_mixer, else SDL's dummy driver, else the simulated backend on rt's clock (silent).
  static std::unique_ptr<Backend> mixer(Runtime& rt);

  Backend& backend() { return *backend_; }
  SimBackend* sim();  // the simulated backend, or null

  // A sound from a path in the resource or documents directory, or nothing.
  SoundHandle loadSound(const std::string& rel, io::Dir dir = io::Dir::Resource);
  SoundHandle loadSoundFile(const std::filesystem::path& file);
  // Stops every play of s (reason Disposed) and frees it.
  void dispose(const SoundHandle& s);

  // Returns the channel it plays on, 0 when it could not play.
  int play(const SoundHandle& s, PlayOptions opts = {});
  // A short sound on the short-sound slots, at the short-sound volume.
  bool playShort(const SoundHandle& s);

  // channel 0: every channel. Returns how many plays ended.
  int stop(int channel = 0);
  void pause(int channel = 0);
  void resume(int channel = 0);
  // Moves the play on channel to ms from the clip's start. While paused the
  // play stays paused at the new place until resume().
  bool seek(double ms, int channel);
  // Position of the play in ms from the clip's start, or nothing.
  std::optional<double> position(int channel) const;

  // channel 0: the master volume. 0..1.
  void setVolume(double v, int channel = 0);
  double getVolume(int channel = 0) const;
  void setShortSoundVolume(double v);
  double shortSoundVolume() const { return shortVolume_; }
  // Ramps the channel's volume to `volume` over ms while it plays on.
  void fade(int channel, double ms, double volume);
  // Ramps to 0 over ms, then ends the play (reason FadedOut).
  void fadeOut(int channel, double ms);

  bool isChannelPlaying(int channel) const;  // playing and not paused
  bool isChannelPaused(int channel) const;
  bool isChannelActive(int channel) const;   // playing or paused
  int findFreeChannel(int from = 1) const;   // 0 when all are busy
  std::uint64_t playId(int channel) const;   // 0 when idle

  // Runs in the frame's audio step: delivers completions of earlier frames,
  // then collects clip ends and moves fades.
  void step(double nowMs);

 private:
  struct Play {
    std::uint64_t id = 0;
    std::uint64_t token = 0;
    SoundHandle sound;
    int loops = 0;
    std::function<void(const CompletionEvent&)> onComplete;
    bool paused = false;
    double pausedAt = 0;
    double segStart = 0;   // clock time the current segment started (shifted by pauses)
    double segOffset = 0;  // where in the clip the segment started
    int segLoops = 0;      // repeats of the current segment
    bool tail = false;     // the segment is the rest of a clip after a seek
    int loopsAfterTail = 0;
    bool pendingStart = false;  // seeked while paused: starts at segOffset on resume
  };
  struct Fade {
    bool active = false;
    double from = 0, to = 0, start = 0, ms = 0;
    bool endPlay = false;
  };
  struct Slot {
    std::optional<Play> play;
    double volume = 1;
    Fade fade;
  };
  struct Pending {
    CompletionEvent ev;
    std::function<void(const CompletionEvent&)> fn;
    std::uint64_t frame;
  };

  double now() const;
  // Sounds playing, fading or completions to deliver: the coming frames have work.
  bool busy() const;
  double wakeAt() const;
  double segmentEnd(const Slot& sl) const;
  bool validChannel(int ch) const { return ch >= 1 && ch <= kChannels; }
  Slot& slotOf(int ch) { return slots_[static_cast<std::size_t>(ch - 1)]; }
  const Slot& slotOf(int ch) const { return slots_[static_cast<std::size_t>(ch - 1)]; }
  bool startOn(int slot, const SoundHandle& s, int loops, std::function<void(const CompletionEvent&)> fn);
  bool startSegment(int slot, Play& p, double offsetMs, int loops);
  void finish(int slot, EndReason reason);
  void applyVolume(int slot);
  double positionOf(const Play& p) const;

  Runtime& rt_;
  std::unique_ptr<Backend> backend_;
  std::vector<Slot> slots_;  // kChannels + kShortSlots
  std::vector<Pending> pending_;
  double backendWakeAt_;  // what the backend's settle() asked for
  std::uint64_t nextToken_ = 1;
  std::uint64_t nextPlay_ = 1;
  int nextShort_ = 0;
  double master_ = 1;
  double shortVolume_ = 1;
};

// The simulated backend: time is the runtime's clock; nothing is heard.
class SimBackend : public Backend {
 public:
  explicit SimBackend(std::function<double()> clock);
  std::shared_ptr<Clip> load(const std::filesystem::path& file, double& lengthMs) override;
  bool start(int slot, const std::shared_ptr<Clip>& clip, double offsetMs, int loops, std::uint64_t token) override;
  void halt(int slot) override;
  void pause(int slot) override;
  void resume(int slot) override;
  void setVolume(int slot, double v) override;
  void poll(std::vector<std::uint64_t>& finished) override;
  std::string name() const override { return "simulated"; }
  void playStarted(std::uint64_t playId, int channel, const std::filesystem::path& file) override;
  void playEnded(std::uint64_t playId, EndReason how) override;

  const std::vector<PlayRecord>& plays() const { return plays_; }
  void clearPlays() { plays_.clear(); }
  double volume(int slot) const;  // the level the slot was last set to
  // Where the slot's segment is, in ms from the clip's start, or nothing when idle.
  std::optional<double> slotPosition(int slot) const;

 private:
  struct Seg {
    bool active = false;
    std::uint64_t token = 0;
    double length = 0, offset = 0, start = 0;
    int loops = 0;
    bool paused = false;
    double pausedAt = 0;
    double volume = 1;
  };
  std::function<double()> clock_;
  std::vector<Seg> segs_;
  std::vector<PlayRecord> plays_;
  Seg& seg(int slot);
};

// Length of a WAV, MP3 or OGG file from its headers and frames, or nothing.
std::optional<double> clipLengthMs(const std::filesystem::path& file);
// The same for a file's bytes (any bytes: a clip may come from outside).
std::optional<double> clipLengthOfBytes(const std::string& bytes);

}  // namespace engine::audio
