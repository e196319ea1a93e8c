// The practice pickers and the memorize cards drawn on the three screens in
// both languages, against their goldens: the practice picker on its vowel
// page after a group change, the older picker on its first page, and the
// memorize cards on the consonants.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "engine/core/runtime.h"
#include "engine/native/device.h"
#include "tests/maps/picker_world.h"
#include "tests/support/golden.h"
#include "ui/game_ui.h"

using picker_world::World;

namespace {

// One test a picker and a screen (the tall phone's frames are the costliest
// to draw), each in both languages.
class PickerPictures : public ::testing::TestWithParam<int> {
 protected:
  void onThisScreen(const std::function<void(World&, const std::string& tag)>& fn) {
    const auto& d = testing_support::kPictureScreens[GetParam()];
    for (Language lang : {Language::Thai, Language::English}) {
      const std::string tag = std::string(d.name) + (lang == Language::Thai ? "-th" : "-en");
      World w(testing_support::drawingAt(d.w, d.h), lang);
      fn(w, tag);
    }
  }
};

// A box in an object's own coordinates, in its parent's.
engine::Bounds inParent(const engine::DisplayObject& o, const engine::Bounds& b) {
  return {o.x() + o.xScale() * b.xMin, o.y() + o.yScale() * b.yMin, o.x() + o.xScale() * b.xMax,
          o.y() + o.yScale() * b.yMax, b.empty};
}

TEST_P(PickerPictures, ThePracticePickerOnItsVowelPage) {
  onThisScreen([](World& w, const std::string& tag) {
    auto& p = w.open<maps::TrainScene>(maps::TrainScene::NAME);
    p.changePage(p.tabs()[1].pageStartIndex);
    w.h.advance(1500);
    // Every vowel and tone mark draws inside its egg, its marks above and
    // below the line included ("-ือ" reached past the egg's right edge).
    int vowels = 0;
    for (const auto& page : p.pages())
      for (const auto& egg : page.eggs) {
        if (!egg->isVowel || !egg->background) continue;
        ++vowels;
        const auto ink = inParent(*egg->text, egg->text->inkBounds());
        const auto box = inParent(*egg->background, egg->background->localBounds());
        ASSERT_FALSE(ink.empty) << tag << " " << egg->letterStr;
        EXPECT_TRUE(ink.xMin >= box.xMin && ink.xMax <= box.xMax && ink.yMin >= box.yMin && ink.yMax <= box.yMax)
            << tag << " " << egg->letterStr << ": ink x " << ink.xMin << ".." << ink.xMax << " y " << ink.yMin << ".."
            << ink.yMax << ", egg x " << box.xMin << ".." << box.xMax << " y " << box.yMin << ".." << box.yMax;
      }
    EXPECT_GT(vowels, 30) << tag;
    EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "maps/train-vowels-" + tag)) << tag;
  });
}

TEST_P(PickerPictures, TheOlderPickerOnItsFirstPage) {
  onThisScreen([](World& w, const std::string& tag) {
    w.open<maps::SelectScene>(maps::SelectScene::NAME);
    w.h.advance(1000);
    EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "maps/select-" + tag)) << tag;
  });
}

TEST_P(PickerPictures, TheMemorizeCards) {
  onThisScreen([](World& w, const std::string& tag) {
    w.openChant();
    w.h.advance(1100);
    // The title and the music button below the tall phone's notch band, the
    // title as large for the screen's width as on the phone.
    auto* title = w.h.find("chantTitle");
    auto* music = w.h.find("chantMusicButton");
    ASSERT_TRUE(title && music) << tag;
    EXPECT_GE(title->contentBounds().yMin, ui::NotchBand()) << tag;
    EXPECT_GE(music->contentBounds().yMin, ui::NotchBand()) << tag;
    auto& rt = engine::rt();
    if (engine::screenClassOf(rt.contentWidth(), rt.contentHeight()) != engine::ScreenClass::Tablet) {
      EXPECT_GT(title->contentWidth() / rt.contentWidth(), 0.4) << tag;
    }
    EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "maps/chant-" + tag)) << tag;
  });
}

INSTANTIATE_TEST_SUITE_P(OnEveryDevice, PickerPictures,
                         ::testing::Range(0, static_cast<int>(std::size(testing_support::kPictureScreens))),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(testing_support::kPictureScreens[i.param].name);
                         });

}  // namespace
