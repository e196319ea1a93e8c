/*
 * Measures the screen and scales, places and animates display objects on it, with hex colours and
 * text fitting alongside. UpdateScreenSize fills shared size variables that hold zero until it
 * runs and keep old values until it runs again. Grid building goes through the same arranging
 * routine as plain lists: it places the background cells first and then positions each object from
 * its cell. Pop transitions and language switches are kept as state attached to the display
 * object, so a later call for the same object finds the earlier state.
 */
#include "modules/common/layout.h"

#include <cmath>
#include <iostream>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "foundation/global.h"
#include "foundation/hooks/sound.h"
#include "modules/common/safe.h"
#include "modules/common/tables.h"
#include "modules/script/utf8.h"
#include "modules/common/utils.h"

using engine::DisplayObject;

namespace {
// Malformed input counts as 0 instead of failing: a pair running past the end, or one with a
// non-hex digit in either place. "6a" gives 6 * 16 + 10 = 106.
int hexPair(const std::string& s, std::size_t at) {
  if (at + 2 > s.size()) return 0;
  auto v = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  int hi = v(s[at]), lo = v(s[at + 1]);
  return hi < 0 || lo < 0 ? 0 : hi * 16 + lo;
}
struct PopState {
  engine::Handle transition;
};
Attached<PopState> g_pop;
}  // namespace

// Digits are read from the first character on, so a leading sign would shift the pairs. A short
// string leaves its later channels at 0: "ff" gives 1, 0, 0.
std::array<double, 3> ConvHexColor(const std::string& hex) {
  return {hexPair(hex, 0) / 255.0, hexPair(hex, 2) / 255.0, hexPair(hex, 4) / 255.0};
}

engine::Color ConvHexColorRGBA(const std::string& hex, double alpha) {
  auto c = ConvHexColor(hex);
  return {c[0], c[1], c[2], alpha};
}

const std::array<const char*, 5> BgColors = {"6ae037", "eca21e", "33b4ff", "e681a9", "9681b6"};

// The upper bound 4 is the last index of BgColors and has to follow any change to its length.
std::string GetRandomBgColor() { return BgColors[static_cast<std::size_t>(RandomInt(0, 4))]; }

double ScreenWidth = 0, ScreenHeight = 0, ScreenCenterX = 0, ScreenCenterY = 0;

void UpdateScreenSize() {
  auto& rt = engine::rt();
  ScreenWidth = rt.contentWidth();
  ScreenHeight = rt.contentHeight();
  const std::string& o = rt.input().currentOrientation();
  // In the simulator, width and height are exchanged unless the orientation is one of the two
  // landscapes. The centres are derived afterwards, so they follow the exchange.
  if (Global().isSimulator && o != "landscapeLeft" && o != "landscapeRight") std::swap(ScreenWidth, ScreenHeight);
  ScreenCenterX = ScreenWidth / 2;
  ScreenCenterY = ScreenHeight / 2;
}

bool IsStatusBarPresent() {
  auto& rt = engine::rt();
  return ViewableContentWidth() == rt.contentWidth() && ViewableContentHeight() != rt.contentHeight();
}

// Product of the height and width ratios, so it shrinks faster than GetProperScale, which uses
// height alone: ratios of 0.9 and 0.8 give 0.72.
double GetPerfectScale() {
  auto& rt = engine::rt();
  return ViewableContentHeight() * ViewableContentWidth() / (static_cast<double>(rt.contentHeight()) * rt.contentWidth());
}

double GetProperScale() { return ViewableContentHeight() / engine::rt().contentHeight(); }

double AutoScale(const std::vector<std::shared_ptr<DisplayObject>>& objects) {
  double s = GetProperScale();
  for (auto& o : objects)
    if (o) o->scale(s, s);
  return s;
}

