#pragma once
#include <any>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/object.h"
#include "platform/value.h"

namespace gf {

// A field that names a template to clone: a template of the scene data or, once
// a behaviour stores one there, a live object.
class TemplateRef : public ObjRef {
 public:
  using ObjRef::ObjRef;
  TemplateRef(ObjRef r) : ObjRef(r) {}  // NOLINT
};

// The kinds of file of assets/ that a field can name.
enum class AssetKind { Art, Animation, Sound, Font };
const char* assetKindName(AssetKind k);

// What a string field may hold beyond being a string, bound with the field
// and checked by the scene loader: one of a set of words, a file of assets/
// of one kind, a state of the animation that another field of the same
// component names, or the name of a sound object of the scene.
struct FieldHint {
  std::vector<std::string> words;
  std::optional<AssetKind> asset;
  std::string stateOf;
  bool soundObject = false;
};

struct FieldInfo {
  std::string name;
  FieldType type;
  FieldHint hint;
  std::string componentKind;  // for Component fields: what the referenced object must carry
  // A component of this kind on the same object, without which the field
  // would do nothing: a scene that sets the field without one is refused.
  std::string onlyWith;
  std::function<bool(const Component&)> isKind;
  std::function<Value(const Component&)> get;
  std::function<void(Component&, const Value&)> set;
};

struct OpInfo {
  std::string name;
  std::function<void(Component&)> run;
  std::any member;  // the bound member function, to find the operation by it
};

struct ClassInfo {
  std::string name;
  bool behaviour = false;
  // Only draws or sounds (a class with `static constexpr bool
  // kPresentationOnly = true`): a run without presentation leaves it out.
  bool presentation = false;
  bool updates = true;  // false: a behaviour with no update step of its own
  // A behaviour that hears presses, drags or releases on its object.
  bool hearsPointer = false;
  int order = 0;  // execution order: lower runs first within a phase
  std::function<std::unique_ptr<Component>()> create;
  // A copy of every member of a component of this class (clones use it).
  std::function<std::unique_ptr<Component>(const Component&)> copy;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // The animation states this class plays on its object's animation player
  // and the sound objects it plays by name: a scene that gives it neither is
  // refused at load rather than silent in play.
  std::vector<std::string> playedStates;
  std::vector<std::string> playedSounds;
  // Components its object must carry (it acts on them): checked at load.
  std::vector<std::string> needs;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
  // The operation bound to this member function, null when bind() left it out.
  template <class B>
  const OpInfo* op(void (B::*fn)()) const {
    for (const auto& o : ops)
      if (auto* m = std::any_cast<void (B::*)()>(&o.member); m && *m == fn) return &o;
    return nullptr;
  }
};

struct StaticInfo {
  std::string name;  // "Class.field"
  FieldType type;
  std::function<Value()> get;
  std::function<void(const Value&)> set;
  Value initial;
};

// Every component class, bound once by name: scene data, dumps, buttons, delayed
// calls and scripts all go through this one table.
class Registry {
 public:
  static Registry& instance();
  void add(std::unique_ptr<ClassInfo> info, std::type_index type);
  const ClassInfo* find(std::string_view name) const;
  const ClassInfo* find(std::type_index type) const;
  const std::vector<const ClassInfo*>& classes() const { return ordered_; }

  void addStatic(StaticInfo s);
  const StaticInfo* findStatic(std::string_view name) const;
  const std::vector<StaticInfo>& statics() const { return statics_; }
  // Puts every registered static back to its process-start value.
  void resetStatics();

