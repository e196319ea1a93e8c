/*
 * Plays no sound: each slot only records when its clip began, and positions and ends are worked
 * out from the clock passed in. A segment that runs out stays active until poll sees it, clears it
 * and hands over its token. A separate log notes when plays begin and end.
 */
#include <cmath>

#include "engine/audio/audio.h"

namespace engine::audio {

namespace {
struct SimClip : Clip {
  double length = 0;
};
}  // namespace

SimBackend::SimBackend(std::function<double()> clock) : clock_(std::move(clock)) {
  segs_.resize(kChannels + kShortSlots);
}

// Growing the table can move it, so a reference from an earlier call may dangle.
SimBackend::Seg& SimBackend::seg(int slot) {
  if (slot >= static_cast<int>(segs_.size())) segs_.resize(static_cast<std::size_t>(slot) + 1);
  return segs_[static_cast<std::size_t>(slot)];
}

std::shared_ptr<Clip> SimBackend::load(const std::filesystem::path& file, double& lengthMs) {
  auto len = clipLengthMs(file);
  if (!len) return nullptr;
  auto c = std::make_shared<SimClip>();
  c->length = *len;
  lengthMs = *len;
  return c;
}

bool SimBackend::start(int slot, const std::shared_ptr<Clip>& clip, double offsetMs, int loops, std::uint64_t token) {
  auto* c = dynamic_cast<SimClip*>(clip.get());
  if (!c) return false;
  Seg& s = seg(slot);
  // Volume belongs to the slot and survives the reset; a segment still running is dropped without
  // reporting its token.
  double vol = s.volume;
  s = Seg{};
  s.active = true;
  s.token = token;
  s.length = c->length;
  s.offset = offsetMs;
  s.loops = offsetMs > 0 ? 0 : loops;
  s.start = clock_();
  s.volume = vol;
  return true;
}

void SimBackend::halt(int slot) { seg(slot).active = false; }

void SimBackend::pause(int slot) {
  Seg& s = seg(slot);
  if (!s.active || s.paused) return;
  s.paused = true;
  s.pausedAt = clock_();
}

void SimBackend::resume(int slot) {
  Seg& s = seg(slot);
  if (!s.active || !s.paused) return;
  s.paused = false;
  // Shifting the start by the time paused keeps both the position and the end in poll right.
  s.start += clock_() - s.pausedAt;
}

void SimBackend::setVolume(int slot, double v) { seg(slot).volume = v; }
double SimBackend::volume(int slot) const {
  return slot >= 0 && slot < static_cast<int>(segs_.size()) ? segs_[static_cast<std::size_t>(slot)].volume : 0;
}

std::optional<double> SimBackend::slotPosition(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(segs_.size())) return std::nullopt;
  const Seg& s = segs_[static_cast<std::size_t>(slot)];
  if (!s.active) return std::nullopt;
  double t = (s.paused ? s.pausedAt : clock_()) - s.start;
  double pos = s.offset + t;
  // Loops wrap: 2300 ms into a 1000 ms clip gives 300. From an offset nothing repeats, so the
  // position stays at the length.
  if (s.length > 0 && pos >= s.length) pos = s.offset > 0 ? s.length : std::fmod(t, s.length);
  return pos;
}

void SimBackend::poll(std::vector<std::uint64_t>& finished) {
  double now = clock_();
  for (auto& s : segs_) {
    if (!s.active || s.paused || s.loops < 0) continue;
    // Loops count repeats: 1000 ms with 2 loops ends 3000 ms after the start; from offset 400,
    // after 600.
    double end = s.start + (s.length - s.offset) + s.loops * s.length;
    if (now + 1e-9 >= end) {
      s.active = false;
      finished.push_back(s.token);
    }
  }
}

void SimBackend::playStarted(std::uint64_t playId, int channel, const std::filesystem::path& file) {
  PlayRecord r;
  r.playId = playId;
  r.file = file.string();
  r.channel = channel;
  r.startMs = clock_();
  plays_.push_back(std::move(r));
}

void SimBackend::playEnded(std::uint64_t playId, EndReason how) {
  // Searched newest first; an unknown id changes nothing.
  for (auto it = plays_.rbegin(); it != plays_.rend(); ++it) {
    if (it->playId == playId) {
      it->endMs = clock_();
      it->how = endReasonName(how);
      return;
    }
  }
}

}  // namespace engine::audio
