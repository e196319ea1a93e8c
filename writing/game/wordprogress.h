#pragma once
// Module wordprogress: the strip that shows how far the child has written a
// word in the word mode of the writing game: the whole word faded, the
// characters already written over it at full strength, and the next one
// blinking. The strip knows nothing of the game; the game tells it how far
// the child has got. Characters are code points: a vowel or tone mark over
// a consonant is a character of its own, written and blinking by itself.
//
// The group's position is the centre of its content (the background
// picture). The blink and the count after a burst run on the timer and
// transition kit, so a screen cancelling the kit stops them as they stand.

#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "foundation/constants.h"
#include "modules/script/thai_text.h"

namespace wordprogress {

inline constexpr const char* BACKGROUND = "images/word-bg.png";
inline constexpr double FONT_SIZE = 52;
inline constexpr double BLINK_MS = 500;

struct Options {
  std::string text = "ทดสอบ";
  std::string font = std::string(PRIMARY_FONT);
  std::string color = "ffffff";  // the faded word's
  double x = 0, y = 0;
};

class WordProgress : public engine::Group {
 public:
  ~WordProgress() override;

  std::string text;
  int wordLength = 0;     // code points
  int completeIndex = 0;  // characters written
  std::shared_ptr<engine::DisplayObject> background;
  std::shared_ptr<ThaiText> bgText;    // the whole word, faded
  std::shared_ptr<ThaiText> doneText;  // the written part, over it
  engine::Handle timer;                // the blink, once animate has run

  // Shows the first n characters as written (n < 0: completeIndex).
  void rerender(int n = -1);
  // One more character written; with withBurst it shows at once and counts
  // 500 ms later, and then the next one blinks unless noBlink.
  void push(bool withBurst = false, bool noBlink = false);
  // Blinks the next character: shown 500 ms after the call for 500 ms, then
  // hidden for 500 ms, and so on.
  void animate();
  void stop();
  void complete();
  void reset(int n = 0);

 private:
  friend std::shared_ptr<WordProgress> New(const Options& o);
  bool blinkMade_ = false;
  engine::Handle burst_;
};

std::shared_ptr<WordProgress> New(const Options& o = {});

}  // namespace wordprogress
