/*
 * Converts a visit's result to the JSON object the map screen receives, and back. Writing leaves
 * out the optional parts that are not set; reading takes the numbers through one lenient reader,
 * so a missing key or a value of the wrong type reads as 0 instead of throwing.
 */
#include "writing/game/visit_result.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "foundation/checked_number.h"
#include "engine/core/numeric.h"

namespace writegame {

namespace {

double numberIn(const nlohmann::json& p, const char* key) {
  auto it = p.find(key);
  if (it == p.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use: "12abc" gives 12, while "abc" consumes
    // nothing and "inf" is not finite, so both give 0.
    return end != s.c_str() && std::isfinite(d) ? d : 0;
  }
  return 0;
}

}  // namespace

nlohmann::json MapParamsOf(const VisitResult& r) {
  nlohmann::json out = {{"letterId", r.letterId},   {"coinsGain", static_cast<double>(r.coinsGain)}, {"starsGain", static_cast<double>(r.starsGain)},
                        {"expGain", r.expGain},     {"scoreGain", static_cast<double>(r.scoreGain)},         {"writeAccuracy", r.writeAccuracy},
                        {"writeTime", r.writeTime}};
  if (r.writeData) out["writeData"] = *r.writeData;
  if (r.facebookSharing) out["facebookSharing"] = 1;
  return out;
}

VisitResult VisitResultOf(const nlohmann::json& params) {
  VisitResult r;
  if (!params.is_object()) return r;
  r.letterId = engine::checkedCast(numberIn(params, "letterId"), 0L);
  r.coinsGain = countOf<Coins>(numberIn(params, "coinsGain"));
  r.starsGain = countOf<Stars>(numberIn(params, "starsGain"));
  r.expGain = numberIn(params, "expGain");
  r.scoreGain = countOf<Score>(numberIn(params, "scoreGain"));
  r.writeAccuracy = numberIn(params, "writeAccuracy");
  r.writeTime = numberIn(params, "writeTime");
  if (auto it = params.find("writeData"); it != params.end() && it->is_string()) r.writeData = it->get<std::string>();
  // The 1 that MapParamsOf writes comes back as true; a JSON true is neither number nor text to
  // numberIn and reads as false.
  r.facebookSharing = numberIn(params, "facebookSharing") != 0;
  return r;
}

}  // namespace writegame
