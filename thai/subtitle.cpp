/*
 * Puts a two-line caption box on the stage, fades it in and takes it away again. showFromData and
 * show choose the texts, remove the old box with clean and hand over to makeBox, which lays out
 * the lines, stores the objects and issues an id. hide compares that id before it fades the box,
 * so a caller has to keep the id it was given. hideTrans is shared by the automatic fade-out and
 * by hide, and clean cancels whichever is pending before it drops the box.
 */
#include "thai/subtitle.h"

#include <algorithm>

#include "data/pronounces.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/constants.h"
#include "foundation/device.h"
#include "modules/script/thai_text.h"
#include "modules/script/utf8.h"

namespace thai {

namespace {

constexpr double kFadeMs = 300;
constexpr double kAutoHideDelayMs = 1800;
constexpr double kGrey = 48.0 / 255.0;  // "303030"
constexpr double kThaiSize = 42, kEnglishSize = 24;
constexpr double kMargin = 12;       // box bottom above the visible bottom; Thai line below the box top
constexpr double kLineGap = 34;      // English centre below the Thai centre
// Box size when the picture is missing.
constexpr double kDefaultW = 640, kDefaultH = 112;

// Shrinks (never grows) obj uniformly so that it is at most maxW wide.
void shrinkToWidth(engine::DisplayObject& obj, double maxW) {
  const double w = obj.width();
  const double s = w > maxW && w > 0 ? maxW / w : 1.0;
  obj.setXScale(s);
  obj.setYScale(s);
}

std::string englishFont() {
  return ENG_SUBTITLE_FONT.empty() ? std::string(engine::fonts::kSystemFont) : std::string(ENG_SUBTITLE_FONT);
}

}  // namespace

void Subtitle::setup(const SubtitleSetup& o) { x_ = o.x; }
void Subtitle::toDefaultSetting() { x_.reset(); }

// Overwrites box_ without removing what it held, so callers run clean() first; otherwise the old
// box would stay on the stage with nothing pointing to it.
int Subtitle::makeBox(const std::string& th, const std::string& en, bool fit, bool autoHide) {
  auto& rt = engine::rt();
  auto box = engine::Group::make();
  rt.stage().insert(box);

  double w = kDefaultW, h = kDefaultH;
  if (auto bg = engine::newImage(*box, "images/subtitle-bg.png")) {
    // The top-left anchor makes the group's origin the box's corner; the positions of the lines
    // and of the box itself count on that.
    bg->setAnchor(0, 0);
    bg->setPosition(0, 0);
    w = bg->width();
    h = bg->height();
  } else {
    auto r = engine::newRect(*box, 0, 0, w, h);
    r->setAnchor(0, 0);
    r->setFillColor(1, 1, 1, 0.9);
  }

  auto thaiLine = NewThaiText(th, 0, 0, std::string(PRIMARY_FONT), kThaiSize);
  box->insert(thaiLine);
  thaiLine->setFillColor(kGrey, kGrey, kGrey);
  auto englishLine = engine::Text::make(en, englishFont(), kEnglishSize);
  box->insert(englishLine);
  englishLine->setFillColor(kGrey, kGrey, kGrey);
  if (fit) {
    shrinkToWidth(*thaiLine, w * 0.8);
    shrinkToWidth(*englishLine, w * 0.8);
  }
  // The lines stacked by the pixels they draw (the Thai line's marks and
  // brackets reach below its font box), kLineGap / 4 apart and together
  // centred on the box, so neither touches the other nor the box's edge.
  thaiLine->setPosition(w / 2, 0);
  englishLine->setPosition(w / 2, 0);
  // Measured with both lines at y 0 and the box not yet placed, so yMin serves below as the
  // distance from a line's y to its first drawn pixel.
  const auto thaiInk = engine::contentInkBounds(*thaiLine);
  const auto englishInk = engine::contentInkBounds(*englishLine);
  if (!thaiInk.empty && !englishInk.empty) {
    const double gap = kLineGap / 4;
    const double total = (thaiInk.yMax - thaiInk.yMin) + gap + (englishInk.yMax - englishInk.yMin);
    // For h 112 and inks 40 and 20 high, total is 68.5 and top 21.75, which puts the English ink
    // at 70.25. Lines too tall for the box start 6 px down instead of above its edge.
    const double top = std::max(kMargin / 2, (h - total) / 2);
    thaiLine->setY(top - thaiInk.yMin);
    englishLine->setY(top + (thaiInk.yMax - thaiInk.yMin) + gap - englishInk.yMin);
  } else {
    // Without ink to measure in one of the lines, the font box and fixed distances stand in.
    const double thaiY = thaiLine->height() * thaiLine->yScale() / 2 + kMargin;
    thaiLine->setY(thaiY);
    englishLine->setY(thaiY + kLineGap);
  }

  const double cx = x_.value_or(rt.contentWidth() / 2.0);
  const auto& bounds = ContentBounds();
  const double bottom = bounds.height > 0 ? bounds.bottom : rt.contentHeight();
  // A visible bottom at 1000 and h 112 give a centre of 932, so the box spans 876 to 988.
  const double cy = bottom - h / 2 - kMargin;
  box->setPosition(cx - w / 2, cy - h / 2);

  box->setAlpha(0);
  rt.kit().to(box, engine::TweenParams().alpha(1).withTime(kFadeMs));
  // The delay outlasts the fade-in, so the two tweens do not pull on alpha at the same time; the
  // box is gone from sight after 2100 ms.
  if (autoHide) hideTrans = rt.kit().to(box, engine::TweenParams().alpha(0).withTime(kFadeMs).withDelay(kAutoHideDelayMs));

  box_ = box;
  thai_ = thaiLine;
  english_ = englishLine;
  subId_ = ++counter_;
  return subId_;
}

int Subtitle::showFromData(const thai_tts::SubtitleRecord* r, bool autoHide) {
  if (!r) return 0;
  clean();
  // A string that is present but empty still wins over the later choices.
  std::string th = r->th ? *r->th : r->pronoun ? *r->pronoun : r->text ? *r->text : "???";
  if (r->translation) th += " (" + *r->translation + ")";
  const std::string en = r->en2 ? *r->en2 : r->en ? *r->en : "???";
  return makeBox(th, en, true, autoHide);
}

std::optional<int> Subtitle::show(std::string_view ch, bool autoHide) {
  clean();
  if (GetLength(ch) != 1) return 0;
  const auto code = CodeFromUTF8(ch);
  const data::PronounceRow* row = code ? data::pronounceRow(*code) : nullptr;
  if (!row) return std::nullopt;
  return makeBox(row->th, row->en, false, autoHide);
}

void Subtitle::hide(int id) {
  if (!box_ || id != subId_) return;
  auto& kit = engine::rt().kit();
  // Drops an automatic fade-out still waiting, so that one tween alone drives alpha.
  kit.cancel(hideTrans);
  std::weak_ptr<engine::Group> box = box_;
  hideTrans = kit.to(box_, engine::TweenParams().alpha(0).withTime(kFadeMs).then([this, box] {
    // A newer box may have replaced this one during the fade; the comparison keeps clean() from
    // removing it.
    if (box.lock() == box_) clean();
  }));
}

void Subtitle::clean() {
  if (hideTrans) {
    if (engine::Runtime::hasCurrent()) engine::rt().kit().cancel(hideTrans);
    hideTrans = {};
  }
  // The stage holds the box too, so resetting the pointer alone would leave it on screen.
  if (box_) box_->removeSelf();
  box_.reset();
  thai_.reset();
  english_.reset();
}

std::shared_ptr<Subtitle> subtitle() {
  static const auto s = std::make_shared<Subtitle>();
  return s;
}

void installSubtitle() { thai_tts::thaiTTS().setSubtitle(subtitle()); }

}  // namespace thai
