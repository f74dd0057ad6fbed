#include "platform/store.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/json_text.h"
#include "platform/log.h"

namespace gf {

std::string Store::serialize(const std::map<std::string, std::int32_t>& values) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [k, v] : values) j[k] = v;
  return j.dump(2) + "\n";
}

std::map<std::string, std::int32_t> Store::parse(const std::string& text) {
  JsonText doc;
  try {
    doc = readJsonText(text);
  } catch (const JsonTextError& e) {
    throw std::runtime_error("line " + std::to_string(e.line) + ": " + e.what());
  }
  if (!doc.value.is_object()) throw std::runtime_error("expected an object of key: integer");
  std::map<std::string, std::int32_t> out;
  for (const auto& [k, v] : doc.value.items()) {
    const std::string where = "line " + std::to_string(doc.lineOf(v)) + ": key \"" + k + "\" ";
    // A number written as 3.0 parses as floating point, so it is refused here; 2147483648 passes
    // but fails the range check below.
    if (!v.is_number_integer()) throw std::runtime_error(where + "does not hold a whole number");
    const auto n = int32Of(v);
    if (!n) throw std::runtime_error(where + "is out of the 32-bit range: " + v.dump());
    out[k] = *n;
  }
  return out;
}

bool Store::raise(std::map<std::string, std::int32_t>& values, const std::map<std::string, std::int32_t>& by) {
  bool raised = false;
  for (const auto& [k, v] : by) {
    auto [it, fresh] = values.try_emplace(k, v);
    raised = raised || fresh || v > it->second;
    if (v > it->second) it->second = v;
  }
  return raised;
}

void Store::tell(const std::string& what) {
  warnings_.push_back(escapeText(what));
  ++notices_;
  log_.write("progress store: " + what);
}

void Store::load() {
  // Progress not saved yet (a save that failed) is not dropped by a fresh
  // start: it joins what is read, and the next save tries it again.
  const auto pending = dirty_ ? std::move(values_) : std::map<std::string, std::int32_t>{};
  const std::string failed = pending.empty() ? std::string() : failedSave_;
  readFile();
  raise(values_, pending);
  dirty_ = dirty_ || !pending.empty();
  if (!failed.empty()) {
    failedSave_ = failed;  // still so, until a save succeeds
    warnings_.push_back(escapeText(failed));
  }
}

void Store::readFile() {
  values_.clear();
  dirty_ = false;
  inMemoryOnly_ = false;
  warnings_.clear();
  failedSave_.clear();
  if (const std::string why = backend_.cannotKeep(); !why.empty()) {
    inMemoryOnly_ = true;
    tell("progress will not be kept: " + why + "; playing on with the progress in memory only");
  }
  if (const std::string note = backend_.note(); !note.empty()) tell(note);
  std::optional<std::string> text;
  try {
    text = backend_.read();
  } catch (const std::exception& e) {
    // Saving over a file we could not read would lose it: keep it untouched.
    inMemoryOnly_ = true;
    tell("progress will not be kept: cannot read " + backend_.describe() + ": " + e.what() +
         "; playing on with an empty store in memory only, the file is left as it is");
    return;
  }
  if (!text) return;
  try {
    if (text->size() > kMaxFileBytes)
      throw std::runtime_error("larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    values_ = parse(*text);
  } catch (const std::exception& e) {
    const std::string aside = backend_.keepAside();
    tell(backend_.describe() + " is damaged (" + e.what() + "); kept as " + aside + ", starting afresh");
    values_.clear();
  }
}

std::int32_t Store::get(const std::string& key, std::int32_t fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Store::set(const std::string& key, std::int32_t value) {
  // A new key counts as a change whatever its value; rewriting an equal value does not.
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
  if (inMemoryOnly_) return false;
  std::map<std::string, std::int32_t> merged;
  const std::string why = backend_.update([&](const std::optional<std::string>& now) {
    merged = values_;
    bool theirs = false;  // the file holds progress this game did not know
    if (now) {
      try {
        if (now->size() > kMaxFileBytes)
          throw std::runtime_error("larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
        theirs = raise(merged, parse(*now));
      } catch (const std::exception& e) {
        // Damaged since the start (by hand, by another program): kept aside
        // like a damaged file at start, and ours written in its place.
        const std::string aside = backend_.keepAside();
        tell(backend_.describe() + " is damaged (" + e.what() + "); kept as " + aside + ", saving afresh");
      }
    }
    // Alone on the folder the game's own totals stand as it counted them.
    if (recount_ && theirs) recount_(merged);
    return serialize(merged);
  });
  if (!why.empty()) {
    // The progress stays in memory and dirty: the next save tries again.
    const std::string notice =
        "No se pudo guardar el progreso: " + why + "; the progress stays in memory and the next save tries again";
    if (notice != failedSave_) {
      if (!failedSave_.empty()) std::erase(warnings_, escapeText(failedSave_));
      failedSave_ = notice;
      tell(notice);
    } else {
      log_.write("progress store: " + notice);
    }
    return false;
  }
  if (!failedSave_.empty()) {
    std::erase(warnings_, escapeText(failedSave_));
    failedSave_.clear();
    ++notices_;
    log_.write("progress store: saved again in " + backend_.describe());
  }
  values_ = std::move(merged);
  dirty_ = false;
  return true;
}

}  // namespace gf