 private:
  std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes_;
  std::vector<const ClassInfo*> ordered_;
  std::map<std::type_index, const ClassInfo*> byType_;
  std::vector<StaticInfo> statics_;
};

template <class M>
struct FieldTraits;
#define GF_FIELD_TRAIT(CppType, Kind)                                    \
  template <>                                                            \
  struct FieldTraits<CppType> {                                          \
    static constexpr FieldType type = FieldType::Kind;                   \
    static Value toValue(const CppType& v) { return Value(v); }          \
    static void fromValue(CppType& m, const Value& v) {                  \
      if (auto* p = std::get_if<CppType>(&v)) m = *p;                    \
    }                                                                    \
  };
GF_FIELD_TRAIT(bool, Bool)
GF_FIELD_TRAIT(std::int32_t, Int)
GF_FIELD_TRAIT(float, Float)
GF_FIELD_TRAIT(std::string, String)
GF_FIELD_TRAIT(Vec3, Vec3)
GF_FIELD_TRAIT(Color, Color)
GF_FIELD_TRAIT(ObjRef, Object)
GF_FIELD_TRAIT(ObjList, ObjectList)
GF_FIELD_TRAIT(Bindings, BindingList)
GF_FIELD_TRAIT(std::vector<std::string>, StringList)
#undef GF_FIELD_TRAIT

template <>
struct FieldTraits<TemplateRef> {
  static constexpr FieldType type = FieldType::Template;
  static Value toValue(const TemplateRef& v) { return Value(static_cast<ObjRef>(v)); }
  static void fromValue(TemplateRef& m, const Value& v) {
    if (auto* p = std::get_if<ObjRef>(&v)) m = *p;
  }
};

template <class T>
struct FieldTraits<CompRef<T>> {
  static constexpr FieldType type = FieldType::Component;
  static Value toValue(const CompRef<T>& v) { return Value(v.object()); }
  static void fromValue(CompRef<T>& m, const Value& v) {
    if (auto* p = std::get_if<ObjRef>(&v)) m = CompRef<T>(*p);
  }
};

template <class T>
struct ComponentKind;  // name of what a CompRef<T> wants, set next to each component

template <class C>
class ClassBinder {
 public:
  using Class = C;
  ClassBinder(ClassInfo& info, std::string prefix) : info_(info), prefix_(std::move(prefix)) {}

  // Members of a base class bind as well (families share their fields).
  template <class M, class B>
  ClassBinder& field(std::string_view name, M B::*member) {
    static_assert(std::is_base_of_v<B, C>);
    return fieldAt<M>(name, [member](auto& c) -> auto& { return c.*member; });
  }

  // One element of an array member, under a name of its own: a family's
  // per-member fields bound under the names of its table.
  template <class M, std::size_t N, class B>
  ClassBinder& field(std::string_view name, std::array<M, N> B::*member, std::size_t index) {
    static_assert(std::is_base_of_v<B, C>);
    if (index >= N) throw std::out_of_range("field '" + std::string(name) + "': element past the array's end");
    return fieldAt<M>(name, [member, index](auto& c) -> auto& { return (c.*member)[index]; });
  }

  template <class B>
  ClassBinder& op(std::string_view name, void (B::*fn)()) {
    static_assert(std::is_base_of_v<B, C>);
    info_.ops.push_back({std::string(name), [fn](Component& c) { (static_cast<C&>(c).*fn)(); }, fn});
    return *this;
  }

  // An operation that bind() makes instead of a member: one of a family
  // generated from data (the selector's 27 level buttons). Buttons and
  // invoke("Op") reach it by name like any other; having no member, it has no
  // invoke(&Class::Op).
  ClassBinder& op(std::string_view name, std::function<void(C&)> run) {
    info_.ops.push_back({std::string(name), [run = std::move(run)](Component& c) { run(static_cast<C&>(c)); }, {}});
    return *this;
  }

  // Hints on the field bound last: `GF_FIELD(b, shape).oneOf({"rect", "circle"});`
  ClassBinder& oneOf(std::initializer_list<std::string_view> words) {
    for (auto w : words) lastHint().words.emplace_back(w);
    return *this;
  }
  ClassBinder& asset(AssetKind kind) {
    lastHint().asset = kind;
    return *this;
  }
  ClassBinder& stateOf(std::string_view animField) {
    lastHint().stateOf = animField;
    return *this;
  }
  ClassBinder& soundObject() {
    lastHint().soundObject = true;
    return *this;
  }

  ClassBinder& plays(std::initializer_list<std::string_view> states) {
    for (auto s : states) info_.playedStates.emplace_back(s);
    return *this;
  }
  ClassBinder& sounds(std::initializer_list<std::string_view> names) {
    for (auto s : names) info_.playedSounds.emplace_back(s);
    return *this;
  }

  ClassBinder& needs(std::initializer_list<std::string_view> kinds) {
    for (auto k : kinds) info_.needs.emplace_back(k);
    return *this;
  }
  // On the field bound last, of any type: `GF_FIELD(b, textSize).onlyWith("Text");`
  ClassBinder& onlyWith(std::string_view kind) {
    if (info_.fields.empty()) throw std::logic_error(info_.name + ": onlyWith follows the field it is for");
    info_.fields.back().onlyWith = kind;
    return *this;
  }

