// vutils: fitting, placing, colouring and animating display objects.

#include <cctype>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/widget/scroll_view.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "modules/common/safe.h"
#include "modules/common/text.h"
#include "modules/script/thai_text.h"
#include "modules/common/vutils_display.h"

namespace vutils {

namespace {

// Links a text to the copy made by addTextShadow. The link is weak, so the shadow's life is left
// to its group and the link goes empty with it.
struct ShadowState {
  std::weak_ptr<engine::Text> shadow;
};
Attached<ShadowState> g_shadow;

// One record per object, shared by blink and shake. It holds a single handle, so the one started
// last is the one that stopShake cancels.
struct AnimState {
  double startAlpha = 1;
  engine::Handle transition;  // the running blink or shake step
};
Attached<AnimState> g_anim;

// Moves the anchor without moving the object on screen (unrotated objects).
void setAnchorInPlace(engine::DisplayObject& obj, double ax, double ay) {
  // Both shifts are worked out before setAnchor, while the old anchor can still be read. For a
  // width of 100 at scale 0.5, going from anchor 0.5 to 0 gives dx -25: the position moves left as
  // far as the anchor does.
  const double dx = (ax - obj.anchorX()) * obj.width() * obj.xScale();
  const double dy = (ay - obj.anchorY()) * obj.height() * obj.yScale();
  obj.setAnchor(ax, ay);
  obj.translate(dx, dy);
}

struct ShakeStep {
  double rotation, yScale;
};
// Tilt one way, back, the other way, back, with a slight stretch and squash; four steps of 500 ms
// make a 2 s cycle.
constexpr ShakeStep kShake[4] = {{3, 1.02}, {0, 0.97}, {-3, 1.02}, {0, 0.97}};
constexpr double kShakeStepMs = 500;

void shakeStep(const std::weak_ptr<engine::DisplayObject>& weak, int step) {
  auto obj = weak.lock();
  // Ends the chain when the object is freed or removed; otherwise each finished step starts the
  // next.
  if (!obj || obj->isRemoved()) return;
  const auto& s = kShake[step % 4];
  auto st = g_anim.get(*obj);
  // Stored anew at each step, so that stopShake cancels the step now running and not a finished
  // one.
  st->transition = engine::rt().kit().to(obj, engine::TweenParams{}
                                                  .rotation(s.rotation)
                                                  .yScale(s.yScale)
                                                  .withTime(kShakeStepMs)
                                                  .then([weak, step] { shakeStep(weak, step + 1); }));
}

void tint(engine::DisplayObject& obj, const engine::Color& c) {
  // Groups are walked down to their images; other objects, such as texts, keep their colour.
  if (auto* img = dynamic_cast<engine::Image*>(&obj)) {
    img->setFillColor(c);
  } else if (auto* g = dynamic_cast<engine::Group*>(&obj)) {
    for (auto& child : g->children()) tint(*child, c);
  }
}

}  // namespace

void autoResize(engine::DisplayObject& obj, std::optional<double> maxWidth, std::optional<double> maxHeight,
                bool force) {
  const double w = obj.width(), h = obj.height();
  const bool noWidth = !maxWidth, noHeight = !maxHeight;
  const double bw = maxWidth.value_or(w), bh = maxHeight.value_or(h);
  double wr = 1, hr = 1;
  // Without force a side only ever shrinks: 200 x 100 in a box of 100 x 100 gives 0.5 and 1, and
  // the smaller wins. With force a small object also grows to fit.
  if (!noWidth && (bw < w || force) && w > 0) wr = bw / w;
  if ((bh < h || force) && h > 0) hr = bh / h;
  // A side without a limit gets a ratio just above the other one, so that min picks the limited
  // side.
  if (noHeight) hr = wr + 0.001;
  if (noWidth) wr = hr + 0.001;
  const double s = std::min(wr, hr);
  obj.setXScale(s);
  obj.setYScale(s);
}

void limitSize(engine::DisplayObject& obj, double maximum) {
  const double w = obj.width(), h = obj.height();
  double s = 0;
  // The longer side decides: 400 x 200 with a maximum of 100 is scaled to 0.25. An object within
  // the limit keeps its scale.
  if (w > h && w > maximum) s = maximum / w;
  else if (h > w && h > maximum) s = maximum / h;
  else return;
  obj.setXScale(s);
  obj.setYScale(s);
}

void ungroup(const std::shared_ptr<engine::DisplayObject>& obj, engine::Group* parent, const std::string& reference) {
  if (!obj) return;
  // The anchor moves, the object does not.
  if (reference == "topLeft" || reference == "TopLeft") setAnchorInPlace(*obj, 0, 0);
  else if (reference == "center" || reference == "Center") setAnchorInPlace(*obj, 0.5, 0.5);
  // Scale and place on screen are read before the insertion, which changes the parent they depend
  // on. An object at 0.5 in a group at 0.5 has 0.25 here; with no width its own scale is used.
  const double sx = obj->width() > 0 ? obj->contentWidth() / obj->width() : obj->xScale();
  const double sy = obj->height() > 0 ? obj->contentHeight() / obj->height() : obj->yScale();
  const engine::Point p = obj->localToContent(0, 0);
  engine::Group* target = parent ? parent : &engine::rt().stage();
  target->insert(obj);
  obj->setPosition(p.x, p.y);
  obj->setXScale(sx);
  obj->setYScale(sy);
}

bool isObjectOnScreen(const engine::DisplayObject& obj, const ScreenBounds& b) {
  const engine::Point p = obj.localToContent(0, 0);
  const double w = obj.contentWidth(), h = obj.contentHeight();
  // Partly visible is enough, and a shared edge counts as well.
  return p.x <= b.right && b.left <= p.x + w && b.top <= p.y + h && p.y <= b.bottom;
}

// Judges visibility and full opacity, not position: an object at alpha 0.5 gives false.
bool isOnScreen(const engine::DisplayObject& obj) { return obj.isVisible() && obj.alpha() == 1; }

std::shared_ptr<engine::ScrollView> createScrollView(const std::shared_ptr<engine::DisplayObject>& content,
                                                     const ScrollViewOptions& o) {
  engine::ScrollViewOptions so;
  const double contentAreaW = engine::Runtime::hasCurrent() ? engine::rt().contentWidth() : 0;
  so.top = o.scrollTop;
  // Centres the content: a screen 480 wide and content 200 wide give 140.
  so.left = contentAreaW / 2 - (content ? content->contentWidth() / 2 : 0);
  so.width = o.scrollWidth;
  so.height = o.scrollHeight;
  so.scrollHeight = content ? content->contentHeight() : 0;
  so.horizontalScrollDisabled = o.horizontalScrollDisabled;
  so.hideBackground = true;
  so.hideScrollBar = o.hideScrollBar;
  so.listener = o.listener;
  auto view = engine::ScrollView::make(so);
  if (content) view->insert(content);
  return view;
}

std::shared_ptr<engine::Text> addTextShadow(const std::shared_ptr<engine::Text>& text, double offset, double alpha,
                                            const std::string& font, double size) {
  if (!text) return nullptr;
  std::shared_ptr<engine::Text> copy = NewThaiText(text->text(), 0, 0, font, size);
  copy->setFillColor(0, 0, 0);
  copy->setAnchor(text->anchorX(), text->anchorY());
  copy->setPosition(text->x() + offset, text->y() + offset);
  copy->setAlpha(alpha);
  if (auto* p = text->parent()) {
    p->insert(copy);
    // The insertion puts the copy on top, so the text is brought forward again to cover it. A text
    // without a parent leaves the copy unplaced, for the caller to insert.
    text->toFront();
  }
  g_shadow.get(*text)->shadow = copy;
  return copy;
}

std::shared_ptr<engine::Text> shadowOf(const engine::Text& text) {
  auto st = g_shadow.find(text);
  // Null both for a text that never had a shadow and for one whose shadow is gone.
  return st ? st->shadow.lock() : nullptr;
}

std::shared_ptr<ShadowText> createShadowText(const std::string& text, double x, double y, const std::string& font,
                                             double size, double offset, double alpha) {
  auto g = std::make_shared<ShadowText>();
  g->setAnchorChildren(true);
  auto shadow = NewThaiText(text, x + offset, y + offset, font, size);
  shadow->setFillColor(0, 0, 0);
  shadow->setAlpha(alpha);
  auto main = NewThaiText(text, x, y, font, size);
  // Inserted first, so that the main text is drawn over it.
  g->insert(shadow);
  g->insert(main);
  g->txt = main;
  g->shadowTxt = shadow;
  return g;
}

std::shared_ptr<engine::Group> createMultiLineText(const std::string& text, const MultiLineOptions& o) {
  auto g = engine::Group::make();
  const std::string font = o.fontName.empty() ? std::string(PRIMARY_FONT) : o.fontName;
  int n = 0;
  for (const auto& part : Split(text, ";")) {
    // Line n starts n line heights down: with a height of 20, "a;b" is placed at 0 and 20.
    auto t = NewThaiText(part, 0, n * o.lineHeight, font, o.fontSize);
    t->setAnchor(0, 0);
    t->setFillColor(o.fontColor, o.fontColor, o.fontColor);
    g->insert(t);
    ++n;
  }
  return g;
}

std::array<double, 3> convertHexColor(const std::string& hex) {
  std::array<double, 3> c{0, 0, 0};
  // Malformed text gives black, and checking each digit first keeps stoi from throwing. "ff8000"
  // gives 1, about 0.5 and 0.
  if (hex.size() != 6) return c;
  for (char ch : hex)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return c;
  for (int i = 0; i < 3; ++i) c[i] = std::stoi(hex.substr(i * 2, 2), nullptr, 16) / 255.0;
  return c;
}

engine::Handle blink(const std::shared_ptr<engine::DisplayObject>& obj, double time, double factor) {
  if (!obj) return {};
  auto st = g_anim.get(*obj);
  // Kept because the tween changes alpha from here on. Call this while the object is at its normal
  // alpha, since that is what startAlphaOf will report.
  st->startAlpha = obj->alpha();
  engine::TweenParams p;
  p.alpha(obj->alpha() * factor).withTime(time);
  p.reverse = true;
  p.iterations = 0;
  st->transition = engine::rt().kit().to(obj, p);
  return st->transition;
}

double startAlphaOf(const engine::DisplayObject& obj) {
  auto st = g_anim.find(obj);
  return st ? st->startAlpha : obj.alpha();
}

void startShake(const std::shared_ptr<engine::DisplayObject>& obj) {
  if (!obj) return;
  // The anchor goes to the middle of the bottom edge, so the object rocks on its foot; stopShake
  // does not move it back.
  setAnchorInPlace(*obj, 0.5, 1);
  shakeStep(obj, 0);
}

engine::Handle shakeOf(const engine::DisplayObject& obj) {
  auto st = g_anim.find(obj);
  return st ? st->transition : engine::Handle{};
}

void stopShake(const engine::DisplayObject& obj) {
  if (auto st = g_anim.find(obj)) {
    SafeCancel(st->transition);
    // Cleared so that shakeOf no longer hands out a cancelled step. The tilt and stretch reached
    // so far are not reset here.
    st->transition = {};
  }
}

engine::Handle slideOut(const std::shared_ptr<engine::DisplayObject>& obj, SlideSide side, double time) {
  if (!obj) return {};
  const auto& cb = ContentBounds();
  engine::TweenParams p;
  p.withTime(time);
  switch (side) {
    // Half the width beyond the edge hides an object with a centred anchor: an edge at 480 and a
    // width of 100 give 530.
    case SlideSide::Right: p.x(cb.right + obj->width() / 2); break;
    case SlideSide::Left: p.x(cb.left - obj->width() / 2); break;
    case SlideSide::Top: p.y(cb.top - obj->height() / 2); break;
    case SlideSide::Bottom: p.y(cb.bottom + obj->height() / 2); break;
    case SlideSide::Unknown: return {};
  }
  return engine::rt().kit().to(obj, p);
}

void blackOut(engine::DisplayObject& obj, double level) { tint(obj, engine::Color{level, level, level, 1}); }

// White leaves an image's own colours unchanged, which undoes blackOut.
void resetColor(engine::DisplayObject& obj) { tint(obj, engine::Color{1, 1, 1, 1}); }

std::string upperCaseFirstLetter(const std::string& text) {
  if (text.empty()) return text;
  std::string out = text;
  // Only a to z are changed, so the first byte of a Thai letter in UTF-8 is never altered.
  if (out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

std::shared_ptr<engine::DisplayObject> showOutline(const engine::DisplayObject& obj, engine::Group* parent) {
  auto r = engine::Rect::make(obj.width(), obj.height());
  // Uses the object's own x and y, so the outline fits when parent has the same coordinates as the
  // object's parent.
  r->setPosition(obj.x(), obj.y());
  r->setAlpha(0.3);
  r->name = "outline";
  (parent ? *parent : engine::rt().stage()).insert(r);
  return r;
}

std::string getLSuffix() { return Global().language == Language::English ? "2" : ""; }

}  // namespace vutils
