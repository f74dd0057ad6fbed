/*
 * Runs a scene one frame() at a time: input, starts, contacts, delayed calls, updates, animation
 * and sound, in that order. owned_ holds the objects, while byId_, order_ and the lists of
 * components keep raw pointers into them. For that reason destroy and removeComponent only mark,
 * and freeDestroyed clears those lists at the end of a frame or during a scene change, before the
 * memory goes. Objects enter through adopt, are then given their activity by refreshActive, and
 * have their created steps run after that.
 */
#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gf {

World::World(WorldConfig config, Log& log, Store& store)
    : config_(std::move(config)),
      log_(log),
      store_(store),
      anims_(config_.assetsDir),
      scenes_(config_.scenesDirs),
      drawing_(config_.assetsDir, log_) {
  for (const std::string& tag : config_.tags) tags_.declare(tag);
}

World::~World() = default;

// Prototypes are owned and can be resolved by id, but stay out of order_ and get no place in the
// tag index, so searches by name do not meet them.
GameObject* World::adopt(std::unique_ptr<GameObject> obj) {
  GameObject* o = obj.get();
  ++objectsEpoch_;
  o->componentsChanged();
  byId_[o->id_] = o;
  owned_.push_back(std::move(obj));
  if (!o->prototype_) {
    o->inScene_ = true;
    order_.push_back(o);
    tags_.adopted(*o);
  }
  for (auto& c : o->components_) registerComponent(*c);
  return o;
}

// Files a component in the list that drives its kind. Its seq_ later settles which of two
// behaviours of equal order starts first.
void World::registerComponent(Component& c) {
  c.seq_ = nextSeq_++;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (b->classInfo().updates) {
      // runUpdates walks updaters_ by index: an insert before the current position would shift the
      // list and update the same behaviour twice.
      if (updating_) joining_.push_back(b);
      else addUpdater(b);
    }
    pendingStart_.push_back(b);
    contacts_.listenersChanged(*b->owner_, true);
  } else if (auto* col = dynamic_cast<Collider*>(&c)) {
    contacts_.add(col);
  } else if (auto* a = dynamic_cast<AudioSource*>(&c)) {
    if (config_.clipLength && !a->clip.empty()) a->length = config_.clipLength(a->clip);
    audio_.push_back(a);
  } else if (auto* l = dynamic_cast<ShortScreenLayout*>(&c)) {
    l->apply(short_);
    layouts_.push_back(l);
  } else if (auto* p = dynamic_cast<AnimationPlayer*>(&c)) {
    if (!p->anim.empty()) {
      try {
        p->set = anims_.load(p->anim);
      } catch (const AnimError& e) {
        // A set that cannot be loaded costs one log line; the component is still registered and
        // the scene goes on.
        logOnce(e.what());
      }
    }
    if (p->state.empty() && p->set) p->state = p->set->defaultState;
    players_.push_back(p);
  }
}

GameObject& World::createObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, nextId_++, std::move(name));
  GameObject* o = adopt(std::move(obj));
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  }
  o->refreshActive(parent ? parent->activeInHierarchy_ : true);
  return *o;
}

// Owner and class are set before registering because registerComponent reads both. On an active
// object the created step runs at once; otherwise created_ stays false and runCreated can run it
// when the object is activated.
Component& World::addComponent(GameObject& obj, const ClassInfo& cls) {
  auto c = cls.create();
  c->owner_ = &obj;
  c->class_ = &cls;
  Component& ref = *c;
  obj.components_.push_back(std::move(c));
  obj.componentsChanged();
  registerComponent(ref);
  if (obj.inScene_) ref.activationChanged(obj.activeInHierarchy_);
  if (auto* b = dynamic_cast<Behaviour*>(&ref); b && obj.activeInHierarchy_ && !obj.destroyed_) {
    b->created_ = true;
    b->onCreated();
  }
  return ref;
}

