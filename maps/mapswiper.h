#pragma once
// The map transition, scene "mapswiper": a still copy of the map being left
// (its picture and its eggs as the letter map shows them, nothing that acts),
// so that the scene manager's slide carries the picture from the copy to the
// freshly built next map. Entered at once by ChangeMapScene; on entering it
// purges "mapscene", builds it for the new map and slides to it 33 ms later
// in 300 ms.

#include <memory>
#include <vector>

#include "engine/scene/old_scene_manager.h"
#include "maps/map_view.h"
#include "foundation/hooks/scenes.h"

namespace maps {

// The copy of map n in parent: its picture and eggs, each egg's touches
// ending on it.
std::vector<EggView> buildMapCopy(engine::Group& parent, int n);

class MapSwiperScene : public engine::OldScene {
 public:
  static constexpr const char* NAME = "mapswiper";
  static void registerScene(engine::OldSceneManager& sb);

  void createScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;

  int shownMap() const { return shownMap_; }
  const std::vector<EggView>& eggs() const { return eggs_; }

 private:
  std::shared_ptr<engine::Group> copy_;
  std::vector<EggView> eggs_;
  int shownMap_ = 0;
};

}  // namespace maps