// Both axes get the same factor, which keeps the proportions. Without force an object that already
// fits keeps its current scale; with force it is also enlarged, so a width of 50 and a maximum of
// 100 give scale 2. A zero width returns early, before the division.
void LimitWidth(DisplayObject& obj, double maximum, bool force) {
  double w = obj.width();
  if (w <= 0) return;
  if (w > maximum || force) {
    obj.setXScale(maximum / w);
    obj.setYScale(maximum / w);
  }
}

// Filling takes the larger ratio and covers the box, fitting takes the smaller and stays inside:
// 100 by 50 into 200 by 200 gives 4 or 2. An omitted dimension counts as ratio 1, so fitting by
// width alone can shrink an object but never enlarge it.
void ScaleTo(DisplayObject& obj, std::optional<double> width, std::optional<double> height, bool fill) {
  double w = obj.width(), h = obj.height();
  if (w <= 0 || h <= 0) return;
  double sx = width.value_or(w) / w, sy = height.value_or(h) / h;
  double s = fill ? std::max(sx, sy) : std::min(sx, sy);
  obj.setXScale(s);
  obj.setYScale(s);
}

void IsolateFromGroup(const std::shared_ptr<DisplayObject>& obj, DisplayObject& group, engine::Group* parent) {
  if (!obj) return;
  // The content size has to be read before the object changes parent. The position below
  // multiplies by the scale set here, so this step comes first.
  ScaleTo(*obj, obj->contentWidth(), obj->contentHeight(), true);
  obj->setPosition(group.x() + obj->x() * obj->xScale(), group.y() + obj->y() * obj->yScale());
  engine::Group* p = parent ? parent : &engine::rt().stage();
  p->insert(obj);
}

// Gives the offset from a corner of the group, unscaled and rounded up; the group's position is
// taken as its centre. In landscape, a centre of 240, content width 200, scale 2 and pt.x 201 give
// (201 - 140) / 2 = 30.5, so 31. In the portraits the result's x comes from pt.y and its y from
// pt.x. The caller's point may itself be mirrored, so pass a fresh one each time.
engine::Point GetLocalPointForGroup(DisplayObject& group, engine::Point& pt, std::optional<std::string> orientation,
                                    std::optional<double> stageRotation) {
  auto& rt = engine::rt();
  std::string o = orientation.value_or(rt.input().currentOrientation());
  double stageRot = stageRotation.value_or(rt.stage().rotation());
  double cw = rt.contentWidth(), ch = rt.contentHeight();
  double r = group.rotation();
  double W = group.contentWidth(), H = group.contentHeight();
  auto notMultipleOf180 = [](double v) { return std::fmod(v, 180.0) != 0; };
  auto mirror = [&] {
    double x = pt.x;
    pt.x = ch - x;
    pt.y = cw - pt.y;
  };
  double u, w;
  if (o == "portraitUpsideDown") {
    r -= stageRot;
    if (notMultipleOf180(r) && r < 0) mirror();
    u = pt.y - (group.y() - H / 2);
    w = (group.x() + W / 2) - pt.x;
  } else if (o == "portrait") {
    r += stageRot;
    if (notMultipleOf180(r) && r > 0) mirror();
    u = (group.y() + H / 2) - pt.y;
    w = pt.x - (group.x() - W / 2);
  } else {
    if (o == "landscapeLeft") {
      pt.x = cw - pt.x;
      pt.y = ch - pt.y;
    }
    u = pt.x - (group.x() - W / 2);
    w = pt.y - (group.y() - H / 2);
  }
  return {std::ceil(u / group.xScale()), std::ceil(w / group.yScale())};
}

