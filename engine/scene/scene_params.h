#pragma once
// Scene parameters are data: a JSON value, shared and read-only once a change
// carries it. This header only forward-declares the JSON type; code that
// builds or reads parameters includes <nlohmann/json.hpp> itself.

#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace engine {

using SceneParams = std::shared_ptr<const nlohmann::json>;

// The parameters, or an empty JSON object when there are none.
const nlohmann::json& paramsOf(const SceneParams& p);
// Wraps a value (include <nlohmann/json.hpp> to build one).
SceneParams makeParams(nlohmann::json value);

}  // namespace engine
