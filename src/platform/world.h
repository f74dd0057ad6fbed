#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/drawlist.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/tag_index.h"

namespace gf {

// Clones made by the created steps of clones, one inside another: a real
// scene goes two or three deep; a template that clones itself as it is
// created would go on for ever.
inline constexpr int kMaxCloneNesting = 32;

struct WorldConfig {
  std::vector<std::string> scenesDirs = {"scenes"};  // searched in order
  std::string assetsDir = "assets";
  // Scenes built without their presentation-only behaviours (SceneBuild).
  bool withoutPresentation = false;
  // Seconds a clip lasts, for the audio model; 0 when unknown.
  std::function<float(const std::string& clip)> clipLength;
  // Tags the game's behaviours give objects in play: their lists are ready
  // before any object takes one (TagIndex::declare).
  std::vector<std::string> tags;
};

// The running game: objects of the active scene and the persistent ones, time,
// contacts, input, scenes. One frame runs the fixed seven steps.
class World {
 public:
  World(WorldConfig config, Log& log, Store& store);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  Component& addComponent(GameObject& obj, const ClassInfo& cls);
  template <class T>
  T& add(GameObject& obj) {
    return static_cast<T&>(addComponent(obj, *Registry::instance().find(std::type_index(typeid(T)))));
  }
  GameObject* resolve(std::uint64_t id) const;
  // Counts the changes of which objects there are (made, destroyed, freed),
  // from 1: a reference that resolved at this count still holds.
  std::uint64_t objectsEpoch() const { return objectsEpoch_; }
  // Objects of the scene and the persistent ones, in creation order.
  const std::vector<GameObject*>& objects() const { return order_; }
  GameObject* find(std::string_view name) const;     // active in the hierarchy
  GameObject* findAny(std::string_view name) const;  // active or not
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // f(GameObject&) for each of them, in the same order, with no list made.
  template <class F>
  void forEachWithTag(std::string_view tag, F&& f) const {
    tags_.forEach(tag, [&](GameObject& o) {
      if (!o.destroyed()) f(o);
      return true;
    });
  }
  GameObject* firstWithTag(std::string_view tag) const;
  // A copy of `source` and its subtree at the world position `pos`; with a
  // parent, the copy is its last child (a missing or template parent: none).
  GameObject* clone(GameObject& source, Vec3 pos, float rotation, GameObject* parent = nullptr);
  void destroy(GameObject* obj);
  void markPersistent(GameObject* obj);
  void removeComponent(Component* c);
  // Runs created steps for the behaviours of objects now active in the hierarchy.
  void activated(GameObject& obj);

  // Time
  float dt() const { return dt_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s; }
  double scaledTime() const { return scaledTime_; }
  std::int64_t frameCount() const { return frame_; }
  void invoke(Behaviour& b, std::string_view op, float delay);
  struct PendingCall {
    const Behaviour* behaviour;
    std::string op;
    double in;  // scaled seconds until it is due
  };
  // Delayed calls that have not run yet, in the order they will run.
  std::vector<PendingCall> pendingCalls() const;

  // One frame of `realDt` seconds.
  void frame(float realDt);

  // Scenes
  void loadScene(const std::string& name);       // at the end of this frame
  void loadSceneAsync(const std::string& name);  // over the next frames
  // Replaces the scene now (start-up and scripts, between frames).
  void loadSceneNow(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }
  std::string loadingName() const;
  float loadProgress() const;
  // The scene named by the last load this scene asked for, when there is no
  // such scene; empty once a load is accepted or a scene replaces this one.
  const std::string& refusedLoad() const { return refused_; }
  SceneLibrary& scenes() { return scenes_; }
  bool quitRequested() const { return quit_; }
  void requestQuit() { quit_ = true; }

  // The picture's size in points, as the front end shows it: a short screen
  // (isShortScreen) puts every UI element with a ShortScreenLayout, and the
  // scene's camera, in their short layout; the regular one brings them back.
  void setScreen(float pointsW, float pointsH) { setShortScreen(isShortScreen(pointsW, pointsH)); }
  void setShortScreen(bool on);
  bool shortScreen() const { return short_; }

