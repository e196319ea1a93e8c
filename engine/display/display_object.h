#pragma once
// The display tree.
//
// A parent owns its children through std::shared_ptr; everyone else keeps a
// std::weak_ptr (callbacks capture weak pointers). removeSelf() is idempotent:
// it takes the object out of its parent, drops its listeners, and leaves it
// marked removed, so removing a removed or null object is harmless.
//
// Coordinates: an object's (x, y) is where its anchor point sits in its
// parent. anchorX/anchorY: 0 top-left, 0.5 centre (the default), 1 bottom-right.
// Groups ignore anchors unless anchorChildren is set: then the group's origin
// is the anchor point of its content's bounds.
//
// Hit rules: invisible objects and objects drawn at alpha 0 take no touches
// unless isHitTestable is set; alpha 0.01 takes them.
//
// Removing an object from inside its own listener is allowed.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/display/geometry.h"

namespace engine {

// The numeric properties a transition animates (the first twelve in the
// order of display_object.cpp's table of plain getters and setters).
enum class Prop {
  X, Y, XScale, YScale, Alpha, Rotation, Width, Height, AnchorX, AnchorY,
  MaskX, MaskY, MaskScaleX, MaskScaleY, MaskRotation,
  StrokeWidth,  // shapes and lines
  Radius,       // rounded rectangles (corner) and circles
  Frame,        // sprites
  FontSize,     // texts
};

class Group;
class Stage;
class Canvas;
class Mask;

// An image mask set on an object: the mask picture is centred on the object's
// origin, moved by (x, y) and scaled and turned about its centre. Drawing
// outside the mask picture is hidden.
struct MaskState {
  std::shared_ptr<const Mask> mask;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject();
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;
  // How many display objects exist now, on any runtime (leak checks).
  static std::size_t liveCount();

  std::string name;  // for tests and debugging; find objects by it

  // --- transform -------------------------------------------------------
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y);
  void translate(double dx, double dy) { setPosition(x_ + dx, y_ + dy); }
  double rotation() const { return rotation_; }  // degrees, clockwise
  void setRotation(double deg);
  void rotate(double deg) { setRotation(rotation_ + deg); }
  double xScale() const { return xScale_; }  // negative mirrors
  double yScale() const { return yScale_; }
  void setXScale(double v);
  void setYScale(double v);
  void scale(double sx, double sy) { setXScale(xScale_ * sx), setYScale(yScale_ * sy); }
  double anchorX() const { return anchorX_; }
  double anchorY() const { return anchorY_; }
  void setAnchorX(double v);
  void setAnchorY(double v);
  void setAnchor(double ax, double ay);

  // --- look and hit ----------------------------------------------------
  double alpha() const { return alpha_; }
  void setAlpha(double v);
  bool isVisible() const { return visible_; }
  void setVisible(bool v);
  bool isHitTestable() const { return hitTestable_; }
  void setHitTestable(bool v) { hitTestable_ = v; }

  // --- size --------------------------------------------------------------
  // Unscaled size. Shapes and images resize or stretch when set; a group's
  // size is its content's and setting it scales the group.
  virtual double width() const { return 0; }
  virtual double height() const { return 0; }
  virtual void setWidth(double) {}
  virtual void setHeight(double) {}
  void setSize(double w, double h) { setWidth(w), setHeight(h); }
  // On-screen size and the box in content coordinates.
  double contentWidth() const { return contentBounds().width(); }
  double contentHeight() const { return contentBounds().height(); }
  Bounds contentBounds() const;

  // Box in the object's own coordinates (before its transform).
  virtual Bounds localBounds() const;

  // Transform from this object's coordinates to its parent's.
  virtual Matrix localMatrix() const;
  // Transform from this object's coordinates to content coordinates.
  Matrix contentMatrix() const;
  Point localToContent(double x, double y) const;
  Point contentToLocal(double x, double y) const;

  // --- tree ------------------------------------------------------------
  Group* parent() const { return parent_; }
  bool isRemoved() const { return removed_; }
  // Takes the object out of its parent and marks it (and its subtree) removed.
  void removeSelf();
  void toFront();
  void toBack();
  Stage* stage() const;
  std::shared_ptr<DisplayObject> ptr() { return shared_from_this(); }

