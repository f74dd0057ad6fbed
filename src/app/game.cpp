#include "app/game.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "app/data_folder.h"
#include "game/goblins.h"
#include "game/tags.h"
#include "outcome/helmet_total.h"
#include "platform/registry.h"
#include "platform/synth.h"

namespace gf {

namespace fs = std::filesystem;

std::string dataDir() {
  const DataFolder& d = gameDataFolder();
  if (!d.found()) throw DataFolderError(d.describe());
  return d.path;
}

std::string defaultSaveDir() {
  // A relative XDG_DATA_HOME is ignored, as the XDG rules ask; it would move with the working
  // directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/goblin-floor";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/goblin-floor";
  return ".goblin-floor";
}

std::unique_ptr<StoreBackend> progressFileIn(const std::string& saveDir) {
  return std::make_unique<FileStoreBackend>(saveDir.empty() ? defaultSaveDir() : saveDir);
}

WorldConfig makeWorldConfig(const GameOptions& opts) {
  WorldConfig c;
  const std::string root = opts.dataDir.empty() ? dataDir() : opts.dataDir;
  c.scenesDirs.clear();
  if (!opts.scenesDir.empty()) {
    // A folder asked for that is not there would leave every scene in it
    // missing without a word.
    std::error_code ec;
    if (!fs::is_directory(opts.scenesDir, ec))
      throw std::runtime_error(escapeText(shortenWords("--scenes-dir " + opts.scenesDir + ": no such folder")));
    c.scenesDirs.push_back(opts.scenesDir);
  }
  c.scenesDirs.push_back(root + "/scenes");
  c.assetsDir = root + "/assets";
  c.withoutPresentation = opts.withoutPresentation;
  for (std::string_view tag : game::kTags) c.tags.emplace_back(tag);
  for (const game::GoblinRow& g : game::kGoblins)
    for (std::string_view tag : {g.goblinTag, g.markerTag, g.doorTag}) c.tags.emplace_back(tag);
  // Reading a recipe is cheap (its length is written in it); rendering waits
  // for the sound device.
  auto lengths = std::make_shared<std::map<std::string, float>>();
  c.clipLength = [dir = c.assetsDir, lengths](const std::string& clip) -> float {
    auto it = lengths->find(clip);
    if (it == lengths->end()) {
      float len = 0;
      try {
        len = static_cast<float>(loadClipRecipe(clipRecipePath(dir, clip)).duration);
      } catch (const std::exception&) {
        // Unknown length: the model then only stops the clip when told to.
      }
      it = lengths->emplace(clip, len).first;
    }
    return it->second;
  };
  return c;
}

std::string clipRecipePath(const std::string& assetsDir, const std::string& clip) {
  return assetsDir + "/" + clipRecipeFile(clip);
}

std::uint32_t entropySeed() { return std::random_device{}(); }

Game::Game(const GameOptions& opts, std::unique_ptr<StoreBackend> backend)
    : options(opts), storage(std::move(backend)), store(*storage, log) {
  store.setRecount(outcome::recountHelmetTotal);
  log.setEcho(opts.log);
  log.write("data folder " + (opts.dataDir.empty() ? gameDataFolder().describe() : opts.dataDir + " (given)"));
  if (opts.seed) log.write("random seed " + std::to_string(*opts.seed) + " (--seed " + std::to_string(*opts.seed) +
                           " repeats this run)");
  startWorld(opts.startEmpty ? std::nullopt : std::optional(opts.scene.value_or(kFirstScene)));
}

Game::~Game() {
  // The world holds references to the log and the store and so goes first; saving last also takes
  // in what its teardown may store.
  world.reset();
  // Statics may point into the world just gone; a game made after this one
  // in the same process must not reach them.
  Registry::instance().resetStatics();
  store.save();
}

void Game::restart(const std::optional<std::string>& scene) {
  store.save();
  // The screen is the same screen: the new world starts in its layout.
  const bool shortScreen = world && world->shortScreen();
  world.reset();
  startWorld(scene.value_or(kFirstScene), shortScreen);
}

void Game::startWorld(const std::optional<std::string>& scene, bool shortScreen) {
  unstepped_ = 0;
  Registry::instance().resetStatics();
  store.load();
  world = std::make_unique<World>(makeWorldConfig(options), log, store);
  if (options.seed) world->random().reseed(*options.seed);
  world->setShortScreen(shortScreen);
  if (scene) world->loadSceneNow(*scene);
}

std::vector<std::string> Game::freshNotices() {
  std::vector<std::string> fresh;
  if (store.noticeCount() == toldCount_) return fresh;
  toldCount_ = store.noticeCount();
  for (const std::string& n : store.warnings())
    if (std::find(told_.begin(), told_.end(), n) == told_.end()) fresh.push_back(n);
  told_ = store.warnings();
  return fresh;
}

bool Game::tick(float realDt) {
  unstepped_ += std::clamp(static_cast<double>(realDt), 0.0, kMaxFrameTime);
  // A display's frames come a little early or late; within a millisecond of
  // a step, the step is taken and the time owed, so that a 60 Hz display
  // steps once every frame instead of none, then two.
  constexpr double kEarly = 0.001;
  while (unstepped_ + kEarly >= kStepTime && !world->quitRequested()) {
    world->frame(static_cast<float>(kStepTime));
    unstepped_ -= kStepTime;
  }
  // What a script's 1/60 s as a float leaves over is rounding, not time.
  if (std::abs(unstepped_) < 1e-6) unstepped_ = 0;
  return !world->quitRequested();
}

}  // namespace gf