// Starts from a reduced scale, 0.8 of the target xScale unless a factor is given, and springs to
// the full one. An object anchored at its top left is refused before anything on it changes, and
// the returned handle is empty.
engine::Handle ElasticOut(const std::shared_ptr<DisplayObject>& obj, ElasticOutOptions opt) {
  if (!obj) return {};
  if (obj->anchorX() == 0 && obj->anchorY() == 0) {
    std::clog << "ElasticOut on support top-left reference object\n";
    return {};
  }
  double factor = opt.factor.value_or(0.8 * opt.xScale);
  obj->setVisible(true);
  obj->setAlpha(1);
  obj->setXScale(factor);
  obj->setYScale(factor);
  if (!opt.noSound && hooks::sound().soundPlayer) hooks::sound().soundPlayer->play(opt.soundTrack);
  auto st = g_pop.get(*obj);
  // Ends the object's previous pop, so two transitions don't drive its scale at once.
  SafeCancel(st->transition);
  engine::TweenParams p;
  p.time = opt.time;
  p.delay = opt.delay;
  p.easing = engine::easing::outElastic;
  p.xScale(opt.xScale).yScale(opt.yScale);
  for (auto& kv : opt.props) p.set(kv.first, kv.second);
  p.onComplete = opt.onComplete;
  st->transition = engine::rt().kit().to(obj, p);
  return st->transition;
}

// Targets are cell centres when there are several columns. With 3 columns, width 100, height 40
// and spacing 10, the fifth object has column 1 and row 1, so it lies 110 + 50 = 160 across and 50
// + 20 = 70 down. Without a column count everything goes in one row. Backward options flip the
// column or row step but not the half-cell offset.
ArrangeResult AutoArrangeObjects(const std::vector<std::shared_ptr<DisplayObject>>& objects, ArrangeOptions opt,
                                 const std::vector<std::vector<std::shared_ptr<DisplayObject>>>& childs) {
  ArrangeResult res;
  if (objects.empty()) return res;
  auto ref = opt.refObject ? opt.refObject : objects.front();
  double xStart = opt.xStart.value_or(ref ? ref->x() : 0);
  double yStart = opt.yStart.value_or(ref ? ref->y() : 0);
  double width = opt.width.value_or(ref ? ref->width() : 0);
  double height = opt.height.value_or(ref ? ref->height() : 0);
  double xSpacing = opt.xSpacing.value_or(opt.spacing), ySpacing = opt.ySpacing.value_or(opt.spacing);
  int columns = opt.columns.value_or(static_cast<int>(objects.size()));
  double dx = opt.xBackward ? -1 : 1, dy = opt.yBackward ? -1 : 1;
  if (opt.grouping) {
    res.group = engine::Group::make();
    res.group->setAnchorChildren(true);
  }
  auto& kit = engine::rt().kit();
  for (std::size_t k = 0; k < objects.size(); ++k) {
    const auto& obj = objects[k];
    int i = static_cast<int>(k) + 1;
    double xOff, row;
    if (columns > 1) {
      int column = (i - 1) % columns;
      row = (i - 1) / columns;
      xOff = (column * width + column * xSpacing) * dx + width / 2;
    } else {
      xOff = 0;
      row = i - 1;
    }
    double yOff = (row * height + row * ySpacing) * dy + height / 2;
    double tx = xStart + xOff, ty = yStart + yOff;
    // Skipped only after its slot was counted, so a null entry leaves a gap.
    if (!obj) continue;
    if (!opt.animate) {
      obj->setPosition(tx, ty);
    } else {
      engine::TweenParams p;
      p.time = opt.duration;
      p.delay = (i - 1) * 33.0;
      p.easing = engine::easing::outQuad;
      p.x(tx).y(ty);
      kit.to(obj, p);
      // The last object starts last, so its delay plus the duration covers all the moves: 5
      // objects at 300 ms end at 4 * 33 + 300 = 432 ms.
      if (k + 1 == objects.size() && opt.onComplete) kit.performWithDelay(p.delay + opt.duration, opt.onComplete);
    }
    res.placed.push_back({obj->x(), obj->y(), i});
    if (k < childs.size())
      for (auto& c : childs[k])
        if (c) c->setPosition(obj->x(), obj->y() + 1);
    if (res.group) res.group->insert(obj);
  }
  return res;
}

