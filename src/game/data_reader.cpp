/*
 * Parses a JSON text once, then hands out its values under checks that end in the value asked for
 * or, through fail(), in a gf::SceneError. The parsed document keeps a line for each value, which
 * fail() looks up by pointer. Callers pass an object through object() before reading its keys,
 * because value(), and string() with it, throws the JSON library's own exception for a missing
 * key.
 */
#include "game/data_reader.h"

#include <algorithm>

#include "platform/scene.h"

namespace game {

namespace {

std::string listed(std::initializer_list<const char*> keys) {
  std::string out;
  for (const char* k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
  return out;
}

// "slots.2.start", as a level designer would name it.
std::string keyPath(const DataReader::Pointer& at) {
  std::string s = at.to_string();
  if (!s.empty()) s.erase(0, 1);
  std::replace(s.begin(), s.end(), '/', '.');
  return s;
}

}  // namespace

DataReader::DataReader(std::string path, const std::string& text) : path_(std::move(path)) {
  try {
    doc_ = gf::readJsonText(text);
  } catch (const gf::JsonTextError& e) {
    throw gf::SceneError(path_, e.line, "", "", e.what());
  }
}

void DataReader::fail(const Pointer& at, const std::string& what) const {
  Pointer p = at;
  while (!p.empty() && doc_.line(p) == 0) p = p.parent_pointer();
  // The line may be an ancestor's, or 1 if none is known, but the key path stays the one asked
  // for.
  throw gf::SceneError(path_, std::max(1, doc_.line(p)), "", keyPath(at), what);
}

const DataReader::json& DataReader::object(const Pointer& at, std::initializer_list<const char*> keys) const {
  if (!has(at) || !value(at).is_object()) fail(at, "expected an object with " + listed(keys));
  // Unknown keys are looked for before missing ones, so a misspelt key is reported itself, not as
  // an absence.
  for (const auto& [k, v] : value(at).items())
    if (std::none_of(keys.begin(), keys.end(), [&key = k](const char* known) { return key == known; }))
      fail(at / k, "unknown key (" + listed(keys) + ")");
  for (const char* k : keys)
    if (!value(at).contains(k)) fail(at / k, "missing");
  return value(at);
}

std::string DataReader::string(const Pointer& at) const {
  if (!value(at).is_string()) fail(at, "expected a string");
  return value(at).get<std::string>();
}

}  // namespace game
