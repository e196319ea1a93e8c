/*
 * Ties display objects to Box2D bodies through records found by number or by object address. Each
 * pass of run() keeps one order: drop dead records, place the followers, note what newly added
 * bodies overlap, step Box2D, move the driven objects, then call listeners. Contact callbacks only
 * fill a queue, because Box2D locks its world during a step and handlers may destroy bodies.
 * Numbers rather than pointers link callbacks, queue and records, so an event that outlives its
 * body finds nothing. step() and settle() share this path, one with the frame's time and the other
 * with none.
 */
#include "engine/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"

namespace engine::physics {

namespace {
constexpr double kPi = 3.14159265358979323846;
using PairKey = std::pair<std::uint64_t, std::uint64_t>;
// Box2D may give a pair's fixtures in either order, so the smaller number goes first: (7, 3) and
// (3, 7) are both looked up as (3, 7).
PairKey keyOf(std::uint64_t a, std::uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

// Centre of obj's box and its rotation, in content coordinates, or in the
// coordinates of space when there is one.
struct Pose {
  double x, y, deg, sx, sy;
};
// Empty bounds use the object's own origin as the centre. Angle and scale are read from the matrix
// columns: a = 0, b = 2 gives 90 degrees and sx = 2.
Pose poseOf(const DisplayObject& obj, const DisplayObject* space) {
  Bounds b = obj.localBounds();
  double cx = b.empty ? 0 : (b.xMin + b.xMax) / 2, cy = b.empty ? 0 : (b.yMin + b.yMax) / 2;
  Matrix m = obj.contentMatrix();
  if (space) m = space->contentMatrix().inverse() * m;
  Point c = m.apply(cx, cy);
  return {c.x, c.y, std::atan2(m.b, m.a) * 180 / kPi, std::hypot(m.a, m.b), std::hypot(m.c, m.d)};
}
}  // namespace

struct World::Impl : b2ContactListener, b2ContactFilter {
  struct Rec {
    std::uint64_t id = 0;
    std::weak_ptr<DisplayObject> obj;
    // The bare address outlives the weak pointer, so destroy() can still erase the byObj entry
    // once the object has died.
    const DisplayObject* key = nullptr;
    std::weak_ptr<DisplayObject> space;
    // Still set after the space itself has expired, which is how spaceGone() tells a lost space
    // from content coordinates.
    const DisplayObject* spaceKey = nullptr;  // null: content coordinates
    b2Body* body = nullptr;
    BodyOptions opts;
    bool follows = false;  // the body follows its display object
    bool fresh = true;     // not yet stepped: its present overlaps are not news
    double rotOffset = 0;
  };
  struct Queued {
    std::uint64_t a, b;
    bool began;
  };
  struct LocalListener {
    ListenerId id;
    const DisplayObject* obj;
    CollisionListener fn;
    bool removed = false;
  };

  b2World world{b2Vec2(0, 9.8f)};
  std::unordered_map<std::uint64_t, std::unique_ptr<Rec>> recs;
  std::map<const DisplayObject*, std::uint64_t> byObj;
  std::vector<Queued> queued;
  std::map<PairKey, bool> suppressed;  // pair -> Box2D has reported its (swallowed) begin
  std::vector<LocalListener> locals;
  CollisionListener global;
  // Counts up and is not reused, so a queued event for a removed body cannot match a body added
  // later to the same object.
  std::uint64_t nextId = 1;
  ListenerId nextListener = 1;

  // Box2D keeps this bare pointer, so an Impl must stay at one address; World holds it through a
  // unique_ptr for its whole life.
  Impl() {
    world.SetContactListener(this);
    world.SetContactFilter(this);
  }

  // The space a body lives in: null for content coordinates, and also when
  // its space has gone (such a body is removed at the next step).
  static const DisplayObject* spaceOf(const Rec& r) {
    if (!r.spaceKey) return nullptr;
    auto s = r.space.lock();
    return s && !s->isRemoved() ? s.get() : nullptr;
  }
  static bool spaceGone(const Rec& r) { return r.spaceKey && !spaceOf(r); }

