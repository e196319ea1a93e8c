/*
 * Holds the display tree behind the renderer and the input code: placement, bounds, listeners, hit
 * testing, removal and touch focus. A setter stores a changed value and then climbs the parent
 * chain, dropping the ancestors' cached bounds where the box may differ and marking the Stage
 * dirty, which is what makes Runtime::runFrame draw. Bounds and matrices are worked out on demand
 * from each object up to its root, and a Group keeps only the union of its children's boxes.
 * Parents own children through shared pointers, while the way back up is a raw parent_ pointer
 * that insertAt, remove and the Group destructor must keep correct. Detaching with Group::remove
 * is reversible, whereas removeSelf also marks the subtree removed and drops its listeners.
 */
#include "engine/display/display_object.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>

#include "engine/core/runtime.h"

namespace engine {

namespace {
// Ids are unique across all display objects, but Runtime counts its own, so an id means something
// only to the side that issued it. The plain counter relies on the single event thread.
ListenerId nextListenerId() {
  static ListenerId next = 1;
  return next++;
}

std::atomic<std::size_t> g_live{0};

// One count for every object, so that an object made where a dead one lay
// never takes its version.
std::uint64_t nextDrawVersion() {
  static std::uint64_t next = 0;
  return ++next;
}
}  // namespace

DisplayObject::DisplayObject() : drawVersion_(nextDrawVersion()) { g_live.fetch_add(1, std::memory_order_relaxed); }
DisplayObject::~DisplayObject() { g_live.fetch_sub(1, std::memory_order_relaxed); }
std::size_t DisplayObject::liveCount() { return g_live.load(std::memory_order_relaxed); }

void DisplayObject::setX(double v) {
  // Storing an equal value must stay free of effects: a dirty stage keeps Runtime::restUntil from
  // letting the loop rest, so a redundant write would cost a frame.
  if (v == x_) return;
  x_ = v;
  moved();
}
void DisplayObject::setY(double v) {
  if (v == y_) return;
  y_ = v;
  moved();
}
void DisplayObject::setPosition(double x, double y) {
  if (x == x_ && y == y_) return;
  x_ = x;
  y_ = y;
  moved();
}
void DisplayObject::setRotation(double deg) {
  if (deg == rotation_) return;
  rotation_ = deg;
  moved();
}
void DisplayObject::setXScale(double v) {
  if (v == xScale_) return;
  xScale_ = v;
  moved();
}
void DisplayObject::setYScale(double v) {
  if (v == yScale_) return;
  yScale_ = v;
  moved();
}
void DisplayObject::setAnchorX(double v) {
  if (v == anchorX_) return;
  anchorX_ = v;
  moved();
}
void DisplayObject::setAnchorY(double v) {
  if (v == anchorY_) return;
  anchorY_ = v;
  moved();
}
void DisplayObject::setAnchor(double ax, double ay) {
  setAnchorX(ax);
  setAnchorY(ay);
}
void DisplayObject::setAlpha(double v) {
  // Clamped before the comparison, so setting 1.5 on an opaque object becomes 1.0 and changes
  // nothing.
  v = std::clamp(v, 0.0, 1.0);
  if (v == alpha_) return;
  alpha_ = v;
  invalidate();
}
void DisplayObject::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  invalidate();
}

void DisplayObject::setMask(std::shared_ptr<const Mask> m) {
  // Clearing a mask that was never set allocates no MaskState. The state is made on first use by
  // any mask setter and stays afterwards, so offsets survive a change of mask.
  if (!m && !mask_) return;
  if (!mask_) mask_ = std::make_unique<MaskState>();
  mask_->mask = std::move(m);
  invalidate();
}
// Mask offsets are kept even without a mask, so they may be set first.
void DisplayObject::setMaskX(double v) {
  if (!mask_) mask_ = std::make_unique<MaskState>();
  if (v == mask_->x) return;
  mask_->x = v;
  // Without a mask the offset has no visible effect, so it is stored without a redraw; setMask
  // redraws when a mask arrives.
  if (mask_->mask) invalidate();
}
void DisplayObject::setMaskY(double v) {
  if (!mask_) mask_ = std::make_unique<MaskState>();
  if (v == mask_->y) return;
  mask_->y = v;
  if (mask_->mask) invalidate();
}
void DisplayObject::setMaskScale(double sx, double sy) {
  if (!mask_) mask_ = std::make_unique<MaskState>();
  if (sx == mask_->scaleX && sy == mask_->scaleY) return;
  mask_->scaleX = sx;
  mask_->scaleY = sy;
  if (mask_->mask) invalidate();
}
void DisplayObject::setMaskRotation(double deg) {
  if (!mask_) mask_ = std::make_unique<MaskState>();
  if (deg == mask_->rotation) return;
  mask_->rotation = deg;
  if (mask_->mask) invalidate();
}