// An object marked destroyed is still found until freeDestroyed erases its id, so callers that
// care test destroyed_ themselves, as runCalls does.
GameObject* World::resolve(std::uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

// The earliest made match wins, as order_ is in creation order. Inactive objects are passed over
// here but not in findAny.
GameObject* World::find(std::string_view name) const {
  for (auto* o : order_)
    if (!o->destroyed_ && o->activeInHierarchy_ && o->name_ == name) return o;
  return nullptr;
}

GameObject* World::findAny(std::string_view name) const {
  for (auto* o : order_)
    if (!o->destroyed_ && o->name_ == name) return o;
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  forEachWithTag(tag, [&](GameObject& o) { out.push_back(&o); });
  return out;
}

GameObject* World::firstWithTag(std::string_view tag) const {
  GameObject* first = nullptr;
  // The visitor returns false to end the walk, which happens at the first object not marked
  // destroyed.
  tags_.forEach(tag, [&](GameObject& o) {
    if (!o.destroyed_) first = &o;
    return !first;
  });
  return first;
}

// A parent is put in before its children; clone depends on that order.
void World::collectSubtree(GameObject& obj, std::vector<GameObject*>& out) {
  out.push_back(&obj);
  for (auto* c : obj.children_) collectSubtree(*c, out);
}

namespace {
// References into the copied tree point at the copies, as a template expects.
void remap(Value& v, const std::unordered_map<std::uint64_t, GameObject*>& map) {
  // A reference to something outside the copied tree has no entry in the map and stays as it is.
  auto one = [&](ObjRef& r) {
    if (auto it = map.find(r.id()); it != map.end()) r = ObjRef(it->second);
  };
  if (auto* r = std::get_if<ObjRef>(&v)) one(*r);
  else if (auto* l = std::get_if<ObjList>(&v)) for (auto& r2 : *l) one(r2);
  else if (auto* b = std::get_if<Bindings>(&v)) for (auto& x : *b) one(x.target);
}
}  // namespace

// Builds the copies apart from the world, points their references at one another, adopts them and
// only then runs created steps, so that no step sees a half-made tree. Gives null when the source
// is destroyed, when the parent is destroyed or a prototype, or when clones nest too deep.
GameObject* World::clone(GameObject& source, Vec3 pos, float rotation, GameObject* parent) {
  if (source.destroyed_) return nullptr;
  if (cloning_ >= kMaxCloneNesting) {
    logOnce("clone of '" + source.name_ + "' refused: clones made by the created steps of clones nest " +
            std::to_string(kMaxCloneNesting) + " deep (a template that clones itself when it is created?)");
    return nullptr;
  }
  if (parent && (parent->destroyed_ || parent->prototype_)) return nullptr;
  std::vector<GameObject*> src;
  collectSubtree(source, src);
  std::unordered_map<std::uint64_t, GameObject*> map;
  std::vector<std::unique_ptr<GameObject>> copies;
  for (GameObject* s : src) {
    auto c = std::make_unique<GameObject>(*this, nextId_++, s->name_);
    c->tag_ = s->tag_;
    c->activeSelf_ = s->activeSelf_;
    c->local_ = s->local_;
    c->rotation_ = s->rotation_;
    if (s != &source) {
      // at() finds the parent's copy because parents come before children in src.
      GameObject* copyParent = map.at(s->parent_->id_);
      c->parent_ = copyParent;
      copyParent->children_.push_back(c.get());
    }
    for (auto& comp : s->components_) {
      if (comp->removed_) continue;
      auto nc = comp->class_->copy(*comp);
      nc->owner_ = c.get();
      // The source may have run these steps already; the copy has to go through its own.
      if (auto* b = dynamic_cast<Behaviour*>(nc.get())) b->created_ = b->started_ = false;
      nc->copied();
      c->components_.push_back(std::move(nc));
    }
    map[s->id_] = c.get();
    copies.push_back(std::move(c));
  }
  // A second pass, since a field may refer to an object copied later than its holder. If objects 5
  // and 6 became 20 and 21, a field holding 6 now holds 21, and one holding 9 is left alone.
  for (auto& c : copies)
    for (auto& comp : c->components_)
      for (const auto& f : comp->class_->fields) {
        Value v = f.get(*comp);
        remap(v, map);
        f.set(*comp, v);
      }
  GameObject* root = copies.front().get();
  if (parent) {
    root->parent_ = parent;
    parent->children_.push_back(root);
  }
  // Only the parent's position is taken off; its rotation plays no part here. With pos at x 5 and
  // the parent at x 2, the local x is 3.
  root->local_ = parent ? pos - parent->position() : pos;
  root->rotation_ = rotation;
  for (auto& c : copies) adopt(std::move(c));
  root->refreshActive(parent ? parent->activeInHierarchy_ : true);
  // Counts the depth only while created steps run, and the destructor lowers it even when a step
  // throws. A clone made inside onCreated therefore finds the count one higher than its maker did.
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(++d) {}
    ~Nesting() { --depth; }
  } nesting(cloning_);
  if (root->activeInHierarchy_) activated(*root);
  return root;
}