  Rec* rec(std::uint64_t id) {
    auto it = recs.find(id);
    return it == recs.end() ? nullptr : it->second.get();
  }
  Rec* recOf(const DisplayObject* o) {
    auto it = byObj.find(o);
    return it == byObj.end() ? nullptr : rec(it->second);
  }
  static std::uint64_t idOf(b2Fixture* f) { return static_cast<std::uint64_t>(f->GetBody()->GetUserData().pointer); }

  // Bodies of different spaces never meet.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    Rec *ra = rec(idOf(a)), *rb = rec(idOf(b));
    if (ra && rb && ra->spaceKey != rb->spaceKey) return false;
    return b2ContactFilter::ShouldCollide(a, b);
  }

  // A begin for a suppressed pair is swallowed but marked true, which keeps the entry through the
  // pruning in run() until the pair parts.
  void BeginContact(b2Contact* c) override {
    std::uint64_t a = idOf(c->GetFixtureA()), b = idOf(c->GetFixtureB());
    auto it = suppressed.find(keyOf(a, b));
    if (it != suppressed.end()) {
      it->second = true;
      return;
    }
    queued.push_back({a, b, true});
  }
  // Parting ends the suppression and is itself silent. For bodies 1 and 2 overlapping from the
  // start, (1, 2) is added as false, turns true at Box2D's begin and is erased here; their next
  // meeting is queued as a normal begin.
  void EndContact(b2Contact* c) override {
    std::uint64_t a = idOf(c->GetFixtureA()), b = idOf(c->GetFixtureB());
    if (suppressed.erase(keyOf(a, b))) return;
    if (!rec(a) || !rec(b)) return;  // a body being destroyed
    queued.push_back({a, b, false});
  }

  // The record must leave recs before DestroyBody, which calls EndContact for contacts still
  // touching. Events already queued stay there and are dropped at delivery.
  void destroy(std::uint64_t id) {
    auto it = recs.find(id);
    if (it == recs.end()) return;
    std::unique_ptr<Rec> r = std::move(it->second);
    recs.erase(it);
    byObj.erase(r->key);
    for (auto s = suppressed.begin(); s != suppressed.end();)
      s = (s->first.first == id || s->first.second == id) ? suppressed.erase(s) : std::next(s);
    world.DestroyBody(r->body);  // its EndContacts find no record and are dropped
  }

  void follow(Rec& r, DisplayObject& o) {
    Pose p = poseOf(o, spaceOf(r));
    r.body->SetTransform(b2Vec2(static_cast<float>(p.x / kPixelsPerMetre), static_cast<float>(p.y / kPixelsPerMetre)),
                         static_cast<float>(p.deg * kPi / 180));
    // Only sensors are both dynamic and followers. Zeroing the velocities keeps the step from
    // carrying one away from its object.
    if (r.body->GetType() == b2_dynamicBody) {
      r.body->SetLinearVelocity(b2Vec2(0, 0));
      r.body->SetAngularVelocity(0);
      r.body->SetAwake(true);
    }
  }

  // Moves the object by the difference between two centres, so its anchor and the offset of its
  // bounds need not be known here.
  void drive(Rec& r, DisplayObject& o) {
    b2Vec2 pos = r.body->GetPosition();
    double tx = pos.x * kPixelsPerMetre, ty = pos.y * kPixelsPerMetre;
    Pose cur = poseOf(o, nullptr);
    Point want{tx, ty}, have{cur.x, cur.y};
    if (const DisplayObject* space = spaceOf(r)) want = space->localToContent(tx, ty);
    if (Group* parent = o.parent()) {
      want = parent->contentToLocal(tx, ty);
      have = parent->contentToLocal(cur.x, cur.y);
    }
    o.translate(want.x - have.x, want.y - have.y);
    // The body's angle includes the turn of the object's ancestors, and rotOffset takes it out. An
    // object at 10 degrees in a parent at 30 starts with a body at 40 and an offset of -30; a body
    // turned to 50 sets the rotation to 20.
    if (!r.opts.isFixedRotation) o.setRotation(r.body->GetAngle() * 180 / kPi + r.rotOffset);
  }