// The box around the origin as the anchor places it: with width 100, anchor 0.5 gives x from -50
// to 50 and anchor 0 gives 0 to 100. Position, rotation and scale are left to localMatrix.
Bounds DisplayObject::localBounds() const {
  double w = width(), h = height();
  Bounds b;
  b.add(-anchorX_ * w, -anchorY_ * h);
  b.add((1 - anchorX_) * w, (1 - anchorY_) * h);
  return b;
}

Matrix DisplayObject::localMatrix() const { return Matrix::trs(x_, y_, rotation_, xScale_, yScale_); }

Matrix DisplayObject::contentMatrix() const {
  Matrix m = localMatrix();
  // Each ancestor multiplies from the left, so the object's own transform applies first and the
  // root's last. A child at x 10 in an unscaled group at x 100 lands at 110. The call to
  // localMatrix is virtual, which brings in a group's anchor offset and the stage's centre pivot.
  for (const Group* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Point DisplayObject::localToContent(double x, double y) const { return contentMatrix().apply(x, y); }
Point DisplayObject::contentToLocal(double x, double y) const { return contentMatrix().inverse().apply(x, y); }

Bounds DisplayObject::contentBounds() const {
  Bounds lb = localBounds();
  // With nothing to measure, the result is a box of no size at the object's origin rather than an
  // empty one, so callers still get a position.
  if (lb.empty) {
    Point p = localToContent(0, 0);
    Bounds b;
    b.add(p.x, p.y);
    return b;
  }
  return contentMatrix().transformBox(lb.xMin, lb.yMin, lb.xMax, lb.yMax);
}

// Finds the stage by walking to the root. Gives null while the object's tree is not attached to a
// Stage, and the setters then have nothing to mark dirty.
Stage* DisplayObject::stage() const {
  const DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return dynamic_cast<Stage*>(const_cast<DisplayObject*>(o));
}

void DisplayObject::invalidate() {
  // A fresh version says that what this object draws has changed. Changes of placement go through
  // moved(), which leaves the version alone.
  drawVersion_ = nextDrawVersion();
  if (Stage* s = stage()) s->setDirty(true);
}

void DisplayObject::invalidateBounds() {
  // Starts at the parent, since a group's cached box covers its children and not its own
  // placement. All ancestors are cleared because each box is built from the ones below it.
  for (Group* p = parent_; p; p = p->parent_) p->boundsValid_ = false;
  invalidate();
}

void DisplayObject::moved() {
  for (Group* p = parent_; p; p = p->parent_) p->boundsValid_ = false;
  if (Stage* s = stage()) s->setDirty(true);
}

// Marks this object and, through the Group override of onRemoved, everything below it. Clearing
// the listeners also releases whatever their closures hold.
void DisplayObject::markRemovedTree() {
  removed_ = true;
  listeners_.clear();
  onRemoved();
}

void DisplayObject::removeSelf() {
  if (removed_) return;
  // Keep this object alive until we are done with it.
  std::shared_ptr<DisplayObject> keep;
  // shared_from_this throws when no shared_ptr owns the object, such as one on the stack. It has
  // no owner to lose then, so removal goes on without the extra reference.
  try {
    keep = shared_from_this();
  } catch (const std::bad_weak_ptr&) {
  }
  // Must come before the detach: once parent_ is null, stage() can no longer reach the stage.
  // Focus held by descendants is not cleared here, but Stage::focus ignores removed objects.
  if (Stage* s = stage()) s->clearFocusOf(this);
  if (parent_) parent_->remove(this);
  markRemovedTree();
}

void DisplayObject::toFront() {
  if (!parent_) return;
  Group* p = parent_;
  // The list may hold the last reference, so without this one the erase below could destroy the
  // object in the middle of its own method.
  auto keep = shared_from_this();
  auto& ch = p->children_;
  auto it = std::find_if(ch.begin(), ch.end(), [&](const DisplayObjectPtr& c) { return c.get() == this; });
  if (it == ch.end() || it + 1 == ch.end()) return;
  ch.erase(it);
  ch.push_back(keep);
  // Order among siblings changes the drawing but not the union of their boxes, so the cached
  // bounds stay valid.
  invalidate();
}

void DisplayObject::toBack() {
  if (!parent_) return;
  Group* p = parent_;
  auto keep = shared_from_this();
  auto& ch = p->children_;
  auto it = std::find_if(ch.begin(), ch.end(), [&](const DisplayObjectPtr& c) { return c.get() == this; });
  if (it == ch.end() || it == ch.begin()) return;
  ch.erase(it);
  ch.insert(ch.begin(), keep);
  invalidate();
}

ListenerId DisplayObject::addEventListener(const std::string& event, Listener fn) {
  ListenerId id = nextListenerId();
  listeners_.push_back({id, event, std::move(fn)});
  return id;
}

ListenerId DisplayObject::onTouch(std::function<bool(TouchEvent&)> fn) {
  // The cast is unchecked: whoever dispatches an event named "touch" must pass a real TouchEvent.
  // The same holds for "tap" and TapEvent.
  return addEventListener("touch", [fn = std::move(fn)](Event& e) { return fn(static_cast<TouchEvent&>(e)); });
}

ListenerId DisplayObject::onTap(std::function<bool(TapEvent&)> fn) {
  return addEventListener("tap", [fn = std::move(fn)](Event& e) { return fn(static_cast<TapEvent&>(e)); });
}

void DisplayObject::removeEventListener(ListenerId id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const Slot& s) { return s.id == id; }),
                   listeners_.end());
}

