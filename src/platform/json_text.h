#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace gf {

// How deep arrays and objects may sit inside each other in a hand-written
// file: the game's own files go about 11 deep.
inline constexpr int kMaxJsonDepth = 128;

// A hand-written JSON file (comments allowed) read together with the line
// each value starts on, so that whatever checks its content can say where.
// A key written twice in one object is an error here, never a silent
// overwrite.
struct JsonText {
  JsonText() = default;
  JsonText(JsonText&&) = default;
  JsonText& operator=(JsonText&&) = default;
  // A copy's values would not be the ones whose lines are known.
  JsonText(const JsonText&) = delete;
  JsonText& operator=(const JsonText&) = delete;

  nlohmann::json value;
  // The line of the value at `at` (an object member's: the line of its key);
  // 0 when there is none.
  int line(const nlohmann::json::json_pointer& at) const;
  // The same for a value of `value` itself, found by address.
  int lineOf(const nlohmann::json& v) const;

  // By address: the values inside containers keep their place when the
  // document is moved; only the root's changes.
  std::unordered_map<const nlohmann::json*, int> lines;
  int rootLine = 0;
};

class JsonTextError : public std::runtime_error {
 public:
  JsonTextError(int at, const std::string& what) : std::runtime_error(what), line(at) {}
  const int line;
};

// Throws JsonTextError for bad JSON, a repeated key or nesting deeper than
// kMaxJsonDepth.
JsonText readJsonText(const std::string& text);

// A whole number that fits 32 bits, or nothing (a fraction, another type, or
// a number out of range, however large).
std::optional<std::int32_t> int32Of(const nlohmann::json& v);

}  // namespace gf
