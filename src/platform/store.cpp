#include "platform/store.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/log.h"

namespace gf {

std::string Store::serialize(const std::map<std::string, std::int32_t>& values) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [k, v] : values) j[k] = v;
  return j.dump(2) + "\n";
}

std::map<std::string, std::int32_t> Store::parse(const std::string& text) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(std::string("not valid JSON: ") + e.what());
  }
  if (!j.is_object()) throw std::runtime_error("expected an object of key: integer");
  std::map<std::string, std::int32_t> out;
  for (const auto& [k, v] : j.items()) {
    if (!v.is_number_integer())
      throw std::runtime_error("key \"" + k + "\" does not hold an integer");
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
      throw std::runtime_error("key \"" + k + "\" is out of the 32-bit range");
    out[k] = static_cast<std::int32_t>(n);
  }
  return out;
}

void Store::load() {
  values_.clear();
  dirty_ = false;
  unreadable_ = false;
  std::optional<std::string> text;
  try {
    text = backend_.read();
  } catch (const std::exception& e) {
    // Saving over a file we could not read would lose it: keep it untouched.
    unreadable_ = true;
    log_.write("progress store: cannot read " + backend_.describe() + ": " + e.what() +
               "; playing on with an empty store that is not saved, the file is left as it is");
    return;
  }
  if (!text) return;
  try {
    values_ = parse(*text);
  } catch (const std::exception& e) {
    const std::string aside = backend_.keepAside();
    log_.write("progress store: " + backend_.describe() + " is damaged (" + e.what() +
               "); kept as " + aside + ", starting with an empty store");
    values_.clear();
  }
}

std::int32_t Store::get(const std::string& key, std::int32_t fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Store::set(const std::string& key, std::int32_t value) {
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted && it->second == value) return;
  it->second = value;
  dirty_ = true;
}

void Store::remove(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

bool Store::save() {
  if (!dirty_) return true;
  if (unreadable_) return false;
  if (!backend_.write(serialize(values_))) {
    log_.write("progress store: could not write " + backend_.describe());
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace gf
