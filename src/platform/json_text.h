#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace gf {

// A hand-written JSON file (comments allowed) read together with the line
// each value starts on, so that whatever checks its content can say where.
// A key written twice in one object is an error here, never a silent
// overwrite.
struct JsonText {
  nlohmann::json value;
  // The line of the value at `at` (an object member's: the line of its key);
  // 0 when unknown.
  int line(const nlohmann::json::json_pointer& at) const;

  std::map<std::string, int> lines;  // by JSON pointer text
};

class JsonTextError : public std::runtime_error {
 public:
  JsonTextError(int at, const std::string& what) : std::runtime_error(what), line(at) {}
  const int line;
};

// Throws JsonTextError for bad JSON or a repeated key.
JsonText readJsonText(const std::string& text);

}  // namespace gf
