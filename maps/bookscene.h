#pragma once
// The drawing book, scene "bookscene" of the older scene manager: the saved
// drawings of the 44 consonants from the preference store ("p" + code point,
// with the accuracy under "s" + code point), one at a time and large, with
// the accuracy in per cent and as stars. A swipe over the drawing moves to
// the next or the previous written letter; a strip of all consonants at the
// bottom scrolls with the finger and coasts, and a tap on a letter shows its
// drawing (or the no-data picture). The replay button draws the drawing
// again stroke by stroke, the sound button says the letter with the music
// turned down, and the photo button opens the letter's photo card.
//
// On a screen narrower than the strip's window the window is the screen's
// width less 10 px on each side.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"
#include "foundation/back_key.h"
#include "foundation/values.h"
#include "ui/vbutton.h"

namespace ui {
class LetterPhoto;
}

namespace maps {

struct BookTile {
  LetterCode code = 0;
  std::string letter;
  int index = 0;  // 1..44
  bool enabled = false;
  std::shared_ptr<engine::Group> group;
  std::shared_ptr<engine::DisplayObject> txt;
};

// A drawing read from the preference store's stroke text: strokes split at
// "|", points at ";", coordinates at ","; empty pieces skipped.
std::vector<std::vector<engine::Point>> ParseBookDrawing(const std::string& text);

class BookScene : public engine::OldScene {
 public:
  static constexpr const char* NAME = "bookscene";
  static void registerScene(engine::OldSceneManager& sb);

  void createScene(engine::OldSceneEvent&) override;
  void willEnterScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void exitScene(engine::OldSceneEvent&) override;
  void didExitScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;

  void onSwipeLeft();
  void onSwipeRight();
  void setScore(double percent);
  void setStarCount(int n);
  void onReplay();
  void onSound();
  void onPhoto();
  void closePhoto();
  void leave();

  // State for the screen's tests.
  const std::vector<BookTile>& tiles() const { return tiles_; }
  std::optional<long> shownCode() const { return shownCode_; }
  int shownIndex() const { return shownIndex_; }
  engine::Group* drawing() const { return drawing_.get(); }
  bool busy() const { return busy_; }
  bool replayFinished() const { return replayFinished_; }
  engine::Text* percentText() const { return percent_.get(); }
  int starsShown() const;
  engine::Group* strip() const { return strip_.get(); }
  engine::DisplayObject* drawingArea() const { return area_.get(); }
  engine::DisplayObject* noData() const { return noData_.get(); }
  ui::LetterPhoto* photo() const { return photo_.get(); }
  engine::Group* photoLayer() const { return photoLayer_.get(); }
  ui::Button* soundButton() const { return soundBtn_.get(); }
  ui::Button* replayButton() const { return replayBtn_.get(); }
  ui::Button* photoButton() const { return photoBtn_.get(); }
  engine::DisplayObject* scoreGroup() const { return scoreGroup_.get(); }

 private:
  // The screen's parts, in the order they stand one over the other.
  void buildTopBar(double bs);
  double buildDrawingArea(double bs);
  void buildCorner(double bs, double cornerBottom);
  void buildStrip(double bs, double stripBottom);
  void buildPhotoLayer();
  bool loadDrawing(LetterCode code, bool withNoData, int index);
  void showNoData();
  void swipe(bool next);
  void markTiles();
  bool stripTouch(engine::TouchEvent& e);
  std::pair<double, double> stripLimits() const;
  void stripFrame();
  void moveStrip(double x);
  void placeBar();
  void stopStripMotion();
  void restoreMusic(double afterMs);
  std::optional<std::string> drawingText(LetterCode code) const;
  double accuracyOf(LetterCode code) const;
  double drawLimit() const;
  double drawLimit(const std::vector<std::vector<engine::Point>>& strokes) const;  // also kept inside the width
  BookTile* tileAt(double contentX, double contentY);

  std::vector<BookTile> tiles_;
  std::shared_ptr<engine::Rect> background_, leftMask_, rightMask_;
  std::shared_ptr<engine::Rect> area_;
  std::shared_ptr<engine::Group> strip_, scoreGroup_, starRow_, photoLayer_;
  std::shared_ptr<engine::RoundedRect> bar_;
  std::vector<std::shared_ptr<engine::DisplayObject>> stars_;
  std::shared_ptr<engine::Text> percent_;
  std::shared_ptr<engine::DisplayObject> noData_, film_;
  std::shared_ptr<engine::Group> drawing_, still_;
  std::shared_ptr<ui::LetterPhoto> photo_;
  ui::ButtonPtr replayBtn_, photoBtn_, soundBtn_;
  std::optional<LetterCode> shownCode_;
  int shownIndex_ = 0;
  bool busy_ = false, replayFinished_ = true;
  BookTile *candidate_ = nullptr, *previousCandidate_ = nullptr;
  double musicVolume_ = 0.8;
  BackHandlerToken photoBackToken_ = 0;
  BackHandlerToken backToken_ = 0;  // the back key's entry while the book shows
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // The strip: window, limits and motion.
  double windowLeft_ = 0, windowWidth_ = 974, stripStart_ = 0, stripWidth_ = 0;
  // How far the sound button and the score stand above their places at the
  // drawing area's lower corners, lifted clear of the strip (0 but where the
  // strip reaches into the area).
  double cornerLift_ = 0;
  double touchX0_ = 0, touchY0_ = 0, stripX0_ = 0, lastX_ = 0, velocity_ = 0, lastFrameMs_ = 0;
  bool dragging_ = false, coasting_ = false, tapCandidate_ = false;
  engine::ListenerId frameId_ = 0;
  engine::Handle snapBack_, barFade_, soundTimer_, restoreTimer_, noDataTimer_, noDataTrans_;
  std::vector<engine::Handle> swipeSteps_;
};

}  // namespace maps