// Marks the object and everything below it, and leaves the memory until freeDestroyed. A behaviour
// can thus destroy its own object in the middle of a step and still return from it. A second call
// does nothing, and prototypes are refused.
void World::destroy(GameObject* obj) {
  if (!obj || obj->destroyed_ || obj->prototype_) return;
  std::vector<GameObject*> sub;
  collectSubtree(*obj, sub);
  for (auto* o : sub) {
    o->destroyed_ = true;
    contacts_.touchColliders(*o);
  }
  ++objectsEpoch_;
  needsFree_ = true;
}

// The mark goes on the root because replaceScene asks the root of each object, so the whole tree
// stays together.
void World::markPersistent(GameObject* obj) {
  if (obj && !obj->destroyed_) obj->root()->persistent_ = true;
}

// The component stays in components_ until freeDestroyed, so loops over that list have to test
// removed_ or isLive().
void World::removeComponent(Component* c) {
  if (!c || c->removed_) return;
  c->removed_ = true;
  c->owner_->componentsChanged();
  if (auto* col = dynamic_cast<Collider*>(c)) contacts_.touch(*col);
  else if (c->classInfo().behaviour) contacts_.listenersChanged(*c->owner_, false);
  needsFree_ = true;
}

void World::runCreated(GameObject& obj) {
  // Indexed, with the size read anew each time, because onCreated may add components and move the
  // vector's storage. Activity is tested again for each one, as a step may switch its object off
  // or destroy it.
  for (std::size_t k = 0; k < obj.components_.size(); ++k) {
    if (!obj.activeInHierarchy_ || obj.destroyed_) return;
    auto* b = dynamic_cast<Behaviour*>(obj.components_[k].get());
    if (!b || b->created_ || b->removed_) continue;
    // Set before the call, so that a runCreated reached from inside onCreated does not run the
    // step again.
    b->created_ = true;
    b->onCreated();
  }
}

// The subtree is listed before the first step runs, so children added by a step do not disturb the
// walk.
void World::activated(GameObject& obj) {
  std::vector<GameObject*> sub;
  collectSubtree(obj, sub);
  for (auto* o : sub)
    if (o->activeInHierarchy_) runCreated(*o);
}

// Calls due at the same moment run in the order they were asked for.
bool World::runsBefore(const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; }

// The operation is looked up now, so a wrong name is logged when asked for and queues nothing.
// Delays count in scaled time and a negative one counts as 0: asked at 10 with a delay of 0.5, the
// call is due at 10.5.
void World::invoke(Behaviour& b, std::string_view op, float delay) {
  const OpInfo* found = b.classInfo().op(op);
  if (!found) {
    logOnce("delayed call: " + b.typeName() + " has no operation '" + std::string(op) + "'");
    return;
  }
  calls_.push_back({b.object().id(), &b, found, scaledTime_ + std::max(0.0f, delay), nextCall_++});
}

// Sorts a copy, leaving the queue as it is. A call due at 10.5 shows 0.5 when the scaled time is
// 10.
std::vector<World::PendingCall> World::pendingCalls() const {
  std::vector<Call> calls = calls_;
  std::sort(calls.begin(), calls.end(), runsBefore);
  std::vector<PendingCall> out;
  for (const Call& c : calls) out.push_back({c.behaviour, c.op->name, std::max(0.0, c.due - scaledTime_)});
  return out;
}

