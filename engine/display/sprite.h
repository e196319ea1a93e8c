#pragma once
// Animated sprites: an image that shows the frames of a sheet in named
// sequences, driven by the runtime's clock.
//
// A sequence runs `count` frames from `start` (or an explicit frame list) in
// `time` ms per pass (0: one frame per runtime frame), `loopCount` passes
// (0: without end). The sprite sends "sprite" events (SpriteEvent) to its
// listeners: phase "began" when play starts from the top of a sequence,
// "loop" when a pass ends and another follows, "ended" when the last pass
// ends. While playing, the sprite runs in a per-frame handler that it adds
// and removes itself.

#include <memory>
#include <string>
#include <vector>

#include "engine/display/image.h"

namespace engine {

class Runtime;

struct SpriteSequence {
  std::string name{};
  int start = 1;            // first sheet frame, 1-based
  int count = 0;            // frames from start; 0 with an empty frame list: all from start
  std::vector<int> frames{};  // explicit sheet frames (1-based); overrides start and count
  double time = 0;          // ms per pass; 0: one frame per runtime frame
  int loopCount = 0;        // passes; 0: without end
};

struct SpriteEvent : Event {
  std::string phase;  // "began", "loop", "ended"
  SpriteEvent() : Event("sprite") {}
};

class Sprite : public Image {
 public:
  // Null for a null sheet. Without sequences there is one of all frames.
  static std::shared_ptr<Sprite> make(const std::shared_ptr<ImageSheet>& sheet,
                                      std::vector<SpriteSequence> sequences = {});
  ~Sprite() override;

  void play();
  void pause();
  bool isPlaying() const { return playing_; }
  // Switches to a sequence (stopped, at its first frame). False when unknown.
  bool setSequence(const std::string& name);
  const std::string& sequence() const { return seqs_[seq_].name; }
  // Frame within the sequence, 1-based. Setting keeps playing from there.
  void setFrame(int n);
  int currentFrame() const { return index_ + 1; }
  int numFrames() const { return static_cast<int>(order_.size()); }
  // Listener for "sprite" events.
  ListenerId onSprite(std::function<bool(SpriteEvent&)> fn);

  std::optional<double> getProperty(Prop key) const override;
  bool setProperty(Prop key, double v) override;

  Sprite() = default;

 protected:
  void onRemoved() override;

 private:
  void selectSequence(std::size_t i);
  // Back to the sequence's first frame, no pass done, not finished.
  void rewind();
  void update(double now);
  void startTicking();
  void stopTicking();
  void send(const char* phase);
  double frameTime() const;

  std::vector<SpriteSequence> seqs_;
  std::size_t seq_ = 0;
  std::vector<int> order_;  // sheet frames of the sequence
  int index_ = 0;           // 0-based within order_
  bool playing_ = false;
  bool atTop_ = true;       // nothing of the sequence played yet
  double elapsed_ = 0;      // ms into the sequence, at lastTick_
  double lastTick_ = 0;
  int passesDone_ = 0;
  ListenerId tick_ = 0;
  bool finished_ = false;
  Runtime* tickRuntime_ = nullptr;
};

std::shared_ptr<Sprite> newSprite(Group& parent, const std::shared_ptr<ImageSheet>& sheet,
                                  std::vector<SpriteSequence> sequences = {});
std::shared_ptr<Sprite> newSprite(const std::shared_ptr<ImageSheet>& sheet, std::vector<SpriteSequence> sequences = {});

}  // namespace engine
