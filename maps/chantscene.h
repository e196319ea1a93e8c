#pragma once
// The memorize cards, scene "chantscene": four pages of speaking cards (the
// consonants, the vowels, the tone marks, the numbers) under a title and a
// tab bar, each page a list that scrolls up and down, the pages sliding
// sideways by swipe or tab. A tap on a card speaks its item with the music
// ducked to 30 % and brought back when the clip has ended; a consonant card
// also plays its letter's animated picture 1200 ms after the tap. A toggle
// at the top right turns the music off and on for the visit.
//
// The caller creates the scene, runs prepare() (the pages and the tab bar)
// and then changes to it; the scene purges itself when it has been left.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include "ui/vbutton.h"

namespace engine {
class ScrollView;
struct ScrollEvent;
}  // namespace engine

namespace spriteHelper {
class LetterSprite;
}

namespace maps {

struct ChantCard {
  std::string kind;  // "letter", "vowel" or "number"
  LetterCode letterId = 0;
  std::string letterStr;
  int vowelId = 0, numberId = 0;
  std::shared_ptr<engine::Container> body;
  ui::ButtonPtr button;
  std::shared_ptr<engine::Text> large, caption;
  std::shared_ptr<engine::DisplayObject> sprite;              // the still picture
  std::shared_ptr<spriteHelper::LetterSprite> aniSprite;      // while its animation shows
  engine::Handle aniStart, aniTimer;
};

class ChantScene : public engine::OldScene {
 public:
  static constexpr const char* NAME = "chantscene";
  // Registers the scene; returns what prepares it before the change (for the
  // entry's table of scene preparers).
  static std::function<void(engine::OldScene&, const nlohmann::json&)> registerScene(engine::OldSceneManager& sb);

  void createScene(engine::OldSceneEvent&) override;
  void willEnterScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void exitScene(engine::OldSceneEvent&) override;
  void didExitScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;

  void prepare();
  // target 0: the next (previous) page, wrapping.
  void nextPage(int target = 0);
  void previousPage(int target = 0);
  void speak(const std::string& item, const std::string& kind, std::function<void()> onComplete = {});
  void onCardRelease(ChantCard& card);

  // State for the screen's tests.
  int pageIndex() const { return pageIndex_; }
  bool isBusy() const { return busy_; }
  bool musicOn() const { return musicOn_; }
  double musicVolume() const { return musicVolume_; }
  const std::vector<std::vector<std::shared_ptr<ChantCard>>>& cards() const { return cards_; }
  const std::vector<std::shared_ptr<engine::ScrollView>>& scrollViews() const { return scrollViews_; }
  const std::vector<std::shared_ptr<engine::Text>>& menuItems() const { return items_; }
  engine::DisplayObject* musicButton() const { return musicButton_.get(); }
  engine::Rect* background() const { return background_.get(); }

 private:
  void prepareScrollViews();
  std::shared_ptr<engine::Group> createScrollContent(int page);
  std::shared_ptr<engine::ScrollView> createScrollView(const std::shared_ptr<engine::Group>& grid);
  void createMenuBar();
  void focusTab(int page, bool animated);
  void slide(int target, bool next);
  bool onSwipe(double x, double y, double xStart, double yStart, bool moved);
  void onMenuRelease(int page);
  void toggleMusic();
  void createMusicButton();
  void startAnimation(ChantCard& card);
  void returnToMenu();
  std::shared_ptr<ChantCard> newCard(const std::string& kind, const std::string& large, const std::string& caption);

  int pageIndex_ = 1;
  bool busy_ = false, musicOn_ = true;
  double musicVolume_ = 1;
  double unit_ = 1;  // the layout's scale on narrow screens
  double unitTabs_ = 1;  // the tab labels' (a long row is shrunk to the bar)
  double listTop_ = 0;
  std::vector<std::vector<std::shared_ptr<ChantCard>>> cards_;
  std::vector<std::shared_ptr<engine::ScrollView>> scrollViews_;
  std::vector<double> listX_;
  std::shared_ptr<engine::Group> menuBar_;
  std::vector<std::shared_ptr<engine::Text>> items_;
  std::shared_ptr<engine::Rect> background_;
  std::shared_ptr<engine::Image> title_;
  std::shared_ptr<engine::DisplayObject> musicButton_;
  std::shared_ptr<engine::ImageSheet> consonantSheet_;
  engine::Handle speakTimer_;
  std::uint64_t speakToken_ = 0;
};

}  // namespace maps