  Input& input() { return input_; }
  Camera& camera() { return camera_; }
  const Camera& camera() const { return camera_; }
  Log& log() { return log_; }
  Store& store() { return store_; }
  Random& random() { return random_; }
  AnimLibrary& anims() { return anims_; }
  ContactSystem& contacts() { return contacts_; }
  const WorldConfig& config() const { return config_; }
  // Logs a line only the first time it is asked to.
  void logOnce(const std::string& line);
  // Runs a button's bound operations in order.
  void runBindings(const Bindings& b);
  // What the player sees now, built afresh: the front ends draw it, and the
  // pointer finds what it presses in it.
  const DrawList& drawList();
  // Topmost UI element that takes the pointer at a canvas point, as drawn.
  GameObject* uiAt(float x, float y);
  // Topmost solid collider's object at a canvas point, the collider moved and
  // scaled with the animation its sprite is drawn in.
  GameObject* worldObjectAt(float x, float y);
  // Where an object is drawn on the canvas: the centre of its UI rect, or of
  // its sprite through the camera.
  Vec3 screenPositionOf(const GameObject& obj);

 private:
  friend class GameObject;
  friend class SceneBuild;
  struct Call {
    std::uint64_t objectId;
    Behaviour* behaviour;
    const OpInfo* op;  // of the behaviour's class
    double due;
    std::uint64_t seq;
  };
  static bool runsBefore(const Call& a, const Call& b);
  void registerComponent(Component& c);
  void runCreated(GameObject& obj);
  void runStarts();
  void runCalls();
  void runUpdates();
  void addUpdater(Behaviour* b);
  void processInput();
  void endOfFrame();
  void freeDestroyed();
  void replaceScene(std::unique_ptr<SceneBuild> build);
  // Logs and remembers a load of a scene that does not exist; true when refused.
  bool refuseUnknown(const std::string& name, const std::optional<std::string>& path);
  // Sizes the pictures that cover the camera's view (Sprite::fillCamera) to
  // the camera in use.
  void fillCamera();
  void advanceAudio(float realDt);
  void advanceAnimations(float realDt);
  GameObject* adopt(std::unique_ptr<GameObject> obj);
  void collectSubtree(GameObject& obj, std::vector<GameObject*>& out);

  WorldConfig config_;
  Log& log_;
  Store& store_;
  Random random_;
  AnimLibrary anims_;
  SceneLibrary scenes_;
  ContactSystem contacts_;
  TagIndex tags_;
  Input input_;
  Camera camera_;
  // The scene's cameras: camera_ is one of them.
  Camera regularCamera_;
  std::optional<Camera> shortCamera_;
  bool short_ = false;
  std::vector<ShortScreenLayout*> layouts_;
  DrawListBuilder drawing_;
  DrawList shown_;

  std::uint64_t nextId_ = 1;
  std::uint64_t objectsEpoch_ = 1;
  std::uint64_t nextSeq_ = 1;
  std::unordered_map<std::uint64_t, GameObject*> byId_;
  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<GameObject*> order_;       // in-scene objects, creation order
  // The behaviours with an update step, sorted by execution order, then creation.
  std::vector<Behaviour*> updaters_;
  std::vector<Behaviour*> joining_;  // added while the updates run
  bool updating_ = false;
  std::vector<Behaviour*> pendingStart_;
  std::vector<AudioSource*> audio_;
  std::vector<AnimationPlayer*> players_;
  std::vector<Call> calls_;
  std::vector<Call> dueCalls_;  // runCalls' own, kept for its room
  std::uint64_t nextCall_ = 1;
  std::set<std::string> said_;
  bool needsFree_ = false;
  int cloning_ = 0;  // clones whose created steps are running, one inside another

  float dt_ = 0;
  // A scene came in since the last contact step: its resting contacts are
  // found on its first frame whatever the time scale, so that a scene loaded
  // while time stands still starts as one loaded while it runs.
  bool sceneArrived_ = false;
  float timeScale_ = 1;
  double scaledTime_ = 0;
  std::int64_t frame_ = 0;

  std::string sceneName_;
  std::string immediateLoad_;
  std::string refused_;
  std::unique_ptr<SceneBuild> pending_;
  bool quit_ = false;
};

}  // namespace gf
