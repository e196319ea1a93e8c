#pragma once
// The "utils" function set: the language suffix of art files, durations,
// solid backgrounds, sizing dialogs to the screen, rounding of scores, the
// experience curve, and a few list and text tests.
//
// Every function is offered both ways: as utils::name and as a global name
// (the using-declarations at the end).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/script/stroke.h"

namespace engine {
class DisplayObject;
class Group;
class Image;
class Rect;
}  // namespace engine

namespace utils {

// "" when the settings' language is Thai (or none is chosen yet), "2" for
// English, the game's second language ("images/welcome" + "2" + ".png").
std::string getLSuffix();

// "" for 0 or less; else "%dy %dm %dd %dh %dm %ds" of the UTC calendar date s
// seconds after 1970 (years - 1970, month - 1, day - 1, h, m, s).
std::string secondsFormat(double seconds);
// "<h>h <m>m <s>s"; a fractional s keeps its fraction in the seconds.
std::string secondsToString(double seconds);

struct TimeParts {
  double days = 0, hours = 0, minutes = 0, seconds = 0;
};
// Whole days, hours and minutes; the seconds that remain taken up to the next whole number.
TimeParts secondsToTime(double seconds);
// "<d>d <h>h <m>m <s>s".
std::string formatTime(const TimeParts& t);

// The stroke text's drawing, without the shift.
Drawing getLinePointFromString(const std::string& strokeText);

// Apple devices other than iPads; Android devices whose display's longer
// side is under 5 inches (7 assumed when the system gives no size).
bool isSmallScreen();

// Sets both scales to min(ratio * viewable width / unscaled width, ratio *
// viewable height / unscaled height) and returns it.
double scaleToFitScreen(engine::DisplayObject& obj, double ratio = 0.9);
// The same scale with each ratio rounded to 3 decimals. Unless computeOnly,
// applied only when it enlarges the object or the object is larger than the
// viewable content. Nothing (and a log line) without an object.
std::optional<double> scaleByScreen(engine::DisplayObject* obj, double ratio = 0.9, bool computeOnly = false);

// The whole part to the nearest thousand (hundred), halves up.
double roundThousand(double n);
double roundHundred(double n);

// ceil(rate * (level + ln level)) with rate GROWTH_RATE: 30, 81, 123 ... 370 for level 10.
double getExpForLevel(int level);

// True for a text containing ".png"; any other value is false.
bool isImagePath(std::string_view value);
inline bool isImagePath(double) { return false; }
inline bool isImagePath(std::nullptr_t) { return false; }

// The records' values of one field joined by ",".
template <class T>
std::string getElementListAsString(const std::vector<T>& records, const std::function<std::string(const T&)>& field) {
  std::string out;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i) out += ',';
    out += field(records[i]);
  }
  return out;
}

// The colour a solid background takes: the index into BACKGROUND_COLORS (or
// none when a colour was given) and the colour text.
struct BackgroundPick {
  std::optional<int> index;  // 0-based
  std::string color;
};
struct SolidBackgroundOptions {
  std::optional<std::string> color;  // use this colour; no index remembered afterwards
  bool useLastColor = false;         // repeat the colour used last (a random one the first time)
};
// Picks as addSolidColorBackground does and remembers the index for the run:
// without options never the same colour twice in a row.
BackgroundPick pickBackgroundColor(const SolidBackgroundOptions& opt = {});
// Forgets the remembered index (tests).
void resetBackgroundColorMemory();

// A rectangle of one colour as large as the content area at (0, 0) (anchor
// at its centre, as made), inserted into the scene's view; with its colour.
struct SolidBackground {
  std::shared_ptr<engine::Rect> rect;
  std::string color;
};
SolidBackground addSolidColorBackground(engine::Group& view, const SolidBackgroundOptions& opt = {});
// The picture inserted into the scene's view and centred on (x, y); null when it is missing.
struct ImagePosition {
  double x = 0, y = 0;
};
std::shared_ptr<engine::Image> addImage(engine::Group& view, const std::string& path, ImagePosition at = {});

}  // namespace utils

using utils::addImage;
using utils::addSolidColorBackground;
using utils::formatTime;
using utils::getElementListAsString;
using utils::getExpForLevel;
using utils::getLinePointFromString;
using utils::getLSuffix;
using utils::isImagePath;
using utils::isSmallScreen;
using utils::roundHundred;
using utils::roundThousand;
using utils::scaleByScreen;
using utils::scaleToFitScreen;
using utils::secondsFormat;
using utils::secondsToString;
using utils::secondsToTime;

// Visible content size (ContentBounds when set, else the content area).
double ViewableContentWidth();
double ViewableContentHeight();
