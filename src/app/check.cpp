/*
 * Goes through the content a game started with these options would load and tries each piece,
 * gathering faults instead of stopping at the first. Template libraries, animations, sound recipes
 * and data files are loaded on their own, then every scene is built through one shared scene
 * library and animation library. Failures caught on the way meet in one reporting step, which
 * drops repeated messages and keeps the count that decides the summary line and the result.
 */
#include "app/check.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>

#include "platform/anim.h"
#include "platform/scene.h"
#include "platform/synth.h"

namespace gf {

namespace fs = std::filesystem;

namespace {

// The files of `dir` ending in `ext`, sorted, so that the report reads the same each run.
std::vector<fs::path> filesIn(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  std::error_code ec;
  // A missing folder sets ec, which ends the loop with an empty list instead of a throw.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ext) out.push_back(it->path());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

int checkContent(const GameOptions& opts, std::ostream& out, std::ostream& err) {
  const WorldConfig config = makeWorldConfig(opts);
  SceneLibrary lib(config.scenesDirs);
  AnimLibrary anims(config.assetsDir);
  int faults = 0, files = 0;
  std::set<std::string> said;  // a broken template library breaks every scene that imports it
  // The message text is the key, so faults counts distinct messages and not failing files.
  auto report = [&](const std::string& what) {
    if (!said.insert(what).second) return;
    err << what << "\n";
    ++faults;
  };
  // One exception may carry several faults; each is reported by itself, so a repeated one is
  // dropped without hiding its neighbours.
  auto reportScene = [&](const SceneError& e) {
    if (const auto* all = dynamic_cast<const SceneErrors*>(&e))
      for (const SceneError& one : all->all) report(one.what());
    else
      report(e.what());
  };

  // Every template library, whether a scene imports it or not.
  for (const auto& dir : config.scenesDirs)
    for (const fs::path& p : filesIn(fs::path(dir) / "templates", ".json")) {
      // Counted before loading, so a file that fails is still in the total.
      ++files;
      try {
        lib.file(p.string());
      } catch (const SceneError& e) {
        reportScene(e);
      }
    }
  for (const fs::path& p : filesIn(fs::path(config.assetsDir) / "anim", ".json")) {
    ++files;
    try {
      anims.load("anim/" + p.filename().string());
    } catch (const AnimError& e) {
      report(e.what());
    }
  }
  for (const fs::path& p : filesIn(fs::path(config.assetsDir) / "sounds", ".json")) {
    ++files;
    try {
      loadClipRecipe(p.string());
    } catch (const std::exception& e) {
      report(e.what());
    }
  }
  // The data files of the scenes folders (the level catalogue).
  for (const auto& dir : config.scenesDirs) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const auto data = dataFiles().find(it->path().filename().string());
      if (data == dataFiles().end() || !it->is_regular_file(ec)) continue;
      ++files;
      try {
        data->second(it->path().string(), lib.text(it->path().string()));
      } catch (const SceneError& e) {
        reportScene(e);
      }
    }
  }
  // Listing the names can itself throw; then no scene is built, but the summary and the result
  // still follow.
  try {
    for (const std::string& name : lib.names()) {
      ++files;
      try {
        // Construction is the whole test: the build is discarded at once.
        SceneBuild build(lib, anims, name, *lib.pathOf(name));
      } catch (const SceneError& e) {
        reportScene(e);
      }
    }
  } catch (const SceneError& e) {  // two scenes of one name in one folder
    reportScene(e);
  }
  out << "checked " << files << " files: ";
  if (faults == 0) out << "no faults\n";
  else out << faults << (faults == 1 ? " fault\n" : " faults\n");
  return faults == 0 ? 0 : 2;
}

}  // namespace gf
