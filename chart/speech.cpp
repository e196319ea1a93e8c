/*
 * Turns an utterance into the matching call on the Thai speech module, or into readable text for a
 * stream. ClipSpeaker keeps no state of its own.
 */
#include "chart/speech.h"

#include <ostream>

#include "modules/script/thai_tts.h"

namespace chart {

std::ostream& operator<<(std::ostream& os, const Utterance& u) {
  switch (u.kind) {
    case Utterance::Kind::Letter: return os << "letter " << u.text;
    case Utterance::Kind::Vowel: return os << "vowel " << u.number;
    case Utterance::Kind::Numeral: return os << "numeral " << u.text;
  }
  return os;
}

bool ClipSpeaker::say(const Utterance& what, std::function<void()> onComplete) {
  auto& tts = thai_tts::thaiTTS();
  switch (what.kind) {
    case Utterance::Kind::Letter: tts.sayLetter(what.text, std::move(onComplete)); return true;
    case Utterance::Kind::Vowel: tts.sayVowel(what.number, std::move(onComplete)); return true;
    case Utterance::Kind::Numeral: tts.sayNumber(what.text, std::move(onComplete)); return true;
  }
  // Reached only by a kind outside the enumerators; onComplete is then dropped without being run.
  return false;
}

void ClipSpeaker::cancel() { thai_tts::thaiTTS().cancel(); }

}  // namespace chart
