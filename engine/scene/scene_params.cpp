/*
 * Wraps JSON values as shared read-only parameters and reads them back, with null read as an empty
 * object.
 */
#include "engine/scene/scene_params.h"

#include <nlohmann/json.hpp>

namespace engine {

const nlohmann::json& paramsOf(const SceneParams& p) {
  static const nlohmann::json empty = nlohmann::json::object();
  return p ? *p : empty;
}

SceneParams makeParams(nlohmann::json value) { return std::make_shared<const nlohmann::json>(std::move(value)); }

}  // namespace engine
