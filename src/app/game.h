#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/store.h"
#include "platform/world.h"

namespace gf {

// The scene a fresh start of the game opens on: the splash, which makes the
// menu music and the click sound and fades into the main menu.
inline constexpr const char* kFirstScene = "Presentacion";

// Where the game's own files are: scenes/ and assets/ (app/data_folder.h
// says how it is found). Throws DataFolderError when there is none.
std::string dataDir();
// Where the progress store lives by default (XDG on Linux).
std::string defaultSaveDir();

// The progress file on disk: read whole (a regular file only, of a bounded
// size, never blocking), written atomically (a temporary file of a name of its
// own synced, renamed over the old one, the folder synced), a damaged one kept
// aside under a new name. Each save holds a lock on the folder for its read,
// merge and write, so that two games on one folder take turns; a game keeps a
// second lock for its whole run, by which the next one knows it is not alone.
// A progress.json that is a link to a file is read and saved through the link.
class FileStoreBackend : public StoreBackend {
 public:
  explicit FileStoreBackend(std::string dir);
  ~FileStoreBackend() override;
  FileStoreBackend(const FileStoreBackend&) = delete;
  FileStoreBackend& operator=(const FileStoreBackend&) = delete;
  std::string describe() const override { return path_; }
  std::string cannotKeep() override;
  std::string note() override;  // once
  std::optional<std::string> read() override;
  bool write(const std::string& content) override;
  std::string update(const Merge& merge) override;
  std::string keepAside() override;
  const std::string& path() const { return path_; }
  // How long a save waits for another game's save before it gives up.
  static constexpr int kLockWaitMs = 3000;

 private:
  std::string dir_, path_;
  int inUse_ = -1;  // held for the game's run
  std::string note_;
  bool noted_ = false;
};

// The progress file in `saveDir`, or in the default save folder when it is empty.
std::unique_ptr<StoreBackend> progressFileIn(const std::string& saveDir);

struct GameOptions {
  std::optional<std::string> scene;
  // Open no scene at start-up (a script that loads its own first scene: it
  // then starts as with --scene, with nothing the first scene would make).
  bool startEmpty = false;
  std::string scenesDir;  // a folder searched before the game's scenes (test fixtures)
  // Where the game's scenes/ and assets/ are; empty: dataDir(). A program
  // that cannot find itself (the browser build) says where they are.
  std::string dataDir;
  // The random generator's seed, written to the log; without one it starts
  // from its fixed seed, so that a headless run repeats.
  std::optional<std::uint64_t> seed;
  bool log = false;
  // Every presentation behaviour left out of the scenes (--without-look).
  bool withoutPresentation = false;
};

// A seed from the system's entropy, for a game in its window: each run draws
// differently, and the log tells the seed that repeats it.
std::uint32_t entropySeed();

// A front end that measures its frames holds each one to this many seconds,
// so that a stall (a window dragged, a page in the background) does not leap
// the game ahead.
inline constexpr double kMaxFrameTime = 0.1;
// The world always steps by this much real time, whatever the display's
// rate: a window at 144 Hz, a phone's browser and a script at 60 frames a
// second play the same steps.
inline constexpr double kStepTime = 1.0 / 60.0;

// Everything one run of the game owns, in the order it must be torn down. The
// front end gives it where the progress lives and drives it frame by frame:
// the game owns no loop, so that a browser's frame callback can drive it too.
struct Game {
  Game(const GameOptions& opts, std::unique_ptr<StoreBackend> storage);
  ~Game();
  // A fresh start: statics back to their start values, a new world on `scene`
  // (or the first scene), the store read again.
  void restart(const std::optional<std::string>& scene);
  // A frame of `realDt` seconds (at most kMaxFrameTime counts): the world
  // steps by kStepTime as many times as the time gathered so far holds.
  // False once the game asked to quit.
  bool tick(float realDt);
  // What the player must be told, on the terminal and in the window: at
  // start (the progress file damaged, progress that will not be kept, another
  // game on the folder) and whenever a save fails.
  const std::vector<std::string>& notices() const { return store.warnings(); }
  // The notices not handed out yet (a save that failed just now), for the
  // terminal: each once, until it has gone and comes back.
  std::vector<std::string> freshNotices();

  GameOptions options;
  Log log;
  std::unique_ptr<StoreBackend> storage;
  Store store;
  std::unique_ptr<World> world;

 private:
  double unstepped_ = 0;  // real time gathered and not stepped yet
  // Statics at their start values, the store read, a world on `scene` (none: empty).
  void startWorld(const std::optional<std::string>& scene, bool shortScreen = false);
  std::vector<std::string> told_;
  std::uint64_t toldCount_ = ~std::uint64_t{0};
};

WorldConfig makeWorldConfig(const GameOptions& opts);

// The recipe file of an audio source's clip (clipRecipeFile) in `assetsDir`.
std::string clipRecipePath(const std::string& assetsDir, const std::string& clip);

}  // namespace gf
