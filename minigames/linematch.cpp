/*
 * Deals a matching board and turns pen strokes into judgements. build lays out two shuffled card
 * columns, with a pen for each letter and a ring for each picture, inside a lines group that may
 * be zoomed. Physics callbacks then feed onPenSensorCollision, which either aborts the stroke or
 * starts a chain of ring, picture, speech and checkGameEnd. choices and pens share one index, and
 * answers, ansRings and solved share another, so neither column may be reordered after build.
 * Judging pauses the game, and the end of the chain resumes it or wins.
 */
#include "minigames/linematch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "foundation/constants.h"
#include "foundation/xml_loader.h"
#include "minigames/letter_list.h"
#include "minigames/refusal.h"
#include "minigames/sounds.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/script/thai_tts.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"
#include "ui/cards.h"
#include "ui/game_ui.h"
#include "foundation/global.h"

namespace minigames {

namespace {

using engine::kit;
// May be null; the callers test it, so the board is laid out even without a physics world.
engine::physics::World* world() { return Global().physics.get(); }

constexpr double kCardW = 319, kCardH = 218, kCardGap = 20;
constexpr double kPenSize = 72;      // the pencil on screen (its picture at the pen's scale)
constexpr double kRingSize = 60;     // "images/mini/ring.png"
constexpr double kDrawingRoom = 60;  // free space between a pen and the rings

// Null for a card without a sprite, for a sprite that shows text and for one whose inner picture
// is missing, so callers can go straight on to the steps that need no picture.
spriteHelper::LetterSprite* pictureOf(const ui::LetterCard& c) {
  auto* s = dynamic_cast<spriteHelper::LetterSprite*>(c.sprite.get());
  return s && !s->isText && s->sprite ? s : nullptr;
}

std::shared_ptr<engine::DisplayObject> ringPicture(engine::Group& parent, double x, double y, double scale) {
  auto img = engine::Image::make("images/mini/ring.png");
  // A failed load still yields a non-null object: matched() takes a set endMarker as the sign of a
  // solved pen, so a null here would leave that pen in play.
  if (!img) return engine::Group::make();
  img->setPosition(x, y);
  img->setXScale(scale), img->setYScale(scale);
  parent.insert(img);
  return img;
}

// The letter and the picture keep within their card's panel (the letter's
// type and some pictures are taller than the panel).
void fitInCard(ui::LetterCard& card, double widthShare) {
  const double w = card.options.width * widthShare, h = card.options.height * 0.92;
  for (auto& o : {card.text, card.sprite}) {
    if (!o) continue;
    const double ow = o->width() * o->xScale(), oh = o->height() * o->yScale();
    if (ow <= 0 || oh <= 0) continue;
    // With w 290 and h 200, a picture of 300 by 250 gets min(1, 0.97, 0.8) = 0.8. The 1 keeps
    // small pictures from growing, and multiplying into the current scale keeps an earlier resize.
    const double f = std::min({1.0, w / ow, h / oh});
    o->setXScale(o->xScale() * f), o->setYScale(o->yScale() * f);
  }
}

}  // namespace

// --- rings -------------------------------------------------------------------------

void MatchRing::move(double x, double y) {
  // Ring and sensor both live in the lines group, so one pair of coordinates in that group's units
  // serves both.
  setPosition(x, y);
  if (sensor) sensor->setPosition(x, y);
}

void MatchRing::startFocus() {
  SafeCancel(focus_);
  // The swell is measured from the resting scale, not the current one, so a ring at 0.5 aims for
  // 0.55 however often the focus is restarted.
  engine::TweenParams p = engine::TweenParams{}.xScale(scale * 1.1).yScale(scale * 1.1).withTime(600);
  p.iterations = 0, p.reverse = true;
  focus_ = kit().to(ptr(), p);
}

void MatchRing::stopFocus(bool animated) {
  SafeCancel(focus_);
  focus_ = {};
  // A hidden or fully faded ring is left alone: the code below sets alpha to 1 and would bring
  // back the rings that disappear has taken off the board.
  if (!isVisible() || alpha() <= 0) return;
  if (animated) {
    focus_ = kit().to(ptr(), engine::TweenParams{}.xScale(scale).yScale(scale).alpha(1).withTime(300));
  } else {
    setXScale(scale), setYScale(scale);
    setAlpha(1);
  }
}

void MatchRing::disappear(std::function<void()> done) {
  SafeCancel(focus_);
  focus_ = {};
  // The sensor goes before the fade starts, so no tip can touch a ring that is already on its way
  // out.
  SafeRemove(sensor);
  sensor.reset();
  kit().to(ptr(), engine::TweenParams{}.xScale(2.2 * scale).yScale(2.2 * scale).alpha(0).withTime(500).then(std::move(done)));
}

// --- dealing -------------------------------------------------------------------------

std::vector<XmlRecord> LineMatch::getRandomLetters(std::size_t count) {
  // Each play draws from a fresh shuffle of the key-word list, so one seed
  // always deals one board.
  std::optional<std::vector<XmlRecord>> fresh;
  return drawLetterRecords(fresh, count);
}

// Compares addresses, not letters, and gives -1 for a card outside the right column. The index
// also fits ansRings and solved.
int LineMatch::indexOfAnswer(const ui::LetterCard* card) const {
  for (std::size_t i = 0; i < answers.size(); ++i)
    if (answers[i].get() == card) return static_cast<int>(i);
  return -1;
}

// Works in both directions: the card's own column is found by address, then the other column is
// searched by letterId. The first match wins, and null means that there is none.
std::shared_ptr<ui::LetterCard> LineMatch::pairOf(const ui::LetterCard& card) const {
  const bool isLetter = std::any_of(choices.begin(), choices.end(), [&](auto& c) { return c.get() == &card; });
  const auto& other = isLetter ? answers : choices;
  for (auto& c : other)
    if (c->letterId == card.letterId) return c;
  return nullptr;
}

std::shared_ptr<MatchSensor> LineMatch::addSensor(double w, double h, double x, double y, const std::string& type,
                                                  bool circle) {
  // Given on screen; the lines group may be zoomed.
  const double k = penZoom;
  // At penZoom 0.5 a sensor of 20 by 20 at x 300 becomes 40 by 40 at x 600, which the group's
  // scale brings back to the screen values. penZoom must therefore be final before the first call.
  w /= k, h /= k, x /= k, y /= k;
  auto s = std::make_shared<MatchSensor>();
  s->name = type + "Sensor";
  s->type = type;
  // A column that reaches the edge of the screen can leave a wall no height at all, so one unit is
  // the least a sensor gets.
  auto body = engine::Rect::make(std::max(1.0, w), std::max(1.0, h));
  s->insert(body);
  s->setPosition(x, y);
  s->setVisible(false);
  lines->insert(s);
  if (auto* wd = world()) {
    engine::physics::BodyOptions b;
    b.isSensor = true;
    b.width = std::max(1.0, w), b.height = std::max(1.0, h);
    if (circle) b.shape = engine::physics::Shape::Circle, b.radius = w / 2;
    b.space = lines;
    wd->addBody(s, b);
  }
  return s;
}

void LineMatch::build() {
  scoreframeScaling = 0.8;
  letters.clear(), choices.clear(), answers.clear(), pens.clear(), ansRings.clear();
  answerSensors.clear(), walls.clear(), solved.clear();
  refused.reset();

  for (const auto& r : getRandomLetters(static_cast<std::size_t>(goals))) {
    // The id is tried first and the key only when the id gives no letter. A record with neither is
    // dropped, and the count below then notices the gap.
    const std::string id = r.textOr("id", "");
    auto k = letterKeyOf(id);
    if (!k) k = letterKeyOf(r.textOr("key", ""));
    if (k) letters.push_back({*k, letterText(*k)});
  }
  // The test for an empty list also refuses a board with goals 0. build ends here before any card
  // exists, and later code may index choices[0] or ansRings[0] because such a board never begins.
  if (letters.empty() || static_cast<int>(letters.size()) < goals) {
    refused = showRefusal(*this, GAME_DATA_TOO_SMALL);
    return;
  }

  auto& r = engine::rt();
  const double W = r.contentWidth(), H = r.contentHeight();
  // The lines group spans the content from its origin: the pens read
  // touches in its coordinates, and the board's sensors live in them.
  lines = engine::Group::make();
  lines->name = "lines";

  for (const auto& l : letters) {
    auto a = ui::game_ui().createLineMatchGameCard(l.key, {});
    auto c = ui::game_ui().createLineMatchGameCard(l.key, {});
    a->name = "pictureCard", c->name = "letterCard";
    for (auto& card : {a, c}) {
      card->bgRect->setAlpha(0.2);
      view->insert(card);
    }
    answers.push_back(a), choices.push_back(c);
  }
  // The columns are shuffled independently, so from here on an index means a row and no longer a
  // letter. A letter may by chance face its own picture; letters itself keeps the draw order.
  Shuffle(answers);
  Shuffle(choices);

  // Each column fits 95 % of the play band, and the two leave room between
  // them for the pens, the rings and the line.
  const auto vis = ui::VisibleArea();
  const double n = static_cast<double>(letters.size());
  const double colH = n * kCardH + (n - 1) * kCardGap;
  const double room = kPenSize + kRingSize + kDrawingRoom + 12;
  // Four letters make colH 4 * 218 + 3 * 20 = 932; a centerHeight of 700 then gives 665 / 932 =
  // 0.71. The 1.0 stops short columns from being enlarged.
  double s = std::min(1.0, 0.95 * centerHeight / colH);
  // room is 72 + 60 + 60 + 12 = 204 and does not shrink with the cards, so it is taken off before
  // the rest is shared by two columns. With 1000 visible units this is (950 - 204) / 638 = 1.17,
  // and the height decides.
  s = std::min(s, (0.95 * (vis.right - vis.left) - room) / (2 * kCardW));
  columnScale = s;
  const double cx = W / 2, colW = kCardW * s;
  // The columns stand at a quarter and three quarters of the width unless that would cut into
  // room; then they move outwards. With W 1000 and colW 319 the left centre is min(250, 500 - 102
  // - 159.5) = 238.5.
  const double xL = std::min(0.25 * W, cx - room / 2 - colW / 2);
  const double xR = std::max(0.75 * W, cx + room / 2 + colW / 2);
  const double top = centerY - colH * s / 2;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // The centre of row i: at s 0.5 the second card lies (238 + 109) * 0.5 = 173.5 below top.
    const double y = top + (static_cast<double>(i) * (kCardH + kCardGap) + kCardH / 2) * s;
    for (auto& [card, x] : {std::pair{choices[i], xL}, std::pair{answers[i], xR}}) {
      card->setXScale(s), card->setYScale(s);
      card->setPosition(x, y);
    }
  }
  const double letterRight = xL + colW / 2, pictureLeft = xR - colW / 2;
  const double pictureTop = top, pictureBottom = top + colH * s;
  // Where the rows stand closer than a pencil is high, the lines group is
  // zoomed out so that the pens fit beside their letters.
  const double k = std::min(1.0, 0.9 * (kCardH + kCardGap) * s / kPenSize);
  penZoom = k;
  lines->setXScale(k), lines->setYScale(k);
  // Divided by k, the invisible span covers W by H again once the group's scale is applied.
  auto span = engine::newRect(*lines, 0, 0, W / k, H / k);
  span->setAnchor(0, 0);
  span->setVisible(false);

