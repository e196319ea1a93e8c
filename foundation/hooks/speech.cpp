/*
 * Says a letter by the first means available: the speakLetter hook, then the speech service, else
 * just a posted completion if a runtime is current.
 */
#include "foundation/hooks/speech.h"

#include "engine/core/runtime.h"

void SpeakLetter(const std::string& letter, std::function<void()> onDone, bool noSub) {
  if (hooks::speech().speakLetter) return hooks::speech().speakLetter(letter, std::move(onDone), noSub);
  if (hooks::speech().speech) return hooks::speech().speech->sayLetter(letter, std::move(onDone), noSub);
  if (onDone && engine::Runtime::hasCurrent()) engine::rt().post(std::move(onDone));
}
