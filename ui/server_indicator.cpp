/*
 * Takes a pill-shaped status display through one round of work. show() pops it in and loading()
 * runs the dots, loaded() or fail() puts up a result icon and message, and hide() fades it out and
 * runs onHide. Text changes go through setText(), which normally rebuilds the background to fit
 * and applies the stored alignment again. The dots ticker and the hide delay share timer, and the
 * pop-in and fade-out share trans_, so a step that starts one cancels the other first.
 */
#include "ui/server_indicator.h"

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "ui/common.h"
#include "ui/game_ui.h"

namespace ui {

namespace {
constexpr double kPillHeight = 46;
constexpr double kRadius = 8;
constexpr double kMargin = 15;  // from the visible edges, px
constexpr double kTextPad = 57;  // background width beyond the text, px

// The kind that reports the end of a kind of work; the others report themselves.
int finishedKind(int kind) {
  // Relies on the constant after each of these four being its finished kind, so a new kind must
  // not be put between the two.
  switch (kind) {
    case INDICATOR_LOADING:
    case INDICATOR_SAVING:
    case INDICATOR_CANCELING:
    case INDICATOR_REQUEST:
      return kind + 1;
    default:
      return kind;
  }
}
}  // namespace

std::string ServerIndicator::message(int kind) {
  // Kinds count from 1 and the table from 0: kind 1 reads entry 0. Kind 0, or one past the table,
  // gives an empty message.
  if (kind < 1 || kind > static_cast<int>(INDICATOR_MSG.size())) return {};
  return std::string(Tx(INDICATOR_MSG[static_cast<std::size_t>(kind - 1)], Global().language));
}

std::shared_ptr<ServerIndicator> GameUi::createLoadIndicator() {
  auto g = std::make_shared<ServerIndicator>();
  engine::rt().stage().insert(g);
  g->setVisible(false);
  return g;
}

ServerIndicator::ServerIndicator() {
  name = "serverIndicator";
  setAnchorChildren(true);
  placeTopLeftAnchor();
  // The text has to exist before the background, whose first width is measured from it.
  text = NewThaiText(message(INDICATOR_LOADING), 0, 0, SECONARY_FONT(), 29);
  text->setAnchor(0, 0);
  text->setPosition(45, 7);
  background = engine::RoundedRect::make(text->width() + kTextPad, kPillHeight, kRadius);
  background->setAnchor(0, 0);
  background->setFillColor(0, 0, 0, 0.5);
  insert(background);
  insert(text);

  iconGroup = engine::Group::make();
  iconGroup->setPosition(6, 9);
  iconGroup->insert(Picture("images/server-loading.png", 34, 28, 0, 0));
  okImage = Picture("images/ok-small.png", 18, 18, 0, 0);
  errorImage = Picture("images/error-small.png", 18, 18, 0, 0);
  // Both result icons take the same place on the loading picture; show() hides them again.
  for (auto& i : {okImage, errorImage}) {
    i->setPosition(18, 16);
    i->setVisible(false);
    iconGroup->insert(i);
  }
  insert(iconGroup);

  const Bleed& b = Bleeds();
  // The anchor is the top-left corner here, so the whole height is taken off: with a content
  // height of 768 and no bleed, y is 768 - 46 - 15 = 707.
  setPosition(kMargin + b.x, engine::rt().contentHeight() - kPillHeight - kMargin - b.y);
}

ServerIndicator::~ServerIndicator() {
  if (!engine::Runtime::hasCurrent()) return;
  CancelKit(timer);
  CancelKit(trans_);
}

void ServerIndicator::placeTopLeftAnchor() { setAnchor(0, 0); }
void ServerIndicator::placeCentreAnchor() { setAnchor(0.5, 0.5); }

void ServerIndicator::setPosition(const std::string& alignment) {
  // The places below are for the pill's centre, hence the half sizes: a 200 px wide pill at
  // "bottomLeft" without bleed gets x = 15 + 100 = 115, its left edge at 15.
  placeCentreAnchor();
  const Bleed& b = Bleeds();
  double w = width(), h = height();
  double cw = engine::rt().contentWidth(), ch = engine::rt().contentHeight();
  if (alignment == "center") {
    setX(cw / 2);
  } else if (alignment == "bottomLeft") {
    engine::DisplayObject::setPosition(kMargin + w / 2 + b.x, ch - h / 2 - kMargin - b.y);
  } else if (alignment == "bottomRight") {
    engine::DisplayObject::setPosition(cw - w / 2 - kMargin - b.x, ch - h / 2 - kMargin - b.y);
  }
  // Kept for setText(): a new width around an unchanged centre would shift the edges off their
  // margin.
  align = alignment;
}

void ServerIndicator::setText(const std::string& t, double extraWidth, bool keepBackground) {
  placeCentreAnchor();
  text->setText(t);
  text->setPosition(47, 4);
  // The dots ticker takes this way out, so the pill keeps its width and place while the dots
  // change.
  if (keepBackground) return;
  background->removeSelf();
  background = engine::RoundedRect::make(text->width() + kTextPad + extraWidth, kPillHeight, kRadius);
  background->setAnchor(0, 0);
  background->setFillColor(0, 0, 0, 0.5);
  // The new background goes to the back, or it would cover the text and icons.
  insertAt(0, background);
  text->toFront();
  iconGroup->toFront();
  if (!align.empty()) setPosition(align);
}

void ServerIndicator::hide() {
  placeCentreAnchor();
  CancelKit(trans_);
  // Copied now, so an onHide set during the fade does not run for this hide.
  auto cb = onHide;
  std::weak_ptr<ServerIndicator> self = std::static_pointer_cast<ServerIndicator>(ptr());
  trans_ = kit().to(ptr(), engine::TweenParams{}.alpha(0).withTime(200).then([self, cb] {
    if (auto s = self.lock()) {
      if (cb) cb(*s);
    }
  }));
}

void ServerIndicator::loaded(double ms) {
  if (isError) return;
  // The dots ticker must end before the result is set, or its next turn would write the loading
  // message over it.
  CancelKit(timer);
  okImage->setVisible(true);
  setText(message(finishedKind(loadType)));
  std::weak_ptr<ServerIndicator> self = std::static_pointer_cast<ServerIndicator>(ptr());
  timer = kit().performWithDelay(ms, [self] {
    if (auto s = self.lock()) s->hide();
  });
}

void ServerIndicator::fail(double ms) {
  CancelKit(timer);
  errorImage->setVisible(true);
  isError = true;
  setText(message(INDICATOR_FAIL));
  std::weak_ptr<ServerIndicator> self = std::static_pointer_cast<ServerIndicator>(ptr());
  timer = kit().performWithDelay(ms, [self] {
    if (auto s = self.lock()) s->hide();
  });
}

void ServerIndicator::setLoadType(int kind) {
  loadType = kind;
  setText(message(kind), 20);
}

void ServerIndicator::setLocation(std::optional<double> x, std::optional<double> y) {
  placeTopLeftAnchor();
  if (x) setX(*x);
  if (y) setY(*y);
}

void ServerIndicator::show(bool isStatic) {
  toFront();
  placeCentreAnchor();
  setVisible(true);
  okImage->setVisible(false);
  errorImage->setVisible(false);
  setAlpha(0);
  setXScale(0.1);
  setYScale(0.1);
  // A fade-out still under way would work against the pop-in on alpha.
  CancelKit(trans_);
  trans_ = kit().to(ptr(), engine::TweenParams{}.alpha(1).xScale(1).yScale(1).withTime(200));
  if (isStatic) {
    setText(message(loadType));
  } else {
    // Three dots are the longest text the ticker writes, so the background measured here fits its
    // later turns.
    setText(message(loadType) + "...");
    loading();
  }
}

void ServerIndicator::loading() {
  loadCounter = 0;
  okImage->setVisible(false);
  isError = false;
  CancelKit(timer);
  std::weak_ptr<ServerIndicator> self = std::static_pointer_cast<ServerIndicator>(ptr());
  timer = kit().performWithDelay(
      300,
      [self] {
        auto s = self.lock();
        if (!s) return;
        // Written before counting on, so the turns show 0, 1, 2, 3 and again 0 dots, a round of
        // 1200 ms.
        s->setText(message(s->loadType) + std::string(static_cast<std::size_t>(s->loadCounter), '.'), 0, true);
        if (++s->loadCounter > 3) s->loadCounter = 0;
      },
      0);
}

void ServerIndicator::unload() {
  CancelKit(timer);
  setText(message(loadType));
}

}  // namespace ui
