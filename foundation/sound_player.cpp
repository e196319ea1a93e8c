/*
 * Plays effects and music by id, loading each sound on first use and keeping its handle. play()
 * sends music to playMusic, whose completion callback starts the next pass from the loop point,
 * and plays effects directly. Whether a pass is followed by another depends on two shared records:
 * the set of stopped ids and a generation number for each channel. The track-name notice is a
 * separate chain of fade, timer and fade, and callbacks that use the player first check that it
 * still exists.
 */
#include "foundation/sound_player.h"

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/texts.h"
#include "foundation/global.h"

using engine::audio::CompletionEvent;
using engine::audio::SoundHandle;

namespace {
// Fade time of the track-name notice (the engine's default transition time).
constexpr double kNoticeFadeMs = 500;
// Counted from the end of the fade in, so an undisturbed notice lasts 500 + 3000 + 500 = 4000 ms.
constexpr double kNoticeHoldMs = 3000;
}  // namespace

SoundPlayer::SoundPlayer(engine::audio::Audio& audio) : audio_(audio) {}

SoundPlayer::~SoundPlayer() {
  *alive_ = false;
  cancelNotice();
}

// Music without an entry gives nothing, which playMusic turns into 0: it repeats from its start.
std::optional<double> SoundPlayer::LoopPoint(int musicId) {
  switch (musicId) {
    case MENU_BGM: return 19586;
    case MAP_BGM: return 11592;
    case WRITE_BGM: return 18880;
    default: return std::nullopt;
  }
}

// An id without a file, or whose file fails to load, gets no entry, so the next play() tries
// again.
void SoundPlayer::load(int id) {
  if (soundHandlers.count(id)) return;
  auto file = SoundFile(id);
  if (!file) return;
  dbg("[SOUNDPLAYER] Loading " + std::string(*file));
  if (auto s = audio_.loadSound(std::string(*file))) soundHandlers[id] = s;
}

void SoundPlayer::unload(int id) {
  auto it = soundHandlers.find(id);
  if (it == soundHandlers.end()) return;
  audio_.dispose(it->second);
  soundHandlers.erase(it);
}

void SoundPlayer::unloadAll() {
  // Ids 1, 2, 3 ... as long as they are loaded; later ones stay.
  for (int id = 1; soundHandlers.count(id); ++id) unload(id);
}

// playingIndex is set even when the id could not be loaded, but stays as it was while the player
// is disabled.
void SoundPlayer::play(int id, PlayArgs args) {
  if (disabled_) return;
  load(id);
  auto it = soundHandlers.find(id);
  if (it != soundHandlers.end()) {
    if (IsMusicId(id)) {
      playMusic(id, args.channel.value_or(BGM_CHANNEL), args.noNotice);
    } else {
      const int ch = args.channel.value_or(EFX_CHANNEL);
      if (audio_.isChannelActive(ch)) audio_.stop(ch);
      engine::audio::PlayOptions o;
      o.channel = ch;
      o.loops = args.loops;
      if (args.onComplete) o.onComplete = [fn = args.onComplete](const CompletionEvent&) { fn(); };
      audio_.play(it->second, std::move(o));
    }
  }
  playingIndex = id;
}

// For a music id the callback is not used, since playMusic takes none.
void SoundPlayer::playOnChannel(int id, int channel, std::function<void()> onComplete) {
  PlayArgs a;
  a.channel = channel;
  a.onComplete = std::move(onComplete);
  play(id, std::move(a));
}

// A pass starts at the beginning of the sound, so it is paused, moved to loopMs and resumed; for
// the menu music that is 19586. If the play fails, the chain ends here.
void SoundPlayer::repeatFrom(const SoundHandle& s, int channel, double loopMs, std::function<void()> again) {
  engine::audio::PlayOptions o;
  o.channel = channel;
  o.onComplete = [again](const CompletionEvent&) { again(); };
  if (!audio_.play(s, std::move(o))) return;
  audio_.pause(channel);
  audio_.seek(loopMs, channel);
  audio_.resume(channel);
}

