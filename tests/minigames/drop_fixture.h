#pragma once
// The drag-and-drop games on the virtual clock: the minigame corner with a
// physics world for the sensors and a speech that says each thing for
// 400 ms; a drag of one object onto another by their places on the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "minigames/drop_play.h"
#include "tests/minigames/fixture.h"
#include "foundation/hooks/speech.h"
#include "foundation/global.h"

namespace minitest {

// Records what is said; each speech ends 400 ms later (not on the kit, so a
// game's pause holds none of it).
class TimedSpeech : public SpeechService {
 public:
  std::vector<std::string> said;
  void sayLetter(const std::string& ch, std::function<void()> done, bool) override { add("letter " + ch, done); }
  void sayVowel(const std::variant<int, std::string>& v, std::function<void()> done, bool) override {
    add("vowel " + (v.index() ? std::get<1>(v) : std::to_string(std::get<0>(v))), std::move(done));
  }
  void sayWord(const std::string& t, std::function<void()> done, bool) override { add("word " + t, std::move(done)); }
  void pronounceLetter(const std::string& ch, std::function<void()> done) override {
    add("initial " + ch, std::move(done));
  }
  bool isSpeaking() const override { return speaking_ > 0; }
  int count(const std::string& what) const {
    int n = 0;
    for (auto& s : said) n += s == what;
    return n;
  }

 private:
  void add(std::string s, std::function<void()> done) {
    said.push_back(std::move(s));
    ++speaking_;
    engine::rt().timers().performWithDelay(400, [this, done] {
      --speaking_;
      if (done) done();
    });
  }
  int speaking_ = 0;
};

struct DropCorner : Corner {
  std::shared_ptr<engine::physics::World> world;
  std::shared_ptr<TimedSpeech> speech = std::make_shared<TimedSpeech>();
  explicit DropCorner(testing_support::HarnessOptions o = {}, Language lang = Language::Thai)
      : Corner(std::move(o), lang) {
    world = std::make_shared<engine::physics::World>(h.rt());
    world->setGravity(0, 0);
    world->start();
    Global().physics = world;
    hooks::speech().speech = speech;
    minigames::clearGameLists();
  }
  // Presses at from's centre, moves to (x, y) a frame per 12 px, as a
  // finger does (a leap over several places in one frame would leave the
  // order of their overlap events to the physics step), lets the sensors
  // meet, releases.
  void dragTo(const engine::DisplayObject& from, double x, double y) {
    const auto a = centre(from);
    h.touchBegan(a.x, a.y);
    const int steps = std::max(2, static_cast<int>(std::hypot(x - a.x, y - a.y) / 12));
    for (int i = 1; i <= steps; ++i) h.touchMoved(a.x + (x - a.x) * i / steps, a.y + (y - a.y) * i / steps);
    h.frame(), h.frame();
    h.touchEnded(x, y);
  }
  void dragOnto(const engine::DisplayObject& from, const engine::DisplayObject& to) {
    const auto b = centre(to);
    dragTo(from, b.x, b.y);
  }
  // A card looked up that is not there fails the test, and nothing is dragged.
  void dragOnto(const engine::DisplayObject* from, const engine::DisplayObject& to) {
    if (!from) return ADD_FAILURE() << "no card to drag";
    dragOnto(*from, to);
  }
};

// The card of the game's cards whose key is key.
inline minigames::DropCard* cardWithKey(const std::vector<std::shared_ptr<minigames::Choice>>& cards,
                                        minigames::LetterKey key) {
  for (auto& c : cards)
    if (auto* d = dynamic_cast<minigames::DropCard*>(c.get()); d && d->key == key) return d;
  return nullptr;
}

}  // namespace minitest
