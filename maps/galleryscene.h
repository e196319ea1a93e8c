#pragma once
// The handwriting gallery, scene "galleryscene" of the older scene manager:
// the child's own best writings by page (consonants, vowels and tone marks,
// Thai digits, Arabic digits, words). A board shows the chosen item's saved
// drawing with its accuracy as a percentage and as stars; beside it the
// item's picture or large glyph with a caption; a panel holds the page
// selector and a scrolling list of boxes, one per item, of which only those
// with a stored letter record can be chosen.
//
// The replay button replays the drawing point by point with a percentage
// that counts up to the stored accuracy and stars that blink as it passes
// 20 % and 50 %; the speaker says the item with the music turned down; a
// sideways swipe over the board slides to the next or the previous written
// item of the page. The page and box focused on each page are remembered for
// the whole run, across leaving and entering the gallery again.
//
// A record file that cannot be read as a record counts as no record: its box
// stays disabled, and the file is left to the record store (moved aside,
// never written over).
//
// On a screen taller than wide the board stands above the picture row and
// the panel below it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"
#include "foundation/records.h"
#include "foundation/values.h"
#include "ui/vbutton.h"

namespace engine {
class ScrollView;
}
namespace ui {
class ThreeStars;
class OptionSelector;
class WordCard;
class LetterCard;
}  // namespace ui

namespace maps {

// One item of a page, with what its box shows and what is said.
struct GalleryItem {
  std::string id;        // the record's name: code point, "v" + position, "w" + word id
  LetterCode code = 0;         // pages 1, 3 and 4: the code point
  int number = 0;        // page 2: the vowel's position; page 5: the word's id
  std::string str;       // the box's text
  std::string font;
  double fontSize = 60;
  std::string pronoun, translation, text, label, type;
  std::optional<LetterCode> spriteId;  // words: the consonant whose picture shows the word
};

struct GalleryBox {
  GalleryItem item;
  int index = 0;  // place on the page, from 1
  int page = 1;
  bool enabled = false;  // the record exists
  bool isWordBox = false;
  GalleryBox *next = nullptr, *last = nullptr;
  ui::ButtonPtr button;
  std::shared_ptr<engine::RoundedRect> bg;
  std::shared_ptr<engine::DisplayObject> txt;
};

// The page of a record name: "v..." 2, "w..." 5, else by code point range.
std::optional<int> identifyPage(const std::string& identifier);
// The record of a box's identifier: nothing when there is no file, or when
// the file holds no record.
std::optional<LetterRecord> loadGalleryRecord(const std::string& identifier);

class GalleryScene : public engine::OldScene {
 public:
  static constexpr const char* NAME = "galleryscene";
  static void registerScene(engine::OldSceneManager& sb);
  // Forgets the pages' memory and the loaded lists, as at program start (tests).
  static void resetRunMemory();

  void createScene(engine::OldSceneEvent&) override;
  void willEnterScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void exitScene(engine::OldSceneEvent&) override;
  void didExitScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;

  // Choosing and paging.
  void onLetterBoxTouch(GalleryBox& box, bool instantScroll = false);
  void changePage(int page);
  // The board's buttons and gestures.
  void onReloadBtn();
  void onSpeakBtn();
  void onTouchLetter();
  void onSwipeLetter(const std::string& direction);
  void stopAnimate();
  void returnToMenu();
  void onHelpButton();

  // State for the screen's tests.
  int page() const { return page_; }
  GalleryBox* focused() const { return focused_; }
  std::vector<GalleryBox*> boxes(int page);
  GalleryBox* boxFor(const std::string& id);
  engine::ScrollView* list() const { return list_.get(); }
  engine::Text* percentText() const { return percent_.get(); }
  ui::ThreeStars* stars() const { return stars_.get(); }
  int starCounter() const { return starCounter_; }
  bool busy() const { return busy_; }
  engine::Group* canvas() const { return canvas_.get(); }
  engine::Group* boardContent() const;  // the drawing or the word card
  engine::DisplayObject* pictureContent() const { return picture_.get(); }
  engine::Text* caption() const { return caption_.get(); }
  ui::Button* replayButton() const { return replayBtn_.get(); }
  ui::Button* speakerButton() const { return speakerBtn_.get(); }
  ui::OptionSelector* selector() const { return selector_.get(); }