void World::logOnce(const std::string& line) {
  if (said_.insert(line).second) log_.write(line);
}

// Goes round until nothing is due, since an onStart may bring in behaviours that have to start in
// this same frame. Within a round they go by class order, then by seq. Those not created or not
// live stay in pendingStart_ for a later call.
void World::runStarts() {
  for (;;) {
    std::vector<Behaviour*> due;
    for (auto* b : pendingStart_)
      if (b->created_ && !b->started_ && b->isLive()) due.push_back(b);
    if (due.empty()) break;
    std::stable_sort(due.begin(), due.end(), [](const Behaviour* a, const Behaviour* b) {
      if (a->classInfo().order != b->classInfo().order) return a->classInfo().order < b->classInfo().order;
      return a->seq() < b->seq();
    });
    for (auto* b : due) {
      // An earlier start in this round may have changed what was true when the list was made.
      if (b->started_ || !b->isLive()) continue;
      b->started_ = true;
      b->onStart();
    }
    // Erased after the round, not during it: onStart can append to pendingStart_, which is why due
    // is a list of its own.
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](const Behaviour* b) { return b->started_; }),
                        pendingStart_.end());
  }
}

void World::runCalls() {
  // While time stands still no call runs, not even one asked for with no delay.
  if (dt_ <= 0 || calls_.empty()) return;
  constexpr double kEps = 1e-6;  // scaled time is a sum of frame times
  std::vector<Call>& due = dueCalls_;
  due.clear();
  for (auto& c : calls_)
    if (c.due <= scaledTime_ + kEps) due.push_back(c);
  if (due.empty()) return;
  // Due calls leave the queue before the first one runs. An operation that calls invoke adds to
  // calls_, not to the list being walked, so its call waits for a later frame even with a delay of
  // 0.
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [&](const Call& c) { return c.due <= scaledTime_ + kEps; }),
               calls_.end());
  std::sort(due.begin(), due.end(), runsBefore);
  for (const Call& c : due) {
    // An earlier call in this batch may have destroyed the object or removed the behaviour. The id
    // is resolved first, so the behaviour is read only when its object is still there.
    GameObject* o = resolve(c.objectId);
    if (!o || o->destroyed_ || c.behaviour->removed()) continue;
    c.op->run(*c.behaviour);
  }
}

// upper_bound places a newcomer after those of equal order: with orders 0, 0, 5 a new 0 goes
// third, so equals keep the order they joined in.
void World::addUpdater(Behaviour* b) {
  const int order = b->classInfo().order;
  auto at = std::upper_bound(updaters_.begin(), updaters_.end(), order,
                             [](int o, const Behaviour* x) { return o < x->classInfo().order; });
  updaters_.insert(at, b);
}

// The behaviours there as the step begins are updated; those that join
// during it wait for the next frame, and take their places then.
void World::runUpdates() {
  updating_ = true;
  const std::size_t count = updaters_.size();
  // Nothing enters or leaves updaters_ during the walk: newcomers go to joining_, and removal
  // waits for freeDestroyed, so the indices hold.
  for (std::size_t k = 0; k < count; ++k) {
    Behaviour* b = updaters_[k];
    if (b->started_ && b->isLive()) b->onUpdate();
  }
  updating_ = false;
  for (Behaviour* b : joining_) addUpdater(b);
  joining_.clear();
}

// Layouts registered later get the current setting in registerComponent. A scene with no short
// camera keeps its regular one on a short screen.
void World::setShortScreen(bool on) {
  if (on == short_) return;
  short_ = on;
  for (ShortScreenLayout* l : layouts_)
    if (!l->removed()) l->apply(on);
  camera_ = on && shortCamera_ ? *shortCamera_ : regularCamera_;
  fillCamera();
}

void World::fillCamera() {
  for (GameObject* o : order_)
    if (auto* s = o->get<Sprite>(); s && s->fillCamera && !o->destroyed_) {
      // The sprite takes the size and centre of the current view but keeps its own z.
      s->size = camera_.viewSize();
      o->setPosition({camera_.centerX, camera_.centerY, o->position().z});
    }
}

