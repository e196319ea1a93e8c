// The game kinds the scenes can bind to, by the name the game table gives.
// Each kind adds one line; a name already present (a test's stand-in) is kept.
#include "minigames/game_scene.h"
#include "minigames/sounddigest.h"
#include "minigames/soundmatching.h"
#include "minigames/wordcompletion.h"

namespace minigames {

void registerKinds() {
  auto& k = kinds();
  (void)k;
  k.emplace("SoundDigest", [] { return std::make_shared<SoundDigest>(); });
  k.emplace("SoundMatching", [] { return std::make_shared<SoundMatching>(); });
  k.emplace("WordCompletion", [] { return std::make_shared<WordCompletion>(); });
}

}  // namespace minigames