 private:
  struct Layout;
  void buildLayout();
  // The screen's parts, in the order they stand one over the other.
  void buildHeader(Layout& L);
  void placeBoard(Layout& L);
  void buildBoard(Layout& L);
  void buildCanvas(const Layout& L);
  void buildBoardButtons(const Layout& L);
  void buildPicture(const Layout& L);
  void buildPanel(const Layout& L);
  void buildPage(int page);
  void showList(int page);
  void focus(GalleryBox& box, bool scroll, double time);
  void unfocus();
  GalleryBox* findNext(GalleryBox& from, bool forward);
  void clearScreen();
  void loadSpriteCard(LetterCode code);
  void loadTextAsSprite(const GalleryItem& item, int page);
  void loadSpriteText(const std::string& text, const std::string& translation);
  void loadPercentTextAndStars(const std::string& identifier);
  void loadLetterDrawLine(const GalleryBox& box);
  std::shared_ptr<ui::WordCard> getWordCard(const GalleryBox& box, bool forReplay);
  void loadWordCardToScreen(const GalleryBox& box, bool forReplay);
  void fillPicturePanel(const GalleryBox& box);
  void startAnimteDrawingWord();
  void onDrawProgress(int drawIndex, int totalPoints);
  void onReplayComplete(bool fadeInPicture);
  void speak(const GalleryBox& box, std::function<void()> after);
  void restoreBgmVolume();
  void duckMusic();
  void playPicture(bool fadeIn);
  double accurateOf(const std::string& identifier) const;
  double limitScale() const { return (page_ == 3 || page_ == 4 ? 1.75 : 1) * frameScale_; }
  void enableBoard(bool on);

  int page_ = 1;
  GalleryBox* focused_ = nullptr;
  std::vector<std::vector<std::unique_ptr<GalleryBox>>> pages_;  // index page - 1
  std::vector<std::shared_ptr<engine::Group>> pageContent_;
  std::shared_ptr<engine::ScrollView> list_;
  std::shared_ptr<engine::Group> panel_, canvas_, board_, pictureGroup_;
  std::shared_ptr<engine::RoundedRect> boardRect_;
  std::shared_ptr<engine::DisplayObject> picture_;
  std::shared_ptr<ui::LetterCard> card_;
  std::shared_ptr<engine::Group> drawing_;  // the letter drawing shown whole
  std::shared_ptr<ui::WordCard> wordCard_;
  std::shared_ptr<engine::Text> percent_, caption_;
  std::shared_ptr<ui::ThreeStars> stars_;
  ui::ButtonPtr replayBtn_, speakerBtn_, canvasBtn_, helpBtn_;
  std::shared_ptr<ui::OptionSelector> selector_;
  double listW_ = 280, listH_ = 208, listLimit_ = 208;
  double frameScale_ = 1;  // the tall phone's layout over the phone's
  double boardW_ = 0, boardH_ = 0, limitHeight_ = 0;
  double pictureX_ = 0, pictureY_ = 0;  // the base's centre
  double pictureTop_ = 0, captionWidth_ = 300;
  double musicVolume_ = 1;
  int starCounter_ = 1;
  bool busy_ = false, wordReplay_ = false, letterReplay_ = false;
  // Speech: a generation number, so that a cancelled clip's end is dropped.
  std::uint64_t speechToken_ = 0;
  bool speaking_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  engine::Handle speechTimer_, restoreTimer_, slideFade_, slideMove_;
  std::uint64_t backToken_ = 0;  // the back key's entry while the gallery shows
  std::vector<engine::Handle> slideSteps_;
};

}  // namespace maps
