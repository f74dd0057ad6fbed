/*
 * Carries out the behaviour helpers by passing each request to the world of the behaviour's
 * object, or to that world's input, camera, log, store or random source. The helpers reach the
 * world through the object, so they can be used only while the behaviour is attached to one. The
 * free functions at the end resolve a component reference on each call and skip the work when it
 * gives null.
 */
#include "platform/behaviour.h"

#include <cstdio>
#include <cstdlib>

#include "platform/world.h"

namespace gf {

World& Behaviour::world() const { return object().world(); }
float Behaviour::dt() const { return world().dt(); }
float Behaviour::timeScale() const { return world().timeScale(); }
void Behaviour::setTimeScale(float s) const { world().setTimeScale(s); }
GameObject* Behaviour::find(std::string_view name) const { return world().find(name); }
std::vector<GameObject*> Behaviour::findAllWithTag(std::string_view tag) const { return world().findAllWithTag(tag); }
GameObject* Behaviour::firstWithTag(std::string_view tag) const { return world().firstWithTag(tag); }
void Behaviour::visitTagged(std::string_view tag, void (*visit)(void*, GameObject&), void* fn) const {
  // The callable arrives as a plain function and an untyped pointer, so the template in the header
  // can work with World only declared there. `fn` points at the caller's own callable and must
  // stay valid during the visit.
  world().forEachWithTag(tag, [&](GameObject& o) { visit(fn, o); });
}
void Behaviour::invoke(std::string_view op, float delay) { world().invoke(*this, op, delay); }
void Behaviour::unregisteredOperation(const SourceLocation& at) const {
  std::fprintf(stderr, "goblin-floor: %s:%u: %s invokes an operation that its bind() does not register\n",
               at.file_name(), static_cast<unsigned>(at.line()), typeName().c_str());
  // This must not return: the invoke template reads the name through a null pointer straight after
  // the call.
  std::abort();
}
GameObject* Behaviour::clone(ObjRef templ, Vec3 pos, float rotation, ObjRef parent) const {
  GameObject* src = templ.get();
  // Id 0 means that no parent was asked for, while a nonzero id that resolves to nothing means the
  // parent is gone. Without the second test the copy would be made with a null parent, as if none
  // had been requested.
  if (!src || (parent.id() != 0 && !parent)) return nullptr;  // a parent that is gone takes nothing
  return world().clone(*src, pos, rotation, parent.get());
}
void Behaviour::destroy(GameObject* obj) const { world().destroy(obj); }
void Behaviour::markPersistent(GameObject* obj) const { world().markPersistent(obj); }
void Behaviour::removeSelf() { world().removeComponent(this); }
void Behaviour::log(std::string_view line) const { world().log().write(line); }
Store& Behaviour::store() const { return world().store(); }
int Behaviour::randomRange(int lo, int hi) const { return world().random().range(lo, hi); }
bool Behaviour::pointerHeld() const { return world().input().held(); }
std::uint64_t Behaviour::pointerPresses() const { return world().input().presses(); }
Vec3 Behaviour::pointerScreen() const { return world().input().screen(); }
// The scale turns a reach on the screen into world units: a reach of 40 at 0.01 units per pixel
// gives 0.4.
float Behaviour::fingerReach() const { return world().input().touchReach() * world().camera().unitsPerPixel(); }
bool Behaviour::pressedThisFrame() const { return world().input().pressed(); }
Vec3 Behaviour::screenToWorld(Vec3 s) const { return world().camera().screenToWorld(s); }
Vec3 Behaviour::worldToScreen(Vec3 w) const { return world().camera().worldToScreen(w); }
std::string Behaviour::activeScene() const { return world().sceneName(); }
void Behaviour::loadScene(const std::string& name) const { world().loadScene(name); }
void Behaviour::loadSceneAsync(const std::string& name) const { world().loadSceneAsync(name); }
float Behaviour::loadProgress() const { return world().loadProgress(); }
// The world keeps the refused scene's name, and an empty one means that no load was refused.
bool Behaviour::loadRefused() const { return !world().refusedLoad().empty(); }
void Behaviour::quit() const { world().requestQuit(); }

void play(const CompRef<AudioSource>& a) {
  if (auto* s = a.get()) s->play();
}
void pause(const CompRef<AudioSource>& a) {
  if (auto* s = a.get()) s->pause();
}
void stop(const CompRef<AudioSource>& a) {
  if (auto* s = a.get()) s->stop();
}
void setAudioEnabled(const CompRef<AudioSource>& a, bool on) {
  if (auto* s = a.get()) s->setEnabled(on);
}
bool audioEnabled(const CompRef<AudioSource>& a) {
  auto* s = a.get();
  // A missing source reads as disabled.
  return s && s->enabled();
}
void playState(const CompRef<AnimationPlayer>& p, std::string_view state) {
  if (auto* a = p.get()) a->play(std::string(state));
}
void setText(const CompRef<Text>& t, const std::string& s) {
  if (auto* x = t.get()) x->text = s;
}
void setTextColor(const CompRef<Text>& t, Color c) {
  if (auto* x = t.get()) x->color = c;
}

}  // namespace gf
