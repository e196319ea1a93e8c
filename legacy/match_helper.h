#pragma once
// The matching board (`match-helper`): a row of labelled tiles and a row of
// pictures, each with a sensor; it reports whether a released tile covers
// the picture with its own key and leaves everything else to its caller.
// Not tied to the legacy engine.
//
// The board listens for sensor overlaps (the physics world's global
// listener) between startGame and stopGame. An overlap that begins sets the
// match from the two keys before anything else, so a tile over its picture
// and then over another tile loses the match; any overlap that ends clears
// the match and the covered picture.

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "legacy/minigame.h"

namespace match_helper {

class Tile;
class Board;
struct BoardOptions;
std::shared_ptr<Board> New(BoardOptions o);

struct BoardEvent {
  engine::TouchEvent* touch = nullptr;
  Tile* choice = nullptr;
  engine::DisplayObject* pair = nullptr;       // the tile's own picture
  legacy::KitSensor* hittingPair = nullptr;    // the sensor of the picture it covers
};
using BoardCallback = std::function<void(BoardEvent&)>;
using Picture = std::variant<std::string, std::shared_ptr<engine::DisplayObject>>;

struct BoardOptions {
  engine::Group* screenGroup = nullptr;  // default the stage
  std::string choiceImage = "images/yellow-choice.png";
  std::vector<std::string> choiceLabels{"ไก่", "หนู", "ลิง", "เสือ"};
  std::string choiceFont = "Zozu Zade";
  double choiceFontSize = 42;
  std::string choiceFontColor = "000000";
  double choiceTextShiftY = 0;  // the caller gives it
  std::string choiceLockImage;
  double choiceGap = 20;
  std::optional<double> choiceX, choiceY, pairY;
  std::vector<Picture> choicePairs{std::string("images/3585.png"), std::string("images/3609.png"),
                                   std::string("images/3621.png"), std::string("images/3626.png")};
  std::vector<std::string> keys{"001", "002", "003", "004"};
  std::vector<double> choiceSensorShape, pairSensorShape;  // {x0, y0, x1, y1}
  std::function<void(engine::TouchEvent&)> onChoicePress, onChoiceDrag, onChoiceRelease;
  BoardCallback onMatchSuccess, onMatchFail, onMatchCancel;
};

class Tile : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> image, lockImage;
  std::shared_ptr<engine::Text> text;
  legacy::SensorPtr sensor;
  std::weak_ptr<engine::DisplayObject> pair;
  double xStart = 0, yStart = 0;
  bool disabled = false;
  void disable();
  void enable();
  void restore(bool animate);
  void setText(const std::string& t);
  void setKey(const std::string& k);
  void removeDrag();
  void removeSensor();

 protected:
  void onRemoved() override;
  friend class Board;
  friend std::shared_ptr<Board> New(BoardOptions o);
  std::shared_ptr<DragSupport> drag_;
  engine::Handle fade_, move_;
};

class Board {
 public:
  std::vector<std::shared_ptr<Tile>> choices;
  std::vector<std::shared_ptr<engine::DisplayObject>> pairs;
  std::vector<legacy::SensorPtr> pairSensors;
  std::weak_ptr<Tile> currentChoice;
  std::weak_ptr<legacy::KitSensor> hittingPair;
  bool mathSuccess = false;

  void startGame();
  void stopGame();
  void disable();
  void shuffle();
  void free();

 private:
  friend std::shared_ptr<Board> New(BoardOptions o);
  void layoutRow(bool byCentre);
  void onCollision(engine::DisplayObject* a, engine::DisplayObject* b, engine::physics::CollisionPhase phase);
  BoardOptions o_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};


}  // namespace match_helper
