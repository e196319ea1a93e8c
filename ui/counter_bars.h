#pragma once
// Counter bars: a number on a bar picture that counts up or down to a new
// value.
//   TextBar       one number with thousands separators (the coin bar);
//   MultiTextBar  two numbers with "/" between them (the star bar: stars
//                 to spend over stars earned in all).
//
//   auto coins = ui::textbar::New({.defaultImage = "images/coin-bar.png", .max = MAX_COINS});
//   coins->setText(1250, {.animate = true, .sound = true, .onComplete = ...});
//
// A count takes at most ANI_TIMES steps spread over ANI_DURATION ms (1,000 to
// 1,250 counts by 25 every 60 ms). The counts run on the engine's plain
// timers, not the kit's: cancelling or pausing all of the kit's timers does
// not stop a bar's count. A second animated setText replaces a running count.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/text.h"
#include "engine/time/timers.h"

namespace ui {

class CounterBar;

struct CounterEvent {
  CounterBar* target = nullptr;
};

struct SetTextOptions {
  bool animate = false;  // count instead of jumping
  bool sound = false;    // the scoring sound loops on EFX_CHANNEL3 while counting
  std::function<void(CounterEvent&)> onComplete{};  // when the count (of the first number) ends
};

struct CounterBarOptions {
  std::string defaultImage{};    // the bar picture
  double max = 9999999;          // largest number shown; larger values are cut to it
  double text = 0;               // coin bar: the number shown at first
  double x = 0, y = 0;           // centre
};

// What both bars share: the picture, the number text and one count.
class CounterBar : public engine::Group {
 public:
  static constexpr double ANI_DURATION = 600;  // ms of a whole count
  static constexpr int ANI_TIMES = 10;         // the most steps a count takes
  static constexpr double MAX_NUMBER = 9999999;

  ~CounterBar() override;

  double max = MAX_NUMBER;
  std::shared_ptr<engine::DisplayObject> picture;
  std::shared_ptr<engine::Text> text;
  engine::Handle timer;  // the running count (of the first number)

  // Stops the running count(s); the numbers being shown stay.
  virtual void update();

 protected:
  struct Count {
    double target = 0, step = 0;
  };
  void build(const CounterBarOptions& o);
  // Writes the label and places it (shrunk to 122 px, 7 px from the right end).
  void show(const std::string& label);
  virtual void refresh() = 0;
  // Starts counting *value to target on h; done runs when it arrives.
  void count(double& value, double target, engine::Handle& h, std::function<void()> done);
  // An animated setText's first number, on timer: counts *value to target
  // (the scoring sound looping while it counts when o.sound), then
  // o.onComplete; with nothing to count, o.onComplete a second later.
  void countFirst(double& value, double target, const SetTextOptions& o);
  static void cancelTimer(engine::Handle& h);
};

class TextBar : public CounterBar {
 public:
  double rawText = 0;  // the number shown
  void setText(double value = 0, SetTextOptions o = {});
  double getText() const { return rawText; }

 private:
  friend std::shared_ptr<TextBar> NewTextBar(const CounterBarOptions& o);
  void refresh() override;
};

class MultiTextBar : public CounterBar {
 public:
  double value1 = 0, value2 = 0;  // the two numbers shown
  engine::Handle timer2;          // the running count of the second number
  ~MultiTextBar() override;
  // b defaults to the second number shown.
  void setText(double a, std::optional<double> b = std::nullopt, SetTextOptions o = {});
  double getText() const { return value1; }
  void update() override;

 private:
  friend std::shared_ptr<MultiTextBar> NewMultiTextBar(const CounterBarOptions& o);
  void refresh() override;
  bool hasNumbers_ = false;
};

std::shared_ptr<TextBar> NewTextBar(const CounterBarOptions& o);
std::shared_ptr<MultiTextBar> NewMultiTextBar(const CounterBarOptions& o);

namespace textbar {
inline constexpr double ANI_DURATION = CounterBar::ANI_DURATION;
inline constexpr int ANI_TIMES = CounterBar::ANI_TIMES;
inline constexpr double MAX_NUMBER = CounterBar::MAX_NUMBER;
// The coin bar, already showing o.text.
inline std::shared_ptr<TextBar> New(const CounterBarOptions& o) { return NewTextBar(o); }
}  // namespace textbar
namespace multi_textbar {
inline constexpr double ANI_DURATION = CounterBar::ANI_DURATION;
inline constexpr int ANI_TIMES = CounterBar::ANI_TIMES;
inline constexpr double MAX_NUMBER = CounterBar::MAX_NUMBER;
// The star bar, showing no number until its first setText.
inline std::shared_ptr<MultiTextBar> New(const CounterBarOptions& o) { return NewMultiTextBar(o); }
}  // namespace multi_textbar

}  // namespace ui
