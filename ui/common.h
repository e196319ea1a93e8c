#pragma once
// Small helpers the widgets share: pictures with a stand-in for a missing
// file, colours from six-digit hex, sounds through the shared sound player,
// and the kit of the current runtime.

#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/display/geometry.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"

namespace ui {

// The score boards' font and the option selector's default caption font:
// a rounded face (the font table maps the name).
inline constexpr const char* NOKLAE_FONT = "Arial Rounded MT";

// The picture at path (resource directory), or, when the file is missing, a
// grey stand-in rectangle of w x h so that the widget keeps its layout; the
// debug log names the missing file. Placed at the origin with the anchor
// given (0, 0: top-left).
std::shared_ptr<engine::DisplayObject> Picture(const std::string& path, double w, double h, double anchorX = 0.5,
                                               double anchorY = 0.5);
// Tints a picture (an image or its stand-in); channels in 0..1.
void TintPicture(engine::DisplayObject& pic, const engine::Color& c);

// Sets t at scale s and position (x, y) in a box w x h centred on its
// parent's origin, made smaller where the pixels it draws (marks and tails
// above and below the line included) are wider or taller than the box less
// its margins (mx, my on each side), and moved in from an edge they would
// cross.
void FitInkInBox(engine::Text& t, double w, double h, double s, double x, double y, double mx, double my);

// Colour components of a six-digit hex text ("3b5998").
engine::Color Hex(const std::string& hex, double alpha = 1);

// Sounds through the shared sound player (`soundPlayer` of Global); nothing
// when the entry made none.
void PlayEffect(int soundId, int channel);

using engine::kit;
inline engine::Timers& plainTimers() { return engine::rt().timers(); }
inline engine::Transitions& plainTransitions() { return engine::rt().transitions(); }

// Cancels h on the kit (when set) and clears it.
void CancelKit(engine::Handle& h);

}  // namespace ui
