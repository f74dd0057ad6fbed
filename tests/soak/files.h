#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace soak {

// A whole file, or nothing when it cannot be read (the progress file a run
// left, a script to replay).
std::optional<std::string> readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);

}  // namespace soak