const DrawList& World::drawList() {
  drawing_.build(*this, shown_);
  return shown_;
}

// The first pass walks from the end of the list, so the later of two overlapping elements wins.
GameObject* World::uiAt(float x, float y) {
  const auto& ui = drawList().ui;
  for (auto e = ui.rbegin(); e != ui.rend(); ++e)
    if (e->takesPointer && e->rect.contains(x, y)) return e->object;
  // A press that hits nothing goes to the nearest button drawn smaller than
  // a finger when it lands within the finger's reach of its centre (a panel
  // that only blocks keeps to what it covers).
  const float reach = input_.touchReach();
  GameObject* best = nullptr;
  float bestDistance = 0;
  for (auto e = ui.rbegin(); e != ui.rend() && reach > 0; ++e) {
    if (!e->takesPointer || !e->object->get<Button>()) continue;
    const Rect& r = e->rect;
    // A side shorter than the reach is widened about the centre. A button from 90 to 110 with a
    // reach of 44 answers from 78 to 122; a press at 115 is inside, 5 from the drawn edge, and
    // that distance is what competing buttons are compared by.
    const float w = std::max(r.w, reach), h = std::max(r.h, reach);
    if (!Rect{r.centerX() - w / 2, r.centerY() - h / 2, w, h}.contains(x, y)) continue;
    const float dx = std::max({r.x - x, 0.0f, x - r.x - r.w}), dy = std::max({r.y - y, 0.0f, y - r.y - r.h});
    const float d = dx * dx + dy * dy;
    if (!best || d < bestDistance) {
      best = e->object;
      bestDistance = d;
    }
  }
  return best;
}

namespace {
bool hearsPointer(const GameObject& o) {
  return std::any_of(o.components().begin(), o.components().end(), [](const std::unique_ptr<Component>& c) {
    return !c->removed() && c->enabled() && c->classInfo().hearsPointer;
  });
}
}  // namespace

// One pass keeps two candidates: hit holds the best collider under the point, near the best one
// within reach that hears the pointer. A hit that hears the pointer wins; one that does not gives
// way to near if there is one.
GameObject* World::worldObjectAt(float x, float y) {
  const DrawList& shown = drawList();
  const Vec3 w = camera_.screenToWorld({x, y, 0});
  // A press that hits no collider that hears it goes to the nearest that
  // does within half a finger's reach, so that a small table is picked as a
  // finger sees it, even where it rests on its store.
  const float reach = input_.touchReach() / 2 * camera_.unitsPerPixel();
  struct Best {
    GameObject* object = nullptr;
    std::int32_t order = 0;
    float distance = 0;
  } hit, near;
  for (Collider* c : contacts_.colliders()) {
    GameObject& o = c->object();
    if (c->trigger() || !c->enabled() || c->removed() || o.destroyed_ || !o.activeInHierarchy_) continue;
    // The point taken back through the pose: a collider (its offset too) moves
    // and scales with its sprite about the object's position.
    Vec3 at = w;
    float scale = 1;
    if (const DrawList::Pose* pose = shown.poseOf(o)) {
      if (pose->scaleX == 0 || pose->scaleY == 0) continue;  // drawn as nothing
      const Vec3 p = o.position();
      // Undoes offset and scale. With the object at x 2, an offset of 1 and a scale of 2, a
      // pointer at 7 becomes 2 + (7 - 2 - 1) / 2 = 4. The sign of the scale is dropped, so a
      // mirrored sprite does not mirror its collider.
      at.x = p.x + (w.x - p.x - pose->offsetX) / std::abs(pose->scaleX);
      at.y = p.y + (w.y - p.y - pose->offsetY) / std::abs(pose->scaleY);
      scale = std::min(std::abs(pose->scaleX), std::abs(pose->scaleY));
    }
    // The distance is measured at the unscaled size and brought back to the drawn one. Taking the
    // smaller scale keeps it from coming out too long when the two differ.
    const float d = containsPoint(*c, at.x, at.y) ? 0 : distanceToPoint(*c, at.x, at.y) * scale;
    // With a touchReach of 40 and 0.01 units per pixel the reach is 0.2: a collider 0.15 away
    // stays in, one 0.25 away drops out.
    if (d > 0 && (reach <= 0 || d > reach)) continue;
    const auto* s = o.get<Sprite>();
    const std::int32_t order = s ? s->order : 0;
    // Nearer first (what is under the pointer before what is only near it);
    // later objects draw on top of earlier ones of the same order.
    auto better = [&](const Best& b) {
      return !b.object || d < b.distance ||
             (d == b.distance && (order > b.order || (order == b.order && o.id_ > b.object->id_)));
    };
    if (d == 0 && better(hit)) hit = {&o, order, d};
    if (d > 0 && hearsPointer(o) && better(near)) near = {&o, order, d};
  }
  if (hit.object && (hearsPointer(*hit.object) || !near.object)) return hit.object;
  return near.object ? near.object : hit.object;
}

