#pragma once
// Test behaviours that write what the engine does to them into one trace.
#include <string>
#include <vector>

#include "platform/behaviour.h"

namespace gftest {

std::vector<std::string>& trace();

template <class Self>
class ProbeBase : public gf::Behaviour {
 public:
  std::string label;
  gf::ObjRef buddy;
  gf::TemplateRef templ;
  std::int32_t pings = 0;
  std::int32_t unbound = 0;  // not bound: only a clone's copy carries it over

  static void bind(gf::ClassBinder<Self>& b) {
    GF_FIELD(b, label);
    GF_FIELD(b, buddy);
    GF_FIELD(b, templ);
    GF_FIELD(b, pings);
    GF_OP(b, Ping);
  }
  void Ping() {
    ++pings;
    note("ping");
  }
  void NotBound() {}
  void onCreated() override { note("created"); }
  void onStart() override { note("start"); }
  void onUpdate() override { note("update"); }
  void onContactBegin(const gf::Contact& c) override { note("begin " + c.other.name() + " " + gf::shapeName(c.otherShape)); }
  void onContactStay(const gf::Contact& c) override { note("stay " + c.other.name()); }
  void onContactEnd(const gf::Contact& c) override { note("end " + c.other.name()); }
  void onTriggerBegin(const gf::Contact& c) override { note("tbegin " + c.other.name()); }
  void onTriggerStay(const gf::Contact& c) override { note("tstay " + c.other.name()); }
  void onTriggerEnd(const gf::Contact& c) override { note("tend " + c.other.name()); }
  void onPointerDown() override { note("down"); }
  void onPointerDrag() override { note("drag"); }
  void onPointerUp() override { note("up"); }
  using gf::Behaviour::invoke;
  using gf::Behaviour::clone;

 private:
  void note(const std::string& what) { trace().push_back(label + " " + what); }
};

class Probe : public ProbeBase<Probe> {};
// Runs before every default-order behaviour in each phase.
class EarlyProbe : public ProbeBase<EarlyProbe> {
 public:
  static void bind(gf::ClassBinder<EarlyProbe>& b) {
    ProbeBase<EarlyProbe>::bind(b);
    b.order(-10);
  }
};

// Follows the pointer while dragged, like a table does.
class Dragged : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Dragged>&) {}
  void onPointerDrag() override {
    gf::Vec3 p = screenToWorld({pointerScreen().x, pointerScreen().y, 10});
    self().setPosition({p.x, p.y, 0});
  }
};

}  // namespace gftest