  // The walls: back over the letters, above and below the pictures.
  walls.push_back(addSensor(letterRight, H, letterRight / 2, H / 2, "wall"));
  walls.push_back(addSensor(W, pictureTop + 1, W / 2, (pictureTop + 1) / 2, "wall"));
  walls.push_back(addSensor(W, H - pictureBottom, W / 2, (pictureBottom + H) / 2, "wall"));

  // On screen a ring never falls below half its size, however small the cards get; dividing by k
  // cancels the zoom of the group it lives in.
  const double ringScale = std::clamp(s, 0.5, 1.0) / k;  // in the lines group
  // The game owns the pens and these handlers are handed to the pens, so strong pointers here
  // could form a cycle that keeps both alive.
  std::weak_ptr<Game> wg = weak_from_this();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    auto& c = choices[i];
    auto& a = answers[i];
    auto lp = std::make_shared<LinePen>();
    lp->choice = c;
    drawsmooth::PenOptions po;
    po.id = "pen" + std::to_string(i + 1);
    po.parent = lines, po.canvas = lines;
    po.sensor = true, po.smoothOnRelease = true;
    // Worked out on screen, then converted: the cards' edge, a gap of 8 * s and half the pencil's
    // shown width of 72 * k.
    po.x = (letterRight + 8 * s + kPenSize * k / 2) / k;
    po.y = c->y() / k;
    std::weak_ptr<LinePen> wp = lp;
    auto withPen = [wg, wp](std::function<void(LineMatch&, LinePen&)> fn) {
      return [wg, wp, fn](engine::TouchEvent&) {
        auto g = std::dynamic_pointer_cast<LineMatch>(wg.lock());
        auto p = wp.lock();
        if (g && p) fn(*g, *p);
      };
    };
    // The other pens are rolled back and shrink away before this tip starts to count, so one
    // stroke is judged at a time.
    po.onPress = withPen([](LineMatch& g, LinePen& p) {
      g.disableAllPens(&p);
      g.startFocusAnswerRings();
      g.setListening(p, true);
    });
    po.onDrag = withPen([](LineMatch& g, LinePen& p) {
      // The marker is made once in a stroke, at its first movement, so a mere tap leaves none. Any
      // ring could lend its scale, as build gives them all the same one.
      if (p.marker || p.matched()) return;
      p.marker = ringPicture(*g.lines, p.pen->startX, p.pen->startY, g.ansRings[0]->scale);
      p.marker->name = "startMarker";
    });
    po.onRelease = withPen([](LineMatch& g, LinePen& p) {
      // After a verdict listening is already off, so lifting the finger afterwards changes nothing
      // more.
      if (p.matched() || !p.listening) return;
      // A stroke that ends in empty space fails like one that meets a wall, but the game was never
      // paused, so no resume is passed.
      if (p.pen->isMoved()) return g.abort(p);
      // A tap: the pens come back at once.
      g.disableAllPens();
      SafeRemove(p.marker);
      p.marker.reset();
      g.stopFocusAnswerRings(true);
      g.setListening(p, false);
    });
    lp->pen = drawsmooth::newPen(po);
    if (lp->pen->microSensor) lp->pen->microSensor->type = drawsmooth::PenSensorKind::Choice;
    lines->insert(lp->pen);
    // Pens and rings stay transparent until onBegin shows them.
    lp->pen->setAlpha(0);
    pens.push_back(lp);

