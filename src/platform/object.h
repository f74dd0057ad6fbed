#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/math.h"
#include "platform/value.h"

namespace gf {

class World;
class GameObject;
struct ClassInfo;

// Anything attached to a scene object: behaviours, colliders, sprites, UI parts.
class Component {
 public:
  virtual ~Component() = default;
  GameObject& object() const { return *owner_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  const ClassInfo& classInfo() const { return *class_; }
  const std::string& typeName() const;
  bool removed() const { return removed_; }
  std::uint64_t seq() const { return seq_; }

 protected:
  // Called after the enabled flag changed.
  virtual void enabledChanged() {}
  // Called when the owner becomes active in the hierarchy or stops being so.
  virtual void activationChanged(bool /*active*/) {}
  // Called on a clone's copy of this component: what belongs to the original
  // instance alone (a sound playing, a press held) starts over here.
  virtual void copied() {}
  // Called after the owner's world position changed: it moved, or an
  // ancestor did.
  virtual void moved() {}

 private:
  friend class GameObject;
  friend class World;
  friend class SceneBuild;
  GameObject* owner_ = nullptr;
  const ClassInfo* class_ = nullptr;
  bool enabled_ = true;
  bool removed_ = false;
  std::uint64_t seq_ = 0;  // creation order across the world
};

class GameObject {
 public:
  GameObject(World& world, std::uint64_t id, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  Vec3 position() const;  // world position: the parent's plus the local offset
  void setPosition(Vec3 world);
  Vec3 localPosition() const { return local_; }
  void setLocalPosition(Vec3 p);
  float rotation() const { return rotation_; }  // degrees about z
  void setRotation(float deg) { rotation_ = deg; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  GameObject* childByName(std::string_view n) const;
  GameObject* root();
  std::string path() const;  // "A/B/C" from the scene root

  bool persistent() const { return persistent_; }
  bool destroyed() const { return destroyed_; }
  bool isPrototype() const { return prototype_; }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The first component that is a T, null when there is none. Each kind is
  // looked for once: the answer is kept until the components change, so
  // that behaviours asking every frame cost a few comparisons.
  template <class T>
  T* get() const {
    const std::type_info* kind = &typeid(T);
    for (std::size_t k = 0; k < foundCount_; ++k)
      if (found_[k].kind == kind) return static_cast<T*>(found_[k].component);
    T* t = nullptr;
    for (auto& c : components_)
      if (!c->removed())
        if ((t = dynamic_cast<T*>(c.get()))) break;
    if (foundCount_ < found_.size()) found_[foundCount_++] = {kind, t};
    return t;
  }
  Component* componentByType(std::string_view typeName) const;

 private:
  friend class World;
  friend class SceneBuild;
  friend class ObjRef;
  friend class Behaviour;
  friend class AnimationPlayer;
  // Not for behaviours: they reach the world through Behaviour's helpers.
  World& world() const { return world_; }
  void refreshActive(bool parentActive);
  // Tells the components of this object and of its subtree that they moved.
  void moved();
  // A component joined, left or was marked removed: get() looks again.
  void componentsChanged() { foundCount_ = 0; }

  World& world_;
  std::uint64_t id_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool persistent_ = false;
  bool destroyed_ = false;
  bool prototype_ = false;
  bool inScene_ = false;
  Vec3 local_;
  float rotation_ = 0;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // The kinds get() was asked for, the first few (an object is asked for
  // three or four): kept in the object, so that keeping them allocates nothing.
  struct Found {
    const std::type_info* kind;
    void* component;  // a T* of that kind, or null
  };
  mutable std::array<Found, 6> found_{};
  mutable std::uint8_t foundCount_ = 0;
};

template <class T>
T* CompRef<T>::get() const {
  GameObject* o = obj_.get();
  return o ? o->get<T>() : nullptr;
}

}  // namespace gf
