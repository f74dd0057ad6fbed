/*
 * Keeps a tree of scene objects consistent as their active state, tag and position change. A
 * setter returns early when nothing changes; otherwise it stores the new value first and then
 * tells the world's tag index, the components or the subtree, so whoever is told reads the new
 * state. ObjRef reaches an object by id through the world and gives null once it is destroyed.
 */
#include "platform/object.h"

#include <utility>

#include "platform/registry.h"
#include "platform/world.h"

namespace gf {

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  enabledChanged();
}

const std::string& Component::typeName() const { return class_->name; }

GameObject::GameObject(World& world, std::uint64_t id, std::string name)
    : world_(world), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  // Outside the scene only the flag changes, as refreshActive could not turn the object on anyway.
  if (!inScene_) return;
  // Compared after the refresh, so the world hears of an activation only when the effective state
  // went from off to on; under an inactive parent it hears nothing.
  const bool before = activeInHierarchy_;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  // Contacts of an object that went inactive end at the next physics step.
  if (activeInHierarchy_ && !before) world_.activated(*this);
}

void GameObject::setTag(std::string t) {
  if (t == tag_) return;
  const std::string old = std::exchange(tag_, std::move(t));
  // The tag index needs the old tag as well, since tag_ already holds the new one.
  world_.tags_.retagged(*this, old);
}

void GameObject::refreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_ && inScene_ && !destroyed_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    world_.tags_.activeChanged(*this);
    for (auto& c : components_) c->activationChanged(now);
  }
  // A child with its own flag off stays inactive whatever its parent does.
  for (auto* ch : children_) ch->refreshActive(activeInHierarchy_);
}

Vec3 GameObject::position() const { return parent_ ? parent_->position() + local_ : local_; }

// Stored relative to the parent: with the parent at x = 2, a world x of 5 becomes a local 3.
void GameObject::setPosition(Vec3 w) { setLocalPosition(parent_ ? w - parent_->position() : w); }

void GameObject::setLocalPosition(Vec3 p) {
  if (p == local_) return;
  local_ = p;
  moved();
}

// World positions are summed on demand, so descendants need no update, but their components must
// still hear of the move; colliders rely on it.
void GameObject::moved() {
  for (auto& c : components_) c->moved();
  for (auto* ch : children_) ch->moved();
}

GameObject* GameObject::childByName(std::string_view n) const {
  for (auto* c : children_)
    if (c->name_ == n) return c;
  return nullptr;
}

GameObject* GameObject::root() {
  GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

// An exact type name wins over the "Collider" fallback, and components marked removed are skipped
// though still in the list.
Component* GameObject::componentByType(std::string_view typeName) const {
  for (auto& c : components_) {
    if (c->removed()) continue;
    if (c->typeName() == typeName) return c.get();
  }
  // "Collider" names either shape, as scripts and dumps expect.
  if (typeName == "Collider")
    for (auto& c : components_)
      if (!c->removed() && dynamic_cast<Collider*>(c.get())) return c.get();
  return nullptr;
}

ObjRef::ObjRef(GameObject* obj) {
  if (obj) {
    world_ = &obj->world();
    id_ = obj->id();
  }
}

GameObject* ObjRef::get() const {
  if (!world_) return nullptr;
  // The last answer, null included, is reused without a new destroyed() test, so the epoch must
  // change whenever an object is destroyed.
  if (foundAt_ == world_->objectsEpoch()) return found_;
  GameObject* o = world_->resolve(id_);
  found_ = o && !o->destroyed() ? o : nullptr;
  foundAt_ = world_->objectsEpoch();
  return found_;
}

// Through a reference to no live object, setters do nothing and getters give false, an empty
// string or a zero vector.
void ObjRef::setActive(bool on) const {
  if (auto* o = get()) o->setActive(on);
}
bool ObjRef::activeSelf() const {
  auto* o = get();
  return o && o->activeSelf();
}
bool ObjRef::activeInHierarchy() const {
  auto* o = get();
  return o && o->activeInHierarchy();
}
std::string ObjRef::tag() const {
  auto* o = get();
  return o ? o->tag() : std::string();
}
void ObjRef::setTag(const std::string& t) const {
  if (auto* o = get()) o->setTag(t);
}
Vec3 ObjRef::position() const {
  auto* o = get();
  return o ? o->position() : Vec3{};
}

const char* fieldTypeName(FieldType t) {
  switch (t) {
    case FieldType::Bool: return "bool";
    case FieldType::Int: return "int";
    case FieldType::Float: return "float";
    case FieldType::String: return "string";
    case FieldType::Vec3: return "vector";
    case FieldType::Color: return "colour";
    case FieldType::Object: return "object";
    case FieldType::ObjectList: return "object list";
    case FieldType::Template: return "template";
    case FieldType::Component: return "component";
    case FieldType::BindingList: return "bindings";
    case FieldType::StringList: return "string list";
  }
  return "?";
}

}  // namespace gf
