#pragma once
// The instruction pages: one page per chart (the page carousel of the
// widget kit), each with a sample card whose texts are named by arrow
// labels.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "foundation/language.h"

namespace engine {
class Rect;
class Text;
}  // namespace engine

namespace chart {

class ChartCard;
class Label;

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
const std::vector<std::string>& instructionTitles(Language language);
// The labels' texts of a page (six, in table order) and which of them show.
std::vector<std::string> labelTexts(int page, Language language);
std::vector<bool> labelsShown(int page);

}  // namespace chart
