/*
 * Builds the scoreboard strip and drives it from one server reply and a per-frame check. In full
 * mode init() sends the time request, onTimeLeft() turns the reply into a text or a running
 * countdown, and onFrame() then watches that countdown and the separate one for the rank. The
 * countdown pointer is the running state: cancel() and onFrame() do nothing without it. Callbacks
 * that can outlive the board lock a weak pointer first, and those for network replies also test
 * the removed flag.
 */
#include "ui/event_scoreboard.h"

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/mask.h"
#include "engine/net/http.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "modules/common/network.h"
#include "foundation/global.h"
#include "foundation/hooks/level.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/net.h"
#include "modules/common/numbers.h"
#include "modules/common/safe.h"
#include "modules/common/utils.h"
#include "ui/common.h"
#include "ui/game_ui.h"

namespace ui {

namespace {
// The anchor is on the right edge, so a longer number grows to the left and its end stays at
// rightX.
std::shared_ptr<engine::Text> field(engine::Group& g, double rightX) {
  auto t = engine::Text::make("", SECONARY_FONT(), 24);
  t->setAnchor(1, 0.5);
  t->setPosition(rightX, 33);
  g.insert(t);
  return t;
}

// The client in the options wins over the shared one; the result can still be null, so callers
// test it.
engine::net::Http* httpOf(const ScoreboardOptions& o) { return o.http ? o.http : hooks::net().http; }

}  // namespace


std::shared_ptr<TogglableScoreboard> GameUi::createTogglableScoreboard(const ScoreboardOptions& o) {
  auto b = std::make_shared<TogglableScoreboard>(o);
  // build() takes weak references to the board through ptr(), so it runs on an object a shared_ptr
  // already owns, not in the constructor.
  b->build();
  engine::rt().stage().insert(b);
  return b;
}

std::string TogglableScoreboard::panelPath() const {
  return std::string("images/scoreboard/") + (opts_.fullMode ? "full-" : "") + "right" + getLSuffix() + ".png";
}

void TogglableScoreboard::build() {
  name = "eventScoreboard";
  language_ = Global().language;

  ButtonOptions lo;
  lo.body = Picture("images/scoreboard/left.png", 120, 66, 0, 0);
  lo.downForce = 0;
  // Copied out of the options so that the button's handler needs no reference to the board.
  auto onRelease = opts_.onRelease;
  lo.onRelease = [onRelease](ButtonEvent&) { SafeExecute(onRelease); };
  leftPart = vbutton::New(lo);
  insert(leftPart);
  double leftW = leftPart->width();

  clipGroup = engine::Group::make();
  insert(clipGroup);
  panel = engine::Group::make();
  panel->setX(leftW);
  clipGroup->insert(panel);
  panelImage = Picture(panelPath(), opts_.fullMode ? 400 : 230, 66, 0, 0);
  panel->insert(panelImage);
  double pw = panelImage->width(), ph = panelImage->height();

  // The arrows are descendants of the board; a strong pointer in their handlers would form a cycle
  // and keep it alive.
  std::weak_ptr<TogglableScoreboard> self = std::static_pointer_cast<TogglableScoreboard>(ptr());
  auto arrow = [&](bool mirrored, std::function<void()> act) {
    ButtonOptions ao;
    auto pic = Picture("images/scoreboard/left-arrow.png", 24, 30);
    if (mirrored) pic->setXScale(-1);
    pic->setPosition(pw - 10 - pic->width() / 2, ph / 2);
    panel->insert(pic);
    ao.body = pic;
    ao.downForce = 0;
    ao.onRelease = [act](ButtonEvent&) { act(); };
    auto b = vbutton::New(ao);
    b->setAlpha(0.8);
    return b;
  };
  hideArrow = arrow(false, [self] {
    if (auto s = self.lock()) s->slideHide();
  });
  showArrow = arrow(true, [self] {
    if (auto s = self.lock()) s->slideShow();
  });
  showArrow->setVisible(false);

  scoreTxt = field(*panel, 90);
  rankTxt = field(*panel, 188);
  timeTxt = field(*panel, 353);

  // The panel shows only right of the left part.
  if (auto m = engine::Mask::make("images/scoreboard/mask.png")) {
    // The mask is placed by its centre: half its width right of leftW puts its left edge exactly
    // where the left part ends.
    clipGroup->setMask(m);
    clipGroup->setMaskX(leftW + m->width() / 2.0);
    clipGroup->setMaskY(ph / 2 + 1);
  }
}

TogglableScoreboard::~TogglableScoreboard() {
  // A board may be released after the runtime has gone; there is then nothing to unregister from.
  if (!engine::Runtime::hasCurrent()) return;
  if (frameId_) engine::rt().removeEnterFrame(frameId_);
  if (request_ && httpOf(opts_)) httpOf(opts_)->cancel(request_);
  CancelKit(slide_);
}

void TogglableScoreboard::setScore(Score value) { scoreTxt->setText(Commas(static_cast<double>(value))); }
void TogglableScoreboard::setRank(double value) { rankTxt->setText(NumberText(value)); }
void TogglableScoreboard::setTime(double seconds) { timeTxt->setText(formatTime(secondsToTime(seconds))); }
void TogglableScoreboard::setTime(const std::string& text) { timeTxt->setText(text); }

void TogglableScoreboard::cancel() {
  if (!countdown_) return;
  if (frameId_) engine::rt().removeEnterFrame(frameId_);
  frameId_ = 0;
  countdown_.reset();
}

void TogglableScoreboard::refreshRank() {
  std::weak_ptr<TogglableScoreboard> self = std::static_pointer_cast<TogglableScoreboard>(ptr());
  GetEventRank([self](std::optional<double> position) {
    auto s = self.lock();
    if (!s || s->removed) return;
    if (position) s->setRank(*position);
    else dbg("event rank: no answer");
  });
  // Started without waiting for the answer, so the 60 s run from the question and a failed query
  // does not end the cycle.
  rankCountdown_ = stopwatch::New(kRankEverySec);
}

void TogglableScoreboard::init() {
  if (!opts_.fullMode) return;
  cancel();
  auto* http = httpOf(opts_);
  std::weak_ptr<TogglableScoreboard> self = std::static_pointer_cast<TogglableScoreboard>(ptr());
  if (!http) {
    // Posted instead of called here, so the failure arrives by callback as a real reply would.
    engine::rt().post([self] {
      if (auto s = self.lock(); s && !s->removed) s->onTimeLeft(true, 0, {});
    });
    return;
  }
  // A repeated init() replaces the request still pending, so that one reply at most starts a
  // countdown.
  if (request_) http->cancel(request_);
  request_ = http->get(
      Config().SERVER_URL + "/leaderboard/timeleft/",
      [self](const engine::net::Response& r) {
        auto s = self.lock();
        if (!s || s->removed) return;
        s->request_ = 0;
        s->onTimeLeft(r.isError, r.status, r.response);
      },
      opts_.timeoutMs);
}

void TogglableScoreboard::onTimeLeft(bool networkError, int status, const std::string& body) {
  std::string error(Tx(SCORE_BOARD_ERROR, language_));
  if (networkError) {
    setTime(error);
    SafeExecute(opts_.onServerError);
    return;
  }
  // A reply such as 404 counts as no time at all: it shows the error text but does not call
  // onServerError, which is kept for network failures.
  std::optional<double> secs = status >= 200 && status < 300 ? TimeLeftSeconds(body) : std::nullopt;
  if (!secs) {
    setTime(error);
    return;
  }
  if (*secs <= 0) {
    setTime(std::string("Event Expire"));
    return;
  }
  setTime(*secs);
  countdown_ = stopwatch::New(*secs);
  std::weak_ptr<TogglableScoreboard> self = std::static_pointer_cast<TogglableScoreboard>(ptr());
  frameId_ = engine::rt().addEnterFrame([self](engine::FrameEvent&) {
    if (auto s = self.lock()) s->onFrame();
  });
  refreshRank();
}

void TogglableScoreboard::onFrame() {
  if (!countdown_) return;
  if (countdown_->isElapsed()) {
    // The countdown is dropped before the time-out call, so later frames cannot report the end
    // again.
    cancel();
    eventTimeOut();
    return;
  }
  if (rankCountdown_ && rankCountdown_->isElapsed()) {
    rankCountdown_.reset();
    refreshRank();
  }
}

void TogglableScoreboard::destroy() {
  cancel();
  // The owner may still hold the board after this call, so locking a weak pointer can succeed; the
  // flag is what makes late replies stop.
  removed = true;
  if (request_ && httpOf(opts_)) httpOf(opts_)->cancel(request_);
  request_ = 0;
  CancelKit(slide_);
  removeSelf();
}

void TogglableScoreboard::switchLanguage() {
  auto old = panelImage;
  panelImage = Picture(panelPath(), old->width(), old->height(), 0, 0);
  panel->insertAt(0, panelImage);
  old->removeSelf();
}

void TogglableScoreboard::slideHide() {
  CancelKit(slide_);
  // Leaves the panel's right edge 33 px past the left part. With a panel 400 wide and a left part
  // 120 wide, x becomes -247 and the right edge 153.
  double to = -(panelImage->width() - leftPart->width() - 33);
  std::weak_ptr<TogglableScoreboard> self = std::static_pointer_cast<TogglableScoreboard>(ptr());
  slide_ = kit().to(panel, engine::TweenParams{}.x(to).withTime(kSlideMs).then([self] {
    auto s = self.lock();
    if (!s) return;
    s->hideArrow->setVisible(false);
    s->showArrow->setVisible(true);
  }));
}

void TogglableScoreboard::slideShow() {
  // Cancelling first keeps two slides from moving the panel at once. The arrows swap only on
  // arrival, so an interrupted slide leaves them as they were.
  CancelKit(slide_);
  std::weak_ptr<TogglableScoreboard> self = std::static_pointer_cast<TogglableScoreboard>(ptr());
  slide_ = kit().to(panel, engine::TweenParams{}.x(leftPart->width()).withTime(kSlideMs).then([self] {
    auto s = self.lock();
    if (!s) return;
    s->showArrow->setVisible(false);
    s->hideArrow->setVisible(true);
  }));
}

}  // namespace ui
