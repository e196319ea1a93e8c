#pragma once
// The writing game, scene "writewordgame" of the older scene manager: the
// child traces one letter at a time. Letter mode traces one character or a
// list ("ก,ข"), each scored and saved on its own with a result frame; word
// mode traces the characters of a word one after the other and scores the
// word by its average accuracy. Free writing runs the same rules without
// error tests or saving.
//
// A character without stroke data is not traced: a note tells the child so
// and the game goes on with the next character (or ends).
//
// Leaving hands the visit's gains to the caller through writeGameReturn():
// the target scene and its parameters (the letter map gets scoreGain,
// coinsGain, starsGain, expGain, writeAccuracy, writeData, writeTime,
// letterId).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/old_scene_manager.h"
#include "writing/write_board.h"
#include "writing/write_result.h"

namespace writegame {

// Where the game goes when it is left. Default: the storyboard's gotoScene
// when the target is registered, else nothing.
using ReturnHook = std::function<void(const std::string& scene, const std::string& effect, double timeMs,
                                      const nlohmann::json& params)>;
ReturnHook& writeGameReturn();

class WriteWordGame : public engine::OldScene {
 public:
  static constexpr const char* NAME = "writewordgame";
  // Registers the scene with the older scene manager.
  static void registerScene(engine::OldSceneManager& sb);

  void createScene(engine::OldSceneEvent&) override;
  void willEnterScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void exitScene(engine::OldSceneEvent&) override;
  void didExitScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;

  void prepare(const nlohmann::json& sceneParams);
  bool nextLetter(bool noFit = false);
  bool hasNextLetter() const { return index_ < static_cast<int>(letters_.size()); }
  void onReturn();
  // The word clock ran out: tracing stops, and the time-up band turns in
  // with its retry button.
  void timeOut();
  // The same visit again from the held parameters (retry).
  void onResetScene();

  // State for the screen's tests.
  bool isWordWriting() const { return isWordWriting_; }
  const std::vector<std::string>& letters() const { return letters_; }
  int index() const { return index_; }
  const std::string& letterStr() const { return letterStr_; }
  WriteBoard* board() { return board_.get(); }
  WriteVisit& visit() { return visit_; }
  engine::Group* letterGroup() { return letterGroup_.get(); }
  engine::Group* resultFrame() { return resultFrame_.get(); }
  engine::Text* note() { return note_.get(); }
  engine::Group* timeUpGroup() { return timeUpGroup_.get(); }
  bool isTimeOuted() const { return isTimeOuted_; }
  const std::vector<double>& wordAccuracies() const { return wordAccuracies_; }

 private:
  void buildBoard(const LetterData& data, long code, bool noFit);
  void fitToScreen();
  void startLetter();
  void onLetterComplete(const WriteResult& r);
  void showResultFrame(const WriteResult& r, bool wordEnd);
  // The child's drawing replayed in the result frame, the accuracy counting
  // up in the caption and the stars lighting as it goes.
  void replayInFrame(const std::string& data, int accurate, double x, double y,
                     const std::shared_ptr<engine::Text>& caption,
                     const std::vector<std::shared_ptr<engine::Circle>>& stars, bool wordEnd);
  void skipLetter();
  void clearLetter();
  std::string tx(const char* th, const char* en) const;

  std::unique_ptr<nlohmann::json> params_;
  bool isWordWriting_ = false, freeWrite_ = false;
  std::vector<std::string> letters_;
  int index_ = 0;
  std::string letterStr_;
  long letterId_ = 0;
  WriteVisit visit_;
  std::vector<double> wordAccuracies_;
  std::shared_ptr<engine::Rect> background_;
  std::shared_ptr<engine::Group> letterGroup_, markerLayer_, resultFrame_, timeUpGroup_;
  std::shared_ptr<engine::DisplayObject> retryButton_;
  bool isTimeOuted_ = false;
  void prepareTimeUpGroup();
  std::shared_ptr<engine::Text> note_;
  std::unique_ptr<WriteBoard> board_;
  std::vector<engine::Handle> guideTimers_;
  double bodyWidth_ = 0, bodyHeight_ = 0;
};

}  // namespace writegame
