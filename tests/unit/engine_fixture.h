/*
 * Gives an engine test a world of its own: a log, a store kept in memory and a gf::World built on
 * both, with lookups that throw when a test names something absent. The constructor empties the
 * shared trace() before it loads the scene, so what created steps record during loading is still
 * there for the test.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/store.h"
#include "platform/world.h"
#include "probe.h"

#ifndef GF_SOURCE_DIR
#define GF_SOURCE_DIR "."
#endif

namespace gftest {

// A world on the test fixture scenes with an in-memory store.
struct TestWorld {
  gf::Log log;
  gf::MemoryStoreBackend backend;
  gf::Store store{backend, log};
  // Declared last, so it is destroyed first, before the store and the log it was built with.
  std::unique_ptr<gf::World> world;

  explicit TestWorld(const std::string& scene = "") {
    gf::WorldConfig cfg;
    cfg.scenesDirs = {GF_SOURCE_DIR "/tests/fixtures/scenes", GF_SOURCE_DIR "/scenes"};
    cfg.assetsDir = GF_SOURCE_DIR "/assets";
    world = std::make_unique<gf::World>(cfg, log, store);
    trace().clear();
    if (!scene.empty()) world->loadSceneNow(scene);
  }
  gf::World& w() { return *world; }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) world->frame(1.0f / 60.0f);
  }
  gf::GameObject& obj(const std::string& name) {
    gf::GameObject* o = world->findAny(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  template <class T>
  T& comp(const std::string& name) {
    T* c = obj(name).get<T>();
    if (!c) throw std::runtime_error("no component on " + name);
    return *c;
  }
  bool logged(const std::string& text) const {
    for (const auto& l : log.texts())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace gftest