void SoundPlayer::playMusic(int id, int channel, bool noNotice) {
  if (!noNotice) {
    if (auto name = TRACK_NAME(id, Global().settings.lang() == Language::Thai)) showTrackName(std::string(*name));
  }
  if (audio_.isChannelActive(channel)) audio_.stop(channel);
  // Clears an earlier stop of this id; otherwise the new play would end after its first pass.
  stopped_.erase(id);
  channelMusic_[channel] = id;
  // The replaced track's completion comes later, carrying the old number. If it holds 1 and the
  // channel is now at 2, it returns without restarting its track over this one.
  const std::uint64_t gen = ++gen_[channel];
  SoundHandle s = soundHandlers[id];
  const double loopMs = LoopPoint(id).value_or(0);
  std::weak_ptr<bool> alive = alive_;
  // Each end of a pass: repeat from the loop point unless the id was
  // stopped, or a later play() took the channel over.
  auto onEnd = std::make_shared<std::function<void()>>();
  // A strong pointer captured by the function it points to would form a cycle and never be freed.
  std::weak_ptr<std::function<void()>> weakEnd = onEnd;
  *onEnd = [this, alive, gen, id, channel, s, loopMs, weakEnd] {
    if (alive.expired() || gen_[channel] != gen) return;
    if (stopped_.count(id)) {
      // Undoes whatever level a fade left on the channel, provided setBgmVolume has been called.
      if (musicVolume_) audio_.setVolume(*musicVolume_, channel);
      channelMusic_.erase(channel);
      return;
    }
    // The locked pointer goes into the next pass's completion, which keeps the function alive for
    // one more round.
    if (auto again = weakEnd.lock()) repeatFrom(s, channel, loopMs, [again] { (*again)(); });
  };
  engine::audio::PlayOptions o;
  o.channel = channel;
  // The completion holds the only strong reference to the repeat function.
  o.onComplete = [onEnd](const CompletionEvent&) { (*onEnd)(); };
  audio_.play(s, std::move(o));
}

void SoundPlayer::playEffect(const SoundHandle& sound, int channel, std::function<void()> onComplete) {
  if (!sound) return;
  if (audio_.isChannelActive(channel)) audio_.stop(channel);
  engine::audio::PlayOptions o;
  o.channel = channel;
  if (onComplete) o.onComplete = [fn = std::move(onComplete)](const CompletionEvent&) { fn(); };
  audio_.play(sound, std::move(o));
}

// The mark is set before the stop, so the completion that follows finds it and ends the repeat. It
// stays until the id is played again.
void SoundPlayer::stopChannel(int channel, std::optional<int> musicId) {
  if (musicId) stopped_.insert(*musicId);
  audio_.stop(channel);
}

bool SoundPlayer::isChannelPlaying(int channel) const { return audio_.isChannelPlaying(channel); }

void SoundPlayer::fade(int channel, double ms, double volume) { audio_.fade(channel, ms, volume); }

// Marked at once, though the sound goes on for ms: its completion then finds the mark.
void SoundPlayer::fadeOut(int channel, double ms, std::optional<int> musicId) {
  if (musicId) stopped_.insert(*musicId);
  audio_.fadeOut(channel, ms);
}

// Takes 0 to 100 and passes on a fraction, so 50 becomes 0.5. setEffectVolume and setBgmVolume
// pass their value on unscaled.
void SoundPlayer::setVolume(double v, int channel) { audio_.setVolume(v / 100, channel); }

void SoundPlayer::setEffectVolume(double v) {
  for (int ch : {EFX_CHANNEL, EFX_CHANNEL2, EFX_CHANNEL3, EFX_CHANNEL4}) audio_.setVolume(v, ch);
}

void SoundPlayer::setBgmVolume(double v) {
  audio_.setVolume(v, BGM_CHANNEL);
  musicVolume_ = v;
}

void SoundPlayer::playMediaSound(int id) {
  auto file = SoundFile(id);
  if (!file) return;
  if (auto s = audio_.loadSound(std::string(*file))) audio_.playShort(s);
}

