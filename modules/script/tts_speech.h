#pragma once
// The speech service of the libraries on the recorded clips of the speech
// module: what the writing game, the minigames, the maps and the widget kit
// say goes through ThaiTTS's channels, clips and subtitles.

#include "foundation/hooks/speech.h"
#include "modules/script/thai_tts.h"

namespace thai_tts {

class TtsSpeech : public SpeechService {
 public:
  explicit TtsSpeech(ThaiTTS& tts) : tts_(tts) {}
  void sayLetter(const std::string& ch, std::function<void()> onComplete, bool noSub) override;
  void sayVowel(const std::variant<int, std::string>& v, std::function<void()> onComplete, bool noSub) override;
  // A word read clip by clip (the word's own clip where the cutter finds it).
  void sayWord(const std::string& text, std::function<void()> onComplete, bool noSub) override;
  void pronounceLetter(const std::string& ch, std::function<void()> onComplete) override;
  bool isSpeaking() const override;
  void sayNumber(const std::string& digit, std::function<void()> onComplete) override;
  void cancel() override;
  void setVolume(double volume) override;

 private:
  ThaiTTS& tts_;
};

}  // namespace thai_tts