// Gives the centre of the object as drawn. A UI object absent from the draw list falls back on its
// canvas rectangle. For the others only the pose's offset counts, as its scale works about the
// position itself.
Vec3 World::screenPositionOf(const GameObject& obj) {
  const DrawList& shown = drawList();
  if (auto* r = obj.get<UIRect>()) {
    const DrawList::Element* e = shown.elementOf(obj);
    const Rect cr = e ? e->rect : r->canvasRect();
    return {cr.centerX(), cr.centerY(), 0};
  }
  Vec3 p = obj.position();
  if (const DrawList::Pose* pose = shown.poseOf(obj)) {
    p.x += pose->offsetX;
    p.y += pose->offsetY;
  }
  return camera_.worldToScreen(p);
}

// A binding whose object, class or operation is not found is passed over without a word, and the
// rest still run.
void World::runBindings(const Bindings& bindings) {
  for (const auto& b : bindings) {
    GameObject* t = b.target.get();
    if (!t) continue;
    Component* c = t->componentByType(b.className);
    if (!c) continue;
    if (const OpInfo* op = c->classInfo().op(b.op)) op->run(*c);
  }
}

namespace {
template <class F>
void forBehaviours(GameObject* o, F f) {
  if (!o) return;
  // The count is taken first, so components added by f are not visited. It stays valid because
  // removed ones keep their slot until freeDestroyed.
  const std::size_t count = o->components().size();
  for (std::size_t k = 0; k < count; ++k)
    if (auto* b = dynamic_cast<Behaviour*>(o->components()[k].get()); b && b->isLive()) f(*b);
}
}  // namespace

// Plays the queued events in order. A press goes to the UI first and reaches the world only if no
// element takes it; the release goes to whatever took the press, wherever the pointer is by then.
void World::processInput() {
  auto events = std::move(input_.events_);
  // A moved-from container is not promised to be empty, hence the clear.
  input_.events_.clear();
  input_.anyPress_ = false;
  for (const auto& e : events) {
    // A key presses nowhere: the pointer stays where it was.
    if (e.kind != Input::Event::Key) {
      input_.x_ = e.x;
      input_.y_ = e.y;
    }
    switch (e.kind) {
      case Input::Event::Down: {
        input_.held_ = true;
        input_.pressedThisFrame_ = true;
        ++input_.presses_;
        input_.anyPress_ = true;
        if (GameObject* ui = uiAt(e.x, e.y)) {
          auto* btn = ui->get<Button>();
          if (btn && btn->enabled() && btn->pressable) {
            btn->pressed = true;
            input_.pressedButton_ = ui;
          }
          break;  // UI takes the press, whether it clicks or only blocks
        }
        GameObject* hit = worldObjectAt(e.x, e.y);
        input_.pressedObject_ = hit;
        forBehaviours(hit, [](Behaviour& b) { b.onPointerDown(); });
        break;
      }
      case Input::Event::Move: break;
      case Input::Event::Key:
        input_.anyPress_ = true;
        break;
      case Input::Event::Up: {
        input_.held_ = false;
        if (GameObject* pressed = input_.pressedButton_.get()) {
          auto* btn = pressed->get<Button>();
          if (btn) btn->pressed = false;
          // A click needs the release to land on the same button, and the button's state is read
          // again because it may have changed since the press.
          if (btn && btn->enabled() && btn->pressable && pressed->activeInHierarchy_ && uiAt(e.x, e.y) == pressed)
            runBindings(btn->bindings);
        }
        input_.pressedButton_ = ObjRef();
        // Taken out and cleared before the handlers run, so they already find no pressed object.
        GameObject* obj = input_.pressedObject_.get();
        input_.pressedObject_ = ObjRef();
        forBehaviours(obj, [](Behaviour& b) { b.onPointerUp(); });
        break;
      }
    }
  }
  // Dragging is reported once a frame while held, whether or not the pointer moved, and starts the
  // frame after the press.
  if (input_.held_ && !input_.pressedThisFrame_)
    forBehaviours(input_.pressedObject_.get(), [](Behaviour& b) { b.onPointerDrag(); });
  input_.pressedThisFrame_ = false;
}

