#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/input.h"
#include "platform/json_text.h"
#include "platform/math.h"
#include "platform/value.h"

namespace gf {

// Bounds on what a scene file may ask for, far beyond any real scene: a
// typing slip or a hostile file meets a clear message instead of running
// out of stack or memory.
inline constexpr int kMaxObjectDepth = 64;        // objects inside objects, through templates too
inline constexpr int kMaxTemplateDepth = 64;      // templates that use templates
inline constexpr double kMaxSceneNumber = 1e6;    // the size of any number in a scene
inline constexpr std::size_t kMaxSceneFileBytes = 8u << 20;

class World;
class GameObject;
class AnimLibrary;
struct ClassInfo;
struct FieldInfo;

// A broken scene file: says which file, line (when known), object and field.
class SceneError : public std::runtime_error {
 public:
  SceneError(std::string file, int line, std::string objectPath, std::string field, const std::string& what);
  const std::string file, objectPath, field;
  const int line;
};

// Every fault one scene load found; itself the first of them.
class SceneErrors : public SceneError {
 public:
  explicit SceneErrors(std::vector<SceneError> faults) : SceneError(faults.front()), all(std::move(faults)) {}
  const std::vector<SceneError> all;
};

// A template as the scene a converter makes will find it: by its library
// (templates/NAME.json of the first scenes folder that has it) and its name;
// null when there is none.
using TemplateSource = std::function<const nlohmann::json*(const std::string& library, const std::string& name)>;
// Turns a file of another kind (a level file) into the scene it describes, as
// the JSON a scene file would hold; throws SceneError naming file and line.
using SceneConverter =
    std::function<nlohmann::json(const std::string& path, const std::string& text, const TemplateSource& templates)>;
// Scene files end in ".json"; another kind registers its extension (".level")
// once, at start-up.
bool registerSceneKind(const std::string& extension, SceneConverter convert);

// A file of the scenes folders that holds data for the game's code, not a
// scene (the level catalogue): the scene index leaves it out, and a content
// check reads it with its `check`, which throws SceneError.
using DataFileCheck = std::function<void(const std::string& path, const std::string& text)>;
bool registerDataFile(const std::string& fileName, DataFileCheck check);
const std::map<std::string, DataFileCheck>& dataFiles();

// Scene files found by name under the scenes folders (templates/ holds shared
// templates, not scenes). A name is unique within one folder; a scene in an
// earlier folder overrides one of the same name in a later folder (test
// fixtures before the game's scenes). Names never become paths: they are
// looked up here.
class SceneLibrary {
 public:
  explicit SceneLibrary(std::vector<std::string> dirs) : dirs_(std::move(dirs)) {}
  // Throws SceneError when one folder holds two scenes of one name.
  std::optional<std::string> pathOf(const std::string& name);
  std::vector<std::string> names();
  const std::string& dir() const { return dirs_.back(); }
  const std::vector<std::string>& dirs() const { return dirs_; }
  // A parsed (or converted) file, cached; throws SceneError.
  const nlohmann::json& file(const std::string& path);
  const std::string& text(const std::string& path);
  // The line of a value of a parsed file; 0 when unknown.
  int line(const std::string& path, const nlohmann::json::json_pointer& at);
  int lineOf(const std::string& path, const nlohmann::json& v);
  // Whether `path` is a regular file. A file found is remembered: every
  // scene names the same art again and again, and a scene load looks each
  // name up. One not found is looked for again the next time.
  bool isFile(const std::string& path);

 private:
  const JsonText& read(const std::string& path);
  void index();
  std::vector<std::string> dirs_;
  bool indexed_ = false;
  std::optional<SceneError> indexError_;
  std::map<std::string, std::string> byName_;
  // By path, looked up for every field a scene sets (its line): hashed, as
  // the paths share long beginnings.
  std::unordered_map<std::string, JsonText> parsed_;
  std::unordered_map<std::string, std::string> texts_;
  std::unordered_set<std::string> files_;
};

// A scene read and checked, turned into objects a few at a time.
class SceneBuild {
 public:
  // Reads and checks the whole file; throws SceneError.
  // `withoutPresentation`: leaves out the components of presentation-only
  // classes, what sets them and the buttons' calls to them.
  SceneBuild(SceneLibrary& lib, AnimLibrary& anims, const std::string& name, const std::string& path,
             bool withoutPresentation = false);
  ~SceneBuild();
  const std::string& name() const { return name_; }
  // Builds up to `budget` more objects into `world`; true when all exist.
  bool step(World& world, std::size_t budget);
  float progress() const;
  bool done() const;
  // The objects, in creation order, with every reference set.
  std::vector<std::unique_ptr<GameObject>> take(World& world);
  const Camera& camera() const { return camera_; }
  // The camera of a short screen, when the scene has one of its own.
  const std::optional<Camera>& shortCamera() const { return shortCamera_; }

  struct FieldSpec;
  struct CompSpec;
  struct Node;

 private:
  struct Expander;
  void build(Expander& ex, const nlohmann::json& file, const std::string& path);
  std::string name_;
  std::vector<Node> nodes_;
  std::vector<std::unique_ptr<GameObject>> built_;
  Camera camera_;
  std::optional<Camera> shortCamera_;
};

}  // namespace gf