// Repeats the way playMusic does, but without stop marks or generations: the end of one pass
// simply starts the next.
void SoundPlayer::playSoundLoop(const std::string& path, double loopMs, int channel) {
  SoundHandle s = audio_.loadSound(path);
  if (!s) return;
  std::weak_ptr<bool> alive = alive_;
  auto onEnd = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weakEnd = onEnd;
  *onEnd = [this, alive, s, loopMs, channel, weakEnd] {
    if (alive.expired()) return;
    if (auto again = weakEnd.lock()) repeatFrom(s, channel, loopMs, [again] { (*again)(); });
  };
  engine::audio::PlayOptions o;
  o.channel = channel;
  o.onComplete = [onEnd](const CompletionEvent&) { (*onEnd)(); };
  audio_.play(s, std::move(o));
}

// The destructor comes here too, possibly with no runtime left to ask, hence the first check.
void SoundPlayer::cancelNotice() {
  if (!engine::Runtime::hasCurrent()) return;
  if (noticeTimer_) engine::rt().timers().cancel(noticeTimer_);
  if (noticeFade_) engine::rt().transitions().cancel(noticeFade_);
  noticeTimer_ = {};
  noticeFade_ = {};
}

void SoundPlayer::removeTrackNameDisplay() {
  cancelNotice();
  if (notice_) notice_->removeSelf();
  notice_.reset();
}

// Cancelling first keeps a running fade in or a pending timer from working against this fade.
// notice_ is held until the fade ends and removeTrackNameDisplay drops it.
void SoundPlayer::hideAndRemoveTrackNameDisplay() {
  if (!notice_) return;
  cancelNotice();
  std::weak_ptr<bool> alive = alive_;
  noticeFade_ = engine::rt().transitions().to(notice_, engine::TweenParams{}.alpha(0).withTime(400).then([this, alive] {
    if (!alive.expired()) removeTrackNameDisplay();
  }));
}

void SoundPlayer::showTrackName(const std::string& name) {
  removeTrackNameDisplay();
  if (!engine::Runtime::hasCurrent()) return;
  auto& rt = engine::rt();
  const Language lang = Global().settings.lang();
  auto group = engine::Group::make();
  group->name = "trackName";
  group->setAnchorChildren(true);
  // Makes the group's position its top left corner, which the placement below relies on.
  group->setAnchor(0, 0);
  // The display face has no Thai letters: a Thai credit is set in the app's Thai face.
  // (a size smaller, as its lines are taller, so the notice keeps its height)
  const bool thai = lang == Language::Thai;
  auto text = NewText(std::string(Tx(BGM_TEXT, lang)) + ": " + name, thai ? std::string(PRIMARY_FONT) : SECONARY_FONT(),
                      thai ? 19 : 24);
  text->setAnchor(0.5, 0.5);
  auto back = engine::RoundedRect::make(text->width() + 24, text->height() + 20, 8);
  back->setFillColor(0, 0, 0, 0.66);
  group->insert(back);
  text->setPosition(0, 1);
  group->insert(text);
  rt.stage().insert(group);
  const auto& cb = ContentBounds();
  // A long name on a narrow screen is shrunk to fit beside the margins.
  const double maxW = cb.width - 20;
  // With a visible width of 320, maxW is 300, and a group 400 wide gets 0.75. The height is
  // multiplied by the same factor below, so the bottom margin stays 10.
  const double k = group->width() > maxW && group->width() > 0 ? maxW / group->width() : 1;
  group->setXScale(k), group->setYScale(k);
  group->setPosition(cb.left + 10, cb.bottom - group->height() * k - 10);
  group->setAlpha(0);
  notice_ = group;
  std::weak_ptr<bool> alive = alive_;
  noticeFade_ = rt.transitions().to(group, engine::TweenParams{}.alpha(1).withTime(kNoticeFadeMs).then([this, alive] {
    if (alive.expired()) return;
    // Each step clears its own finished handle before storing the next, so cancelNotice meets only
    // what is still pending.
    noticeFade_ = {};
    noticeTimer_ = engine::rt().timers().performWithDelay(kNoticeHoldMs, [this, alive] {
      if (alive.expired()) return;
      noticeTimer_ = {};
      if (!notice_) return;
      noticeFade_ = engine::rt().transitions().to(
          notice_, engine::TweenParams{}.alpha(0).withTime(kNoticeFadeMs).then([this, alive] {
            if (!alive.expired()) removeTrackNameDisplay();
          }));
    });
  }));
}
