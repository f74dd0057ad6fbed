#pragma once
// What each fuzz target does with one input. The libFuzzer programs call
// these, and the unit tests replay every kept input through them, so a crash
// found once is checked in every `make test` afterwards.
#include <string>
#include <string_view>

namespace gffuzz {

// A scene file, loaded (a broken one must fail with a scene error and
// nothing else), played for a few frames and dumped.
void scene(std::string_view input);
// The same for a level file.
void level(std::string_view input);
// A runner script, parsed.
void script(std::string_view input);
// A progress file, parsed and loaded; a value read back must save and read
// back the same.
void store(std::string_view input);

// Runs the target named `name` ("scene", "level", "script", "store"); false
// for an unknown name.
bool run(const std::string& name, std::string_view input);

}  // namespace gffuzz
