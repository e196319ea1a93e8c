#pragma once
// The vertical map swiper, scene "newmapscene": the seven letter maps built
// at once (by prepare), one shown, sliding to the next or the previous map
// with a vertical swipe in 333 ms, without a transition scene. Its eggs show
// their letters, open state and stars as on the letter map and start nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/old_scene_manager.h"
#include "maps/map_view.h"

namespace maps {

class NewMapScene : public engine::OldScene {
 public:
  static constexpr const char* NAME = "newmapscene";
  static void registerScene(engine::OldSceneManager& sb);

  void enterScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;

  void prepare();
  // direction "up" or "down" on map index (1..7).
  void onMapSwipe(int index, const std::string& direction);

  struct Map {
    int index = 0;
    std::shared_ptr<engine::Group> group;
    std::shared_ptr<engine::Image> bg;
    std::vector<EggView> eggs;
  };
  const std::vector<Map>& maps() const { return maps_; }
  int current() const { return current_; }

 private:
  Map createMap(int index);
  std::vector<Map> maps_;
  int current_ = 1;
};

}  // namespace maps
