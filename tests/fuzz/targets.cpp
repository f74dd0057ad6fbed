#include "targets.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/game.h"
#include "app/runner.h"
#include "outcome/helmet_total.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/world.h"

#ifndef GF_SOURCE_DIR
#define GF_SOURCE_DIR "."
#endif

namespace gffuzz {

namespace fs = std::filesystem;

namespace {

// A scenes folder of this process's own, searched before the game's, so that
// a fuzzed scene can import the game's template libraries.
class Scratch {
 public:
  Scratch() : dir_(fs::temp_directory_path() / ("gf_fuzz_" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

const fs::path& scratch() {
  static Scratch s;
  return s.dir();
}

// Loads the input as the scene "Fuzz" (a file of the given kind), plays a
// few frames and dumps the state.
void loadAndPlay(std::string_view input, const char* extension) {
  const fs::path dir = scratch();
  for (const char* ext : {".json", ".level"}) fs::remove(dir / (std::string("Fuzz") + ext));
  std::ofstream(dir / (std::string("Fuzz") + extension), std::ios::binary).write(input.data(),
                                                                                 static_cast<std::streamsize>(input.size()));
  gf::Registry::instance().resetStatics();
  gf::Log log;
  gf::MemoryStoreBackend backend;
  gf::Store store(backend, log);
  gf::WorldConfig cfg;
  cfg.scenesDirs = {dir.string(), GF_SOURCE_DIR "/scenes"};
  cfg.assetsDir = GF_SOURCE_DIR "/assets";
  gf::World world(cfg, log, store);
  try {
    world.loadSceneNow("Fuzz");
  } catch (const gf::SceneError&) {
    return;  // a broken scene, reported as one
  }
  for (int i = 0; i < 3; ++i) world.frame(1.0f / 60.0f);
  (void)gf::dumpState(world);
}

}  // namespace

void scene(std::string_view input) { loadAndPlay(input, ".json"); }

void level(std::string_view input) { loadAndPlay(input, ".level"); }

void script(std::string_view input) {
  try {
    (void)gf::parseScript(std::string(input), "fuzz.gfs");
  } catch (const gf::ScriptError&) {
  }
}

// The input as the progress file in a folder of its own: read as it is or
// kept aside byte for byte; then, with the input written again by "another
// game", a save merges with it (or keeps it aside) and leaves a whole file
// that keeps every value of both.
void storeOnDisk(std::string_view input) {
  const fs::path dir = scratch() / "saves";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string text(input);
  auto writeInput = [&] { std::ofstream(dir / "progress.json", std::ios::binary) << text; };
  writeInput();
  std::optional<std::map<std::string, std::int32_t>> valid;
  try {
    if (text.size() <= gf::Store::kMaxFileBytes) valid = gf::Store::parse(text);
  } catch (const std::runtime_error&) {
  }
  auto keptAside = [&] {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("progress.json.damaged-", 0) == 0) {
        std::ifstream in(e.path(), std::ios::binary);
        if (std::string(std::istreambuf_iterator<char>(in), {}) == text) return true;
      }
    return false;
  };
  gf::Log log;
  gf::FileStoreBackend file(dir.string());
  gf::Store s(file, log);
  s.setRecount(outcome::recountHelmetTotal);
  s.load();
  if (valid ? s.values() != *valid : !keptAside()) std::abort();
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("progress.json.damaged-", 0) == 0) fs::remove(e.path());
  const std::int32_t mine = s.get("Taberna_LVL1") == 3 ? 2 : 3;
  s.set("Taberna_LVL1", mine);
  writeInput();
  if (!s.save()) std::abort();
  std::ifstream in(dir / "progress.json", std::ios::binary);
  const auto saved = gf::Store::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  if (saved.at("Taberna_LVL1") < mine) std::abort();
  if (valid) {
    for (const auto& [k, v] : *valid)
      if (k != "cantidadCascos" && (!saved.count(k) || saved.at(k) < v)) std::abort();
  } else if (!keptAside()) {
    std::abort();
  }
}

void store(std::string_view input) {
  std::map<std::string, std::int32_t> values;
  try {
    values = gf::Store::parse(std::string(input));
  } catch (const std::runtime_error&) {
  }
  if (gf::Store::parse(gf::Store::serialize(values)) != values) std::abort();
  gf::Log log;
  gf::MemoryStoreBackend backend;
  backend.content = std::string(input);
  gf::Store s(backend, log);
  s.load();
  // What was logged about the file goes into dumps as JSON text.
  (void)nlohmann::json(log.texts()).dump();
  storeOnDisk(input);
}

bool run(const std::string& name, std::string_view input) {
  if (name == "scene") scene(input);
  else if (name == "level") level(input);
  else if (name == "script") script(input);
  else if (name == "store") store(input);
  else return false;
  return true;
}

}  // namespace gffuzz
