#pragma once
// Word and letter cards of the game interface factory.
//
// Word card (game_ui().createWordCard): a Thai word laid out in letter cells
// (thai/thairender.h), with the letter's animated picture to its left for a
// consonant card with an id, or a spoken pronunciation for a card without a
// picture. Unless made raw, it stands at the content centre (15 px higher)
// and is scaled to fit the width and the height of its rows.
//
// Letter card (game_ui().createLineMatchGameCard): a translucent rounded
// card for one letter that can hold the letter in large type, its picture on
// the left, right or centre, and a tick shown when the card is answered right.
//
// Ending group (game_ui().createLetterGameEndingGroup): letter cards four to
// a row, each saying its letter (the music lowered) and playing its picture
// when tapped.
//
// Transitions and timers run on the kit.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include "modules/script/thai_text.h"
#include "thai/thairender.h"
#include "ui/vbutton.h"

namespace ui {

struct WordCardOptions {
  std::optional<long> id{};  // code point of a consonant, or record number of a vowel
  std::string key{}, tts{};
  std::string pronoun{};     // the pronunciation text; empty: none
  bool isVowel = false, noSprite = false;  // either makes a card without picture
  double maxScale = 1;
  bool raw = false;        // leaves place and scale alone
  std::optional<double> maxWidth{};   // default 90 % of the visible width
  std::optional<double> maxHeight{};  // default the visible height
};

class WordCard : public engine::Group {
 public:
  ~WordCard() override;
  std::shared_ptr<thairender::Word> word;
  std::shared_ptr<engine::DisplayObject> sprite;  // consonant card with an id only
  std::shared_ptr<engine::DisplayObject> frame;   // the hidden picture frame
  std::optional<long> id;
  std::string key, tts, pronoun;
  bool isVowel = false;
  double actualHeight = 0;  // rows of the word: 238, 476 or 714
  double xOld = 0, yOld = 0;
  std::shared_ptr<ThaiText> pronounTxt;  // while one shows
  std::function<void(engine::TouchEvent&)> onTouch;

  // Removes the picture and a pronunciation text, then the card.
  void remove();
  // Back to the picture's first frame.
  void reloadSprite();
  // Plays the picture once; without one shows and says the pronunciation,
  // calling onDone 1600 ms after the start (the text stays with keepPronoun);
  // with neither calls onDone at once.
  void play(std::function<void()> onDone = {}, bool keepPronoun = false);
  void setTextAlpha(double alpha, thairender::TextAlphaOptions o = {});
  bool touch(engine::TouchEvent& e);

 private:
  engine::Handle pronounTimer_;
};

struct LetterCardOptions {
  double width = 319, height = 218;
  double round = 20;  // corner radius
  std::function<void()> onSpriteTouch{};  // set: the picture is a button
};

class LetterCard : public engine::Group {
 public:
  LetterCode letterId = 0;
  std::string letterStr;
  std::shared_ptr<engine::RoundedRect> bgRect;
  std::shared_ptr<engine::DisplayObject> okImage;
  std::shared_ptr<engine::DisplayObject> text;
  std::shared_ptr<engine::DisplayObject> sprite;  // the picture (inside spriteButton when it is one)
  ButtonPtr spriteButton;
  std::optional<std::string> pronoun, spelling;
  LetterCardOptions options;

  // The letter in the brand font at 340: "left", "right" or centred.
  void addText(const std::string& side = {});
  void showCorrect();
  void hideCorrect(double ms);
  // Plays the picture (without its sound); onDone 500 ms after it ends.
  void playNoSound(std::function<void()> onDone = {});
  void play(std::function<void()> onDone = {});
  // Replaces the picture: "left", "right" or centred, yShift px down.
  void addSprite(const std::string& side = {}, double yShift = 0);
  // Removes the picture, then the card.
  void remove();

 private:
  void playWith(bool noSound, std::function<void()> onDone);
  engine::Handle okTrans_;
};

}  // namespace ui