  // --- events ----------------------------------------------------------
  ListenerId addEventListener(const std::string& event, Listener fn);
  ListenerId onTouch(std::function<bool(TouchEvent&)> fn);
  // A member function as the touch listener: the dispatch calls it directly.
  template <class T>
  ListenerId onTouch(T* target, bool (T::*handler)(TouchEvent&)) {
    return addEventListener("touch", [target, handler](Event& e) { return (target->*handler)(static_cast<TouchEvent&>(e)); });
  }
  ListenerId onTap(std::function<bool(TapEvent&)> fn);
  void removeEventListener(ListenerId id);
  void removeEventListeners(const std::string& event);
  bool hasListener(const std::string& event) const;
  // Delivers e to this object's listeners for e.name; true when one claimed it.
  bool dispatchEvent(Event& e);

  // --- mask ------------------------------------------------------------
  // Luminance times alpha of the mask picture multiplies the object's
  // alpha. Null removes the mask.
  void setMask(std::shared_ptr<const Mask> m);
  const MaskState* maskState() const { return mask_.get(); }
  double maskX() const { return mask_ ? mask_->x : 0; }
  double maskY() const { return mask_ ? mask_->y : 0; }
  void setMaskX(double v);
  void setMaskY(double v);
  void setMaskScale(double sx, double sy);
  void setMaskRotation(double deg);

  // --- numeric properties, for transitions -------------------------------
  // Every object has those of Prop up to MaskRotation; shapes, lines and
  // sprites add their own; nothing for one the object lacks.
  virtual std::optional<double> getProperty(Prop key) const;
  virtual bool setProperty(Prop key, double v);

  // --- rendering -------------------------------------------------------
  // Draws this object; world maps its coordinates to the canvas's pixels
  // (the content matrix under the renderer's view), alpha is the product of
  // the ancestors' alphas and its own. Visibility and masks are handled by
  // drawObject() before this is called.
  virtual void draw(Canvas& canvas, const Matrix& world, double alpha) const;
  // Gives up the pixels kept only to draw faster (a shape's or a text's
  // picture), made again when next drawn; a group, those of everything in it.
  virtual void releaseCachedPixels() {}
  // Marks the picture stale: the next frame renders again, and what this
  // object draws counts as changed even where it lies as before.
  void invalidate();
  // Size or shape changed: ancestors' bounds are stale too.
  void invalidateBounds();
  // Changes whenever the object's own look changes (invalidate); a move,
  // turn or scale leaves it, since where the object lands tells those.
  std::uint64_t drawVersion() const { return drawVersion_; }

  // Objects hit at content point (px, py) in this subtree, front to back;
  // a group follows the hit children it holds. Follows the hit rules above.
  virtual void collectHits(double px, double py, double parentAlpha, std::vector<DisplayObject*>& out);
  // True when content point (px, py) lies on this object itself.
  virtual bool containsContentPoint(double px, double py) const;

 protected:
  friend class Group;
  friend class Stage;
  virtual void onRemoved() {}
  void markRemovedTree();
  // Moved, turned or scaled: bounds are stale and the stage redraws.
  void moved();
  bool takesHits(double effectiveAlpha) const;

  Group* parent_ = nullptr;
  double x_ = 0, y_ = 0, rotation_ = 0, xScale_ = 1, yScale_ = 1;
  double anchorX_ = 0.5, anchorY_ = 0.5;
  double alpha_ = 1;
  bool visible_ = true;
  bool hitTestable_ = false;
  bool removed_ = false;
  std::uint64_t drawVersion_;
  std::unique_ptr<MaskState> mask_;

  struct Slot {
    ListenerId id;
    std::string event;
    Listener fn;
  };
  std::vector<Slot> listeners_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
 public:
  Group();
  ~Group() override;
  static std::shared_ptr<Group> make();

