#include "app/data_folder.h"

#include <cstdlib>
#include <filesystem>

namespace gf {

namespace fs = std::filesystem;

namespace {

bool holdsData(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "scenes", ec) && fs::is_directory(dir / "assets", ec);
}

// Whether `path` lies inside `dir` (both absolute and normal).
bool inside(const fs::path& path, const fs::path& dir) {
  auto d = dir.begin(), p = path.begin();
  for (; d != dir.end() && !d->empty(); ++d, ++p)
    if (p == path.end() || *p != *d) return false;
  return true;
}

}  // namespace

std::string DataFolder::describe() const {
  if (found()) return path + " (" + rule + ")";
  std::string s = "no data folder (one that holds scenes/ and assets/) was found; looked in ";
  for (std::size_t i = 0; i < tried.size(); ++i) s += (i ? ", " : "") + tried[i];
  if (tried.empty()) s += "nowhere";
  return s + "; GOBLIN_FLOOR_DATA=FOLDER names one";
}

DataFolder findDataFolder(const DataFolderPlaces& places) {
  DataFolder result;
  auto look = [&](const fs::path& dir, const char* rule) {
    if (dir.empty() || result.found()) return;
    std::error_code ec;
    fs::path full = fs::absolute(dir, ec).lexically_normal();
    if (ec) full = dir.lexically_normal();
    // "share/goblin-floor/" and "share/goblin-floor" are the same place.
    if (!full.has_filename() && full.has_parent_path()) full = full.parent_path();
    result.tried.push_back(full.string() + " (" + rule + ")");
    if (holdsData(full)) {
      result.path = full.string();
      result.rule = rule;
    }
  };
  if (places.variable && !places.variable->empty()) {
    look(*places.variable, "GOBLIN_FLOOR_DATA");
    return result;
  }
  if (!places.program.empty()) {
    const fs::path bin = fs::path(places.program).parent_path();
    look(bin / ".." / "share" / "goblin-floor", "beside the program");
    if (!places.buildTree.empty() &&
        inside(bin.lexically_normal(), fs::path(places.buildTree).lexically_normal()))
      look(places.sourceTree, "the source tree, run from its build");
  }
  look(places.installed, "the install prefix");
  return result;
}

#ifndef GF_INSTALLED_DATA_DIR
#define GF_INSTALLED_DATA_DIR ""
#endif
#ifndef GF_BUILD_DIR
#define GF_BUILD_DIR ""
#endif
#ifndef GF_SOURCE_DIR
#define GF_SOURCE_DIR ""
#endif

DataFolderPlaces thisProgramsPlaces() {
  DataFolderPlaces p;
  if (const char* v = std::getenv("GOBLIN_FLOOR_DATA")) p.variable = v;
  std::error_code ec;
  // The program's real place: a link to it (in ~/bin, say) still finds the
  // data beside the file it points to.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) p.program = exe.string();
  p.installed = GF_INSTALLED_DATA_DIR;
  // As real a path as the program's, should the build folder be reached
  // through a link.
  p.buildTree = GF_BUILD_DIR;
  if (!p.buildTree.empty()) {
    const fs::path real = fs::weakly_canonical(p.buildTree, ec);
    if (!ec) p.buildTree = real.string();
  }
  p.sourceTree = GF_SOURCE_DIR;
  return p;
}

const DataFolder& gameDataFolder() {
  static const DataFolder folder = findDataFolder(thisProgramsPlaces());
  return folder;
}

}  // namespace gf