  // Pairs a fresh body already overlaps: their first Box2D begin is not news.
  void suppressPresentOverlaps(Rec& fresh) {
    for (b2Fixture* fa = fresh.body->GetFixtureList(); fa; fa = fa->GetNext()) {
      for (auto& [id, other] : recs) {
        if (id == fresh.id || other->spaceKey != fresh.spaceKey) continue;
        // Box2D makes no contact unless one of the two is dynamic, so an entry for such a pair
        // would wait for a begin that cannot come.
        if (fresh.body->GetType() != b2_dynamicBody && other->body->GetType() != b2_dynamicBody) continue;
        for (b2Fixture* fb = other->body->GetFixtureList(); fb; fb = fb->GetNext()) {
          // When two fresh bodies overlap, each finds the other; emplace leaves the entry from the
          // first find as it is.
          if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, fresh.body->GetTransform(),
                            other->body->GetTransform()))
            suppressed.emplace(keyOf(fresh.id, id), false);
        }
      }
    }
  }
};

World::World(Runtime& rt) : impl_(std::make_unique<Impl>()), rt_(rt) {}

// The frame step's callbacks capture this, so they must be taken out before the world goes.
World::~World() {
  if (running_) rt_.setFrameStep(FrameStep::Physics, nullptr);
}

// On a world already running this returns at once, so it does not lift a pause; resume() does.
void World::start() {
  if (running_) return;
  running_ = true;
  paused_ = false;
  // A world with no bodies (or paused) has nothing to do: the run loop may rest.
  rt_.setFrameStep(
      FrameStep::Physics, [this](double now) { step(now); },
      [this] { return !paused_ && (!impl_->recs.empty() || !impl_->queued.empty()); });
}

void World::stop() {
  if (!running_) return;
  running_ = false;
  rt_.setFrameStep(FrameStep::Physics, nullptr);
  // The numbers are copied first because destroy() erases from recs, which would break the loop
  // over it. Listeners are kept for a later start().
  std::vector<std::uint64_t> ids;
  for (auto& [id, r] : impl_->recs) ids.push_back(id);
  for (auto id : ids) impl_->destroy(id);
  impl_->queued.clear();
  impl_->suppressed.clear();
}

// A paused world skips all of run(), so bodies of removed objects also stay until it resumes.
void World::pause() { paused_ = true; }
void World::resume() { paused_ = false; }

void World::setGravity(double gx, double gy) { impl_->world.SetGravity(b2Vec2(static_cast<float>(gx), static_cast<float>(gy))); }
std::pair<double, double> World::gravity() const {
  b2Vec2 g = impl_->world.GetGravity();
  return {g.x, g.y};
}