    auto ring = std::make_shared<MatchRing>();
    ring->name = "ring";
    ring->image = ringPicture(*ring, 0, 0, 1);
    ring->scale = ringScale;
    ring->setXScale(ringScale), ring->setYScale(ringScale);
    lines->insert(ring);
    const double ringX = pictureLeft - 15 * s - kRingSize * ringScale * k / 2;
    // A circle of radius 10 on screen, well inside a ring that is at least 30 units wide, so the
    // tip has to come near the ring's middle.
    ring->sensor = addSensor(20, 20, ringX, a->y(), "answer", true);
    ring->sensor->answer = a;
    ring->sensor->owner = ring;
    // addSensor took screen units but move takes those of the lines group, hence the division
    // here; the sensor ends up where it already was.
    ring->move(ringX / k, a->y() / k);
    ring->setAlpha(0);
    ansRings.push_back(ring);

    c->addText();
    a->addSprite();
    fitInCard(*c, 0.92);
    fitInCard(*a, 0.92);
    // The picture counts from 30 units left of its card.
    const double sw = colW + 30 * s, sh = kCardH * s;
    // The centre lies 15 * s left of the card's, so the right edges coincide and the additional
    // width is all on the side the line comes from.
    auto as = addSensor(sw, sh, a->x() + colW / 2 - sw / 2, a->y(), "answer");
    as->answer = a;
    as->owner = a;
    answerSensors.push_back(as);
    solved.push_back(false);
  }
  view->insert(lines);
}

