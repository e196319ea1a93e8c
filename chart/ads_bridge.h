#pragma once
// The ad manager's view of the engine's ads service: the providers' units,
// their events turned into the manager's.

#include <memory>

#include "chart/ad_manager.h"

namespace engine::services {
class AdsProvider;
}

namespace chart {

// The first provider: init starts it. The provider must outlive the
// backend. A show of an ad that is not loaded loads it first and shows it
// once it has loaded.
std::shared_ptr<AdsBackend> makeServicesAdsBackend(engine::services::AdsProvider* provider);

// The first provider as heard beside the ad manager (trials by hand): init
// only listens, so the manager that started the provider keeps hearing it,
// and the backend hears only the units it asked for. The listening ends with
// the backend.
std::shared_ptr<AdsBackend> listenToServicesAds(engine::services::AdsProvider* provider);

// The second provider, which caches its rewarded video by itself: its
// "loaded" is a cached video, "shown" a video started, "failed" one that did
// not start (a cache that failed, "error", is nothing to the user).
std::shared_ptr<VideoAdsBackend> makeServicesVideoBackend(engine::services::AdsProvider* provider);

}  // namespace chart