bool World::addBody(const std::shared_ptr<DisplayObject>& obj, const BodyOptions& opts) {
  if (!obj || obj->isRemoved() || impl_->recOf(obj.get())) return false;
  auto space = opts.space.lock();
  if (space && space->isRemoved()) return false;
  Pose p = poseOf(*obj, space.get());
  // A given size is taken as it is; zero or less falls back to the object's size times its scale.
  // A width() of 40 at sx 1.5 gives 60 px, passed to SetAsBox below as a half-width of 1 m.
  double w = opts.width > 0 ? opts.width : obj->width() * p.sx;
  double h = opts.height > 0 ? opts.height : obj->height() * p.sy;
  double r = opts.radius > 0 ? opts.radius : std::max(w, h) / 2;
  // A circle needs only a radius, so an object 60 px wide with no height is refused as a box but
  // accepted as a circle of radius 30.
  if (opts.shape == Shape::Box ? (w <= 0 || h <= 0) : r <= 0) return false;

  auto rec = std::make_unique<Impl::Rec>();
  rec->id = impl_->nextId++;
  rec->obj = obj;
  rec->key = obj.get();
  rec->opts = opts;
  rec->space = space;
  rec->spaceKey = space.get();

  b2BodyDef bd;
  // Sensors are dynamic and never sleep, so that they pair with every other body.
  BodyType type = opts.isSensor ? BodyType::Dynamic : opts.type;
  bd.type = type == BodyType::Static ? b2_staticBody : type == BodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody;
  bd.position.Set(static_cast<float>(p.x / kPixelsPerMetre), static_cast<float>(p.y / kPixelsPerMetre));
  bd.angle = static_cast<float>(p.deg * kPi / 180);
  bd.fixedRotation = opts.isFixedRotation;
  if (opts.isSensor) {
    bd.allowSleep = false;
    bd.gravityScale = 0;
  }
  bd.userData.pointer = static_cast<uintptr_t>(rec->id);
  rec->body = impl_->world.CreateBody(&bd);
  // Kinematic bodies are not followers: like dynamic ones they move their display objects.
  rec->follows = opts.isSensor || opts.type == BodyType::Static;
  rec->rotOffset = obj->rotation() - p.deg;

  // CreateFixture clones the shape, so these locals may end with the function.
  b2PolygonShape box;
  b2CircleShape circle;
  b2FixtureDef fd;
  if (opts.shape == Shape::Box) {
    box.SetAsBox(static_cast<float>(w / 2 / kPixelsPerMetre), static_cast<float>(h / 2 / kPixelsPerMetre));
    fd.shape = &box;
  } else {
    circle.m_radius = static_cast<float>(r / kPixelsPerMetre);
    fd.shape = &circle;
  }
  fd.density = static_cast<float>(opts.density);
  fd.friction = static_cast<float>(opts.friction);
  fd.restitution = static_cast<float>(opts.bounce);
  fd.isSensor = opts.isSensor;
  rec->body->CreateFixture(&fd);

  impl_->byObj[obj.get()] = rec->id;
  // std::move is only a cast, so rec->id is still read before the assignment takes the pointer.
  impl_->recs[rec->id] = std::move(rec);
  return true;
}

// Listeners on obj stay registered, unlike when run() drops the body of a removed object.
bool World::removeBody(const DisplayObject* obj) {
  Impl::Rec* r = impl_->recOf(obj);
  if (!r) return false;
  impl_->destroy(r->id);
  return true;
}

bool World::hasBody(const DisplayObject* obj) const { return impl_->recOf(obj) != nullptr; }
std::size_t World::bodyCount() const { return impl_->recs.size(); }

// 90 px/s becomes 3 m/s. On a sensor it lasts only until follow() zeroes it in the next pass.
void World::setLinearVelocity(const DisplayObject* obj, double vx, double vy) {
  if (auto* r = impl_->recOf(obj))
    r->body->SetLinearVelocity(
        b2Vec2(static_cast<float>(vx / kPixelsPerMetre), static_cast<float>(vy / kPixelsPerMetre)));
}

std::pair<double, double> World::linearVelocity(const DisplayObject* obj) const {
  auto* r = impl_->recOf(obj);
  if (!r) return {0, 0};
  b2Vec2 v = r->body->GetLinearVelocity();
  return {v.x * kPixelsPerMetre, v.y * kPixelsPerMetre};
}

bool World::isAwake(const DisplayObject* obj) const {
  auto* r = impl_->recOf(obj);
  return r && r->body->IsAwake();
}

ListenerId World::addCollisionListener(const DisplayObject* obj, CollisionListener fn) {
  ListenerId id = impl_->nextListener++;
  impl_->locals.push_back({id, obj, std::move(fn)});
  return id;
}

// Only marks the entry, since a handler may call this while run() is walking locals by index;
// run() erases marked entries at its end.
void World::removeCollisionListener(ListenerId id) {
  for (auto& l : impl_->locals)
    if (l.id == id) l.removed = true;
}

void World::removeCollisionListeners(const DisplayObject* obj) {
  for (auto& l : impl_->locals)
    if (l.obj == obj) l.removed = true;
}

void World::setGlobalCollisionListener(CollisionListener fn) { impl_->global = std::move(fn); }

// Passes the runtime's frame length, not the time since the last call: a frameMs() of 20 steps
// 0.02 s.
void World::step(double) { run(static_cast<float>(rt_.frameMs() / 1000.0)); }

void World::settle() {
  if (running_) run(0);
}