void LineMatch::onBegin() {
  enableAllPens();
  showAnswerRings();
}

// --- pens and rings ------------------------------------------------------------------------

void LineMatch::setListening(LinePen& p, bool on) {
  auto* wd = world();
  if (!wd || !p.pen->microSensor) return;
  // Old listeners go first, so a repeated call can't leave two that judge the same touch.
  wd->removeCollisionListeners(p.pen->microSensor.get());
  p.listening = on;
  if (!on) return;
  std::weak_ptr<Game> wg = weak_from_this();
  // p arrives as a plain reference, so pens is searched for its shared pointer. The listener can
  // then tell when the pen is gone.
  std::weak_ptr<LinePen> wp;
  for (auto& q : pens)
    if (q.get() == &p) wp = q;
  wd->addCollisionListener(p.pen->microSensor.get(), [wg, wp](engine::physics::CollisionEvent& e) {
    auto g = std::dynamic_pointer_cast<LineMatch>(wg.lock());
    auto pen = wp.lock();
    // Anything that is not a MatchSensor fails the cast and is ignored, as is the end of an
    // overlap.
    auto* other = dynamic_cast<MatchSensor*>(e.other);
    if (!g || !pen || !other || e.phase != engine::physics::CollisionPhase::Began) return;
    g->onPenSensorCollision(*pen, *other);
  });
}