// The order matters: input comes before starts, so that behaviours made by a press start in this
// frame, and updates come before animation, which then advances from what they set.
void World::frame(float realDt) {
  ++frame_;
  log_.setFrame(frame_);
  dt_ = realDt * timeScale_;
  scaledTime_ += dt_;

  if (pending_) {
    // Tested before stepping, so a build that finishes in step() is put in place at the start of
    // the next frame, ahead of input and starts.
    if (pending_->done()) replaceScene(std::move(pending_));
    else pending_->step(*this, 400);
  }
  processInput();
  runStarts();
  // Contacts rest while time is stopped, except once after a scene arrives, so that a scene
  // entered with time stopped still gets its first contacts.
  if (dt_ > 0 || sceneArrived_) {
    contacts_.step();
    sceneArrived_ = false;
  }
  runCalls();
  runUpdates();
  advanceAnimations(realDt);
  advanceAudio(realDt);
  endOfFrame();
}

void World::advanceAnimations(float realDt) {
  for (auto* p : players_)
    if (p->enabled() && !p->removed() && p->object().activeInHierarchy()) p->advance(p->unscaled ? realDt : dt_);
}

void World::advanceAudio(float realDt) {
  // Sound follows real time, so unlike scaled animations it goes on when the time scale is 0.
  for (auto* a : audio_)
    if (!a->removed()) a->advance(realDt);
}

// An immediate load waits until here, when no behaviour's step from this frame is still running on
// objects it would free. The name is moved out first because created steps of the new scene may
// call loadScene again.
void World::endOfFrame() {
  if (needsFree_) freeDestroyed();
  if (!immediateLoad_.empty()) {
    const std::string name = std::move(immediateLoad_);
    immediateLoad_.clear();
    loadSceneNow(name);
  }
}

void World::freeDestroyed() {
  needsFree_ = false;
  ++objectsEpoch_;
  contacts_.endContactsOfLeaving();
  contacts_.forgetLeaving();
  // Reads the component and its owner, so the lists have to be purged with it before components_
  // and owned_ are touched.
  auto gone = [](const Component* c) { return c->removed() || c->object().destroyed(); };
  updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), gone), updaters_.end());
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), gone), pendingStart_.end());
  audio_.erase(std::remove_if(audio_.begin(), audio_.end(), gone), audio_.end());
  players_.erase(std::remove_if(players_.begin(), players_.end(), gone), players_.end());
  layouts_.erase(std::remove_if(layouts_.begin(), layouts_.end(), gone), layouts_.end());
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [&](const Call& c) { return gone(c.behaviour); }),
               calls_.end());
  for (auto* o : order_) {
    // Only a surviving parent needs the child unlinked; a destroyed one goes together with its
    // list.
    if (o->destroyed_ && o->parent_ && !o->parent_->destroyed_) {
      auto& sib = o->parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    }
  }
  order_.erase(std::remove_if(order_.begin(), order_.end(), [](const GameObject* o) { return o->destroyed_; }),
               order_.end());
  for (auto& o : owned_)
    if (!o->destroyed_)
      o->components_.erase(std::remove_if(o->components_.begin(), o->components_.end(),
                                          [](const std::unique_ptr<Component>& c) { return c->removed_; }),
                           o->components_.end());
  // Ids and tags go while the objects are still there, since forget reads the object's activity
  // and tag.
  for (auto& o : owned_)
    if (o->destroyed_) {
      byId_.erase(o->id_);
      tags_.forget(*o);
    }
  owned_.erase(std::remove_if(owned_.begin(), owned_.end(),
                              [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; }),
               owned_.end());
}

