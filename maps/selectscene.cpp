#include "maps/selectscene.h"

#include <nlohmann/json.hpp>

#include "foundation/global.h"
#include "writing/tracing/old_board.h"

namespace maps {

std::vector<PickerGroup> SelectGroups() {
  const auto five = TrainGroups();
  std::vector<PickerGroup> g = {five[0], five[1], five[3], five[4]};
  g[0].titles = {"ฝึกเขียนพยัญชนะ", "Thai Consonants"};
  g[1].titles = {"ฝึกเขียนสระและวรรณยุกต์", "Thai Vowels"};
  g[2].titles = {"ฝึกเขียนตัวเลขไทย", "Thai Numbers"};
  g[3].titles = {"ฝึกเขียนตัวเลขอารบิก", "Arabic Numbers"};
  // The pages sit 28 px lower for the vowels and the Arabic digits.
  const double shifts[] = {0, 28, 0, 28};
  const int phone[] = {1, 4, 6, 7}, tablet[] = {1, 3, 4, 5};
  for (int i = 0; i < 4; ++i) {
    g[static_cast<std::size_t>(i)].id = i + 1;
    g[static_cast<std::size_t>(i)].yShift = shifts[i];
    g[static_cast<std::size_t>(i)].pageStartIndex = phone[i];
    g[static_cast<std::size_t>(i)].pageStartIndex2 = tablet[i];
  }
  return g;
}

void SelectScene::registerScene(engine::OldSceneManager& sb) {
  sb.addScene(NAME, [] { return std::make_shared<SelectScene>(); });
}

// The tabs name this screen's own groups: consonants, vowels, Thai and Arabic numerals.
std::string SelectScene::tabLabel(int n) const {
  static const int labels[] = {1, 2, 4, 5};
  return std::string(Tx(TRAIN_MENU[static_cast<std::size_t>(labels[n - 1] - 1)], Global().settings.lang()));
}

void SelectScene::willEnterScene(engine::OldSceneEvent& e) {
  // A page number shows in the selector and becomes the current number; the
  // page on screen stays (no screen passes it).
  const auto& p = e.paramsJson();
  if (p.is_object() && p.contains("pageIndex") && p["pageIndex"].is_number() && selector_) {
    const int i = p["pageIndex"].get<int>();
    if (i >= 1 && i <= pageCount()) selector_->setIndex(i);
  }
}

void SelectScene::enterScene(engine::OldSceneEvent&) {
  Global().onDeviceBackBtn = [this] { returnToMenu(); };
  enterCommon(oldboard::preferenceNumber("bgmVolume", 80) / 100);
  Global().backButtonDisabled = false;
}

void SelectScene::exitScene(engine::OldSceneEvent&) { exitCommon(); }

}  // namespace maps