void LineMatch::enableAllPens() {
  for (auto& p : pens) {
    if (p->matched()) continue;
    p->pen->setVisible(true);
    p->pen->setAlpha(1);
    p->pen->enable();
    p->pen->show(false, true, {}, true);
  }
  if (!pens.empty()) sfx::play(HIGH_POP_SOUND, EFX_CHANNEL);
}

void LineMatch::disableAllPens(const LinePen* except) {
  for (auto& p : pens) {
    if (p.get() == except || p->matched()) continue;
    p->pen->rollback();
    // A shrink still running from the last press would go on pulling scale and alpha down after
    // the reset below.
    SafeCancel(p->shrink);
    if (except) {
      p->shrink = kit().to(p->pen, engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(100));
    } else {
      p->pen->setVisible(true);
      p->pen->setAlpha(1);
      p->pen->setXScale(drawsmooth::PEN_SCALE), p->pen->setYScale(drawsmooth::PEN_SCALE);
      p->pen->enable();
      p->pen->startFocusing();
    }
  }
}

void LineMatch::showAnswerRings() {
  for (auto& ring : ansRings) {
    ElasticOutOptions eo;
    eo.xScale = eo.yScale = ring->scale;
    // The rings' own sounds are off, so the whole set gives a single pop below.
    eo.noSound = true;
    ElasticOut(ring, eo);
  }
  if (!ansRings.empty()) sfx::play(HIGH_POP_SOUND, EFX_CHANNEL);
}

void LineMatch::startFocusAnswerRings() {
  // Rings of solved pairs swell too, but unseen: startFocus changes only the scale and their alpha
  // stays 0.
  for (auto& r : ansRings) r->startFocus();
}

void LineMatch::stopFocusAnswerRings(bool animated) {
  for (auto& r : ansRings) r->stopFocus(animated);
}

void LineMatch::abort(LinePen& p, std::function<void()> done) {
  sfx::play(NEGATIVE_SOUND, EFX_CHANNEL2);
  p.pen->disable();
  // Switched off at once, so nothing the tip meets during the following second is judged.
  setListening(p, false);
  stopFocusAnswerRings(true);
  // The pen lets go of its marker now, while the picture stays on screen for another second in the
  // lines group. The weak pointer finds it only if it is still there.
  std::weak_ptr<engine::DisplayObject> marker = p.marker;
  p.marker.reset();
  // done comes last, so the game resumes only after the pens are back at their starts.
  kit().performWithDelay(1000, guarded([marker, done](Game& g) {
    static_cast<LineMatch&>(g).disableAllPens();
    if (auto m = marker.lock()) SafeRemove(m);
    if (done) done();
  }));
}

