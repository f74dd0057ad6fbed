#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/runner.h"

namespace gf {

// A bad command line, escaped: it quotes what was typed.
struct UsageError : std::runtime_error {
  explicit UsageError(const std::string& what) : std::runtime_error(escapeText(shortenWords(what))) {}
};

struct CommandLine {
  bool help = false, version = false, headless = false, check = false;
  std::optional<bool> fullscreen;
  RunnerOptions run;
  std::optional<std::string> solve;  // --solve NAME: prove the level, print the result
  int maxGoblins = 3;
};

// Throws UsageError naming the option that is wrong.
CommandLine parseCommandLine(const std::vector<std::string>& args);
const char* usageText();

}  // namespace gf