void DisplayObject::removeEventListeners(const std::string& event) {
  listeners_.erase(
      std::remove_if(listeners_.begin(), listeners_.end(), [&](const Slot& s) { return s.event == event; }),
      listeners_.end());
}

bool DisplayObject::hasListener(const std::string& event) const {
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const Slot& s) { return s.event == event; });
}

// Calls the listeners for e.name in the order they were added until one returns true. Since it
// works on a copy, a listener added meanwhile waits for the next event, and one taken off
// meanwhile still runs for this one.
bool DisplayObject::dispatchEvent(Event& e) {
  if (removed_) return false;
  // Copy: a listener may add or remove listeners, or remove this object.
  std::vector<Listener> fns;
  for (auto& s : listeners_)
    if (s.event == e.name) fns.push_back(s.fn);
  if (fns.empty()) return false;
  auto keep = weak_from_this().lock();
  e.target = this;
  bool handled = false;
  for (auto& fn : fns) {
    bool r = false;
    if (Runtime::hasCurrent()) {
      // If the listener throws, guard reports it and r stays false, so the next listener gets its
      // turn. Without a runtime the exception reaches the caller.
      Runtime::current().guard([&] { r = fn(e); });
    } else {
      r = fn(e);
    }
    if (r) {
      handled = true;
      break;
    }
    // A listener may have removed this object; the remaining copies must not run on it.
    if (removed_) break;
  }
  return handled;
}

