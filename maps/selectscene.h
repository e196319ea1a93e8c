#pragma once
// The older practice picker, scene "selectscene": the practice picker's
// layout and page mechanics with four groups (no tone marks), no reward on
// entry and no arrow hint. The free tracing screen's back action leads
// here; an egg opens the writing game's free-write mode, whose return goes
// to the practice picker "trainscene". The main menu does not purge it, so a
// later entry finds the page that was left.

#include "maps/trainscene.h"

namespace maps {

// The four groups of the older picker.
std::vector<PickerGroup> SelectGroups();

class SelectScene : public PracticePicker {
 public:
  static constexpr const char* NAME = "selectscene";
  static void registerScene(engine::OldSceneManager& sb);
  SelectScene() : PracticePicker(true) {}

  void willEnterScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void exitScene(engine::OldSceneEvent&) override;

 protected:
  std::vector<PickerGroup> groups() const override { return SelectGroups(); }
  std::string tabLabel(int n) const override;
};

}  // namespace maps
