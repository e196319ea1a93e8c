#pragma once
// The event scoreboard (game_ui().createTogglableScoreboard): a strip for a
// timed ranking event on the app's server. A fixed left part acts as a
// button; beside it a panel shows the player's score, rank and the time the
// event has left, and slides away (leaving its arrow 33 px beyond the left
// part) and back with a small arrow.
//
// In full mode init() asks the app server how long the event still runs
// (GET <SERVER_URL>/leaderboard/timeleft/, 5 s time-out, through the entry's
// one HTTP client), shows that time, keeps a countdown of it and refreshes
// the player's event rank at once and every 60 s until the countdown ends.
// A failed or odd reply shows the error text and the board stays quiet; a
// failed rank query keeps the last rank and is tried again 60 s later.
//
// Replies that arrive after destroy() are dropped: the pending request is
// cancelled and every callback holds the board only weakly.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/events.h"
#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/language.h"
#include "foundation/values.h"
#include "ui/stopwatch.h"
#include "ui/vbutton.h"
#include "foundation/hooks/net.h"

namespace engine::net {
class Http;
}

namespace ui {

struct ScoreboardOptions {
  bool fullMode = false;  // the time left, its countdown and the rank refresh
  std::function<void()> onRelease{};      // the left part released
  std::function<void()> onServerError{};  // the time request failed on the network
  // The HTTP client; null: hooks::net().http, the entry's one client. With
  // neither, a time request fails as a network error.
  engine::net::Http* http = nullptr;
  double timeoutMs = 5000;  // of the time request
};

class TogglableScoreboard : public engine::Group {
 public:
  static constexpr double kRankEverySec = 60;
  static constexpr double kSlideMs = 300;

  explicit TogglableScoreboard(ScoreboardOptions o) : opts_(std::move(o)) {}
  ~TogglableScoreboard() override;

  std::shared_ptr<Button> leftPart, hideArrow, showArrow;
  std::shared_ptr<engine::Group> clipGroup, panel;
  std::shared_ptr<engine::DisplayObject> panelImage;
  std::shared_ptr<engine::Text> scoreTxt, rankTxt, timeTxt;
  bool removed = false;

  void setScore(Score value);
  void setRank(double value);
  // Seconds as "<d>d <h>h <m>m <s>s"; a text as it is.
  void setTime(double seconds);
  void setTime(const std::string& text);
  // The event's time ran out; no further effect.
  void eventTimeOut() {}
  // Drops the event countdown and its per-frame handler.
  void cancel();
  // Asks for the event rank; the next refresh 60 s later.
  void refreshRank();
  // Full mode: asks the server for the time left; otherwise nothing.
  void init();
  void refresh() { init(); }
  void destroy();
  // The panel picture of the current language, behind the texts and arrows.
  void switchLanguage();
  // Slides the panel away (hide) or back (show), 300 ms.
  void slideHide();
  void slideShow();

  bool running() const { return static_cast<bool>(countdown_); }
  bool requestPending() const { return request_ != 0; }

 private:
  friend class GameUi;
  void build();
  void onFrame();
  void onTimeLeft(bool networkError, int status, const std::string& body);
  std::string panelPath() const;
  ScoreboardOptions opts_;
  Language language_ = Language::Thai;
  StopwatchPtr countdown_, rankCountdown_;
  engine::ListenerId frameId_ = 0;
  std::uint64_t request_ = 0;
  engine::Handle slide_;
};

}  // namespace ui