namespace {
// The properties every object has that have a plain getter and setter, in
// the order of Prop.
struct PlainProp {
  double (DisplayObject::*get)() const;
  void (DisplayObject::*set)(double);
};
// Indexed directly by the value of Prop, so rows must follow the enum's order. The assertion below
// checks only the number of rows; two swapped rows would still compile.
constexpr PlainProp kPlainProps[] = {
    {&DisplayObject::x, &DisplayObject::setX},           {&DisplayObject::y, &DisplayObject::setY},
    {&DisplayObject::xScale, &DisplayObject::setXScale}, {&DisplayObject::yScale, &DisplayObject::setYScale},
    {&DisplayObject::alpha, &DisplayObject::setAlpha},   {&DisplayObject::rotation, &DisplayObject::setRotation},
    {&DisplayObject::width, &DisplayObject::setWidth},   {&DisplayObject::height, &DisplayObject::setHeight},
    {&DisplayObject::anchorX, &DisplayObject::setAnchorX}, {&DisplayObject::anchorY, &DisplayObject::setAnchorY},
    {&DisplayObject::maskX, &DisplayObject::setMaskX},   {&DisplayObject::maskY, &DisplayObject::setMaskY},
};
static_assert(std::size(kPlainProps) == static_cast<std::size_t>(Prop::MaskScaleX));
const PlainProp* plainProp(Prop k) {
  const auto i = static_cast<std::size_t>(k);
  return i < std::size(kPlainProps) ? &kPlainProps[i] : nullptr;
}
}  // namespace

std::optional<double> DisplayObject::getProperty(Prop k) const {
  // Calls through these pointers remain virtual, so width and height reach a subclass's own
  // version, such as Group's, which scales when set.
  if (const PlainProp* p = plainProp(k)) return (this->*(p->get))();
  switch (k) {
    case Prop::MaskScaleX: return mask_ ? mask_->scaleX : 1.0;
    case Prop::MaskScaleY: return mask_ ? mask_->scaleY : 1.0;
    case Prop::MaskRotation: return mask_ ? mask_->rotation : 0.0;
    default: return std::nullopt;
  }
}

// Returns false for a property it does not know. The two mask scales share one setter, so setting
// one passes the other's present value along, or 1 when no mask state exists yet.
bool DisplayObject::setProperty(Prop k, double v) {
  if (const PlainProp* p = plainProp(k)) (this->*(p->set))(v);
  else if (k == Prop::MaskScaleX) setMaskScale(v, mask_ ? mask_->scaleY : 1.0);
  else if (k == Prop::MaskScaleY) setMaskScale(mask_ ? mask_->scaleX : 1.0, v);
  else if (k == Prop::MaskRotation) setMaskRotation(v);
  else return false;
  return true;
}

void DisplayObject::draw(Canvas&, const Matrix&, double) const {}

// Takes the product of the alphas down the tree. At 0 an object is passed over unless hitTestable_
// is set, while an object that is not visible never takes hits.
bool DisplayObject::takesHits(double effectiveAlpha) const {
  if (!visible_) return false;
  return effectiveAlpha > 0 || hitTestable_;
}

bool DisplayObject::containsContentPoint(double px, double py) const {
  Bounds lb = localBounds();
  if (lb.empty) return false;
  // Testing in local space makes a rotated object match its real outline, not the larger upright
  // box that contentBounds gives.
  Point p = contentToLocal(px, py);
  return lb.contains(p.x, p.y);
}

void DisplayObject::collectHits(double px, double py, double parentAlpha, std::vector<DisplayObject*>& out) {
  if (!takesHits(parentAlpha * alpha_)) return;
  if (containsContentPoint(px, py)) out.push_back(this);
}

// ---------------------------------------------------------------- Group

namespace {
std::function<void(Group&)>& groupCreatedListener() {
  // A function-local static is built on first use, so groups made during static initialization
  // find it ready.
  static std::function<void(Group&)> fn;
  return fn;
}
}  // namespace

void setGroupCreatedListener(std::function<void(Group&)> fn) { groupCreatedListener() = std::move(fn); }

Group::Group() {
  // Runs while the Group is still being built: no shared_ptr owns it yet, so shared_from_this
  // would throw, and virtual calls reach Group's versions rather than a subclass's.
  if (auto& fn = groupCreatedListener()) fn(*this);
}
Group::~Group() {
  // Children held elsewhere can outlive the group; their raw parent_ would dangle otherwise.
  for (auto& c : children_) c->parent_ = nullptr;
}