std::shared_ptr<GridGroup> CreateGridGroup(const std::vector<std::shared_ptr<DisplayObject>>& objects, GridOptions opt) {
  auto g = std::make_shared<GridGroup>();
  g->setAnchorChildren(true);
  double maxW = opt.minWidth, maxH = opt.minHeight;
  for (const auto& o : objects)
    if (o) maxW = std::max(maxW, o->contentWidth()), maxH = std::max(maxH, o->contentHeight());
  const double cw = opt.cellWidth.value_or(maxW), ch = opt.cellHeight.value_or(maxH);
  // Padding defaults to a tenth of the cell width on both axes: contents up to 100 by 60 get 10 on
  // every side, so cells of 120 by 80.
  const double pad = opt.padding.value_or(cw * 0.1);
  const double hp = opt.horizontalPadding.value_or(pad), vp = opt.verticalPadding.value_or(pad);
  const double cellW = cw + 2 * hp, cellH = ch + 2 * vp;
  std::vector<std::shared_ptr<DisplayObject>> cellObjects;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    std::shared_ptr<engine::Rect> cell = opt.radius > 0 ? engine::RoundedRect::make(cellW, cellH, opt.radius)
                                                        : engine::Rect::make(cellW, cellH);
    cell->setAlpha(opt.gridAlpha);
    g->insert(cell);
    g->cells.push_back(cell);
    cellObjects.push_back(cell);
  }
  ArrangeOptions ao;
  ao.xStart = 0, ao.yStart = 0;
  ao.width = cellW, ao.height = cellH;
  ao.spacing = opt.spacing;
  ao.columns = opt.columns;
  AutoArrangeObjects(cellObjects, ao);
  const bool byCorner = opt.xContent || opt.yContent;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const auto& o = objects[i];
    const auto& cell = g->cells[i];
    if (!o) {
      // cellOf gets one entry per object, null where there is none or it was placed by corner, so
      // its indexes match those of objects and cells.
      g->cellOf.push_back(nullptr);
      continue;
    }
    g->insert(o);
    if (byCorner) {
      o->setAnchor(0, 0);
      const double left = cell->x() - cellW / 2, top = cell->y() - cellH / 2;
      // An axis without a given offset is centred in the cell by the object's content size.
      o->setPosition(left + opt.xContent.value_or((cellW - o->contentWidth()) / 2),
                     top + opt.yContent.value_or((cellH - o->contentHeight()) / 2));
      g->cellOf.push_back(nullptr);
    } else {
      o->setAnchor(0.5, 0.5);
      o->setPosition(cell->x() + opt.xShift, cell->y() + opt.yShift);
      g->cellOf.push_back(cell);
    }
  }
  return g;
}

// Cuts from the end one step at a time, measuring on a temporary text object. Text that fits comes
// back unchanged; if nothing fits, the result is empty.
std::string LimitTextWidth(const std::string& text, double maximum, const std::string& font, double size) {
  auto t = engine::Text::make(text, font, size);
  std::string s = text;
  while (!s.empty() && t->width() > maximum) {
    s = SubToIndex(s, GetLength(s) - 1);
    t->setText(s);
  }
  return s;
}

namespace {
Attached<LanguageSupport> g_lang;
}

std::shared_ptr<LanguageSupport> AddLanguageSupport(engine::Text& text, std::array<std::string, 2> texts,
                                                    std::function<void(const std::string&)> show) {
  auto st = g_lang.get(text);
  st->textArray = std::move(texts);
  // The callback is stored inside the state it reads. A shared pointer here would make the state
  // own itself and never be freed; with the weak one, a switch after the state is gone does
  // nothing.
  std::weak_ptr<LanguageSupport> weakSt = st;
  st->switchLanguage = [weakSt, show](Language language) {
    if (auto s = weakSt.lock()) show(Tx(s->textArray, language));
  };
  return st;
}

std::shared_ptr<LanguageSupport> GetLanguageSupport(const engine::Text& text) { return g_lang.find(text); }
