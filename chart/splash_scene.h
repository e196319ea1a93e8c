#pragma once
// The splash screen ("splashscene"): the logo and the title in the current
// language over a blue gradient while an interstitial starts loading; then
// the chart (see splash_flow.h). Built anew on every entry and removed once
// it has been left.

#include <memory>

#include "engine/scene/scene_manager.h"

namespace chart {

class SplashFlow;

class SplashScene : public engine::Scene {
 public:
  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;

  std::shared_ptr<SplashFlow> flow;
  double titleSize = 0;
};

}  // namespace chart
