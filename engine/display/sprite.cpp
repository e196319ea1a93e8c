/*
 * Plays sequences of sheet frames over time. selectSequence() turns a sequence into order_, a list
 * of valid frame numbers; play() hooks into the runtime's frame event, and on each tick update()
 * finds the frame from the total elapsed time and sends "loop" or "ended" as passes finish.
 * Because time is summed, a slow tick skips frames instead of running late.
 */
#include "engine/display/sprite.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::make(const std::shared_ptr<ImageSheet>& sheet, std::vector<SpriteSequence> seqs) {
  if (!sheet) return nullptr;
  auto sp = std::make_shared<Sprite>();
  sp->pic_ = sheet->picture();
  sp->sheet_ = sheet;
  if (seqs.empty()) seqs.push_back({"default", 1, sheet->numFrames(), {}, 0, 0});
  sp->seqs_ = std::move(seqs);
  const SheetFrame& f = sheet->frame(1);
  sp->natW_ = sp->w_ = f.sourceWidth;
  sp->natH_ = sp->h_ = f.sourceHeight;
  sp->selectSequence(0);
  return sp;
}

Sprite::~Sprite() { stopTicking(); }

void Sprite::selectSequence(std::size_t i) {
  seq_ = i;
  const SpriteSequence& s = seqs_[i];
  order_.clear();
  int n = sheet_->numFrames();
  if (!s.frames.empty()) {
    for (int f : s.frames)
      if (f >= 1 && f <= n) order_.push_back(f);
  } else {
    // Without a count the sequence runs to the sheet's end: start 4 of 10 frames gives 7.
    int count = s.count > 0 ? s.count : n - s.start + 1;
    for (int k = 0; k < count; ++k)
      if (s.start + k >= 1 && s.start + k <= n) order_.push_back(s.start + k);
  }
  // order_ must not be empty: rewind() reads its first entry and frameTime() divides by its size.
  if (order_.empty()) order_.push_back(1);
  rewind();
}

void Sprite::rewind() {
  index_ = 0;
  elapsed_ = 0;
  passesDone_ = 0;
  atTop_ = true;
  finished_ = false;
  showFrame(order_[0]);
}

bool Sprite::setSequence(const std::string& name) {
  for (std::size_t i = 0; i < seqs_.size(); ++i)
    if (seqs_[i].name == name) {
      pause();
      selectSequence(i);
      return true;
    }
  return false;
}

double Sprite::frameTime() const {
  const SpriteSequence& s = seqs_[seq_];
  // time covers a whole pass: 800 ms over 8 frames is 100 ms each.
  if (s.time > 0) return s.time / static_cast<double>(order_.size());
  return Runtime::hasCurrent() ? Runtime::current().frameMs() : 1000.0 / 60;
}

void Sprite::play() {
  if (playing_ || removed_) return;
  if (finished_) rewind();
  playing_ = true;
  // Counting from now leaves the paused time out.
  lastTick_ = Runtime::hasCurrent() ? Runtime::current().getTimer() : 0;
  startTicking();
  // Resuming, or playing after setFrame(), sends no "began".
  if (atTop_) {
    atTop_ = false;
    send("began");
  }
}

void Sprite::pause() {
  if (!playing_) return;
  playing_ = false;
  stopTicking();
}

void Sprite::setFrame(int n) {
  n = std::clamp(n, 1, numFrames());
  index_ = n - 1;
  // Sets the clock to the frame's start, so update() goes on from there: frame 3 at 100 ms each
  // gives 200.
  elapsed_ = index_ * frameTime();
  passesDone_ = 0;
  finished_ = false;
  atTop_ = false;
  if (Runtime::hasCurrent()) lastTick_ = Runtime::current().getTimer();
  showFrame(order_[index_]);
}

ListenerId Sprite::onSprite(std::function<bool(SpriteEvent&)> fn) {
  return addEventListener("sprite", [fn = std::move(fn)](Event& e) { return fn(static_cast<SpriteEvent&>(e)); });
}

void Sprite::send(const char* phase) {
  SpriteEvent ev;
  ev.phase = phase;
  dispatchEvent(ev);
}

void Sprite::update(double now) {
  if (!playing_) return;
  elapsed_ += now - lastTick_;
  lastTick_ = now;
  const int n = numFrames();
  const int loops = seqs_[seq_].loopCount;
  const std::size_t seq = seq_;
  // The small addition keeps a quotient rounded just under a whole number from showing the frame
  // before. At 950 ms with 4 frames of 100 ms, i is 9: two passes done, index 1.
  long long i = static_cast<long long>(std::floor(elapsed_ / frameTime() + 1e-6));
  long long passes = i / n;
  // Keeps the sprite alive if a listener drops the last other reference.
  auto keep = shared_from_this();
  while (passesDone_ < passes) {
    ++passesDone_;
    if (loops > 0 && passesDone_ >= loops) {
      index_ = n - 1;
      showFrame(order_[index_]);
      // State is settled before the event, so a listener can call play() to start over.
      playing_ = false;
      finished_ = true;
      stopTicking();
      send("ended");
      return;
    }
    send("loop");
    // A listener may have paused, switched sequence or removed the sprite.
    if (!playing_ || seq_ != seq || removed_) return;
  }
  index_ = static_cast<int>(i % n);
  showFrame(order_[index_]);
}

void Sprite::startTicking() {
  if (tick_ || !Runtime::hasCurrent()) return;
  Runtime& rt = Runtime::current();
  // Weak, so the runtime's callback does not keep the sprite alive.
  std::weak_ptr<Sprite> self = std::static_pointer_cast<Sprite>(shared_from_this());
  tick_ = rt.addEnterFrame([self](FrameEvent& e) {
    if (auto s = self.lock()) s->update(e.time);
  });
  tickRuntime_ = &rt;
}

void Sprite::stopTicking() {
  if (!tick_) return;
  // The stored pointer is followed only when it is the current runtime; otherwise it is just
  // forgotten.
  if (Runtime::hasCurrent() && &Runtime::current() == tickRuntime_) tickRuntime_->removeEnterFrame(tick_);
  tick_ = 0;
  tickRuntime_ = nullptr;
}

void Sprite::onRemoved() {
  playing_ = false;
  stopTicking();
}

std::optional<double> Sprite::getProperty(Prop k) const {
  if (k == Prop::Frame) return currentFrame();
  return Image::getProperty(k);
}

bool Sprite::setProperty(Prop k, double v) {
  if (k == Prop::Frame) {
    // Rounds to the nearest frame, 2.6 to 3; setFrame() then clamps.
    setFrame(static_cast<int>(std::lround(v)));
    return true;
  }
  return Image::setProperty(k, v);
}

std::shared_ptr<Sprite> newSprite(Group& parent, const std::shared_ptr<ImageSheet>& sheet,
                                  std::vector<SpriteSequence> sequences) {
  auto sp = Sprite::make(sheet, std::move(sequences));
  if (sp) parent.insert(sp);
  return sp;
}

std::shared_ptr<Sprite> newSprite(const std::shared_ptr<ImageSheet>& sheet, std::vector<SpriteSequence> sequences) {
  return newSprite(defaultParent(), sheet, std::move(sequences));
}

}  // namespace engine