// --- judging -----------------------------------------------------------------------------

void LineMatch::onPenSensorCollision(LinePen& p, MatchSensor& other) {
  if (!p.listening || p.matched()) return;
  if (other.type == "wall") {
    pause();
    return abort(p, guarded([](Game& g) { g.resume(); }));
  }
  // A picture's card sensor and its ring's sensor carry the same card, so either leads to the same
  // index.
  auto a = other.answer.lock();
  if (other.type != "answer" || !a) return;
  const int ai = indexOfAnswer(a.get());
  if (ai < 0) return;
  pause();
  if (a->letterId != p.choice->letterId) {
    // A solved picture loses its ring's sensor but keeps its card's. Running into it stops the
    // stroke, yet shows no wrong sign and does not call doWrong.
    const bool wasSolved = solved[static_cast<std::size_t>(ai)];
    abort(p, guarded([](Game& g) { g.resume(); }));
    if (!wasSolved) {
      showWrongSign(*a, true);
      doWrong();
    }
    return;
  }
  // Right: judged once, whatever else the tip began to touch in this step.
  setListening(p, false);
  solved[static_cast<std::size_t>(ai)] = true;
  sfx::play(WINK_SOUND, EFX_CHANNEL2);
  showCorrectSign(*a, true);
  doCorrect();
  for (auto& card : {a, p.choice}) vutils::fadeTo(card->bgRect, 0.1, 300);
  p.pen->smoothen();
  p.pen->disable();
  p.pen->deactivate();
  // This starts a tween back to alpha 1 on every visible ring, the solved one included. disappear
  // cancels that one below, so it has to come later.
  stopFocusAnswerRings(true);
  // Read after smoothen, so the marker sits at whatever end the smoothing left. Without a last
  // point the pen's own position is used.
  auto last = p.pen->getLastPoint();
  auto& ring = ansRings[static_cast<std::size_t>(ai)];
  // Setting endMarker makes matched() true; from here on enableAllPens, disableAllPens and
  // onDisable pass over this pen.
  p.endMarker = ringPicture(*lines, last ? last->x : p.pen->x(), last ? last->y : p.pen->y(), ring->scale);
  p.endMarker->name = "endMarker";
  p.pen->setVisible(false);
  // Pen and ring share the lines group, so the position needs no conversion. The ring jumps to the
  // pen and bursts there.
  ring->move(p.pen->x(), p.pen->y());
  std::weak_ptr<ui::LetterCard> wa = a;
  // The ring goes, the picture plays, the letter is said, the tick shows.
  auto tick = [wa](Game& g) {
    auto& self = static_cast<LineMatch&>(g);
    auto card = wa.lock();
    if (!card) return;
    vutils::SpeakOptions so;
    // The game stays paused until the speech has ended and 300 ms more have passed; only then does
    // checkGameEnd run.
    so.onComplete = self.guarded([wa](Game& g2) {
      if (auto c = wa.lock()) c->showCorrect();
      kit().performWithDelay(300, static_cast<LineMatch&>(g2).guarded([](Game& g3) {
        static_cast<LineMatch&>(g3).checkGameEnd();
      }));
    });
    vutils::speak(card->letterStr, so);
  };
  ring->disappear(guarded([wa, tick](Game& g) {
    auto card = wa.lock();
    if (!card) return;
    // A card without a picture has nothing to play, so the chain goes on directly; stopping here
    // would leave the game paused.
    if (!pictureOf(*card)) return tick(g);
    card->play(static_cast<LineMatch&>(g).guarded(tick));
  }));
}

void LineMatch::checkGameEnd() {
  const auto done = static_cast<std::size_t>(std::count(solved.begin(), solved.end(), true));
  // solved and pens both got one entry per row. With 3 of 4 solved the free pens return and the
  // game resumes; at 4 of 4 it goes to win without a resume.
  if (done < pens.size()) {
    disableAllPens();
    resume();
    return;
  }
  win();
}

