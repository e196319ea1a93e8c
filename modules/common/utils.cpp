/*
 * Small helpers that format durations, scale display objects to the visible area, round scores and
 * build solid backgrounds and pictures. The two sizing functions take their limits from the
 * viewable-size functions, which prefer ContentBounds over the engine's content area. Backgrounds
 * run in two steps: a pick settles the colour and updates one remembered index, then a rectangle
 * is made and inserted in that colour. That index is the only mutable state kept here, so the
 * order of background calls affects later picks.
 */
#include "modules/common/utils.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "modules/common/layout.h"
#include "modules/common/numbers.h"
#include "modules/common/tables.h"

namespace {
// Floored modulo: the result has the sign of the divisor (-1 mod 4 is 3).
double mod(double a, double b) { return a - std::floor(a / b) * b; }
// Empty until a random pick is made, and again after an explicit colour or a reset.
std::optional<int> g_lastBackground;
}  // namespace

double ViewableContentWidth() {
  // Width and height fall back separately; with neither bounds nor a running engine the result is
  // 0.
  if (ContentBounds().width > 0) return ContentBounds().width;
  return engine::Runtime::hasCurrent() ? engine::rt().contentWidth() : 0;
}

double ViewableContentHeight() {
  if (ContentBounds().height > 0) return ContentBounds().height;
  return engine::Runtime::hasCurrent() ? engine::rt().contentHeight() : 0;
}

namespace utils {

std::string getLSuffix() { return Global().settings.lang() == Language::English ? "2" : ""; }

std::string secondsFormat(double seconds) {
  // Written as a negated test so that NaN also gives the empty text.
  if (!(seconds > 0)) return "";
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];
  // tm_mon already counts from 0, so only the day needs 1 taken off: 90061 s is 2 January 1970,
  // 01:01:01, giving "0y 0m 1d 1h 1m 1s".
  std::snprintf(buf, sizeof buf, "%dy %dm %dd %dh %dm %ds", tm.tm_year + 1900 - 1970, tm.tm_mon, tm.tm_mday - 1,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string secondsToString(double s) {
  // Hours are not split into days, so 90000 s gives 25 hours.
  double h = std::floor(s / 3600);
  double m = std::floor(mod(s, 3600) / 60);
  double sec = mod(s, 60);
  return NumberText(h) + "h " + NumberText(m) + "m " + NumberText(sec) + "s";
}

TimeParts secondsToTime(double s) {
  TimeParts t;
  // Each unit is taken off before the next is computed: 90061.5 leaves 3661.5 after 1 day, 61.5
  // after 1 hour and 1.5 after 1 minute, so seconds become 2.
  t.days = std::floor(s / 86400);
  double rest = s - t.days * 86400;
  t.hours = std::floor(rest / 3600);
  rest -= t.hours * 3600;
  t.minutes = std::floor(rest / 60);
  rest -= t.minutes * 60;
  t.seconds = std::ceil(rest - 1e-9);  // absorbs the representation error of the subtractions
  return t;
}

std::string formatTime(const TimeParts& t) {
  return NumberText(t.days) + "d " + NumberText(t.hours) + "h " + NumberText(t.minutes) + "m " +
         NumberText(t.seconds) + "s";
}

Drawing getLinePointFromString(const std::string& strokeText) { return GetLinePointsFromString(strokeText, false); }

bool isSmallScreen() {
  const Device& d = device();
  if (d.isApple) return !d.is_iPad;
  if (d.isAndroid) {
    double inches = d.displayInches > 0 ? d.displayInches : 7;
    return inches < 5;
  }
  return false;
}

double scaleToFitScreen(engine::DisplayObject& obj, double ratio) {
  // The smaller ratio wins, so neither side exceeds its share of the viewable area.
  double s = std::min(ratio * ViewableContentWidth() / obj.width(), ratio * ViewableContentHeight() / obj.height());
  obj.setXScale(s);
  obj.setYScale(s);
  return s;
}

std::optional<double> scaleByScreen(engine::DisplayObject* obj, double ratio, bool computeOnly) {
  if (!obj) {
    std::clog << "scaleByScreenRatio : target is required.\n";
    return std::nullopt;
  }
  double vw = ViewableContentWidth(), vh = ViewableContentHeight();
  double wr = Round(ratio * vw / obj->width(), 3);
  double hr = Round(ratio * vh / obj->height(), 3);
  double s = std::min(wr, hr);
  if (computeOnly) return s;
  // A 300 x 100 object in a 320 x 480 view at ratio 0.9 gets min(0.96, 4.32) = 0.96; it already
  // fits, so its scale stays untouched, yet 0.96 is still returned.
  if (s > 1 || obj->width() > vw || obj->height() > vh) {
    obj->setXScale(s);
    obj->setYScale(s);
  }
  return s;
}

namespace {
double roundTo(double n, double step) {
  double k = std::floor(n);
  // The floored modulo keeps r within 0 and step for negatives too: with step 1000, 1499.9 gives
  // 1000, 1500 gives 2000 and -1500 gives -1000.
  double r = mod(k, step);
  return r < step / 2 ? k - r : k + step - r;
}
}  // namespace

double roundThousand(double n) { return roundTo(n, 1000); }
double roundHundred(double n) { return roundTo(n, 100); }

double getExpForLevel(int level) {
  double rate = GROWTH_RATE > 0 ? GROWTH_RATE : 20;
  // Needs level 1 or higher, as the logarithm of 0 is minus infinity; at level 1 it is 0, leaving
  // just the rate.
  return std::ceil(rate * (level + std::log(static_cast<double>(level))));
}

bool isImagePath(std::string_view value) { return value.find(".png") != std::string_view::npos; }

BackgroundPick pickBackgroundColor(const SolidBackgroundOptions& opt) {
  const int n = static_cast<int>(BACKGROUND_COLORS.size());
  if (opt.color) {
    // Forgetting the index lets the next random pick land on any colour.
    g_lastBackground.reset();
    return {std::nullopt, *opt.color};
  }
  int index;
  if (opt.useLastColor) {
    index = g_lastBackground ? *g_lastBackground : RandomInt(0, n - 1);
  } else {
    // Redraws until the index differs from the remembered one, which relies on the palette holding
    // at least two colours.
    do {
      index = RandomInt(0, n - 1);
    } while (g_lastBackground && index == *g_lastBackground);
  }
  g_lastBackground = index;
  return {index, std::string(BACKGROUND_COLORS[static_cast<std::size_t>(index)])};
}

void resetBackgroundColorMemory() { g_lastBackground.reset(); }

SolidBackground addSolidColorBackground(engine::Group& view, const SolidBackgroundOptions& opt) {
  const auto pick = pickBackgroundColor(opt);
  const double w = engine::Runtime::hasCurrent() ? engine::rt().contentWidth() : 0;
  const double h = engine::Runtime::hasCurrent() ? engine::rt().contentHeight() : 0;
  auto r = engine::Rect::make(w, h);
  const auto c = ConvHexColor(pick.color);
  r->setFillColor(c[0], c[1], c[2]);
  r->setPosition(0, 0);
  view.insert(r);
  return {r, pick.color};
}

std::shared_ptr<engine::Image> addImage(engine::Group& view, const std::string& path, ImagePosition at) {
  auto img = engine::Image::make(path);
  // Returning before the insert leaves the view unchanged when no picture could be made.
  if (!img) return nullptr;
  img->setAnchor(0.5, 0.5);
  img->setPosition(at.x, at.y);
  view.insert(img);
  return img;
}

}  // namespace utils