// True means refused. A name that is found clears an earlier refusal.
bool World::refuseUnknown(const std::string& name, const std::optional<std::string>& path) {
  if (path) {
    refused_.clear();
    return false;
  }
  // The scene goes on; whatever it showed for the load (a loading screen)
  // reads the refusal and takes itself away.
  refused_ = name;
  log_.write("scene load: there is no scene named '" + name + "'; staying in '" + sceneName_ + "'");
  return true;
}

// Only notes the name; endOfFrame does the loading. A gradual load under way is dropped.
void World::loadScene(const std::string& name) {
  if (refuseUnknown(name, scenes_.pathOf(name))) return;
  pending_.reset();
  immediateLoad_ = name;
}

void World::loadSceneAsync(const std::string& name) {
  auto path = scenes_.pathOf(name);
  if (refuseUnknown(name, path)) return;
  // Asking again for the scene already being built lets it go on; another name starts over with a
  // new build.
  if (pending_ && pending_->name() == name) return;
  pending_ = std::make_unique<SceneBuild>(scenes_, anims_, name, *path, config_.withoutPresentation);
}

std::string World::loadingName() const { return pending_ ? pending_->name() : std::string(); }
float World::loadProgress() const { return pending_ ? pending_->progress() : 0.0f; }

// Unlike the two requests above, an unknown name throws here. The new build is made before the
// pending one is dropped.
void World::loadSceneNow(const std::string& name) {
  auto path = scenes_.pathOf(name);
  if (!path) throw SceneError(scenes_.dir(), 0, "", "", "there is no scene named '" + name + "'");
  auto build = std::make_unique<SceneBuild>(scenes_, anims_, name, *path, config_.withoutPresentation);
  pending_.reset();
  replaceScene(std::move(build));
}

void World::replaceScene(std::unique_ptr<SceneBuild> build) {
  // Taken before anything of the old scene is marked, so an error thrown here does not find it
  // half gone.
  auto fresh = build->take(*this);
  sceneArrived_ = true;
  // Everything but the persistent objects leaves, with no contact events.
  for (auto& o : owned_)
    if (o->prototype_ || !o->root()->persistent_) o->destroyed_ = true;
  // Done ahead of freeDestroyed, whose endContactsOfLeaving would otherwise still find the
  // contacts of those leaving.
  contacts_.forgetLeaving();
  needsFree_ = true;
  freeDestroyed();
  // A press begun in the old scene must not click or release anything in the new one, not even a
  // persistent object.
  input_.pressedButton_ = ObjRef();
  input_.pressedObject_ = ObjRef();

  sceneName_ = build->name();
  refused_.clear();
  regularCamera_ = build->camera();
  shortCamera_ = build->shortCamera();
  camera_ = short_ && shortCamera_ ? *shortCamera_ : regularCamera_;
  // The new objects are all adopted before any is activated, and the roots activated before the
  // first created step, so a step finds the whole scene in place.
  std::vector<GameObject*> added;
  for (auto& o : fresh) added.push_back(adopt(std::move(o)));
  // The scene fitted its floor picture to its regular camera.
  if (short_ && shortCamera_) fillCamera();
  for (auto* o : added)
    if (!o->parent_ && !o->prototype_) o->refreshActive(true);
  log_.write("scene '" + sceneName_ + "' loaded");
  // The pointers in added hold throughout, since a created step that destroys an object only marks
  // it. Persistent objects are not in the list and do not run their steps again.
  for (auto* o : added)
    if (o->activeInHierarchy_) runCreated(*o);
}

}  // namespace gf
