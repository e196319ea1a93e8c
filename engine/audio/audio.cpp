/*
 * Keeps one slot per channel, followed by the slots for short sounds, and drives a backend that
 * makes the sound. Calls such as play, stop and seek act on the backend at once, while finish only
 * queues the completion, which step delivers on a later frame. After a seek one play may run
 * through several segments, each with its own token, so an end the backend reports is matched by
 * token and a stale one finds no play. segmentEnd, wakeAt and busy tell the runtime when step has
 * work, so the loop can rest in between.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/runtime.h"

namespace engine::audio {

const char* endReasonName(EndReason r) {
  switch (r) {
    case EndReason::Ended: return "ended";
    case EndReason::Stopped: return "stopped";
    case EndReason::Replaced: return "replaced";
    case EndReason::FadedOut: return "fadedOut";
    case EndReason::Disposed: return "disposed";
  }
  return "?";
}

// The default for a backend with no device to let go: it never asks for another step.
double Backend::settle(bool, double) { return std::numeric_limits<double>::infinity(); }

Audio::Audio(Runtime& rt, std::unique_ptr<Backend> backend)
    : rt_(rt), backend_(std::move(backend)), backendWakeAt_(std::numeric_limits<double>::infinity()) {
  if (!backend_) backend_ = mixer(rt);
  slots_.resize(kChannels + kShortSlots);
  // Gives the backend the starting levels, so both sides agree before the first play.
  for (int i = 0; i < kChannels + kShortSlots; ++i) applyVolume(i);
  rt_.setFrameStep(
      FrameStep::Audio, [this](double now) { step(now); }, [this] { return busy(); }, [this] { return wakeAt(); });
}

namespace {
// The mixer may end a segment a little after the clock says it should
// (its buffer): the step polls from this long before.
constexpr double kEndMarginMs = 50;
}  // namespace

// When the segment playing on a slot ends by itself; infinity for one that
// never does (endless, paused) or none.
double Audio::segmentEnd(const Slot& sl) const {
  // A paused or pending segment has no end in clock time until resume() sets it going again.
  if (!sl.play || sl.play->paused || sl.play->pendingStart) return std::numeric_limits<double>::infinity();
  const Play& p = *sl.play;
  if (p.segLoops < 0) return std::numeric_limits<double>::infinity();
  const double len = p.sound ? p.sound->lengthMs : 0;
  // The first pass runs from the offset, the repeats in full: a 1000 ms clip from 0 with 2 repeats
  // ends 3000 ms after segStart, one from offset 300 without repeats after 700 ms.
  return p.segStart + std::max(0.0, len - p.segOffset) + len * p.segLoops;
}

double Audio::wakeAt() const {
  double at = std::numeric_limits<double>::infinity();
  // Idle slots give infinity, which stays infinity after the margin is taken off, so they never
  // win the minimum.
  for (const auto& sl : slots_) at = std::min(at, segmentEnd(sl) - kEndMarginMs);
  return std::min(at, backendWakeAt_);
}

bool Audio::busy() const {
  if (!pending_.empty()) return true;
  for (const auto& sl : slots_)
    if (sl.fade.active) return true;
  // A play has work only when its end is near: the loop rests until then.
  return wakeAt() <= now();
}

Audio::~Audio() {
  // The step's callbacks capture this, so they go first. The plays are then halted without
  // finish(): their completions, and those still queued, do not run.
  rt_.setFrameStep(FrameStep::Audio, nullptr);
  for (int i = 0; i < kChannels + kShortSlots; ++i)
    if (slots_[static_cast<std::size_t>(i)].play) backend_->halt(i);
}

std::unique_ptr<Backend> Audio::simulated(Runtime& rt) {
  // The clock keeps a reference to rt, so the runtime must outlive the backend.
  return std::make_unique<SimBackend>([&rt] { return rt.clock().nowMs(); });
}

SimBackend* Audio::sim() { return dynamic_cast<SimBackend*>(backend_.get()); }

double Audio::now() const { return rt_.clock().nowMs(); }

SoundHandle Audio::loadSound(const std::string& rel, io::Dir dir) {
  auto p = io::pathFor(rel, dir);
  if (!p) return nullptr;
  return loadSoundFile(*p);
}

SoundHandle Audio::loadSoundFile(const std::filesystem::path& file) {
  double len = 0;
  auto clip = backend_->load(file, len);
  if (!clip) return nullptr;
  auto s = std::make_shared<Sound>();
  s->file = file;
  s->lengthMs = len;
  s->clip = std::move(clip);
  return s;
}

void Audio::dispose(const SoundHandle& s) {
  if (!s || s->disposed) return;
  for (int i = 0; i < kChannels + kShortSlots; ++i) {
    auto& sl = slots_[static_cast<std::size_t>(i)];
    // Matches the Sound object, not the file: the same file loaded twice gives two sounds that are
    // disposed separately.
    if (sl.play && sl.play->sound == s) finish(i, EndReason::Disposed);
  }
  s->disposed = true;
  s->clip.reset();
}

void Audio::applyVolume(int slot) {
  // Short slots share one level, channels have their own. Either is scaled by the master: a
  // channel at 0.5 under a master of 0.5 sounds at 0.25.
  double v = slot >= kChannels ? shortVolume_ : slots_[static_cast<std::size_t>(slot)].volume;
  backend_->setVolume(slot, std::clamp(v * master_, 0.0, 1.0));
}

// Starts a stretch of playing within a play. The fresh token cuts off whatever an earlier segment
// of the same play may still report; the play's id and completion stay as they are.
bool Audio::startSegment(int slot, Play& p, double offsetMs, int loops) {
  p.token = nextToken_++;
  p.segStart = now();
  p.segOffset = offsetMs;
  p.segLoops = loops;
  p.pendingStart = false;
  return backend_->start(slot, p.sound->clip, offsetMs, loops, p.token);
}

bool Audio::startOn(int slot, const SoundHandle& s, int loops, std::function<void(const CompletionEvent&)> fn) {
  auto& sl = slots_[static_cast<std::size_t>(slot)];
  // The old play ends before the new one is tried, so it is gone even when the start below fails.
  // In that case the slot stays empty and fn is dropped without being called.
  if (sl.play) finish(slot, EndReason::Replaced);
  // A ramp left on the slot would otherwise go on over the new play. The volume it had reached is
  // kept.
  sl.fade = {};
  applyVolume(slot);
  Play p;
  p.id = nextPlay_++;
  p.sound = s;
  p.loops = loops < 0 ? -1 : loops;
  p.onComplete = std::move(fn);
  if (!startSegment(slot, p, 0, p.loops)) return false;
  sl.play = std::move(p);
  backend_->playStarted(sl.play->id, slot < kChannels ? slot + 1 : 0, s->file);
  return true;
}

int Audio::play(const SoundHandle& s, PlayOptions opts) {
  if (!s || s->disposed || !s->clip) return 0;
  // With no channel free this gives 0, which validChannel turns down, so the caller gets 0 too.
  int ch = opts.channel == 0 ? findFreeChannel() : opts.channel;
  if (!validChannel(ch)) return 0;
  return startOn(ch - 1, s, opts.loops, std::move(opts.onComplete)) ? ch : 0;
}

bool Audio::playShort(const SoundHandle& s) {
  if (!s || s->disposed || !s->clip) return false;
  int slot = -1;
  for (int i = 0; i < kShortSlots; ++i)
    if (!slots_[static_cast<std::size_t>(kChannels + i)].play) {
      slot = kChannels + i;
      break;
    }
  if (slot < 0) {  // all busy: the oldest round-robin slot gives way
    // With slots 33 to 36 all busy and nextShort_ at 0, slot 33 is replaced now and 34 the next
    // time all are busy.
    slot = kChannels + nextShort_;
    nextShort_ = (nextShort_ + 1) % kShortSlots;
  }
  return startOn(slot, s, 0, nullptr);
}

void Audio::finish(int slot, EndReason reason) {
  auto& sl = slots_[static_cast<std::size_t>(slot)];
  if (!sl.play) return;
  // The play leaves its slot before the backend is halted, so an end reported from inside halt()
  // matches nothing and no second completion is queued.
  Play p = std::move(*sl.play);
  sl.play.reset();
  // A fade-out has nothing left to end and must not end the next play; a plain fade goes on
  // ramping the idle channel.
  if (sl.fade.endPlay) sl.fade = {};
  if (reason != EndReason::Ended) backend_->halt(slot);
  backend_->playEnded(p.id, reason);
  CompletionEvent ev;
  ev.channel = slot < kChannels ? slot + 1 : 0;
  ev.sound = p.sound;
  ev.completed = reason == EndReason::Ended;
  ev.reason = reason;
  ev.playId = p.id;
  // The frame number holds the completion back: step delivers it only once the frame has moved on.
  pending_.push_back({std::move(ev), std::move(p.onComplete), rt_.frameNumber()});
}

// Channel 0 means the numbered channels only; short sounds play on. The same holds for pause() and
// resume().
int Audio::stop(int channel) {
  int n = 0;
  for (int ch = 1; ch <= kChannels; ++ch) {
    if (channel != 0 && ch != channel) continue;
    if (slotOf(ch).play) {
      finish(ch - 1, EndReason::Stopped);
      ++n;
    }
  }
  return n;
}

void Audio::pause(int channel) {
  for (int ch = 1; ch <= kChannels; ++ch) {
    if (channel != 0 && ch != channel) continue;
    auto& sl = slotOf(ch);
    if (!sl.play || sl.play->paused) continue;
    sl.play->paused = true;
    sl.play->pausedAt = now();
    backend_->pause(ch - 1);
  }
}

void Audio::resume(int channel) {
  for (int ch = 1; ch <= kChannels; ++ch) {
    if (channel != 0 && ch != channel) continue;
    auto& sl = slotOf(ch);
    if (!sl.play || !sl.play->paused) continue;
    Play& p = *sl.play;
    p.paused = false;
    if (p.pendingStart) {
      // A seek made during the pause halted the old segment, so there is nothing to resume and a
      // new one starts at the chosen place.
      if (!startSegment(ch - 1, p, p.segOffset, p.segLoops)) finish(ch - 1, EndReason::Stopped);
    } else {
      // Moves the start on by the length of the pause: started at 1000, paused at 1400 and resumed
      // at 2000 gives 1600, so the position is still 400.
      p.segStart += now() - p.pausedAt;
      backend_->resume(ch - 1);
    }
  }
}

double Audio::positionOf(const Play& p) const {
  double t = p.paused || p.pendingStart ? p.pausedAt : now();
  if (p.pendingStart) return p.segOffset;
  double pos = p.segOffset + (t - p.segStart);
  double len = p.sound->lengthMs;
  // For example, 2500 ms into a looping 1000 ms clip the position is 500.
  if (len > 0 && pos >= len) pos = std::fmod(pos - p.segOffset, len);  // a later repeat of a full segment
  return std::max(0.0, pos);
}

std::optional<double> Audio::position(int channel) const {
  if (!validChannel(channel) || !slotOf(channel).play) return std::nullopt;
  return positionOf(*slotOf(channel).play);
}

bool Audio::seek(double ms, int channel) {
  if (!validChannel(channel)) return false;
  auto& sl = slotOf(channel);
  if (!sl.play) return false;
  Play& p = *sl.play;
  double len = p.sound->lengthMs;
  // Stops 1 ms short of the end, so that there is something left to play.
  ms = std::clamp(ms, 0.0, std::max(0.0, len - 1));
  // Repeats left, counting the one in progress.
  int left;
  if (p.tail) {
    // A tail segment itself has no repeats; the play's remaining count waits in loopsAfterTail.
    left = p.loopsAfterTail;
  } else if (p.segLoops < 0) {
    left = -1;
  } else {
    // Counts the passes already done: with 2 repeats of a 1000 ms clip, 1500 ms in gives done 1
    // and left 1. A seek to 400 then plays 600 ms and one more full pass.
    double t = (p.paused ? p.pausedAt : now()) - p.segStart + p.segOffset;
    int done = len > 0 ? static_cast<int>(t / len) : 0;
    left = std::max(0, p.segLoops - done);
  }
  int loops = 0;
  // The backend plays only once from an offset, so the repeats are set aside for step to start
  // when the tail ends. From 0 the backend can repeat by itself.
  if (ms > 0) {
    p.tail = true;
    p.loopsAfterTail = left;
  } else {
    p.tail = false;
    loops = left;
  }
  if (p.paused) {
    backend_->halt(channel - 1);
    p.pendingStart = true;
    p.segOffset = ms;
    p.segLoops = loops;
    p.token = nextToken_++;  // anything the halted segment still reports is stale
    return true;
  }
  // The same play goes on in a new segment, so a seek that works queues no completion.
  if (!startSegment(channel - 1, p, ms, loops)) {
    finish(channel - 1, EndReason::Stopped);
    return false;
  }
  return true;
}

void Audio::setVolume(double v, int channel) {
  v = std::clamp(v, 0.0, 1.0);
  if (channel == 0) {
    master_ = v;
    for (int i = 0; i < kChannels + kShortSlots; ++i) applyVolume(i);
    return;
  }
  if (!validChannel(channel)) return;
  slotOf(channel).volume = v;
  // An explicit level wins over a running ramp. This also calls off a fade-out, and the play then
  // goes on.
  slotOf(channel).fade = {};
  applyVolume(channel - 1);
}

double Audio::getVolume(int channel) const {
  if (channel == 0) return master_;
  return validChannel(channel) ? slotOf(channel).volume : 0;
}

void Audio::setShortSoundVolume(double v) {
  shortVolume_ = std::clamp(v, 0.0, 1.0);
  for (int i = kChannels; i < kChannels + kShortSlots; ++i) applyVolume(i);
}

void Audio::fade(int channel, double ms, double volume) {
  if (!validChannel(channel)) return;
  auto& sl = slotOf(channel);
  volume = std::clamp(volume, 0.0, 1.0);
  if (ms <= 0) {
    sl.volume = volume;
    sl.fade = {};
    applyVolume(channel - 1);
    return;
  }
  // Starts from the level reached so far and replaces any earlier fade; since endPlay is false, a
  // fade-out under way no longer ends the play.
  sl.fade = Fade{true, sl.volume, volume, now(), ms, false};
}

void Audio::fadeOut(int channel, double ms) {
  if (!validChannel(channel)) return;
  auto& sl = slotOf(channel);
  if (!sl.play) return;
  if (ms <= 0) {
    sl.volume = 0;
    sl.fade = {};
    applyVolume(channel - 1);
    // Even an immediate fade-out delivers its completion from a later step, not from within this
    // call.
    finish(channel - 1, EndReason::FadedOut);
    return;
  }
  sl.fade = Fade{true, sl.volume, 0, now(), ms, true};
}

bool Audio::isChannelPlaying(int channel) const {
  return validChannel(channel) && slotOf(channel).play && !slotOf(channel).play->paused;
}
bool Audio::isChannelPaused(int channel) const {
  return validChannel(channel) && slotOf(channel).play && slotOf(channel).play->paused;
}
bool Audio::isChannelActive(int channel) const { return validChannel(channel) && slotOf(channel).play.has_value(); }

int Audio::findFreeChannel(int from) const {
  for (int ch = std::max(1, from); ch <= kChannels; ++ch)
    if (!slotOf(ch).play) return ch;
  return 0;
}

std::uint64_t Audio::playId(int channel) const {
  return isChannelActive(channel) ? slotOf(channel).play->id : 0;
}

void Audio::step(double nowMs) {
  // 1. Completions queued on earlier frames, in order. A completion may start
  //    or stop plays; what it queues waits for the next frame.
  std::uint64_t frame = rt_.frameNumber();
  std::vector<Pending> due;
  std::vector<Pending> later;
  // The queue is split before any completion runs, because a completion may call finish(), which
  // appends to pending_.
  for (auto& p : pending_) (p.frame < frame ? due : later).push_back(std::move(p));
  pending_ = std::move(later);
  for (auto& p : due)
    if (p.fn) rt_.guard([&] { p.fn(p.ev); });

  // 2. Segments that ended by themselves.
  std::vector<std::uint64_t> finished;
  backend_->poll(finished);
  for (std::uint64_t tok : finished) {
    for (int i = 0; i < kChannels + kShortSlots; ++i) {
      auto& sl = slots_[static_cast<std::size_t>(i)];
      // A token no slot holds belongs to a segment since halted, replaced or sought away from, and
      // is dropped.
      if (!sl.play || sl.play->token != tok) continue;
      Play& p = *sl.play;
      if (p.tail && p.loopsAfterTail != 0) {
        // The rest of the clip after a seek has played: the repeats go on from the start.
        p.tail = false;
        // The pass started here uses up one repeat: 3 left becomes 2, which is three passes in
        // all. Endless stays -1.
        int loops = p.loopsAfterTail < 0 ? -1 : p.loopsAfterTail - 1;
        if (!startSegment(i, p, 0, loops)) finish(i, EndReason::Stopped);
      } else {
        finish(i, EndReason::Ended);
      }
      break;
    }
  }

  // 3. Fades.
  for (int ch = 1; ch <= kChannels; ++ch) {
    auto& sl = slotOf(ch);
    if (!sl.fade.active) continue;
    // ms is above 0 here, since fade() and fadeOut() handle 0 and less without storing a ramp.
    double t = std::clamp((nowMs - sl.fade.start) / sl.fade.ms, 0.0, 1.0);
    sl.volume = sl.fade.from + (sl.fade.to - sl.fade.from) * t;
    applyVolume(ch - 1);
    if (t >= 1) {
      // Read before the fade is cleared, as the next line resets it.
      bool end = sl.fade.endPlay;
      sl.fade = {};
      if (end) finish(ch - 1, EndReason::FadedOut);
    }
  }

  // 4. The device: let go while no play is held.
  const bool held = std::any_of(slots_.begin(), slots_.end(), [](const Slot& sl) { return sl.play.has_value(); });
  // Comes last so that plays ended or started earlier in this step count; the time returned feeds
  // wakeAt().
  backendWakeAt_ = backend_->settle(held, nowMs);
}

}  // namespace engine::audio
