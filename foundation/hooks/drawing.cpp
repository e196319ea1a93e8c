/*
 * Hands a replay or skip to the installed hook; without one, only the completion is posted, and
 * without a current runtime it is dropped.
 */
#include "foundation/hooks/drawing.h"

#include "engine/core/runtime.h"

void AnimateDrawing(const DrawingReplayRequest& req) {
  if (hooks::drawing().animateDrawing) return hooks::drawing().animateDrawing(req);
  if (req.onComplete && engine::Runtime::hasCurrent()) {
    engine::rt().post([done = req.onComplete] { done(DrawingProgress{}); });
  }
}

void SkipAnimateDrawing(bool silent) {
  if (hooks::drawing().skipAnimateDrawing) hooks::drawing().skipAnimateDrawing(silent);
}
