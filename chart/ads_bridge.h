#pragma once
// The ad manager's view of the engine's ads service: the first provider's
// units, its events turned into the manager's.

#include <memory>

#include "chart/ad_manager.h"

namespace engine::services {
class AdsProvider;
}

namespace chart {

// The provider must outlive the backend. A show of an ad that is not loaded
// loads it first and shows it once it has loaded.
std::shared_ptr<AdsBackend> makeServicesAdsBackend(engine::services::AdsProvider* provider);

}  // namespace chart
