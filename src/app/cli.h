#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/runner.h"

namespace gf {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  bool help = false, version = false, headless = false;
  std::optional<bool> fullscreen;
  RunnerOptions run;
};

// Throws UsageError naming the option that is wrong.
CommandLine parseCommandLine(const std::vector<std::string>& args);
const char* usageText();

}  // namespace gf