std::shared_ptr<Group> Group::make() { return std::make_shared<Group>(); }

void Group::insert(const DisplayObjectPtr& child) { insertAt(children_.size(), child); }

void Group::insertAt(std::size_t index, const DisplayObjectPtr& child) {
  if (!child || child.get() == this) return;
  // child may refer to the very list slot that remove erases, so a copy holds the object across
  // the move.
  auto keep = child;
  if (child->parent_) child->parent_->remove(child.get());
  // The index counts after the child has left its old place. With A, B, C here, insertAt(3, A)
  // first leaves B, C, then clamps 3 to 2 and gives B, C, A.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->parent_ = this;
  keep->removed_ = false;
  keep->invalidateBounds();
}

// Only detaches: listeners and the removed mark are untouched, which lets insertAt use it to move
// a child between groups. A pointer that is not a child is ignored.
void Group::remove(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const DisplayObjectPtr& c) { return c.get() == child; });
  if (it == children_.end()) return;
  auto keep = *it;
  children_.erase(it);
  keep->parent_ = nullptr;
  boundsValid_ = false;
  for (Group* p = parent_; p; p = p->parent_) p->boundsValid_ = false;
  invalidate();
}

std::size_t Group::indexOf(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return i;
  // The child count stands for "not found", so compare with it before using the result as an
  // index.
  return children_.size();
}

void Group::setAnchorChildren(bool v) {
  if (v == anchorChildren_) return;
  anchorChildren_ = v;
  invalidateBounds();
}

// Searches depth first: an earlier child's whole subtree comes before the next sibling. The
// group's own name is not tested.
DisplayObject* Group::findByName(const std::string& n) {
  for (auto& c : children_) {
    if (c->name == n) return c.get();
    if (auto* g = dynamic_cast<Group*>(c.get()))
      if (auto* f = g->findByName(n)) return f;
  }
  return nullptr;
}

void Group::onRemoved() {
  // Copy: marking may run subclass hooks that touch the list.
  auto kids = children_;
  // The children are marked but stay in this group's list, with parent_ still set.
  for (auto& c : kids) c->markRemovedTree();
}

Bounds Group::childrenBounds() const {
  // A clipping group's box is its own (it may follow the anchor).
  if (auto clip = clipBox()) return *clip;
  // The cache depends on every setter below calling moved() or invalidateBounds(); a change that
  // skips both leaves a stale box here.
  if (boundsValid_) return boundsCache_;
  Bounds b;
  for (auto& c : children_) {
    Bounds lb = c->localBounds();
    Matrix m = c->localMatrix();
    if (lb.empty) {
      // An empty group still has a position.
      if (dynamic_cast<const Group*>(c.get()) == nullptr) {
        // A child without a size counts as a point at its origin. The test above keeps childless
        // groups out, so they do not stretch the box.
        Point p = m.apply(0, 0);
        b.add(p.x, p.y);
      }
      continue;
    }
    b.add(m.transformBox(lb.xMin, lb.yMin, lb.xMax, lb.yMax));
  }
  boundsCache_ = b;
  boundsValid_ = true;
  return b;
}

Point Group::contentOffset() const {
  if (!anchorChildren_) return {0, 0};
  Bounds b = anchorBox().value_or(childrenBounds());
  if (b.empty) return {0, 0};
  // Moves the anchor point of the box onto the origin. For a box from x 20 to 120 and anchor 0.5
  // this is -(20 + 50) = -70, which puts the children at -50 to 50.
  return {-(b.xMin + anchorX_ * b.width()), -(b.yMin + anchorY_ * b.height())};
}

// Children's coordinates are the group's own; anchoring shows in localMatrix.
Bounds Group::localBounds() const { return childrenBounds(); }

Matrix Group::localMatrix() const {
  Point o = contentOffset();
  Matrix m = DisplayObject::localMatrix();
  if (o.x == 0 && o.y == 0) return m;
  // The offset is on the right, so it applies before scale and rotation, and the group turns and
  // grows around its anchor point.
  return m * Matrix::translate(o.x, o.y);
}

