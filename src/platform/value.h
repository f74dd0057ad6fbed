#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/math.h"

namespace gf {

class World;
class GameObject;

// A reference to a scene object that may be missing or gone. Every engine
// operation on a missing object does nothing, so behaviours check `get()` or use
// the safe shortcuts here.
class ObjRef {
 public:
  ObjRef() = default;
  ObjRef(GameObject* obj);  // NOLINT: a live object is a reference to itself
  GameObject* get() const;
  explicit operator bool() const { return get() != nullptr; }
  std::uint64_t id() const { return id_; }
  friend bool operator==(const ObjRef& a, const ObjRef& b) { return a.id_ == b.id_; }

  void setActive(bool on) const;
  bool activeSelf() const;
  bool activeInHierarchy() const;
  std::string tag() const;
  void setTag(const std::string& tag) const;
  Vec3 position() const;

 private:
  World* world_ = nullptr;
  std::uint64_t id_ = 0;
  // What get() found, good while the world's objects have not changed since.
  mutable GameObject* found_ = nullptr;
  mutable std::uint64_t foundAt_ = 0;
};

// A field that wants a component of the referenced object (a text, an audio
// source, ...) holds the object and finds the component when used.
template <class T>
class CompRef {
 public:
  CompRef() = default;
  CompRef(ObjRef obj) : obj_(obj) {}  // NOLINT
  T* get() const;
  ObjRef object() const { return obj_; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  ObjRef obj_;
};

// A button's bound operation: which object, which behaviour class, which operation.
struct Binding {
  ObjRef target;
  std::string className;
  std::string op;
};

using ObjList = std::vector<ObjRef>;
using Bindings = std::vector<Binding>;

using Value = std::variant<std::monostate, bool, std::int32_t, float, std::string, Vec3, Color,
                           ObjRef, ObjList, Bindings, std::vector<std::string>>;

enum class FieldType { Bool, Int, Float, String, Vec3, Color, Object, ObjectList, Template, Component,
                       BindingList, StringList };

const char* fieldTypeName(FieldType t);

}  // namespace gf
