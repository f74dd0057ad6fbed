#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gf {

// The folder that holds the game's own files (scenes/ and assets/), and which
// rule found it. `path` is empty when none was found; `tried` then says where
// the game looked.
struct DataFolder {
  std::string path;
  std::string rule;
  std::vector<std::string> tried;  // "PATH (rule)", in the order looked at
  bool found() const { return !path.empty(); }
  // "PATH (rule)", or why there is none: for --help, the log and the error.
  std::string describe() const;
};

// No data folder: what describe() says, as the program's error.
struct DataFolderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the search looks at, given from outside so that tests can move it.
struct DataFolderPlaces {
  std::optional<std::string> variable;  // GOBLIN_FLOOR_DATA, when set
  std::string program;                  // the running executable, absolute; empty when unknown
  std::string installed;                // PREFIX/share/goblin-floor of the build
  std::string buildTree;                // the build folder the program was built in
  std::string sourceTree;               // the source tree it was built from
};

// In order: GOBLIN_FLOOR_DATA (when set and not empty, it alone decides);
// beside the program (../share/goblin-floor from its folder, so bin/ and
// games/ both work); the source tree when the program runs from inside its
// build folder; the install prefix it was built for. A build's program plays
// the sources it was built from before any copy installed in its prefix,
// which may be older.
DataFolder findDataFolder(const DataFolderPlaces& places);

// This process's places: the environment, /proc/self/exe and the paths the
// build gave.
DataFolderPlaces thisProgramsPlaces();

// This program's data folder, looked up once.
const DataFolder& gameDataFolder();

}  // namespace gf
