#pragma once
// Module drawsmooth: the pen and drawing engine. Its pens and geometry are in
// writing/pen/pen.h; here a stored or just-finished drawing is shown again, at
// once (a static picture) or as a timed replay that draws it point by point
// with the pens' look: a thick polyline per stroke with round ends and
// filled corners, fitted to a height or a width.
//
//   drawsmooth::AnimateOptions o;
//   o.linePoints = GetLinePointsFromString(text);
//   o.canvas = canvas;
//   o.limitHeight = 260;
//   o.onDrawing = [](const DrawingProgress& p) { /* p.drawIndex / p.totalPoints */ };
//   drawsmooth::animateDrawing(o);   // prepared at once; points from 33 ms on, one per step
//
// There is one replay at a time; its state is the module's (replay()).
// Starting another cancels the one still running: it stops where it is and
// its onComplete never comes.
//
// The replay keeps its own copy of the drawing: a new replay never empties a
// list (or a pen's points) that a caller still holds. A skip after the
// replay has completed draws nothing and does not call onComplete again.
//
// Steps are one-shot timers of the timer and transition kit, never sooner
// than the next frame: the default delay of 1 ms gives one point per frame.
// A screen that pauses, resumes or cancels all of the kit's timers does the
// same to the replay.
//
// The replay group (named "animateGroup", the canvas's latest is
// getCanvasAnimateGroup(canvas)) keeps the size and place of the complete
// drawing from the first call on, while the drawing inside it grows: an
// invisible box of the drawing's bounds stays in it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "foundation/hooks/drawing.h"
#include "modules/script/stroke.h"
#include "writing/pen/pen.h"

namespace drawsmooth {

inline constexpr double START_DELAY = 33;        // ms from animateDrawing to the start of the stepping
inline constexpr int REPLAY_JOINT_SPACING = 10;  // points between joint tests of a replay
inline constexpr const char* ANIMATE_GROUP_NAME = "animateGroup";

using RefPoint = DrawingReplayRequest::RefPoint;

// The replay as the word renderer asks for it (linePoints, colours, width,
// delay, keepPrevious, canvas, scaling and limits, refPoint, x, y, onDrawing,
// onComplete), and the pens whose paths form the drawing: when given, they
// are the drawing (each its points when smoothed, else getAnimatePoints())
// and linePoints is ignored.
struct AnimateOptions : DrawingReplayRequest {
  std::vector<std::shared_ptr<Pen>> pencils{};
};

// Draws the points of strokes one at a time with the pens' look (one
// polyline per stroke, a head circle at its first point, a tail circle at
// its last point so far, a joint circle at a sharp turn tested every 10
// points) into group.
class StrokePainter {
 public:
  StrokePainter() = default;
  StrokePainter(std::shared_ptr<engine::Group> group, double lineWidth, const engine::Color& line,
                const engine::Color& fill);
  // Point i (from 1) of stroke.
  void drawPoint(const Stroke& stroke, std::size_t i);
  // Removes every polyline and circle drawn.
  void removeDrawn();
  std::shared_ptr<engine::Group> group() const { return group_.lock(); }
  std::shared_ptr<engine::Circle> tail() const { return tail_.lock(); }
  void forgetTail() { tail_.reset(); }

  std::vector<std::weak_ptr<engine::Line>> lines;
  std::vector<std::weak_ptr<engine::Circle>> circles;
  std::size_t lastFixIndex = 1;
  double lastAngleBtwPoint = 0;

 private:
  std::shared_ptr<engine::Circle> circle(const engine::Point& p);
  std::weak_ptr<engine::Group> group_;
  std::weak_ptr<engine::Line> current_;
  std::weak_ptr<engine::Circle> tail_;
  double lineWidth_ = 9;
  engine::Color line_{1, 1, 1, 1}, fill_{1, 1, 1, 1};
};

// The module state of the replay.
struct Replay {
  Drawing linePoints;  // the module's own copy
  int totalPoints = 0;
  std::weak_ptr<engine::Group> canvas;
  std::weak_ptr<engine::Group> animateGroup;
  StrokePainter painter;                    // its group is the line group
  std::size_t pIndex = 0, appendIndex = 0;  // stroke and point (0-based) the next step draws
  int drawIndex = 0;
  AnimateOptions options;
  engine::Handle drawTimer, aniTimer;
  // Set while the timed replay steps; callers read it and may clear it.
  bool drawing = false;
  // Never read here: the score frame notes which drawing it replays.
  std::string id;

  std::shared_ptr<engine::Group> lineGroup() const { return painter.group(); }
  // onComplete of this run has come (a skip then does not call it again).
  bool completed = false;
  std::uint64_t generation = 0;  // grows with each replay and restart
};
Replay& replay();
// Forgets the replay (cancelling its timers), as at program start.
void resetReplay();

// Prepares the drawing and starts its timed replay 33 ms later. When it
// returns the replay group holds the complete drawing, transparent, at its
// final size and place (replay().animateGroup), and drawing is clear.
void animateDrawing(const AnimateOptions& o);
// Finishes the replay at once: cancels the start and step timers, draws what
// is left, makes the drawing opaque and clears drawing, then (unless silent,
// and unless it came already) calls onComplete, which may start the next
// replay: the drawing just finished stays shown.
void skipAnimateDrawing(bool silent = false);
// The last drawing again from its first point, in the same place and size.
void reanimate();
// Cancels the step timer: the drawing stays as far as it got, drawing stays set.
void stopAnimateDrawing();
void cancel();
void pauseAnimateDrawing();
void resumeAnimateDrawing();
// Removes the last replay's drawing: its replay group (forgotten), else its line group.
void clearDrawLine();
// What a screen calls when it closes: the step timer cancelled, the line
// group and the current tail removed and forgotten.
void clean();

struct RenderOptions {
  Drawing linePoints{};
  std::shared_ptr<engine::Group> group{};  // a new group when none
  double lineWidth = 9;
  std::string lineColor = "ffffff";
  std::optional<std::string> fillColor{};
  std::optional<double> x{}, y{};
  std::optional<double> limitHeight{}, limitWidth{}, limitScale{};
};
// Draws the drawing at once into the group and fits it (without touching
// the replay): the scale from the limits as for a replay; with x or y the
// group's centre goes there; a scale other than 1 scales it about its centre.
std::shared_ptr<engine::Group> getRenderGroup(const RenderOptions& o);

// A group whose position is the centre of its content, to hold a replay.
std::shared_ptr<engine::Group> createDrawCanvas();
// The canvas's latest replay group, or null.
std::shared_ptr<engine::Group> getCanvasAnimateGroup(const engine::Group& canvas);

// Installs this replay as hooks::drawing().animateDrawing and hooks::drawing().skipAnimateDrawing,
// so the Thai word renderer's replays run on it.
void InstallReplayHook();

}  // namespace drawsmooth
