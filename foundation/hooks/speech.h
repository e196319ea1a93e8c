#pragma once
// What the libraries ask of the speech module (recorded clips), and the
// letter said with the music lowered.

#include <functional>
#include <memory>
#include <string>
#include <variant>

// What the libraries ask of the speech module (recorded clips). Without one
// nothing is said and each completion runs on a later frame.
class SpeechService {
 public:
  virtual ~SpeechService() = default;
  virtual void sayLetter(const std::string& ch, std::function<void()> onComplete, bool noSub) = 0;
  // A vowel or tone mark by record number or by its text.
  virtual void sayVowel(const std::variant<int, std::string>& v, std::function<void()> onComplete, bool noSub) = 0;
  virtual void sayWord(const std::string& text, std::function<void()> onComplete, bool noSub) = 0;
  // The initial sound the letter shares with others.
  virtual void pronounceLetter(const std::string& ch, std::function<void()> onComplete) = 0;
  virtual bool isSpeaking() const = 0;
  // A digit by its value ("0" to "9") with its number clip. Default: as a letter.
  virtual void sayNumber(const std::string& digit, std::function<void()> onComplete) {
    sayLetter(digit, std::move(onComplete), true);
  }
  // Stops what is said (its completion does not run). Default: nothing.
  virtual void cancel() {}
  // Volume 0..1 of the speech channels. Default: nothing.
  virtual void setVolume(double volume) {}
};

namespace hooks {

// The speech service and the older minigame kit's way of saying a letter.
struct Speech {
  // The speech module; null: nothing is said.
  std::shared_ptr<SpeechService> speech;
  // The older minigame kit's speakLetter (letter, onDone, noSub): the music
  // lowered while the letter is said. Null: the speech module says it as it is.
  std::function<void(const std::string& letter, std::function<void()> onDone, bool noSub)> speakLetter;
};
Speech& speech();

}  // namespace hooks

// The letter said with the music lowered, through the installed hook (see speakLetter).
void SpeakLetter(const std::string& letter, std::function<void()> onDone, bool noSub = false);
