/*
 * Hands every speech request on to the ThaiTTS object it holds by reference, which must therefore
 * outlive this service. Completion callbacks are moved along, so none is called or kept here, and
 * isSpeaking reports that object's state.
 */
#include "modules/script/tts_speech.h"

namespace thai_tts {

void TtsSpeech::sayLetter(const std::string& ch, std::function<void()> onComplete, bool noSub) {
  tts_.sayLetter(ch, std::move(onComplete), noSub);
}

void TtsSpeech::sayVowel(const std::variant<int, std::string>& v, std::function<void()> onComplete, bool noSub) {
  tts_.sayVowel(v, std::move(onComplete), noSub);
}

// The last flag is unnamed because it has no effect: textToSpeech never receives it.
void TtsSpeech::sayWord(const std::string& text, std::function<void()> onComplete, bool) {
  tts_.textToSpeech(text, {}, std::move(onComplete));
}

void TtsSpeech::pronounceLetter(const std::string& ch, std::function<void()> onComplete) {
  tts_.pronounceLetter(ch, std::move(onComplete));
}

bool TtsSpeech::isSpeaking() const { return tts_.isSpeaking(); }

void TtsSpeech::sayNumber(const std::string& digit, std::function<void()> onComplete) {
  tts_.sayNumber(digit, std::move(onComplete));
}

void TtsSpeech::cancel() { tts_.cancel(); }

void TtsSpeech::setVolume(double volume) { tts_.setVolume(volume); }

}  // namespace thai_tts