  // Inserts child at the top (re-parenting keeps its local x and y).
  void insert(const DisplayObjectPtr& child);
  // Inserts at 0-based index (0 is the back).
  void insertAt(std::size_t index, const DisplayObjectPtr& child);
  template <class T>
  std::shared_ptr<T> add(std::shared_ptr<T> child) {
    insert(child);
    return child;
  }
  void remove(DisplayObject* child);
  void releaseCachedPixels() override {
    for (const auto& c : children_) c->releaseCachedPixels();
  }
  std::size_t numChildren() const { return children_.size(); }
  const DisplayObjectPtr& child(std::size_t i) const { return children_.at(i); }
  const std::vector<DisplayObjectPtr>& children() const { return children_; }
  std::size_t indexOf(const DisplayObject* child) const;

  bool anchorChildren() const { return anchorChildren_; }
  void setAnchorChildren(bool v);

  // First object named n in this subtree (depth first), or null.
  DisplayObject* findByName(const std::string& n);
  template <class T>
  T* find(const std::string& n) {
    return dynamic_cast<T*>(findByName(n));
  }

  double width() const override;
  double height() const override;
  void setWidth(double w) override;
  void setHeight(double h) override;
  Bounds localBounds() const override;
  Matrix localMatrix() const override;
  // Bounds of the children in the group's coordinates (without anchoring).
  Bounds childrenBounds() const;
  void draw(Canvas& canvas, const Matrix& world, double alpha) const override;
  void collectHits(double px, double py, double parentAlpha, std::vector<DisplayObject*>& out) override;
  bool containsContentPoint(double px, double py) const override;

  // Offset applied to children so that anchorChildren puts the content's
  // anchor point at the origin.
  Point contentOffset() const;
  void childBoundsChanged();

 protected:
  friend class DisplayObject;
  void onRemoved() override;
  // A clipping group (container) takes hits and draws only inside this box
  // of its own coordinates.
  virtual std::optional<Bounds> clipBox() const { return std::nullopt; }
  // The box of its own coordinates whose anchor point anchorChildren puts at
  // the origin: the children's bounds unless the group names a fixed one (a
  // frame that stays where its picture is whatever sticks out of it).
  virtual std::optional<Bounds> anchorBox() const { return std::nullopt; }

  std::vector<DisplayObjectPtr> children_;
  bool anchorChildren_ = false;
  mutable bool boundsValid_ = false;
  mutable Bounds boundsCache_;
};

// The display-creation hook: one program-wide listener told of every group
// made from now on, from inside the group's constructor (only its Group part
// exists then; shared_from_this is not yet available). Null removes it.
void setGroupCreatedListener(std::function<void(Group&)> fn);

// The one top-level group. Its reference point for rotation is the centre of
// the content area.
class Stage : public Group {
 public:
  Stage(int contentWidth, int contentHeight);
  double contentW() const { return w_; }
  double contentH() const { return h_; }
  bool dirty() const { return dirty_; }
  void setDirty(bool d) { dirty_ = d; }
  Color background{0, 0, 0, 1};
  void setBackground(double r, double g, double b) {
    Color c{r, g, b, 1};
    if (c != background) background = c, dirty_ = true;
  }

  // Per-touch focus: while set, that touch goes to the object alone.
  void setFocus(DisplayObject* obj, std::int64_t touchId);
  void setFocusAll(DisplayObject* obj);  // null clears focus of every touch
  DisplayObject* focus(std::int64_t touchId) const;
  void clearFocusOf(const DisplayObject* obj);

  Matrix localMatrix() const override;  // rotation about the content centre

 private:
  double w_, h_;
  bool dirty_ = true;
  struct FocusSlot {
    std::int64_t id;
    std::weak_ptr<DisplayObject> obj;
  };
  std::vector<FocusSlot> focus_;
  std::weak_ptr<DisplayObject> focusAll_;
};

// Draws obj under its parent's matrix and alpha: skips it when invisible or
// transparent, applies its mask, then calls its draw().
void drawObject(Canvas& canvas, const DisplayObject& obj, const Matrix& parentWorld, double parentAlpha);

// Removes obj if it is live; harmless on a removed or null object.
void SafeRemoveObject(const std::shared_ptr<DisplayObject>& obj);

}  // namespace engine
