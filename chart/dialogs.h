#pragma once
// The builders the chart entry shares: the dialog, the language dialog, the
// tab row of the four charts and the toast.
//
// A dialog is a card drawn with the dialog sheet, with a title, a rule line
// and (unless told otherwise) a close button, over a film that dims the
// screen and swallows every touch; both sit on the top layer, above every
// scene. Its content is placed in its own coordinates, origin at its
// top-left corner.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"

namespace engine {
class Button;
struct ButtonEvent;
class Rect;
class Text;
}  // namespace engine

namespace chart {

struct DialogOptions {
  double width = 0, height = 0;  // 0: content width x 0.9
  double limitWidth = 0.75;      // the whole dialog's width, as a share of the content width
  std::string title = "Untitled";
  double fontSize = 0;           // 0: width x 0.075 taken up to a multiple of 4
  std::function<void()> onClosed;
  bool noCloseBtn = false;
};

class Dialog : public engine::Group {
 public:
  double dialogWidth = 0, dialogHeight = 0;
  std::shared_ptr<engine::Rect> film;
  std::shared_ptr<engine::Group> body;     // the card look
  std::shared_ptr<engine::Group> content;  // origin at the top-left corner
  std::shared_ptr<engine::Text> titleTxt;
  engine::DisplayObjectPtr closeBtn;
  std::function<void()> onClosed;
  bool noCloseBtn = false;
  bool closing = false;
  double finalScale = 1;

  void add(const engine::DisplayObjectPtr& o) { content->insert(o); }
  // Shrinks away (300 ms), then the film fades out (300 ms) and onDone runs;
  // onClosed runs as the film starts to fade.
  void close(std::function<void()> onDone = {});
  // Removes dialog and film at once, with no callbacks.
  void removeNow();
};

std::shared_ptr<Dialog> CreateDialog(DialogOptions o);

// A nine-slice button of the widget library: imageSheet (sheetWidth x
// sheetHeight px) is cut into frames of frameWidth x frameHeight, three per
// row, row by row; frames 1 to 9 are the corners, edges and middle, and the
// pressed look uses the same frames. listener hears every touch phase.
struct SheetButtonOptions {
  std::function<void(engine::ButtonEvent&)> listener;
  double width = 0, height = 0;
  std::string label;
  std::string imageSheet = "images/cardsheet2.png";
  int sheetWidth = 18, sheetHeight = 18, frameWidth = 6, frameHeight = 6;
};
// Null when the sheet is missing.
std::shared_ptr<engine::Button> createSheetButton(const SheetButtonOptions& o);

// A picture drawn pixel by pixel: one 1 x 1 rectangle per entry of each row
// (six hex digits; an empty entry leaves that pixel clear), rows from the
// top, the group's origin at the top-left pixel.
std::shared_ptr<engine::Group> createBitmapImage(const std::vector<std::vector<std::string>>& rows);
// The plain letter card: white, (width - 2) x (height - 3), two 1 px lines
// across its middle ("dadada" over "e9e9e9") and a small pattern rounding
// each corner. Centred on its origin.
std::shared_ptr<engine::Group> createAlphabetCard(double width, double height);
// A group holding one plain white width x height rectangle, centred.
std::shared_ptr<engine::Group> createAlphabetCardRect(double width, double height);

// The language dialog: two flags, Thai then English. forced: no close
// button and a tap beside it does nothing; the choice always saves and goes
// to the splash. Unforced, choosing the language in use only closes it.
// onChosen(language) runs once the film has faded, instead of the default
// (store, save, go to the splash) when given.
std::shared_ptr<Dialog> ShowSelectLanguageDialog(bool forced);

// The tab row: labels with "/" between them; the selected one at full size.
class SlashMenu : public engine::Group {
 public:
  ~SlashMenu() override;
  std::vector<std::shared_ptr<engine::DisplayObject>> labelTxts;  // the label buttons, in order
  std::vector<std::shared_ptr<engine::Text>> dashTxts;
  int index = 1;
  // Steps the old label down and the new one up on every frame.
  void select(int i);
  void layout();
  std::function<void(int index)> listener;

 private:
  std::vector<engine::ListenerId> frameIds_;
};

struct SlashMenuOptions {
  std::vector<std::string> items;
  std::function<void(int index)> listener;
  double fontSize = 0;  // 0: content width x 0.0675
};
std::shared_ptr<SlashMenu> createSlashMenu(SlashMenuOptions o);

// The black toast: fades in (300 ms), shows for ms, fades out (300 ms) and
// removes itself. Made on the top layer at y (content px).
std::shared_ptr<engine::Group> showNotify(const std::string& text, double ms, double fontSize, double y);

}  // namespace chart
