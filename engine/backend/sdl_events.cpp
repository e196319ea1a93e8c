/*
 * Turns SDL's queued events into calls on the runtime: touches, keys and text go to its Input,
 * while closing the window quits and some window events mark the stage dirty. pump() empties the
 * queue through handle(), which passes pointer positions through toContent_ before Input gets
 * them. mouseDown_ carries over between events and joins a press, its motion and its release into
 * one touch. Finger positions also depend on the last size given to setWindowSize().
 */
#include "engine/backend/sdl_events.h"

#include <SDL.h>

#include <string>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/input/input.h"
#include "engine/native/termination.h"

namespace engine {

void SdlEventPump::pump() {
  // A termination signal (engine/native/termination.h) ends the loop as a
  // closed window does.
  if (terminationSignal()) rt_.quit();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

bool SdlEventPump::handle(const SDL_Event& e) {
  Input& in = rt_.input();
  switch (e.type) {
    case SDL_QUIT:
      rt_.quit();
      return true;
    case SDL_MOUSEBUTTONDOWN:
      // SDL can mirror a finger as mouse events under SDL_TOUCH_MOUSEID; taking those too would
      // report one finger as two touches.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      {
        Point p = toContent_(e.button.x, e.button.y);
        mouseDown_ = true;
        in.touch(TouchPhase::Began, p.x, p.y, 0);
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
      {
        Point p = toContent_(e.motion.x, e.motion.y);
        in.touch(TouchPhase::Moved, p.x, p.y, 0);
      }
      return true;
    case SDL_MOUSEBUTTONUP:
      // After a cancel has cleared mouseDown_, the late release is dropped, so no Ended follows
      // the cancelled touch.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return false;
      {
        Point p = toContent_(e.button.x, e.button.y);
        mouseDown_ = false;
        in.touch(TouchPhase::Ended, p.x, p.y, 0);
      }
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions run from 0 to 1: x = 0.25 in an 800 pixel wide window is pixel 200. While
      // the size is still 0, every finger maps from pixel (0, 0).
      Point p = toContent_(e.tfinger.x * winW_, e.tfinger.y * winH_);
      // Finger ids start at 1 so they never meet the mouse's 0.
      std::int64_t id = static_cast<std::int64_t>(e.tfinger.fingerId) + 1;
      TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                      : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                               : TouchPhase::Moved;
      in.touch(ph, p.x, p.y, id);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is swallowed, so a held key gives one Down and one Up.
      if (e.key.repeat) return true;
      SDL_Keycode k = e.key.keysym.sym;
      std::string name;
      if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
        name = "back";
      } else {
        name = SDL_GetKeyName(k);
        // "Left Shift" becomes "left shift"; the unsigned char cast keeps tolower defined for
        // bytes above 127.
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      in.key(name, e.type == SDL_KEYDOWN ? KeyPhase::Down : KeyPhase::Up);
      return true;
    }
    case SDL_TEXTINPUT:
      in.text(e.text.text, false);
      return true;
    case SDL_TEXTEDITING:
      in.text(e.edit.text, true);
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      // The system reports no more of the running touches.
      mouseDown_ = false;
      in.cancelTouches();
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
          e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        mouseDown_ = false;
        in.cancelTouches();
      }
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) setWindowSize(e.window.data1, e.window.data2);
      // A resized or uncovered window needs the picture again.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED)
        rt_.stage().setDirty(true);
      // False even when touches were cancelled above.
      return false;
    default:
      return false;
  }
}

}  // namespace engine
