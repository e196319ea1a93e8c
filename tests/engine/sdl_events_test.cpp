/*
 * Feeds hand-made SDL events to SdlEventPump and compares the touch and key events that reach
 * listeners on the runtime. Events go in through handle(), pass through the window-to-content
 * function given to the pump, and are written down by the listeners as short strings. The lists
 * are compared after h.frame() has run.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/sdl_events.h"
#include "tests/support/harness.h"

using namespace engine;

TEST(SdlEventPump, MouseIsTouchZeroFingersKeepIdsEscapeIsBack) {
  testing_support::Harness h;
  // Window twice the content size: content = window / 2.
  SdlEventPump pump(h.rt(), [](double x, double y) { return Point{x / 2, y / 2}; });
  // Finger positions come as fractions of the window, so the size is needed to place them: 0.5 ×
  // 1536 = 768 and 0.25 × 2048 = 512, which the mapping halves to 384,256.
  pump.setWindowSize(1536, 2048);
  std::vector<std::string> seen;
  h.rt().addEventListener("touch", [&](Event& e) {
    auto& t = static_cast<TouchEvent&>(e);
    seen.push_back(std::to_string(t.id) + " " + touchPhaseName(t.phase) + " " + std::to_string(int(t.x)) + "," +
                   std::to_string(int(t.y)));
    return true;
  });
  std::vector<std::string> keys;
  h.rt().addEventListener("key", [&](Event& e) {
    auto& k = static_cast<KeyEvent&>(e);
    keys.push_back(k.keyName + (k.phase == KeyPhase::Down ? "+" : "-"));
    return true;
  });

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 200;
  e.button.y = 100;
  pump.handle(e);
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 220;
  e.motion.y = 100;
  pump.handle(e);
  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 220;
  e.button.y = 100;
  pump.handle(e);
  e = {};
  e.type = SDL_MOUSEMOTION;  // hover without a press is no touch
  pump.handle(e);
  h.rt().input().setMultitouch(true);
  e = {};
  e.type = SDL_FINGERDOWN;
  // SDL finger 4 is expected as touch 5: ids move up by one because 0 belongs to the mouse.
  e.tfinger.fingerId = 4;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  pump.handle(e);
  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    pump.handle(e);
    // The key symbol stays set from the press; just the type changes for the release.
    e.type = SDL_KEYUP;
    pump.handle(e);
  }
  h.frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"0 began 100,50", "0 moved 110,50", "0 ended 110,50", "5 began 384,256"}));
  EXPECT_EQ(keys, (std::vector<std::string>{"back+", "back-", "back+", "back-"}));
}

TEST(SdlEventPump, LosingFocusOrGoingToTheBackgroundCancelsRunningTouches) {
  testing_support::Harness h;
  SdlEventPump pump(h.rt(), [](double x, double y) { return Point{x, y}; });
  std::vector<std::string> seen;
  h.rt().addEventListener("touch", [&](Event& e) {
    auto& t = static_cast<TouchEvent&>(e);
    seen.push_back(std::to_string(t.id) + " " + touchPhaseName(t.phase));
    return true;
  });
  auto mouseDown = [&] {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    pump.handle(e);
  };
  for (std::uint32_t type : {std::uint32_t{SDL_WINDOWEVENT}, std::uint32_t{SDL_APP_WILLENTERBACKGROUND}}) {
    seen.clear();
    mouseDown();
    SDL_Event e{};
    e.type = type;
    // This field matters for the window event alone; the background event is recognised by its
    // type.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    pump.handle(e);
    e = {};
    e.type = SDL_MOUSEMOTION;  // the button's release was never seen: no press any more
    pump.handle(e);
    mouseDown();
    h.frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"0 began", "0 cancelled", "0 began"})) << type;
    // The second press is still down here. Ending it now, with a frame to deliver the result, lets
    // the next pass start without a running touch.
    h.rt().input().cancelTouches();
    h.frame();
  }
}
