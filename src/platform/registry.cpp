#include "platform/registry.h"

namespace gf {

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

Registry& Registry::instance() {
  static Registry r;
  return r;
}

void Registry::add(std::unique_ptr<ClassInfo> info, std::type_index type) {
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

void Registry::addStatic(StaticInfo s) { statics_.push_back(std::move(s)); }

const StaticInfo* Registry::findStatic(std::string_view name) const {
  for (const auto& s : statics_)
    if (s.name == name) return &s;
  return nullptr;
}

void Registry::resetStatics() {
  for (const auto& s : statics_) s.set(s.initial);
}

}  // namespace gf
