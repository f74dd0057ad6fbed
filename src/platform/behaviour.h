#pragma once
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/compat.h"
#include "platform/components.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace gf {

class World;
class Store;

// What a contact or trigger event tells each side.
struct Contact {
  GameObject& other;
  ShapeKind otherShape;
  Collider& otherCollider;
  Collider& ownCollider;
};

// Game logic attached to a scene object. The world calls the steps; the helpers
// below are what a behaviour usually needs from the engine.
class Behaviour : public Component {
 public:
  virtual void onCreated() {}
  virtual void onStart() {}
  virtual void onUpdate() {}
  virtual void onContactBegin(const Contact&) {}
  virtual void onContactStay(const Contact&) {}
  virtual void onContactEnd(const Contact&) {}
  virtual void onTriggerBegin(const Contact&) {}
  virtual void onTriggerStay(const Contact&) {}
  virtual void onTriggerEnd(const Contact&) {}
  virtual void onPointerDown() {}
  virtual void onPointerDrag() {}
  virtual void onPointerUp() {}

  bool createdStep() const { return created_; }
  bool startedStep() const { return started_; }
  // Enabled and on an object active in the hierarchy: the engine calls it.
  bool isLive() const {
    return enabled() && !removed() && object().activeInHierarchy() && !object().destroyed();
  }

 protected:
  GameObject& self() const { return object(); }
  // Another component on this behaviour's own object, null when there is none.
  template <class T>
  T* sibling() const {
    return object().get<T>();
  }
  float dt() const;
  float timeScale() const;
  void setTimeScale(float s) const;
  GameObject* find(std::string_view name) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // The first of them, or null: whether there is one, with no list made.
  GameObject* firstWithTag(std::string_view tag) const;
  // f(GameObject&) for each object findAllWithTag would give, in its order,
  // with no list made.
  template <class F>
  void forEachWithTag(std::string_view tag, F&& f) const {
    visitTagged(tag, [](void* fn, GameObject& o) { (*static_cast<std::remove_reference_t<F>*>(fn))(o); }, &f);
  }
  // Runs one of this behaviour's operations after `delay` seconds of scaled
  // time: `invoke(&UI_Ingame_Manager::OnSigTime, 1)`. The call goes by the
  // operation's registered name, as logs and dumps show it; a member that
  // bind() does not register stops the program at the call.
  template <class B>
  void invoke(void (B::*op)(), float delay, SourceLocation at = SourceLocation::current()) {
    const OpInfo* o = classInfo().op(op);
    if (!o) unregisteredOperation(at);
    invoke(o->name, delay);
  }
  // The same for an operation named by data; an unknown name is logged once.
  void invoke(std::string_view op, float delay);
  // A copy at the world position `pos`; under `parent`, as its last child.
  GameObject* clone(ObjRef templ, Vec3 pos, float rotation, ObjRef parent = {}) const;
  void destroy(GameObject* obj) const;
  void markPersistent(GameObject* obj) const;
  void removeSelf();
  void log(std::string_view line) const;
  Store& store() const;
  int randomRange(int lo, int hi) const;
  bool pointerHeld() const;
  // How many presses the pointer has had: a new count is a new press.
  std::uint64_t pointerPresses() const;
  Vec3 pointerScreen() const;
  // The smallest target a finger hits, in world units (0 when the front end
  // gives no finger): what a press near a small thing still takes.
  float fingerReach() const;
  // The player pressed in this frame: the pointer went down anywhere, or a
  // key was struck.
  bool pressedThisFrame() const;
  Vec3 screenToWorld(Vec3 screen) const;  // screen x, y and a depth in z
  Vec3 worldToScreen(Vec3 world) const;   // where a world point is on the 1280 x 720 canvas
  std::string activeScene() const;
  void loadScene(const std::string& name) const;
  void loadSceneAsync(const std::string& name) const;
  // How far the scene being loaded in the background is built, 0 to 1.
  float loadProgress() const;
  // The last load this scene asked for named no scene: nothing is coming, and
  // the scene goes on (a loading screen should take itself away).
  bool loadRefused() const;
  void quit() const;

 private:
  friend class World;
  // The whole world stays with the engine: behaviours reach it through the
  // helpers above.
  World& world() const;
  [[noreturn]] void unregisteredOperation(const SourceLocation& at) const;
  void visitTagged(std::string_view tag, void (*visit)(void*, GameObject&), void* fn) const;
  bool created_ = false;
  bool started_ = false;
};

// Shortcuts that do nothing on a missing component.
void play(const CompRef<AudioSource>& a);
void pause(const CompRef<AudioSource>& a);
void stop(const CompRef<AudioSource>& a);
void setAudioEnabled(const CompRef<AudioSource>& a, bool on);
bool audioEnabled(const CompRef<AudioSource>& a);
void playState(const CompRef<AnimationPlayer>& p, std::string_view state);
void setText(const CompRef<Text>& t, const std::string& s);
void setTextColor(const CompRef<Text>& t, Color c);

}  // namespace gf