void World::run(float seconds) {
  if (paused_) return;
  Impl& I = *impl_;

  // Bodies of removed display objects go, and so do the objects' listeners.
  std::vector<std::uint64_t> gone;
  for (auto& [id, r] : I.recs) {
    auto o = r->obj.lock();
    if (!o || o->isRemoved() || Impl::spaceGone(*r)) gone.push_back(id);
  }
  for (auto id : gone) {
    // Copied out because destroy() frees the record. Losing its space also costs an object its
    // listeners, even if the object itself remains.
    const DisplayObject* key = I.rec(id)->key;
    removeCollisionListeners(key);
    I.destroy(id);
  }

  // Followers take their display objects' places; fresh bodies note what they already overlap.
  std::vector<std::uint64_t> fresh;
  for (auto& [id, r] : I.recs) {
    auto o = r->obj.lock();
    if (r->follows) I.follow(*r, *o);
  }
  // A separate loop, because the overlap test needs every follower already in its present place.
  for (auto& [id, r] : I.recs) {
    if (!r->fresh) continue;
    r->fresh = false;
    fresh.push_back(id);
    I.suppressPresentOverlaps(*r);
  }

  // With no time Box2D only brings its contacts up to date (no body moves).
  I.world.Step(seconds, 8, 3);

  // An overlap Box2D did not take for a contact must not swallow a later begin.
  for (auto it = I.suppressed.begin(); it != I.suppressed.end();) {
    // Still false after the step means the shapes tested as overlapping but Box2D reported no
    // begin. Left in place, the entry would silence the pair's first real meeting.
    bool ofFresh = std::find(fresh.begin(), fresh.end(), it->first.first) != fresh.end() ||
                   std::find(fresh.begin(), fresh.end(), it->first.second) != fresh.end();
    it = (ofFresh && !it->second) ? I.suppressed.erase(it) : std::next(it);
  }

  // Dynamic bodies move their display objects.
  for (auto& [id, r] : I.recs) {
    if (r->follows) continue;
    if (auto o = r->obj.lock()) I.drive(*r, *o);
  }

  // Collision events, after the step. Handlers may remove bodies.
  std::vector<Impl::Queued> events;
  // Emptying the queue before any handler runs leaves whatever is queued meanwhile for a later
  // pass.
  events.swap(I.queued);
  for (const auto& q : events) {
    auto alive = [&](std::uint64_t id) -> std::shared_ptr<DisplayObject> {
      Impl::Rec* r = I.rec(id);
      if (!r) return nullptr;
      auto o = r->obj.lock();
      return o && !o->isRemoved() ? o : nullptr;
    };
    // These shared pointers keep both objects in memory while the event carries their bare
    // addresses.
    auto a = alive(q.a), b = alive(q.b);
    if (!a || !b) continue;
    CollisionEvent ev;
    ev.phase = q.began ? CollisionPhase::Began : CollisionPhase::Ended;
    ev.object1 = a.get();
    ev.object2 = b.get();
    auto deliverLocal = [&](DisplayObject* self, DisplayObject* other, std::uint64_t selfId, std::uint64_t otherId) {
      // The count is fixed first, so a listener added by a handler is not called in this same
      // walk.
      std::size_t n = I.locals.size();
      for (std::size_t i = 0; i < n; ++i) {
        // Checked before each listener, since the one before may have removed either body or
        // object.
        if (!alive(selfId) || !alive(otherId)) return;
        if (I.locals[i].removed || I.locals[i].obj != self) continue;
        // Copied because a handler may add a listener, and the vector's growth would move the
        // function while it runs.
        CollisionListener fn = I.locals[i].fn;
        ev.target = self;
        ev.other = other;
        rt_.guard([&] { fn(ev); });
      }
    };
    deliverLocal(a.get(), b.get(), q.a, q.b);
    deliverLocal(b.get(), a.get(), q.b, q.a);
    if (I.global && alive(q.a) && alive(q.b)) {
      ev.target = nullptr;
      ev.other = nullptr;
      CollisionListener fn = I.global;
      rt_.guard([&] { fn(ev); });
    }
  }
  std::erase_if(I.locals, [](const Impl::LocalListener& l) { return l.removed; });
}

}  // namespace engine::physics