  ClassBinder& order(int o) {
    info_.order = o;
    return *this;
  }

  // A process-wide value owned by this class, registered with its current
  // (process-start) value.
  template <class M>
  ClassBinder& statik(std::string_view name, M* var) {
    using Traits = FieldTraits<M>;
    StaticInfo s;
    s.name = prefix_ + "." + std::string(name);
    s.type = Traits::type;
    s.get = [var] { return Traits::toValue(*var); };
    s.set = [var](const Value& v) { Traits::fromValue(*var, v); };
    s.initial = Traits::toValue(*var);
    Registry::instance().addStatic(std::move(s));
    return *this;
  }

 private:
  FieldHint& lastHint() {
    if (info_.fields.empty() || info_.fields.back().type != FieldType::String)
      throw std::logic_error(info_.name + ": a hint follows the string field it is for");
    return info_.fields.back().hint;
  }

  // `at(component)` is the member itself, const or not.
  template <class M, class At>
  ClassBinder& fieldAt(std::string_view name, At at) {
    using Traits = FieldTraits<M>;
    FieldInfo f;
    f.name = name;
    f.type = Traits::type;
    f.get = [at](const Component& c) { return Traits::toValue(at(static_cast<const C&>(c))); };
    f.set = [at](Component& c, const Value& v) { Traits::fromValue(at(static_cast<C&>(c)), v); };
    if constexpr (Traits::type == FieldType::Component) {
      using T = decltype((std::declval<M>().get()));
      using Comp = std::remove_pointer_t<std::remove_reference_t<T>>;
      f.componentKind = ComponentKind<Comp>::name;
      f.isKind = [](const Component& c) { return dynamic_cast<const Comp*>(&c) != nullptr; };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  ClassInfo& info_;
  std::string prefix_;
};

class Behaviour;

// A clone copies components through their copy constructor, so a component
// class must be copyable; references it holds outside its bound fields keep
// pointing at the original's objects.
template <class C>
bool registerClass(std::string_view name) {
  static_assert(std::is_copy_constructible_v<C>, "a component class is copied by clones");
  auto info = std::make_unique<ClassInfo>();
  info->name = name;
  info->behaviour = std::is_base_of_v<Behaviour, C>;
  if constexpr (requires { C::kPresentationOnly; }) info->presentation = C::kPresentationOnly;
  if constexpr (requires { &C::onUpdate; })  // a protected step is one of its own
    info->updates = !std::is_same_v<decltype(&C::onUpdate), void (Behaviour::*)()>;
  if constexpr (std::is_base_of_v<Behaviour, C>) {
    using Step = void (Behaviour::*)();
    if constexpr (requires { &C::onPointerDown; &C::onPointerDrag; &C::onPointerUp; })
      info->hearsPointer = !std::is_same_v<decltype(&C::onPointerDown), Step> ||
                           !std::is_same_v<decltype(&C::onPointerDrag), Step> ||
                           !std::is_same_v<decltype(&C::onPointerUp), Step>;
    else
      info->hearsPointer = true;  // a protected step is one of its own
  }
  info->create = [] { return std::unique_ptr<Component>(new C()); };
  info->copy = [](const Component& c) { return std::unique_ptr<Component>(new C(static_cast<const C&>(c))); };
  ClassBinder<C> binder(*info, info->name);
  C::bind(binder);
  Registry::instance().add(std::move(info), std::type_index(typeid(C)));
  return true;
}

// Bind a member under its own name, written once: in `bind(ClassBinder<C>& b)`,
// `GF_FIELD(b, tiempo);` is `b.field("tiempo", &C::tiempo);`. Members of a
// base class bind the same way.
#define GF_FIELD(binder, member) (binder).field(#member, &std::remove_reference_t<decltype(binder)>::Class::member)
#define GF_OP(binder, member) (binder).op(#member, &std::remove_reference_t<decltype(binder)>::Class::member)
#define GF_STATIC(binder, member) (binder).statik(#member, &std::remove_reference_t<decltype(binder)>::Class::member)

#define GF_CAT_(a, b) a##b
#define GF_CAT(a, b) GF_CAT_(a, b)
// Registers a component class under the game's name for it; put it in the
// class's .cpp after the definitions of its statics.
#define GF_REGISTER(Class, Name) \
  [[maybe_unused]] static const bool GF_CAT(gf_registered_, __COUNTER__) = ::gf::registerClass<Class>(Name)

}  // namespace gf
