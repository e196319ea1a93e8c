#pragma once
// The practice pickers: every consonant, vowel, tone mark and numeral as an
// egg to tap, in groups spread over pages, each egg opening the writing
// game's free-write mode on its item (no star gate, no map progress).
//
// PracticePicker holds what both pickers share: the eggs, the pages with
// their selector, the tab bar, the page change with its group-change effects
// (colour blend, title swap, friend figures, tab focus) and the egg tap.
// TrainScene, "trainscene", is the picker the main menu opens; the writing
// game's free-write return comes back to it with the coins the practice
// earned, which it pays out through the reward popup. The older picker,
// "selectscene", is in maps/selectscene.h.
//
// A page change runs on the timer and transition kit; while it runs
// (isBusy) further page requests are dropped, not queued. The first egg tap
// of a visit wins (disabled) until the next entry.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"
#include "foundation/gametext.h"
#include "foundation/values.h"
#include "ui/vbutton.h"
#include "ui/voption.h"

namespace spriteHelper {
class HelperSprite;
}

namespace maps {

// One group of items as the pickers lay it out.
struct PickerGroup {
  int id = 0;
  TextPair titles{};
  std::string bgColor, eggColor;
  int pageStartIndex = 1, pageStartIndex2 = 0;      // first page, phone / tablet (0: as phone)
  std::vector<std::vector<long>> characters, characters2;  // phone / tablet pages (empty: as phone)
  double yShift = 0;
  std::string font;  // empty: PRIMARY_FONT
  double fontSize = 140;
  bool vowelEggs = false;  // items are vowel record numbers, else code points

  const std::vector<std::vector<long>>& pagesFor(bool tablet) const {
    return tablet && !characters2.empty() ? characters2 : characters;
  }
  int firstPage(bool tablet) const { return tablet && pageStartIndex2 > 0 ? pageStartIndex2 : pageStartIndex; }
};

// The five groups of the practice picker.
std::vector<PickerGroup> TrainGroups();

struct PickerEgg {
  LetterCode letterId = 0;       // code point, or vowel record number
  std::string letterStr;   // the character, or the vowel record's text
  bool isVowel = false;
  std::shared_ptr<engine::Group> body;
  std::shared_ptr<engine::Image> background;
  std::shared_ptr<engine::Text> text;
  ui::ButtonPtr button;
};

struct PickerPage {
  int number = 0;  // from 1
  int index = 0;   // its group's number
  std::string color;
  std::shared_ptr<engine::Group> view;  // anchored at its top-left corner
  std::vector<std::shared_ptr<PickerEgg>> eggs;
  double restX = 0, restY = 0;
  void disable();
  void enable();
};

struct PickerTab {
  std::shared_ptr<engine::Text> text;
  int index = 0;           // group number
  int pageStartIndex = 1;  // the group's first page on this screen
  double scale = 1;        // its label's normal size
};

class PracticePicker : public engine::OldScene {
 public:
  void createScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;

  // Slides to page target; direction "next", "back" or empty (from the
  // order of the pages, a jump between the first and the last page wraps).
  void changePage(int target, const std::string& direction = "");
  void nextPage();
  void previousPage();
  void onEggPress(PickerEgg& egg);
  // Two frame numbers from 1 to 6, different from each other and from a and b.
  std::array<int, 2> getRandomIndex(int a, int b) const;
  // side 0 left, 1 right.
  void swapFriend(int side, int frame);
  void focusTab(int group, bool animated);

  // State for the screen's tests.
  int currentPage() const { return current_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  const std::vector<PickerPage>& pages() const { return pages_; }
  const std::vector<PickerTab>& tabs() const { return tabs_; }
  bool isBusy() const { return busy_; }
  bool eggsDisabled() const { return disabled_; }
  ui::OptionSelector* selector() const { return selector_.get(); }
  engine::Rect* background() const { return background_.get(); }
  engine::Text* title() const { return title_.get(); }
  engine::Text* titleShadow() const { return titleShadow_.get(); }
  std::array<int, 2> friendFrames() const { return frames_; }
  int focusedTab() const { return focused_; }
  bool tablet() const { return tablet_; }

 protected:
  explicit PracticePicker(bool older) : older_(older) {}
  virtual std::vector<PickerGroup> groups() const = 0;
  // The label of tab n (group n).
  virtual std::string tabLabel(int n) const = 0;
  // Both enter phases' shared steps; music volume 0..1.
  void enterCommon(double musicVolume);
  void exitCommon();
  void returnToMenu();

  bool older_;
  ui::OptionSelectorPtr selector_;

 private:
  std::shared_ptr<PickerEgg> createEgg(const PickerGroup& g, long item, double scale);
  PickerPage createPage(const PickerGroup& g, const std::vector<long>& items, int number, double scale);
  void createMenuGroup();
  void createFriends();
  void keepMenuClearOfFriends();
  void settlePages();
  void spreadRows(double eggsTop);
  void placeFriend(int side);
  void layoutTitle();
  void keepTitleOnScreen();
  void setTitle(const PickerGroup& g);
  bool onSceneTouch(engine::TouchEvent& e);
  const PickerGroup& groupOf(const PickerPage& p) const;

  std::vector<PickerGroup> groups_;
  std::vector<PickerPage> pages_;
  std::vector<PickerTab> tabs_;
  int current_ = 1, focused_ = 1, changingTo_ = 1;
  bool busy_ = false, disabled_ = false, tablet_ = false;
  Language titleLanguage_ = Language::Thai;
  std::shared_ptr<engine::Rect> background_;
  std::shared_ptr<engine::Image> backdrop_;
  std::shared_ptr<engine::Text> title_, titleShadow_;
  std::shared_ptr<engine::Group> titleGroup_, menuGroup_;
  std::shared_ptr<engine::RoundedRect> menuBg_;
  std::array<std::shared_ptr<spriteHelper::HelperSprite>, 2> friends_{};
  std::array<int, 2> frames_{1, 2};
  double layoutScale_ = 1;  // r times the fit to narrow screens
  double touchX_ = 0, touchY_ = 0;
  bool touching_ = false;
};

class TrainScene : public PracticePicker {
 public:
  static constexpr const char* NAME = "trainscene";
  static void registerScene(engine::OldSceneManager& sb);
  TrainScene() : PracticePicker(false) {}

  void enterScene(engine::OldSceneEvent&) override;
  void exitScene(engine::OldSceneEvent&) override;

 protected:
  std::vector<PickerGroup> groups() const override { return TrainGroups(); }
  std::string tabLabel(int n) const override;

 private:
  std::uint64_t backToken_ = 0;  // the back key's entry while the picker shows
};

}  // namespace maps
