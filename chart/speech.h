#pragma once
// What a chart card says, and who says it.
//
// An utterance names one recorded clip: a consonant by its letter, a vowel
// or a tone mark by its clip number (a tone mark at position p is vowel
// 32 + p), a numeral by its Arabic digit. The chart screen hands every card
// one speaker; the entry gives the screen the Thai speech module's clips,
// and tests give it one that records what was said.

#include <functional>
#include <iosfwd>
#include <string>

namespace chart {

struct Utterance {
  enum class Kind { Letter, Vowel, Numeral };
  Kind kind = Kind::Letter;
  std::string text;  // Letter: the consonant; Numeral: the digit ("0" to "9")
  int number = 0;    // Vowel: the clip number, from 1

  static Utterance letter(std::string consonant) { return {Kind::Letter, std::move(consonant), 0}; }
  static Utterance vowel(int number) { return {Kind::Vowel, {}, number}; }
  static Utterance numeral(std::string digit) { return {Kind::Numeral, std::move(digit), 0}; }
  bool operator==(const Utterance&) const = default;
};
// "letter ก", "vowel 34", "numeral 1": for logs and test messages.
std::ostream& operator<<(std::ostream& os, const Utterance& u);

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Plays the clip of what. onComplete runs when the clip ends or a newer
  // clip on its channel stops it, never inside this call and never after
  // cancel(). False when the speaker cannot say what at all: onComplete then
  // never runs (the card comes back to rest at once).
  virtual bool say(const Utterance& what, std::function<void()> onComplete) = 0;
  // Stops whatever is being said; its onComplete does not run.
  virtual void cancel() = 0;
};

// The recorded clips of the Thai speech module (its audio is set by the
// entry): letters by consonant, vowels by number, numerals by digit, with
// the module's subtitle rule. It takes every utterance: a clip file that is
// missing completes on a later frame, as a clip that played would.
class ClipSpeaker : public Speaker {
 public:
  bool say(const Utterance& what, std::function<void()> onComplete) override;
  void cancel() override;
};

}  // namespace chart
