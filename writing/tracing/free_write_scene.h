#pragma once
// The free tracing screen, scene "freewritescene" of the older scene
// manager: one letter traced for practice. A demonstration first shows
// where each stroke goes (demo markers popping in one after the other), then
// the child gets one pen per stroke; only the order of the checkpoints is
// checked. No distance test, no error, no rollback, no score and nothing
// saved; a checkpoint that is not the expected one is ignored. Home and the
// back key lead to the older practice picker "selectscene".
//
// Reads the preference store: "displayMode", "fxVolume", "bgmVolume".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include "ui/vbutton.h"
#include "writing/tracing/old_board.h"

namespace freewrite {

class FreeWriteScene : public engine::OldScene {
 public:
  static constexpr const char* NAME = "freewritescene";
  static void registerScene(engine::OldSceneManager& sb);
  ~FreeWriteScene() override;

  void createScene(engine::OldSceneEvent&) override;
  void willEnterScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void exitScene(engine::OldSceneEvent&) override;
  void didExitScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;

  // Before each entry: the letter as text (throws as LoadLetterData does).
  void prepare(const std::string& letter);
  void onCollision(engine::physics::CollisionEvent& e);
  void leave();

  // State, for the screen's tests.
  int penIndex() const { return penIndex_; }
  int expectedIndex() const { return expected_; }
  bool liftAllowed() const { return liftAllowed_; }
  bool isDone() const { return done_; }
  bool demoFinished() const { return demoDone_; }
  oldboard::Board* board() { return board_.get(); }
  const std::vector<write_helper::CheckPointPtr>& demoMarkers() const { return demo_; }
  int backgroundIndex() const { return bgIndex_; }

 private:
  void startDemo(std::size_t k);
  void showPen(int pen, std::function<void()> then);
  void hidePen(int pen);
  void focusCheckpoint(int i, bool pulse);
  void onRelease(int pen);
  void onActivate(int pen);
  void onDeactivate(int pen);
  void finish(int pen);
  void clear();

  std::string letter_;
  LetterCode code_ = 0;
  std::unique_ptr<oldboard::Board> board_;
  std::vector<write_helper::CheckPointPtr> demo_;
  int bgIndex_ = 1;
  double displayMode_ = 0;
  int penIndex_ = 1, expected_ = 1;
  std::optional<int> lastAccepted_;
  bool liftAllowed_ = false, done_ = false, demoDone_ = false;
  std::shared_ptr<engine::Rect> background_;
  std::shared_ptr<ui::Button> voiceButton_, rotateButton_;
  engine::Handle mixTimer_, startTimer_, leaveTimer_;
  std::vector<engine::Handle> moves_;  // plain movements of pens, markers and demo markers
  std::vector<engine::Handle> waits_;  // plain timers of the same
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace freewrite
