// The game kinds the scenes can bind to, by the name the game table gives.
// Each kind adds one line; a name already present (a test's stand-in) is kept.
#include "minigames/concentration.h"
#include "minigames/game_scene.h"
#include "minigames/guessing.h"
#include "minigames/linematch.h"
#include "minigames/sequencing.h"
#include "minigames/sounddigest.h"
#include "minigames/soundmatching.h"
#include "minigames/wordcompletion.h"

namespace minigames {

void registerKinds() {
  auto& k = kinds();
  k.emplace("Concentration", [] { return std::make_shared<Concentration>(); });
  k.emplace("Guessing", [] { return std::make_shared<Guessing>(); });
  k.emplace("LineMatch", [] { return std::make_shared<LineMatch>(); });
  k.emplace("Sequencing", [] { return std::make_shared<Sequencing>(); });
  k.emplace("SoundDigest", [] { return std::make_shared<SoundDigest>(); });
  k.emplace("SoundMatching", [] { return std::make_shared<SoundMatching>(); });
  k.emplace("WordCompletion", [] { return std::make_shared<WordCompletion>(); });
}

}  // namespace minigames
