#include "ui/vparentgate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/io/files.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "foundation/record_table.h"
#include "modules/common/film.h"
#include "modules/common/tables.h"
#include "modules/common/utils.h"
#include "ui/common.h"

namespace ui {
// The gate's record ("parentgate.json" in the documents directory).
struct ParentGateRecord {
  int failures = 0;      // failed gates in a row
  double waitUntil = 0;  // wall clock, s: the next gate's shapes take no press before
  records::OtherKeys otherKeys;
};
}  // namespace ui
using ui::ParentGateRecord;

namespace records {
template <>
const Table<ParentGateRecord>& RecordFile<ParentGateRecord>::table() {
  static const Table<ParentGateRecord> t{&ParentGateRecord::otherKeys,
                                   {field("failures", &ParentGateRecord::failures, between(0, ui::ParentGate::kMaxFailures)),
                                    field("waitUntil", &ParentGateRecord::waitUntil, count())}};
  return t;
}
template struct RecordFile<ParentGateRecord>;
}  // namespace records

namespace ui {

namespace {
// Texts by language (Thai, English).
const std::array<const char*, 2> kTitle = {"สำหรับผู้ปกครอง", "FOR PARENT"};
const std::array<const char*, 2> kLine1 = {"แตะรูปทรง", "touch the"};
std::string line2(Language lang) {
  std::string s = std::to_string(ParentGate::kHoldSeconds);
  return lang == Language::Thai ? "ค้างไว้ " + s + " วินาที" : "for " + s + " seconds";
}
const std::array<std::array<const char*, 2>, 4> kShapes = {{
    {"หกเหลี่ยม", "hexagon"},
    {"วงกลม", "oval"},
    {"สี่เหลี่ยม", "square"},
    {"สามเหลี่ยม", "triangle"},
}};
constexpr double kShapeSize = 100;  // px, one frame of the shape sheet
constexpr double kLineGap = 6;      // px between the ink of the instruction's two lines

// Failed gates in a row, and when the next gate's shapes take a press (ms
// on the runtime's clock), as this run holds them for the documents
// directory they were read from.
struct Failures {
  int inARow = 0;
  double until = 0;
  std::optional<std::filesystem::path> documents;  // none: not read yet
  double seenAt = 0;  // the runtime's clock when last used
};
Failures g_failures;

constexpr const char* kGateFile = "parentgate.json";

// The failures as read at the start of a run (a runtime's clock that
// starts again behind the last one seen is a new run), and after the
// documents directory changed: a restart must not let a child guess again
// at once. A wait that reaches past the cap (a clock set back) waits the cap.
Failures& failures() {
  const auto docs = engine::io::documentsDir();
  const double now = engine::rt().getTimer();
  const bool sameRun = g_failures.documents == docs && now >= g_failures.seenAt;
  g_failures.seenAt = now;
  if (sameRun) return g_failures;
  ParentGateRecord r = records::loadTable<ParentGateRecord>(kGateFile).value_or(ParentGateRecord{});
  const double leftMs =
      std::clamp((r.waitUntil - static_cast<double>(engine::rt().wallSeconds())) * 1000.0, 0.0, ParentGate::kFailWaitMaxMs);
  g_failures = {r.failures, leftMs > 0 ? now + leftMs : 0.0, docs, now};
  return g_failures;
}

// Kept with the records: the count and the end of the wait on the wall
// clock, whole seconds rounded up.
void keepFailures(const Failures& f) {
  ParentGateRecord r;
  r.failures = f.inARow;
  const double leftMs = std::max(0.0, f.until - engine::rt().getTimer());
  if (leftMs > 0) r.waitUntil = static_cast<double>(engine::rt().wallSeconds()) + std::ceil(leftMs / 1000.0);
  records::saveTable(r, kGateFile);
}

// Frame n of the shape sheet (hexagon, oval, square, triangle).
std::shared_ptr<engine::DisplayObject> shapePicture(int frame) {
  static std::weak_ptr<engine::ImageSheet> cache;
  auto sheet = cache.lock();
  if (!sheet) {
    engine::SheetOptions so;
    so.frameWidth = so.frameHeight = static_cast<int>(kShapeSize);
    so.numFrames = 4;
    sheet = engine::ImageSheet::make("sprites/shape.png", so);
    cache = sheet;
  }
  if (auto img = engine::Image::make(sheet, frame)) return img;
  dbg("missing picture sprites/shape.png");
  auto r = engine::Rect::make(kShapeSize, kShapeSize);
  r->setFillColor(0.6, 0.6, 0.6);
  return r;
}
}  // namespace

double ParentGate::waitLeft() { return std::max(0.0, failures().until - engine::rt().getTimer()); }

void ParentGate::resetFailures() {
  failures();
  g_failures.inARow = 0;
  g_failures.until = 0;
  keepFailures(g_failures);
}

std::string ParentGate::shapeName(int frame, Language language) {
  return Tx(kShapes.at(static_cast<std::size_t>(frame - 1)), language);
}

ParentGate::ParentGate(const ParentGateOptions& o) : onSuccess(o.onSuccess), onFail(o.onFail), onCancel(o.onCancel) {}

ParentGate::~ParentGate() {
  if (!engine::Runtime::hasCurrent()) return;
  RestoreBackDeviceHandler(backKey_);
  for (auto& h : anims_) CancelKit(h);
  engine::rt().timers().cancel(waitTimer_);
}

std::shared_ptr<ParentGate> NewParentGate(const ParentGateOptions& o) {
  auto g = std::make_shared<ParentGate>(o);
  g->build();
  return g;
}

void ParentGate::build() {
  auto& rt = engine::rt();
  language_ = Global().language;
  std::weak_ptr<ParentGate> self = std::static_pointer_cast<ParentGate>(shared_from_this());

  // The film: a touch that begins on it cancels the gate.
  auto film = CreateFilmRect(0.6);
  film->onTouch = [self](engine::TouchEvent&) {
    if (auto g = self.lock()) g->cancel();
  };
  filmRect = film;
  rt.stage().insert(film);

  card = Picture("images/parent-gate-dialog.png", 640, 290, 0, 0);
  insert(card);
  double cw = card->width(), ch = card->height();

  ButtonOptions co;
  co.body = Picture("images/buttons/white-close-btn.png", 56, 56);
  co.enableAlpha = true;
  closeBtn = vbutton::New(co);
  closeBtn->setPosition(cw - 12 - closeBtn->width() / 2, 12 + closeBtn->height() / 2);
  closeBtn->onRelease = [self](ButtonEvent&) {
    if (auto g = self.lock()) g->cancel();
  };
  insert(closeBtn);

  bool english = Global().settings.language == Language::English;
  std::string font = english ? std::string(ENGLISH_FONT) : SECONARY_FONT();
  double size = english ? 30 : 48;
  auto makeTitle = [&] {
    auto t = engine::Text::make(Tx(kTitle, language_), font, size);
    t->setAnchor(0, 0.5);
    return t;
  };
  titleShadow = makeTitle();
  titleShadow->setAlpha(0.2);
  titleShadow->setPosition(35 + 2, closeBtn->y() - 5 + 2);
  insert(titleShadow);
  title = makeTitle();
  title->setPosition(35, closeBtn->y() - 5);
  insert(title);

  countdown = spinner::New(kHoldSeconds);
  countdown->setXScale(0.24);
  countdown->setYScale(0.24);
  double sw = countdown->spinImage->width() * 0.24, sh = countdown->spinImage->height() * 0.24;
  countdown->setPosition(cw - 28 - sw / 2, ch - 28 - sh / 2);
  countdown->setAlpha(0);
  insert(countdown);

  // Three of the four shapes, shuffled, in one row.
  std::vector<int> frames = {1, 2, 3, 4};
  Shuffle(frames);
  frames.resize(3);
  shapeFrames = frames;
  double rowRight = cw - 20, rowTop = 75;
  for (int i = 0; i < 3; ++i) {
    auto pic = shapePicture(frames[static_cast<std::size_t>(i)]);
    pic->name = shapeName(frames[static_cast<std::size_t>(i)], language_);
    ButtonOptions so;
    so.body = pic;
    so.enableAlpha = true;
    auto b = vbutton::New(so);
    b->setPosition(rowRight - (3 - i) * kShapeSize + kShapeSize / 2, rowTop + kShapeSize / 2);
    int number = i + 1;
    b->onPress = [self, number](ButtonEvent&) {
      if (auto g = self.lock()) g->press(number);
    };
    auto letGo = [self](ButtonEvent&) {
      if (auto g = self.lock()) g->letGo();
    };
    b->onRelease = letGo;
    b->onSwipe = letGo;
    b->onDragOut = letGo;
    insert(b);
    shapes.push_back(b);
  }
  target = RandomInt(1, 3);
  if (const double wait = waitLeft(); wait > 0) {
    // Dimmed and deaf; a touch on one is still no touch on the film beneath.
    std::vector<engine::ListenerId> swallow;
    for (auto& s : shapes) {
      s->disable();
      swallow.push_back(s->onTouch([](engine::TouchEvent&) { return true; }));
    }
    waitTimer_ = rt.timers().performWithDelay(wait, [self, swallow] {
      auto g = self.lock();
      if (!g || g->closing_) return;
      for (std::size_t i = 0; i < g->shapes.size(); ++i) {
        g->shapes[i]->removeEventListener(swallow[i]);
        g->shapes[i]->enable();
      }
    });
  }

  instruction = engine::Group::make();
  instruction->setPosition(150, 175);
  auto first = engine::Text::make(Tx(kLine1, language_), std::string(PRIMARY_FONT), 34);
  first->setAnchor(0, 0);
  instruction->insert(first);
  auto name = engine::Text::make(shapeName(shapeFrames[static_cast<std::size_t>(target - 1)], language_),
                                 std::string(PRIMARY_FONT), 34);
  name->setAnchor(0, 0);
  name->setFillColor(1, 1, 0);
  name->setPosition(first->width() + 10, 0);
  name->name = "gate target";
  instruction->insert(name);
  auto second = engine::Text::make(line2(language_), std::string(PRIMARY_FONT), 34);
  second->setAnchor(0, 0);
  // The second line stands under the ink of the first, marks above and below
  // the line included (the vowel under the first line's "รู" met the tone
  // mark over the second's "ค้า" at a fixed spacing).
  const double firstBottom = std::max(first->inkBounds().yMax, name->inkBounds().yMax);
  second->setPosition(0, firstBottom + kLineGap - second->inkBounds().yMin);
  instruction->insert(second);
  insert(instruction);

  this->name = "parentGate";
  setAnchorChildren(true);
  setPosition(rt.contentWidth() / 2.0, rt.contentHeight() / 2.0);
  setVisible(false);
}

void ParentGate::press(int number) {
  if (closing_) return;
  verdict = false;
  pressed = number;
  std::weak_ptr<ParentGate> self = std::static_pointer_cast<ParentGate>(shared_from_this());
  countdown->setXScale(0.024);
  countdown->setYScale(0.024);
  anims_.push_back(kit().to(countdown, engine::TweenParams{}.alpha(1).xScale(0.24).yScale(0.24).withTime(300)));
  countdown->onComplete = [self] {
    if (auto g = self.lock()) g->judge();
  };
  countdown->spin();
}

void ParentGate::letGo() {
  if (verdict || closing_) return;  // after the verdict a lift changes nothing
  countdown->stop();
  countdown->setVisible(false);
}

void ParentGate::judge() {
  if (closing_) return;
  if (pressed >= 1) shapes[static_cast<std::size_t>(pressed - 1)]->setAlpha(1);
  countdown->stop();
  closeBtn->disable(true);
  for (auto& s : shapes) s->disable(true);
  verdict = true;
  Failures& f = failures();
  if (pressed == target) {
    f.inARow = 0;
    f.until = 0;
  } else {
    f.inARow = std::min(f.inARow + 1, kMaxFailures);
    const double wait = std::min(kFailWaitMaxMs, kFailWaitMs * std::pow(2.0, f.inARow - 1));
    f.until = engine::rt().getTimer() + wait;
  }
  keepFailures(f);
  std::weak_ptr<ParentGate> self = std::static_pointer_cast<ParentGate>(shared_from_this());
  showSign([self] {
    auto g = self.lock();
    if (!g) return;
    g->anims_.push_back(kit().to(g->countdown, engine::TweenParams{}
                                                   .alpha(0)
                                                   .xScale(0.024)
                                                   .yScale(0.024)
                                                   .withDelay(100)
                                                   .withTime(100)
                                                   .then([self] {
                                                     auto g2 = self.lock();
                                                     if (!g2) return;
                                                     bool passed = g2->pressed == g2->target;
                                                     auto outcome = passed ? g2->onSuccess : g2->onFail;
                                                     g2->close([outcome] {
                                                       if (outcome) outcome();
                                                     });
                                                   })));
  });
}

void ParentGate::showSign(std::function<void()> then) {
  bool right = pressed == target;
  auto& on = *shapes[static_cast<std::size_t>(std::max(1, pressed) - 1)];
  sign = Picture(right ? "images/correct-sign.png" : "images/wrong-sign.png", 100, 100);
  if (auto* r = dynamic_cast<engine::Rect*>(sign.get())) r->setFillColor(right ? Hex("00c000") : Hex("e00000"));
  sign->setXScale(0.9);
  sign->setYScale(0.9);
  sign->setPosition(on.x(), on.y());
  sign->name = right ? "correct sign" : "wrong sign";
  insert(sign);
  if (right) {
    PlayEffect(WINK_SOUND, EFX_CHANNEL2);
    sign->setAlpha(0);
    anims_.push_back(kit().to(sign, engine::TweenParams{}.alpha(1).withTime(300).then(then)));
  } else {
    PlayEffect(NEGATIVE_SOUND, EFX_CHANNEL2);
    anims_.push_back(kit().performWithDelay(300, then));
  }
}

void ParentGate::show(bool noFilm) {
  // The film lies just beneath the card, wherever the gate was put: made on
  // the stage, it covered a gate in the top layer, and every press on a
  // shape landed on the film and cancelled the gate.
  if (auto* p = parent(); p && filmRect && filmRect->parent() != p) {
    if (auto* fp = filmRect->parent()) fp->remove(filmRect.get());
    p->insertAt(p->indexOf(this), filmRect);
  }
  if (!noFilm) {
    filmRect->setVisible(true);
    filmRect->setAlpha(0);
    anims_.push_back(kit().to(filmRect, engine::TweenParams{}.alpha(0.7).withTime(300)));
  }
  double target = scaleByScreen(this, 0.66, true).value_or(1);
  setVisible(true);
  setXScale(0.1);
  setYScale(0.1);
  setAlpha(0);
  anims_.push_back(kit().to(ptr(), engine::TweenParams{}.xScale(target).yScale(target).alpha(1).withTime(200)));
  std::weak_ptr<ParentGate> self = std::static_pointer_cast<ParentGate>(shared_from_this());
  backKey_ = SetBackDeviceHandler(
      [self] {
        if (auto g = self.lock()) g->cancel();
      },
      "CloseParentGateDialog");
}

void ParentGate::cancel() {
  if (closing_) return;
  filmRect->onTouch = nullptr;  // the film only swallows touches from now on
  auto cb = onCancel;
  close([cb] {
    if (cb) cb();
  });
}

void ParentGate::closeNow() {
  const bool told = closing_;
  closing_ = true;
  if (countdown) countdown->stop();
  engine::rt().timers().cancel(waitTimer_);
  for (auto& h : anims_) CancelKit(h);
  anims_.clear();
  RestoreBackDeviceHandler(backKey_);
  backKey_ = 0;
  if (filmRect) {
    filmRect->onTouch = nullptr;
    filmRect->removeSelf();
  }
  for (auto& s : shapes) s->removeSelf();
  removeSelf();
  if (!told && onCancel) onCancel();
}

void ParentGate::close(std::function<void()> then) {
  if (closing_) return;
  closing_ = true;
  // A hold still running ends here, so no verdict follows the close; the
  // wait after a failure has nothing left to switch on.
  countdown->stop();
  engine::rt().timers().cancel(waitTimer_);
  std::weak_ptr<ParentGate> self = std::static_pointer_cast<ParentGate>(shared_from_this());
  auto keep = std::static_pointer_cast<ParentGate>(shared_from_this());
  anims_.push_back(kit().to(ptr(), engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(200).then(
                                       [keep, then] {
                                         for (auto& s : keep->shapes) s->removeSelf();
                                         keep->removeSelf();
                                         if (then) then();
                                       })));
  auto film = filmRect;
  // The film fades after the gate has gone (and maybe been freed): its fade
  // is not the gate's to cancel.
  kit().to(film, engine::TweenParams{}.alpha(0).withTime(300).then([film] { film->removeSelf(); }));
  RestoreBackDeviceHandler(backKey_);
}

}  // namespace ui
