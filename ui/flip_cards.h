#pragma once
// Flip cards of the card-flip memory game, and the twin-card grid shown at
// the end of a game (each letter beside its picture, all faces up).
//
//   auto card = game_ui().createFlipableCard("ก", {.onDrawed = ...});
//   card->id = 3585;                 // the picture card's letter
//   auto grid = game_ui().getSomethingAwesome(letters, {.bgColorIndex = 3});
//
// A card is face down and enabled when made. A tap disables it and turns it:
// face up (frontFlip, which leaves it disabled) or face down (backFlip, which
// leaves it as it finds it). A flip takes `duration` ms and swaps the shown
// side at half of it, so that the card seems to turn about its vertical
// middle. Flips and the correct sign's blink are kit transitions and timers.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include "modules/common/layout.h"
#include "modules/script/thai_text.h"
#include "ui/vbutton.h"

namespace ui {

class FlipCard;

struct FlipEvent {
  FlipCard* card = nullptr;
};
using FlipCallback = std::function<void(FlipEvent&)>;

struct FlipCardOptions {
  int colorIndex = 3;          // face picture "images/mini/card-front<n>.png"
  double duration = 300;       // ms of one flip
  double fontSize = 280;       // size of the letter text
  bool isSpriteCard = false;   // shows the letter's picture instead of the letter
  bool addContentLater = false;  // without it the letter text is added at once
  FlipCallback onDraw{};       // when a flip face-up starts
  FlipCallback onDrawed{};     // completion of a face-up flip started by a tap
};

class FlipCard : public engine::Group {
 public:
  explicit FlipCard(FlipCardOptions o) : opts_(std::move(o)) {}
  ~FlipCard() override;

  ButtonPtr button;
  std::shared_ptr<engine::Group> body, faceGroup;
  std::shared_ptr<engine::DisplayObject> background, back;
  std::string letterStr;
  double fontSize = 280;
  bool isSpriteCard = false;
  long id = 0;
  std::shared_ptr<ThaiText> text;
  std::shared_ptr<engine::DisplayObject> sprite;
  LetterCode spriteId = 0;
  std::shared_ptr<engine::DisplayObject> correctImg;

  void enable() { button->enable(); }
  void disable(bool keepAlpha = false) { button->disable(keepAlpha); }
  bool isEnabled() const { return button->isEnabled(); }
  bool isFaceUp() const { return faceUp_; }

  void showFront();
  void frontFlip(FlipCallback onDone = {}, bool silent = false);
  void backFlip(FlipCallback onDone = {});
  void centerAlignText() {}
  void addText(std::optional<std::string> letter = std::nullopt);
  void addSprite(std::optional<LetterCode> code = std::nullopt);
  // The correct sign to alpha 1 in 100 ms; 600 ms after the start back to 0 in 300 ms; then onDone.
  void animateCorrect(FlipCallback onDone = {});
  // Shrinks to 0.1 and fades out in 300 ms, then onDone.
  void hide(FlipCallback onDone = {});
  // The correct sign, and the picture or the letter text.
  void addContent();

 private:
  friend class GameUi;
  void build(const std::string& letter);
  void cancelFlip();
  void fire(const FlipCallback& cb);
  FlipCardOptions opts_;
  std::string madeWith_;  // the letter the card was made with
  bool faceUp_ = false;
  engine::Handle flipA_, flipB_, half_, correct_;
};

struct TwinLetter {
  std::string key;  // the letter
  std::string id;   // its code point as text
};

struct TwinGridOptions {
  std::optional<int> cardColorIndex{}, cardColorIndex2{};  // face pictures of letter and picture cards
  int bgColorIndex = 0;                // the screen background's colour, which neither may take
  std::optional<int> columns{};        // default half the number of letters
  double spacing = 48;
  double vPadding = 0;
};

// Two cards side by side: the letter card, then the picture card 12 px to its right.
class TwinGroup : public engine::Group {
 public:
  std::shared_ptr<FlipCard> first, second;
  std::string letterStr;
  long id = 0;
};

class TwinCardGrid : public engine::Group {
 public:
  std::shared_ptr<GridGroup> grid;
  std::vector<std::shared_ptr<FlipCard>> cards;  // letter card, picture card, for each letter in order
  std::vector<std::shared_ptr<TwinGroup>> twinCards;
  int cardColorIndex = 0, cardColorIndex2 = 0;

  // Every card: content added, face up, disabled.
  void showFront();
  // Every face picture to alpha, or hidden without one.
  void hideBackground(std::optional<double> alpha = std::nullopt);
  void setTextColor(const std::string& hex);
};

}  // namespace ui
