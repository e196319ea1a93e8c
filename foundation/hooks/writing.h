#pragma once
// What the writing game asks of the game entry, online play and sharing: its
// ways out, the saves at the app server and the letter's ranking strip.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/scene_params.h"
#include "foundation/values.h"

namespace engine {
class DisplayObject;
}  // namespace engine
struct LetterRecord;

// --- what the writing game asks of online play and sharing --------------

// The per-letter ranking strip of online play (rankconsole). Every
// operation does nothing by default.
class RankConsoleHandle {
 public:
  virtual ~RankConsoleHandle() = default;
  // Reloads the letter's rankings; silent: without the loading blink and entry animation.
  virtual void start(bool silent) {}
  // Grows or fades the strip in over ms, then starts it.
  virtual void showAndStart(double ms) {}
  // Releases the focused entry; a pending load of another player's drawing is ignored.
  virtual void cancel() {}
  virtual void hideBg() {}
  // Stops it for good: later replies are ignored.
  virtual void kill() {}
  // The strip on the screen; null: nothing to place.
  virtual std::shared_ptr<engine::DisplayObject> view() { return nullptr; }
  // Set: the new-record badge blinks after the entries show.
  bool isNewRecord = false;
};
// A tapped ranker's drawing (or the own one while offline).
struct RankerDrawing {
  std::string drawPoints{}, color = "000000", id{};
  double speed = 0, accurate = 0;
  bool offline = false;
};
struct RankConsoleRequest {
  LetterCode letterId = 0;
  std::string mode = "global";
  std::function<void(const RankerDrawing&)> onLoadLetterComplete{};
  std::function<void()> onLoadLetter{};
};

namespace hooks {

// Installed by the game entry and online play.
struct Writing {
  // The player's global position (RefreshPlayerRank); none until fetched.
  std::optional<double> currentRank;
  // The writing game's ways out (the letter map and the other targets): the
  // scene, its effect, the time in ms and the parameters handed over.
  // Unset: the older scene manager's gotoScene when the scene is registered.
  std::function<void(const std::string& scene, const std::string& effect, double timeMs,
                     const engine::SceneParams& params)>
      writeGameReturn;
  // The app server's saveWriting: posts the letter record just saved;
  // onDone(ok, the reply's message). Save: sends the player record;
  // onDone(ok). RefreshPlayerRank: fetches currentRank. Unset: a request
  // fails at once (nothing is sent).
  std::function<void(const LetterRecord& letter, std::function<void(bool ok, const std::string& message)>)> saveWriting;
  std::function<void(std::function<void(bool ok)>)> savePlayer;
  std::function<void()> refreshPlayerRank;
  // Makes the letter's ranking strip. Unset: the writing game has none.
  std::function<std::shared_ptr<RankConsoleHandle>(const RankConsoleRequest&)> newRankConsole;
};
Writing& writing();

}  // namespace hooks