// --- review ------------------------------------------------------------------------------

void LineMatch::ending() {
  // The speech stops; the instruments' fades that win started go on.
  thai_tts::thaiTTS().cancel();
  kit().performWithDelay(1000, guarded([](Game& g) {
    auto& self = static_cast<LineMatch&>(g);
    auto group = engine::Group::make();
    group->name = "reviewLines";
    // The same zoom as the lines group, so strokes and markers keep their size and place when they
    // change parents.
    group->setXScale(self.penZoom), group->setYScale(self.penZoom);
    self.view->insert(group);
    for (auto& p : self.pens) {
      // Only what should fade is moved over. A pen without a marker goes in whole; for the others
      // the markers and the stroke's layer are enough.
      if (!p->marker) {
        group->insert(p->pen);
      } else {
        group->insert(p->marker);
        if (p->endMarker) group->insert(p->endMarker);
        if (p->pen->lineLayer) group->insert(p->pen->lineLayer);
      }
    }
    for (auto& c : self.choices) c->hideCorrect(500);
    for (auto& c : self.answers) c->hideCorrect(500);
    if (self.skipBtn) vutils::fadeTo(self.skipBtn, 1, 500, 500);
    vutils::fadeTo(group, 0, 500, 0, self.guarded([](Game& g2) {
      auto& s2 = static_cast<LineMatch&>(g2);
      const double cx = engine::rt().contentWidth() / 2.0;
      // The facing edges of a pair end up 6 units either side of the centre, a gap of 12.
      const double L = cx - s2.choices[0]->contentWidth() / 2 - 6;
      const double R = cx + s2.answers[0]->contentWidth() / 2 + 6;
      for (auto& c : s2.choices) {
        auto a = s2.pairOf(*c);
        kit().to(c, engine::TweenParams{}.x(L).alpha(0.5).withTime(500));
        vutils::fadeTo(c->bgRect, 0, 300);
        if (!a) continue;
        // The picture moves to its letter's row. Letters change only x, so c->y() holds during the
        // tween.
        kit().to(a, engine::TweenParams{}.x(R).y(c->y()).alpha(0.5).withTime(500));
        vutils::fadeTo(a->bgRect, 0, 300);
        if (auto* pic = pictureOf(*a)) pic->reload(std::nullopt, {});
      }
      kit().performWithDelay(1500, s2.guarded([](Game& g3) { static_cast<LineMatch&>(g3).present(0); }));
    }));
  }));
}

// Presents one pair and calls itself for the next; past the last one it restores all cards and,
// about a second later, reports. Four pairs take 4 * 3066 = 12264 ms to get there.
void LineMatch::present(std::size_t i) {
  if (i >= choices.size()) {
    for (auto& c : choices)
      for (auto& card : {c, pairOf(*c)})
        if (card) kit().to(card, engine::TweenParams{}.xScale(columnScale).yScale(columnScale).alpha(1).withTime(500));
    kit().performWithDelay(66 + 1000, guarded([](Game& g) { g.report(); }));
    return;
  }
  auto c = choices[i];
  auto a = pairOf(*c);
  kit().performWithDelay(66, guarded([c, a](Game& g) {
    auto& self = static_cast<LineMatch&>(g);
    const double big = self.columnScale * 1.2;
    for (auto& card : {c, a})
      if (card) kit().to(card, engine::TweenParams{}.xScale(big).yScale(big).alpha(1).withTime(500));
    vutils::SpeakOptions so;
    std::weak_ptr<ui::LetterCard> wa = a;
    so.onComplete = [wa] {
      if (auto card = wa.lock(); card && pictureOf(*card)) card->play();
    };
    vutils::speak(c->letterStr, so);
  }));
  // Counted from the same moment as the timer above, so the next pair comes after about three
  // seconds whether or not the speech has finished.
  kit().performWithDelay(66 + 3000, guarded([c, a, i](Game& g) {
    auto& self = static_cast<LineMatch&>(g);
    for (auto& card : {c, a})
      if (card)
        kit().to(card, engine::TweenParams{}.xScale(self.columnScale).yScale(self.columnScale).alpha(0.5).withTime(500));
    self.present(i + 1);
  }));
}

