#pragma once
// The instruction pages: one page per chart, each with a sample card whose
// texts are named by arrow labels; a dot row and a title over a dark film.
// A tap or a left swipe on the film turns to the next page, a right swipe
// to the previous one (both wrap); a tap on a dot goes to its page.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"

namespace engine {
class Rect;
class Text;
}  // namespace engine

namespace chart {

class ChartCard;
class Label;

struct DotMenuOptions {
  std::vector<std::string> labels;
  std::string font = "Zozu Zade";
  double fontSize = 72;
  std::function<void()> onSwipeBegan, onSwipeEnd;
};

// The page carousel: film, title and dot row, all on the top layer.
class DotMenu : public engine::Group {
 public:
  explicit DotMenu(DotMenuOptions o);
  int index = 1;  // the page shown, from 1
  std::shared_ptr<engine::Text> title;
  std::shared_ptr<engine::Rect> filmRect;
  std::vector<engine::DisplayObjectPtr> dots;

  void nextPage();
  void previousPage();
  void goTo(int page);  // a dot's tap: no onSwipeBegan
  // The film stops turning pages but still swallows touches.
  void disable() { disabled_ = true; }
  void destroy();

 private:
  friend std::shared_ptr<DotMenu> newDotMenu(DotMenuOptions o);
  void setPage(int page, bool fromFilm);
  DotMenuOptions o_;
  bool disabled_ = false;
  double xStart_ = 0, yStart_ = 0;
};

std::shared_ptr<DotMenu> newDotMenu(DotMenuOptions o);

// The sample card of a page and its six arrow labels (some hidden).
struct SampleCard {
  std::shared_ptr<ChartCard> card;
  std::vector<std::shared_ptr<Label>> labels;  // in table order
  std::vector<bool> shown;                     // per label

  void show();                    // grows in 400 ms
  void showLabels(double delay);  // each shown label fades in 300 ms after delay
  void hide();                    // labels gone at once, the card shrinks in 150 ms
  void hideAndDestory();
  void removeAll();
};

// Pages: 1 consonants, 2 vowels, 3 tones, 4 numbers.
const std::vector<std::string>& instructionTitles(int language);
// The labels' texts of a page (six, in table order) and which of them show.
std::vector<std::string> labelTexts(int page, int language);
std::vector<bool> labelsShown(int page);

}  // namespace chart
