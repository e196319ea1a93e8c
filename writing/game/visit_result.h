#pragma once
// What a scored visit to the letter screens hands back to the letter map
// when it is left: the visit's gains and the letter. Both scored screens
// (the writing game and the older tracing screen) build it, and the map
// reads it; it travels as the map's scene parameters, whose keys are
// written and read here only.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/values.h"

namespace writegame {

struct VisitResult {
  LetterCode letterId = 0;          // the letter's code point
  Coins coinsGain = 0;        // the visit's best attempt's coins, before the level bonus
  Stars starsGain = 0;        // stars the visit added to the player
  double expGain = 0;         // experience of the visit's best attempt
  Score scoreGain = 0;        // what the visit added to the player's total score
  double writeAccuracy = 0;   // the visit's best accuracy, in per cent
  std::optional<std::string> writeData;  // stroke text of the latest saved drawing
  double writeTime = 0;       // ms of the latest attempt
  bool facebookSharing = false;  // the letter's first share was rewarded in this visit
};

// The map's scene parameters ("letterId", "coinsGain", "starsGain",
// "expGain", "scoreGain", "writeAccuracy", "writeData" when there is one,
// "writeTime", "facebookSharing" as 1 when set).
nlohmann::json MapParamsOf(const VisitResult& r);
// The result the parameters hold: a missing or unreadable value (a number
// or a numeric text is read) is its default, so plain parameters of another
// screen hand back nothing.
VisitResult VisitResultOf(const nlohmann::json& params);

}  // namespace writegame
