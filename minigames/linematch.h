#pragma once
// LineMatch (game 5): letter cards on the left, the pictures of the same
// consonants on the right in another order, and a pen beside each letter.
// The child draws a line from a letter to its picture. The line is judged
// while it is drawn by physics sensors in the lines group: the pen's tip
// reaching the right picture (its card or its ring) solves the pair,
// another picture costs 5 s, a wall or lifting the finger early only makes
// the pens start again. One judgement per stroke: the first sensor the tip
// meets decides, and whatever else began in the same step is ignored.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "minigames/game.h"
#include "minigames/keys.h"
#include "writing/pen/pen.h"

namespace ui {
class LetterCard;
}

namespace minigames {

class MatchRing;

// An invisible sensor of the board: "answer" (a picture card or its ring)
// or "wall".
class MatchSensor : public engine::Group {
 public:
  std::string type;
  std::weak_ptr<ui::LetterCard> answer;
  std::weak_ptr<engine::DisplayObject> owner;
};

class MatchRing : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> image;
  std::shared_ptr<MatchSensor> sensor;
  double scale = 1;  // its size at rest
  void move(double x, double y);
  void startFocus();
  void stopFocus(bool animated);
  void disappear(std::function<void()> done);

 private:
  engine::Handle focus_;
};

struct LinePen {
  drawsmooth::PenPtr pen;
  std::shared_ptr<ui::LetterCard> choice;  // its letter card
  std::shared_ptr<engine::DisplayObject> marker, endMarker;
  engine::Handle shrink;  // its shrinking away while another pen draws
  bool listening = false;  // the tip's listener is on and nothing was judged yet
  bool matched() const { return endMarker != nullptr; }
};

class LineMatch : public Game {
 public:

  // The tip of p began to overlap other.
  void onPenSensorCollision(LinePen& p, MatchSensor& other);
  void checkGameEnd();
  void enableAllPens();
  // Without except: every unmatched pen back at its start, enabled and
  // rocking. With it: every other unmatched pen rolled back and shrunk away.
  void disableAllPens(const LinePen* except = nullptr);
  void showAnswerRings();
  void startFocusAnswerRings();
  void stopFocusAnswerRings(bool animated);
  void abort(LinePen& p, std::function<void()> done = {});

  struct Letter {
    LetterKey key = 0;
    std::string str;
  };
  std::vector<Letter> letters;                          // in draw order
  std::vector<std::shared_ptr<ui::LetterCard>> choices;  // the left column, top to bottom
  std::vector<std::shared_ptr<ui::LetterCard>> answers;  // the right column
  std::vector<std::shared_ptr<LinePen>> pens;            // pens[i] beside choices[i]
  std::vector<std::shared_ptr<MatchRing>> ansRings;      // ansRings[i] beside answers[i]
  std::vector<std::shared_ptr<MatchSensor>> answerSensors, walls;
  std::vector<bool> solved;                              // of answers[i]
  std::shared_ptr<engine::Group> lines;                  // pens, strokes, markers and sensors
  std::optional<std::string> refused;
  double columnScale = 1;
  double penZoom = 1;  // the lines group's scale

  int indexOfAnswer(const ui::LetterCard* card) const;
  std::shared_ptr<ui::LetterCard> pairOf(const ui::LetterCard& card) const;

 protected:
  std::vector<XmlRecord> getRandomLetters(std::size_t count) override;
  void build() override;
  bool canBegin() const override { return !refused; }  // no board: the clock does not start
  void onBegin() override;
  void ending() override;
  void onSkipEnding() override;
  std::shared_ptr<engine::DisplayObject> getScoreFrameContent() override;
  void onDisable() override;
  void onDispose() override;

 private:
  std::shared_ptr<MatchSensor> addSensor(double w, double h, double x, double y, const std::string& type,
                                         bool circle = false);
  void setListening(LinePen& p, bool on);
  void present(std::size_t i);
};

}  // namespace minigames
