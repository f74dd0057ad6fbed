/*
 * Holds the single table of component classes and statics that other code looks up by name or by
 * C++ type. The name map owns each class, while the type map and the ordered list keep plain
 * pointers to the same objects. A name can be registered only once; a second attempt ends the
 * process.
 */
#include "platform/registry.h"

#include <cstdio>
#include <cstdlib>

namespace gf {

const char* assetKindName(AssetKind k) {
  switch (k) {
    case AssetKind::Art: return "art";
    case AssetKind::Animation: return "animation";
    case AssetKind::Sound: return "sound";
    case AssetKind::Font: return "font";
  }
  return "";
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

// Built on the first call, so registrations that run during static initialisation find it ready in
// whatever order they run.
Registry& Registry::instance() {
  static Registry r;
  return r;
}

// Two classes under one name would make scene data mean two things: refuse to
// start rather than guess.
[[noreturn]] static void duplicate(const std::string& what) {
  std::fprintf(stderr, "goblin-floor: %s is registered twice\n", what.c_str());
  std::abort();
}

void Registry::add(std::unique_ptr<ClassInfo> info, std::type_index type) {
  if (classes_.count(info->name)) duplicate("class " + info->name);
  // Taken before info is moved into the map, which leaves info null.
  const ClassInfo* p = info.get();
  ordered_.push_back(p);
  byType_[type] = p;
  classes_[info->name] = std::move(info);
}

const ClassInfo* Registry::find(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

void Registry::addStatic(StaticInfo s) {
  if (findStatic(s.name)) duplicate("static " + s.name);
  statics_.push_back(std::move(s));
}

// The result points into a vector, so a later addStatic can invalidate it.
const StaticInfo* Registry::findStatic(std::string_view name) const {
  for (const auto& s : statics_)
    if (s.name == name) return &s;
  return nullptr;
}

void Registry::resetStatics() {
  for (const auto& s : statics_) s.set(s.initial);
}

}  // namespace gf