void LineMatch::onSkipEnding() {
  for (auto& list : {choices, answers})
    for (auto& c : list) {
      if (auto* pic = pictureOf(*c)) pic->skip();
      vutils::fadeTo(c, 0, 500);
    }
}

// Builds new cards from letters, in draw order, each with picture and text together; the board's
// own cards are not reused.
std::shared_ptr<engine::DisplayObject> LineMatch::getScoreFrameContent() {
  auto group = engine::Group::make();
  group->name = "lineMatchResult";
  std::vector<std::shared_ptr<engine::DisplayObject>> cards;
  std::weak_ptr<LineMatch> wg = std::static_pointer_cast<LineMatch>(shared_from_this());
  for (const auto& l : letters) {
    ui::LetterCardOptions lo;
    lo.width = 400;
    auto card = ui::game_ui().createLineMatchGameCard(l.key, lo);
    card->name = "resultCard";
    card->addSprite("right");
    card->addText("left");
    // On a card 400 wide each half may take 180, which leaves 40 between and around them.
    fitInCard(*card, 0.45);
    card->bgRect->setFillColor(0, 0, 0, 1);
    card->bgRect->setAlpha(0.01);
    group->insert(card);
    cards.push_back(card);
    std::weak_ptr<ui::LetterCard> wc = card;
    // The handler sits on the card's own panel, so a strong pointer to the card would keep it
    // alive for good.
    card->bgRect->onTap([wg, wc](engine::TapEvent&) {
      auto g = wg.lock();
      auto c = wc.lock();
      // isBusy lets one card speak at a time; taps in between end here without effect.
      if (!g || !c || g->isBusy) return true;
      g->isBusy = true;
      for (auto& o : {c->text, c->sprite})
        if (o) {
          o->setAlpha(0);
          vutils::fadeTo(o, 1, 800);
        }
      vutils::SpeakOptions so;
      so.onComplete = [wg, wc] {
        // Freed when the speech ends, before the picture plays, so another card can be tapped
        // while this one still moves.
        if (auto g2 = wg.lock()) g2->isBusy = false;
        if (auto c2 = wc.lock())
          if (auto* pic = pictureOf(*c2)) pic->playSprite({.reloading = true});
      };
      vutils::speak(c->letterStr, so);
      return true;
    });
  }
  ArrangeOptions ao;
  ao.width = 400, ao.height = kCardH;
  ao.xSpacing = 180, ao.ySpacing = 64;
  ao.columns = 2;
  ao.xStart = 0, ao.yStart = 0;
  AutoArrangeObjects(cards, ao);
  // Measured once, before the children move: bounds from x 0 to 980 shift each child by -490,
  // which puts the group's origin at the middle.
  const auto b = group->contentBounds();
  for (const auto& child : group->children()) child->translate(-(b.xMin + b.xMax) / 2, -(b.yMin + b.yMax) / 2);
  return group;
}

void LineMatch::onDisable() {
  for (auto& p : pens)
    if (!p->matched() && p->pen->alpha() > 0) {
      p->pen->disable();
      p->pen->cancel();
      p->pen->setAlpha(0.5);
    }
  // Without animation, because a 300 ms tween towards alpha 1 would undo the dimming below.
  stopFocusAnswerRings(false);
  for (auto& list : {choices, answers})
    for (auto& c : list)
      if (c->alpha() > 0) c->setAlpha(0.5);
  for (auto& r : ansRings)
    if (r->alpha() > 0) r->setAlpha(0.5);
}

void LineMatch::onDispose() {
  for (auto& p : pens) {
    // The listeners go before the sensors, so taking the board apart can't set off a verdict.
    setListening(*p, false);
    p->pen->remove();
  }
  for (auto& s : answerSensors) SafeRemove(s);
  for (auto& r : ansRings) SafeRemove(r->sensor);
  for (auto& w : walls) SafeRemove(w);
  answerSensors.clear(), walls.clear();
  SafeRemove(lines);
}

}  // namespace minigames
