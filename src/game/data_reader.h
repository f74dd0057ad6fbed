#pragma once
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/json_text.h"

namespace game {

// A hand-written data file of the game (a level file, the level catalogue)
// read with the line of each value, so that a fault is named with its file,
// line and key path ("slots.2.start"), as a gf::SceneError.
class DataReader {
 public:
  using json = nlohmann::json;
  using Pointer = json::json_pointer;

  // Throws gf::SceneError for text that is not JSON.
  DataReader(std::string path, const std::string& text);

  // A missing key is reported at the object that lacks it.
  [[noreturn]] void fail(const Pointer& at, const std::string& what) const;

  const json& value(const Pointer& at) const { return doc_.value.at(at); }
  bool has(const Pointer& at) const { return doc_.value.contains(at); }
  // The keys of an object, each known and each required.
  const json& object(const Pointer& at, std::initializer_list<const char*> keys) const;
  std::string string(const Pointer& at) const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  gf::JsonText doc_;
};

}  // namespace game