double Group::width() const { return childrenBounds().width(); }
double Group::height() const { return childrenBounds().height(); }
void Group::setWidth(double w) {
  double cw = width();
  // width() is the unscaled extent of the children, so the scale is absolute: a group 50 wide set
  // to 100 gets scale 2, and still does if set again. An empty group has no extent to divide by
  // and is left alone.
  if (cw > 0) setXScale(w / cw);
}
void Group::setHeight(double h) {
  double ch = height();
  if (ch > 0) setYScale(h / ch);
}

void Group::childBoundsChanged() { invalidateBounds(); }

// Group::draw is in draw.cpp, with the rest of the drawing traversal.

bool Group::containsContentPoint(double px, double py) const {
  auto clip = clipBox();
  // An unclipped group lets every point through and leaves the decision to its children.
  if (!clip) return true;
  Point p = contentToLocal(px, py);
  return clip->contains(p.x, p.y);
}

void Group::collectHits(double px, double py, double parentAlpha, std::vector<DisplayObject*>& out) {
  if (!visible_) return;
  // Alpha 0 is no reason to stop here, as a child with hitTestable_ set can still be hit.
  double a = parentAlpha * alpha_;
  if (!containsContentPoint(px, py)) return;
  std::size_t before = out.size();
  // Copy: hit testing runs no callbacks, but keep it safe against reentry.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) (*it)->collectHits(px, py, a, out);
  // Children are walked from last to first, so the front one is listed first, and the group
  // follows only when something inside it was hit. Empty space in a group takes no touches.
  if (out.size() > before) out.push_back(this);
}

// ---------------------------------------------------------------- Stage

Stage::Stage(int contentWidth, int contentHeight) : w_(contentWidth), h_(contentHeight) {
  anchorX_ = 0;
  anchorY_ = 0;
}

Matrix Stage::localMatrix() const {
  double cx = w_ / 2, cy = h_ / 2;
  // Scale and rotation pivot on the centre of the content area. With width 768 and xScale 2, x 384
  // stays put while x 0 goes to -384.
  return Matrix::translate(cx + x_, cy + y_) * Matrix::trs(0, 0, rotation_, xScale_, yScale_) *
         Matrix::translate(-cx, -cy);
}

void Stage::setFocus(DisplayObject* obj, std::int64_t touchId) {
  // Each touch id has at most one slot, so the old one goes first; a null obj just releases the
  // touch.
  focus_.erase(std::remove_if(focus_.begin(), focus_.end(), [&](const FocusSlot& f) { return f.id == touchId; }),
               focus_.end());
  if (obj) focus_.push_back({touchId, obj->weak_from_this()});
}

void Stage::setFocusAll(DisplayObject* obj) {
  focus_.clear();
  focusAll_ = obj ? obj->weak_from_this() : std::weak_ptr<DisplayObject>();
}

DisplayObject* Stage::focus(std::int64_t touchId) const {
  for (auto& f : focus_)
    if (f.id == touchId) {
      auto p = f.obj.lock();
      // A slot for this touch settles the answer: if its object is gone the result is null,
      // without falling back to focusAll_.
      return p && !p->isRemoved() ? p.get() : nullptr;
    }
  auto p = focusAll_.lock();
  return p && !p->isRemoved() ? p.get() : nullptr;
}

void Stage::clearFocusOf(const DisplayObject* obj) {
  focus_.erase(std::remove_if(focus_.begin(), focus_.end(),
                              [&](const FocusSlot& f) {
                                auto p = f.obj.lock();
                                // Slots whose object has already died are swept out along the way.
                                return !p || p.get() == obj;
                              }),
               focus_.end());
  if (focusAll_.lock().get() == obj) focusAll_.reset();
}

void SafeRemoveObject(const std::shared_ptr<DisplayObject>& obj) {
  // Null is ignored, and a repeated call does nothing because removeSelf returns early on a
  // removed object. The caller's pointer stays set.
  if (obj) obj->removeSelf();
}

}  // namespace engine
