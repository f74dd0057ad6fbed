/*
 * Runs small scenes frame by frame and compares the results with exact expectations: order of
 * events, delayed calls, contacts, presses, clones, scene loads and their errors, and also saved
 * values, number text and random numbers. Components in the scenes leave entries in the list
 * behind trace(), which tests read whole or through only() and indexOf(). The program shares that
 * one list, so a test clears it just before the step whose entries it wants to compare. Some
 * changes show at once and others in a later frame, so the frames(n) between an action and its
 * check is part of what is tested. A frame is 1/60 s of game time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/runner.h"
#include "engine_fixture.h"
#include "platform/format.h"

namespace gftest {

std::vector<std::string>& trace() {
  // Built at the first call, so it is ready however early the first entry is written.
  static std::vector<std::string> t;
  return t;
}
// The string is the name by which scene files ask for the class in "type" and by which the
// registry finds it, so renaming one here breaks the scene texts below that use it.
GF_REGISTER(Probe, "Probe");
GF_REGISTER(EarlyProbe, "EarlyProbe");
GF_REGISTER(Dragged, "Dragged");

// Its operation is registered under the game's name, not the member's.
class Bell : public gf::Behaviour {
 public:
  // invoke(&Bell::ring) has to find this name from the member pointer. The ñ also shows that the
  // name passes through the JSON state dump unharmed.
  static void bind(gf::ClassBinder<Bell>& b) { b.op("Tañer", &Bell::ring); }
  void ring() { ++rings; }
  std::int32_t rings = 0;
  using gf::Behaviour::invoke;
};
GF_REGISTER(Bell, "Bell");

// Each element of an array member is a field of its own name, as a family
// binds its members under the names of its table.
class Shelf : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Shelf>& b) {
    // The index ties the name to the element, so field "second" reads and writes items[1]. The
    // bound must stay equal to the length of both arrays.
    for (std::size_t i = 0; i < 3; ++i) b.field(kNames[i], &Shelf::items, i);
  }
  // The order matters: kNames[i] is the field name of items[i].
  static constexpr const char* kNames[3] = {"first", "second", "third"};
  // The braces zero the elements, which the array test relies on when it expects 0 in the one it
  // does not set.
  std::array<std::int32_t, 3> items{};
};
GF_REGISTER(Shelf, "Shelf");

namespace {

using Trace = std::vector<std::string>;

// Matches at the start of an entry, where the name of the component that heard the event stands.
// only("Ball") thus returns "Ball end Box" but not "Box end Ball". The order of the entries is
// kept.
Trace only(const std::string& prefix) {
  Trace out;
  for (const auto& t : trace())
    if (t.rfind(prefix, 0) == 0) out.push_back(t);
  return out;
}

std::size_t indexOf(const std::string& entry) {
  auto it = std::find(trace().begin(), trace().end(), entry);
  // A missing entry gives SIZE_MAX, larger than any position, so an "earlier than" check fails
  // when its first entry was never written.
  return it == trace().end() ? SIZE_MAX : static_cast<std::size_t>(it - trace().begin());
}

TEST(Lifecycle, CreatedThenStartByOrderThenUpdates) {
  TestWorld t("engine_lifecycle");
  // Created steps at load, in creation order, before anything else.
  EXPECT_EQ(trace(), (Trace{"A created", "B created"}));
  t.frames(1);
  // B was created after A yet starts and updates first: these two steps go by an order of their
  // own, not by creation. The starts of both come before the first update of either.
  EXPECT_EQ(trace(), (Trace{"A created", "B created", "B start", "A start", "B update", "A update"}));
  t.frames(1);
  // C is inactive in the scene, so after two frames it has not even had its created step.
  EXPECT_EQ(only("C"), Trace{});
}

TEST(Lifecycle, LateActivationAndEnabling) {
  TestWorld t("engine_lifecycle");
  t.frames(1);
  // Clearing here leaves the entries of A and B out, so the exact comparison below sees what the
  // activation alone causes.
  trace().clear();
  t.obj("C").setActive(true);
  EXPECT_EQ(trace(), Trace{"C created"});  // at once, not at the next frame
  t.frames(1);
  EXPECT_LT(indexOf("C start"), indexOf("C update"));

  // Deactivated and activated again: neither its created nor its start step
  // runs a second time.
  t.obj("C").setActive(false);
  // A frame passes while C is inactive, so the engine has handled the deactivation before C comes
  // back.
  t.frames(1);
  trace().clear();
  t.obj("C").setActive(true);
  t.frames(1);
  EXPECT_EQ(only("C"), Trace{"C update"});
}

// A frame looks components and objects up through what it found before:
// every change of what an object holds, or of which objects there are, is
// seen at once.
TEST(Lookups, ComponentsAndReferencesFollowEveryChange) {
  TestWorld t("engine_lifecycle");
  t.frames(1);
  gf::GameObject& x = t.w().createObject("X");
  EXPECT_EQ(x.get<Probe>(), nullptr);
  // Asking for a base class is a lookup of its own, and its "nothing found" must be forgotten as
  // soon as a component is added.
  EXPECT_EQ(x.get<gf::Behaviour>(), nullptr);
  Shelf& shelf = t.w().add<Shelf>(x);
  Probe& probe = t.w().add<Probe>(x);
  EXPECT_EQ(x.get<Probe>(), &probe);
  EXPECT_EQ(x.get<gf::Behaviour>(), &shelf);  // the first that is one
  // Shelf was added first and so was the answer for gf::Behaviour. With it gone, the same question
  // must move on to the Probe and not return the removed component.
  t.w().removeComponent(&shelf);
  EXPECT_EQ(x.get<Shelf>(), nullptr);
  EXPECT_EQ(x.get<gf::Behaviour>(), &probe);
  // The same question again after a frame: whatever the world tidies between frames must not
  // change the answer.
  t.frames(1);
  EXPECT_EQ(x.get<gf::Behaviour>(), &probe);

  gf::ObjRef ref(&x);
  // The component reference goes through the object reference, so destroying the object empties
  // both.
  gf::CompRef<Probe> probeRef(ref);
  EXPECT_EQ(ref.get(), &x);
  EXPECT_EQ(probeRef.get(), &probe);
  t.w().destroy(&x);
  EXPECT_EQ(ref.get(), nullptr);  // at once, before it is freed
  EXPECT_EQ(probeRef.get(), nullptr);
  t.frames(1);
  EXPECT_EQ(ref.get(), nullptr);

  // Only the classes with an update step of their own are visited each frame.
  EXPECT_TRUE(gf::Registry::instance().find("Probe")->updates);
  EXPECT_TRUE(gf::Registry::instance().find("EarlyProbe")->updates);
  // Shelf has no update step, so its flag is off and a frame can pass it by. If the flag were
  // wrong for a class that has one, its updates would silently stop.
  EXPECT_FALSE(gf::Registry::instance().find("Shelf")->updates);
}

TEST(DelayedCalls, ScaledTimeFrozenDisabledAndDestroyed) {
  TestWorld t("engine_lifecycle");
  t.frames(1);
  auto& a = t.comp<Probe>("A");
  auto& b = t.comp<EarlyProbe>("B");

  // At 60 frames a second, half a second is 30 frames that count. The 120 frozen ones add nothing,
  // so the call is still waiting after 29 more and runs in the 30th.
  a.invoke("Ping", 0.5f);
  t.w().setTimeScale(0);
  t.frames(120);
  EXPECT_EQ(a.pings, 0) << "nothing runs while time is frozen";
  t.w().setTimeScale(1);
  t.frames(29);
  EXPECT_EQ(a.pings, 0);
  a.setEnabled(false);  // a disabled behaviour still gets its call
  t.frames(1);
  EXPECT_EQ(a.pings, 1);

  a.invoke("Ping", 0);
  t.frames(1);
  EXPECT_EQ(a.pings, 2) << "a delay of 0 runs in the next frame";

  // Due after 6 frames, well within the 30 that follow, so the missing entry comes from the
  // destroyed object and not from a short wait.
  b.invoke("Ping", 0.1f);
  t.w().destroy(&t.obj("B"));
  t.frames(30);
  EXPECT_EQ(only("B ping"), Trace{}) << "dropped with its object";

  // Asked for twice on purpose: the log below must hold one line about it, not two.
  a.invoke("NoSuchOperation", 0);
  a.invoke("NoSuchOperation", 0);
  t.frames(1);
  const auto n = std::count_if(t.log.texts().begin(), t.log.texts().end(),
                               [](const std::string& l) { return l.find("NoSuchOperation") != std::string::npos; });
  EXPECT_EQ(n, 1) << "an unknown operation is reported once";
}

TEST(DelayedCalls, ByMemberFunctionUnderTheRegisteredName) {
  TestWorld t("engine_lifecycle");
  gf::GameObject& belfry = t.w().createObject("Belfry");
  auto& bell = t.w().add<Bell>(belfry);
  t.frames(1);
  bell.invoke(&Bell::ring, 0.5f);
  // The state dump lists waiting calls. No frame has run since the request, so the time left is
  // still the full 0.5, a value a float holds exactly.
  auto calls = nlohmann::json::parse(gf::dumpState(t.w()))["calls"];
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["object"], belfry.id());
  EXPECT_EQ(calls[0]["class"], "Bell");
  EXPECT_EQ(calls[0]["op"], "Tañer");
  EXPECT_EQ(calls[0]["in"], 0.5);
  // The call comes in the 30th frame, as it does for one made by name, and then leaves the dump's
  // list.
  t.frames(29);
  EXPECT_EQ(bell.rings, 0);
  t.frames(1);
  EXPECT_EQ(bell.rings, 1);
  EXPECT_TRUE(nlohmann::json::parse(gf::dumpState(t.w()))["calls"].empty());
}

TEST(DelayedCallsDeathTest, AMemberThatBindLeavesOutStopsTheProgramAtTheCall) {
  // In this style the child process starts the test program afresh and runs up to the statement,
  // instead of continuing from a fork, which matters where other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TestWorld t("engine_lifecycle");
  auto& a = t.comp<Probe>("A");
  // The second argument is a regular expression, hence the escaped dots and brackets. It asks for
  // this file's name and a line number, so the message must point at the call to invoke and not at
  // the engine's own code.
  EXPECT_DEATH(a.invoke(&Probe::NotBound, 1),
               "engine_test\\.cpp:[0-9]+: Probe invokes an operation that its bind\\(\\) does not register");
}

TEST(DelayedCalls, OrderOfDueTimeThenRequest) {
  TestWorld t("engine_lifecycle");
  t.frames(1);
  auto& a = t.comp<Probe>("A");
  auto& b = t.comp<EarlyProbe>("B");
  trace().clear();
  // The latest call is requested first. The two due at 0.1 s must run in the order they were asked
  // for, B then A, and the one due at 0.2 s last.
  a.invoke("Ping", 0.2f);
  b.invoke("Ping", 0.1f);
  a.invoke("Ping", 0.1f);
  // Twenty frames are a third of a second, enough for the call due at 0.2 s.
  t.frames(20);
  EXPECT_EQ(only("A ping").size() + only("B ping").size(), 3u);
  Trace pings;
  // only() takes one name at a time and would lose how the two components' entries interleave, so
  // the pings are picked from the full list here.
  for (auto& e : trace())
    if (e.find("ping") != std::string::npos) pings.push_back(e);
  EXPECT_EQ(pings, (Trace{"B ping", "A ping", "A ping"}));
}

class Contacts : public ::testing::Test {
 protected:
  // Made anew for each test, so positions and contacts do not carry over from one to the next.
  TestWorld t{"engine_contacts"};
  // Moves the object and nothing more: contacts are worked out in the physics step of a later
  // frame, so run at least one before reading events.
  void place(const std::string& name, float x, float y) { t.obj(name).setPosition({x, y, 0}); }
};

TEST_F(Contacts, BeginContinueEndToBothSidesWithShape) {
  t.frames(1);
  trace().clear();
  place("Ball", 0.99f, 0);  // touching the box's edge counts
  t.frames(1);
  // An entry reads: who heard it, what happened, the other object, and the other's shape. Box
  // hears of a sphere and Ball of a box; the end entries carry no shape.
  EXPECT_EQ(only("Box begin"), Trace{"Box begin Ball sphere"});
  EXPECT_EQ(only("Ball begin"), Trace{"Ball begin Box box"});
  t.frames(2);
  // One entry for each physics step in which the contact lasts, so two frames give two.
  EXPECT_EQ(only("Box stay").size(), 2u);
  place("Ball", 3, 0);
  t.frames(1);
  EXPECT_EQ(only("Box end"), Trace{"Box end Ball"});
  EXPECT_EQ(only("Ball end"), Trace{"Ball end Box"});
}

TEST_F(Contacts, DisablingOrDeactivatingEndsTheContact) {
  place("Ball", 0.5f, 0);
  t.frames(2);
  trace().clear();
  // Just the collider goes off. The object stays active, so both sides are told that the contact
  // ended.
  t.obj("Ball").get<gf::Collider>()->setEnabled(false);
  t.frames(1);
  EXPECT_EQ(only("Box end"), Trace{"Box end Ball"});
  EXPECT_EQ(only("Ball end"), Trace{"Ball end Box"});
  // The ball has not moved, yet touching again after a break is a new contact with its own begin.
  t.obj("Ball").get<gf::Collider>()->setEnabled(true);
  t.frames(1);
  EXPECT_EQ(only("Box begin"), Trace{"Box begin Ball sphere"});

  trace().clear();
  t.obj("Ball").setActive(false);
  t.frames(1);
  EXPECT_EQ(only("Box end"), Trace{"Box end Ball"});
  EXPECT_EQ(only("Ball"), Trace{}) << "the inactive side hears nothing";
}

TEST_F(Contacts, DestroyingEndsForTheSurvivorAndFrozenTimeHoldsEvents) {
  place("Ball", 0.5f, 0);
  t.frames(2);
  // With the contact already running, three frames would leave three "stay" entries if physics
  // still stepped.
  t.w().setTimeScale(0);
  trace().clear();
  t.frames(3);
  EXPECT_EQ(only("Box stay"), Trace{}) << "no physics step while time is frozen";
  t.w().setTimeScale(1);
  // Destroyed while touching: the box hears the end in the next step, and the ball can no longer
  // be found by name.
  t.w().destroy(&t.obj("Ball"));
  t.frames(1);
  EXPECT_EQ(only("Box end"), Trace{"Box end Ball"});
  EXPECT_EQ(t.w().findAny("Ball"), nullptr);
}

TEST_F(Contacts, SolidEventsBeforeTriggerEvents) {
  t.frames(1);
  trace().clear();
  // The zone (created last) overlaps both; the ball touches the box.
  place("Zone", 0.5f, 0);
  place("Ball", 0.5f, 0);
  t.frames(1);
  Trace events;
  // "tbegin" contains "begin", so this gathers both kinds, in the order they were sent.
  for (auto& e : trace())
    if (e.find("begin") != std::string::npos) events.push_back(e);
  // Three pairs touch and each tells both sides: Ball with Box is solid and gives 2 entries, Zone
  // with each of them gives 4 trigger entries.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0], "Box begin Ball sphere");
  EXPECT_EQ(events[1], "Ball begin Box box");
  // The order among the trigger entries is left open; what counts is that they follow the solid
  // ones.
  for (std::size_t i = 2; i < 6; ++i) EXPECT_NE(events[i].find("tbegin"), std::string::npos) << events[i];
}

class Pointer : public ::testing::Test {
 protected:
  TestWorld t{"engine_ui"};
  // The frame is part of the press: input waits until a frame handles it, so a down and an up are
  // seen as separate steps.
  void press(float x, float y) {
    t.w().input().pointerDown(x, y);
    t.frames(1);
  }
  void release(float x, float y) {
    t.w().input().pointerUp(x, y);
    t.frames(1);
  }
  // Gives the point on the canvas where a world object appears, so a press can be aimed at it
  // wherever the scene's camera stands.
  gf::Vec3 screenOf(const std::string& n) { return t.w().screenPositionOf(t.obj(n)); }
};

TEST_F(Pointer, ButtonClicksOnReleaseOverItself) {
  t.frames(1);
  press(200, 130);
  // The press alone marks the button and runs nothing. The release may be at another point of the
  // button, here 10 pixels off each way, and still counts as a click.
  EXPECT_EQ(t.comp<Probe>("Target").pings, 0);
  EXPECT_TRUE(t.comp<gf::Button>("Go").pressed);
  release(210, 140);
  EXPECT_EQ(t.comp<Probe>("Target").pings, 1);

  press(200, 130);
  release(900, 600);  // slid off the button
  EXPECT_EQ(t.comp<Probe>("Target").pings, 1);

  // A button that is not pressable ignores a full press and release, so the count stays at 1.
  t.comp<gf::Button>("Go").pressable = false;
  press(200, 130);
  release(200, 130);
  EXPECT_EQ(t.comp<Probe>("Target").pings, 1);
}

TEST_F(Pointer, BlockingPanelSwallowsPresses) {
  t.frames(1);
  t.obj("Panel").setActive(true);  // later in the hierarchy: on top of the button
  press(200, 130);
  release(200, 130);
  EXPECT_EQ(t.comp<Probe>("Target").pings, 0);
  // Taken before the panel shrinks; the same point is pressed once the panel no longer covers it.
  const gf::Vec3 s = screenOf("Over");
  trace().clear();
  t.obj("Panel").get<gf::UIRect>()->w = 10;  // shrink it off the world object
  press(s.x, s.y);
  // With no UI element left at that point, the press reaches the world object behind it.
  EXPECT_EQ(only("Over down"), Trace{"Over down"});
}

TEST(PointerReach, APressNearASmallButtonOrColliderTakesTheNearestWithinAFingersReach) {
  TestWorld t{"pointer_reach"};
  t.frames(1);
  gf::World& w = t.w();
  const auto at = [&](float x, float y) { return w.uiAt(x, y); };
  // Without a reach only what is drawn takes a press.
  EXPECT_EQ(at(130, 95), nullptr);
  // A reach of 50 canvas pixels widens an element where it is smaller than that. Small takes a
  // press just above it at (130, 92), but none beside it at (165, 115), since it is already wide
  // enough.
  w.input().setTouchReach(50);
  struct Case {
    const char* what;
    float x, y;
    const char* want;  // null: none
  } cases[] = {
      {"on it", 130, 115, "Small"},
      {"just above it", 130, 92, "Small"},
      {"in the gap, nearer the upper", 130, 133, "Small"},
      {"in the gap, nearer the lower", 130, 138, "Below"},
      {"past the reach above", 130, 80, nullptr},
      {"beside it: as wide as a finger already", 165, 115, nullptr},
      {"beside a button larger than a finger", 395, 140, nullptr},
      {"beside a small panel that only blocks", 910, 595, nullptr},
      {"on that panel", 910, 610, "Veil"},
  };
  // A null `want` stands for no element at all, which keeps "nothing is hit" apart from "the wrong
  // one is hit".
  for (const Case& c : cases)
    EXPECT_EQ(at(c.x, c.y), c.want ? &t.obj(c.want) : nullptr) << c.what;
  // In the world, half the reach round a collider's shape (25 canvas pixels,
  // a third of a world unit under this camera).
  const auto world = [&](float wx, float wy) {
    // Goes through the camera, so the points below can be written in world units. 25 pixels being
    // a third of a unit means 75 pixels to the unit.
    const gf::Vec3 p = w.camera().worldToScreen({wx, wy, 0});
    return w.worldObjectAt(p.x, p.y);
  };
  // The crate's edge lies between 3.4 and 3.8: without a reach, further down, 3.4 still hits it
  // and 3.8 does not. The point 3.9 on the right finds nothing, as the reach ends before it.
  EXPECT_EQ(world(3.8f, 0), &t.obj("Crate"));
  EXPECT_EQ(world(3.8f, 0.8f), nullptr) << "past a corner by more than the reach";
  EXPECT_EQ(world(-3.8f, 0), &t.obj("Ball"));
  EXPECT_EQ(world(3.9f, 0), nullptr);
  // What hears no press takes none from what does, near it.
  EXPECT_EQ(world(0.45f, 3), &t.obj("Cup")) << "on the shelf, within reach of the cup";
  EXPECT_EQ(world(1.2f, 3), &t.obj("Shelf")) << "on the shelf, out of the cup's reach";
  EXPECT_EQ(world(1.7f, 3), nullptr) << "near the shelf only";
  // Back to exact shapes: the point beside the cup now belongs to the shelf it lies on.
  w.input().setTouchReach(0);
  EXPECT_EQ(world(0.45f, 3), &t.obj("Shelf"));
  EXPECT_EQ(world(3.8f, 0), nullptr);
  EXPECT_EQ(world(3.4f, 0), &t.obj("Crate"));
  w.input().setTouchReach(50);
  // The press goes through: the button's operation runs.
  w.input().pointerDown(130, 92);
  t.frames(1);
  w.input().pointerUp(130, 92);
  t.frames(1);
  EXPECT_EQ(t.comp<Probe>("Target").pings, 1);
}

TEST_F(Pointer, WorldPressGoesToTopmostColliderThenDragAndRelease) {
  t.frames(1);
  const gf::Vec3 s = screenOf("Over");
  trace().clear();
  press(s.x, s.y);
  // Both objects lie under the point, and only the top one hears the press.
  EXPECT_EQ(only("Over down"), Trace{"Over down"});
  EXPECT_EQ(only("Under down"), Trace{});
  t.w().input().pointerMove(s.x + 50, s.y);
  t.frames(2);
  // The pointer moved once but two frames passed: a held object hears a drag in each frame, moving
  // or not.
  EXPECT_EQ(only("Over drag").size(), 2u);
  release(1200, 700);  // released far away: still goes to the pressed object
  // Exactly one release, sent to the object that took the press although the pointer is far from
  // it.
  EXPECT_EQ(std::count(trace().begin(), trace().end(), "Over up"), 1);
  // Outside every collider nothing is pressed.
  trace().clear();
  press(5, 700);
  EXPECT_EQ(only("Over down").size() + only("Under down").size(), 0u);
}

TEST(Scenes, TemplatesOverridesAndCloneRemapsReferences) {
  TestWorld t("engine_scene_a");
  auto& dot = t.comp<Probe>("Dot1");
  EXPECT_EQ(dot.label, "dot1");
  EXPECT_EQ(t.obj("Dot1").tag(), "dot");
  EXPECT_FLOAT_EQ(t.obj("Dot1").position().y, 2);
  ASSERT_NE(dot.buddy.get(), nullptr);
  EXPECT_EQ(dot.buddy.get()->parent(), &t.obj("Dot1")) << "a template's own path points inside the instance";
  EXPECT_FLOAT_EQ(dot.buddy.get()->get<gf::UIRect>()->x, 5);

  // Clone the scene template, then a live, changed object.
  auto& sp = t.comp<Probe>("Spawner");
  // The arguments are what to copy, where to put it and its rotation in degrees.
  gf::GameObject* c1 = sp.clone(sp.templ, {4, 4, 0}, 90);
  ASSERT_NE(c1, nullptr);
  EXPECT_EQ(c1->tag(), "dot");
  EXPECT_FLOAT_EQ(c1->rotation(), 90);
  // The copied reference must lead to the copy's own child. Still pointing at the source's child
  // would make clones act on one another's parts.
  EXPECT_EQ(c1->get<Probe>()->buddy.get(), c1->child(0));
  // Changed while the scene runs: a clone of a live object takes its present state, not what the
  // scene file says.
  t.obj("Dot1").setTag("changed");
  gf::GameObject* c2 = sp.clone(gf::ObjRef(&t.obj("Dot1")), {7, 0, 0}, 0);
  EXPECT_EQ(c2->tag(), "changed");
  EXPECT_EQ(c2->get<Probe>()->label, "dot1");
  EXPECT_EQ(c2->get<Probe>()->buddy.get(), c2->child(0));
  // Lookups: clones come after what existed before them.
  auto all = t.w().findAllWithTag("dot");
  // Dot1 and c2 now carry "changed", and the template is not counted among the scene's objects, so
  // c1 is the one left with "dot".
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], c1);
}

// A clone under a parent stands where it was asked to, follows its parent's
// moves and activity, and leaves with it.
TEST(Scenes, ACloneUnderAParentIsItsLastChild) {
  TestWorld t("engine_scene_a");
  t.frames(1);
  auto& sp = t.comp<Probe>("Spawner");
  gf::GameObject& parent = t.obj("Dot1");  // at (1, 2), with one child
  gf::GameObject* c = sp.clone(sp.templ, {4, 4, 0}, 0, gf::ObjRef(&parent));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->parent(), &parent);
  EXPECT_EQ(parent.children().back(), c);
  EXPECT_EQ(c->position(), (gf::Vec3{4, 4, 0}));
  // The position asked for is in world space. With the parent at (1, 2), the world point (4, 4)
  // becomes the local (3, 2), and moving the parent to (2, 2) carries the clone to (5, 4).
  EXPECT_EQ(c->localPosition(), (gf::Vec3{3, 2, 0}));
  EXPECT_EQ(c->path(), "Dot1/Dot");
  parent.setPosition({2, 2, 0});
  EXPECT_EQ(c->position(), (gf::Vec3{5, 4, 0}));
  parent.setActive(false);
  EXPECT_FALSE(c->activeInHierarchy());
  parent.setActive(true);
  EXPECT_TRUE(c->activeInHierarchy());

  // Under an inactive parent a clone waits, inactive, for its created step.
  parent.setActive(false);
  trace().clear();
  gf::GameObject* waiting = sp.clone(sp.templ, {0, 0, 0}, 0, gf::ObjRef(&parent));
  ASSERT_NE(waiting, nullptr);
  EXPECT_FALSE(waiting->activeInHierarchy());
  // The clone exists, but its created step waits for the parent to become active, so nothing has
  // been recorded yet.
  EXPECT_TRUE(trace().empty());

  // A parent that is gone, or a template, takes no clone.
  EXPECT_EQ(sp.clone(sp.templ, {0, 0, 0}, 0, sp.templ), nullptr);
  // A reference and not the bare pointer: once the parent is destroyed, c may no longer be used,
  // while the reference turns empty and can still be tested.
  const gf::ObjRef child(c);
  t.w().destroy(&parent);
  t.frames(1);
  EXPECT_FALSE(child) << "destroyed with its parent";
  EXPECT_EQ(sp.clone(sp.templ, {0, 0, 0}, 0, child), nullptr);
}

TEST(Scenes, AnArraysElementsAreFieldsOfTheirOwnNames) {
  TestWorld t("engine_scene_a");
  auto& shelf = t.w().add<Shelf>(t.obj("Dot1"));
  const gf::ClassInfo& info = shelf.classInfo();
  ASSERT_EQ(info.fields.size(), 3u);
  // Writes by field name, and the next line writes the member directly. Reading each back the
  // other way shows that both reach the same storage.
  info.field("second")->set(shelf, gf::Value(std::int32_t{5}));
  shelf.items[2] = 9;
  EXPECT_EQ(shelf.items, (std::array<std::int32_t, 3>{0, 5, 9}));
  EXPECT_EQ(std::get<std::int32_t>(info.field("third")->get(shelf)), 9);
  EXPECT_EQ(std::get<std::int32_t>(info.field("first")->get(shelf)), 0);
}

// A clone copies what bind() leaves out as well, and starts a life of its own:
// created and start steps again, its sounds silent, no press held.
// A template that clones itself when it is created stops with a message
// after a bounded nesting, instead of running off the end of the stack.
TEST(Scenes, ACloneThatClonesItselfWhenCreatedStops) {
  TestWorld t("engine_clone_cycle");
  t.frames(2);
  // The scene's own obstacle plus one for each permitted nesting, 1 + 32 = 33. The message below
  // spells out 32, so the two must change together.
  EXPECT_EQ(t.w().findAllWithTag("Obstaculo").size(), 1u + gf::kMaxCloneNesting);
  EXPECT_TRUE(t.logged("clone of 'Obstacle' refused: clones made by the created steps of clones nest 32 deep"));
}

TEST(Scenes, CloneCopiesEveryMemberAndStartsAfresh) {
  TestWorld t("engine_scene_a");
  t.frames(1);
  auto& dot = t.comp<Probe>("Dot1");
  // `unbound` is not among the bound fields, so it arrives in the copy only if the whole object is
  // copied and not just its field list.
  dot.unbound = 7;
  dot.pings = 3;
  auto& sound = t.w().add<gf::AudioSource>(t.obj("Dot1"));
  sound.play();
  auto& button = t.w().add<gf::Button>(t.obj("Dot1"));
  button.pressed = true;
  trace().clear();

  gf::GameObject* c = t.comp<Probe>("Spawner").clone(gf::ObjRef(&t.obj("Dot1")), {7, 0, 0}, 0);
  ASSERT_NE(c, nullptr);
  auto* copy = c->get<Probe>();
  EXPECT_EQ(copy->unbound, 7);
  EXPECT_EQ(copy->pings, 3);
  EXPECT_EQ(copy->buddy.get(), c->child(0)) << "bound references still point into the copy";
  // Exactly one entry, under the copied label, and it comes from the call to clone itself, before
  // a frame runs.
  EXPECT_EQ(trace(), Trace{"dot1 created"});
  t.frames(1);
  EXPECT_EQ(std::count(trace().begin(), trace().end(), "dot1 start"), 1);
  EXPECT_EQ(c->get<gf::AudioSource>()->state(), gf::AudioState::Stopped);
  EXPECT_EQ(c->get<gf::AudioSource>()->playCount(), 0u);
  // Stopping the copy's sound must leave the source's own playing.
  EXPECT_EQ(sound.state(), gf::AudioState::Playing);
  EXPECT_FALSE(c->get<gf::Button>()->pressed);
}

TEST(Scenes, SetStartsAtTheInstanceAndAnIdPicksAComponent) {
  TestWorld t("engine_scene_paths");
  gf::GameObject& table = t.obj("Table");
  auto& probe = t.comp<Probe>("Table");
  EXPECT_EQ(probe.buddy.get(), table.child(0)) << "a relative value in `set` starts at the instance";
  EXPECT_EQ(probe.templ.get(), t.w().findAny("Mark")) << "a leading / starts at the scene root";
  std::vector<float> radii;
  // get<>() returns one component of a class, so the full list is walked to see both sphere
  // colliders, in order. The differing radii show that the value set by id reached the one it was
  // meant for.
  for (const auto& c : table.components())
    if (auto* s = dynamic_cast<const gf::SphereCollider*>(c.get())) radii.push_back(s->radius());
  EXPECT_EQ(radii, (std::vector<float>{0.3f, 1.4f}));
}

TEST(Scenes, ImmediateAndAsynchronousLoadsKeepPersistentObjects) {
  TestWorld t("engine_scene_a");
  t.frames(1);
  t.w().loadScene("engine_scene_b");
  // loadScene only asks for the change; the old scene stays until the next frame.
  EXPECT_EQ(t.w().sceneName(), "engine_scene_a");
  t.frames(1);
  EXPECT_EQ(t.w().sceneName(), "engine_scene_b");
  EXPECT_NE(t.w().findAny("Keeper"), nullptr);
  EXPECT_EQ(t.w().findAny("Spawner"), nullptr);
  EXPECT_EQ(t.w().objects().front()->name(), "Keeper") << "persistent objects come first in lookups";

  t.w().loadSceneAsync("engine_scene_a");
  // Two loads would create the scene's persistent object twice over and break the count of keepers
  // below.
  t.w().loadSceneAsync("engine_scene_a");  // asking twice is one load
  EXPECT_EQ(t.w().loadingName(), "engine_scene_a");
  t.frames(1);
  EXPECT_EQ(t.w().sceneName(), "engine_scene_b") << "the old scene runs at least one more frame";
  t.frames(2);
  EXPECT_EQ(t.w().sceneName(), "engine_scene_a");
  EXPECT_EQ(t.w().loadingName(), "");
  int keepers = 0;
  for (auto* o : t.w().objects()) keepers += o->name() == "Keeper";
  // One Keeper has lived through both changes of scene, the other comes from loading its file a
  // second time.
  EXPECT_EQ(keepers, 2) << "a persistent object in the scene file is created again";

  // Neither way of asking for an unknown scene may throw or unload the running one; the failure
  // goes to the log.
  t.w().loadSceneAsync("NoSuchScene");
  t.w().loadScene("NoSuchScene");
  t.frames(3);
  EXPECT_EQ(t.w().sceneName(), "engine_scene_a");
  EXPECT_TRUE(t.logged("no scene named 'NoSuchScene'"));
}

struct BrokenCase {
  const char* what;
  const char* text;
  // Counted from 1 in the file named by inFile, where the faulty value stands.
  int line;
  const char* object;
  const char* field;
  // A part of the message, so a case need not repeat text that depends on the folder or on the
  // contents of an asset.
  const char* message;
  // Other files of the case's folder, and the one the error is in.
  std::vector<std::pair<std::string, std::string>> more = {};
  const char* inFile = "Broken.json";
};

class BrokenScenes : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenScenes, NameFileLineObjectAndField) {
  const BrokenCase& c = GetParam();
  const std::string dir = ::testing::TempDir() + "gf_broken_" + c.what;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Makes the parent folders first, so a case may put a file in any subfolder, such as levels/.
  auto write = [&](const std::string& rel, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir + "/" + rel).parent_path());
    std::ofstream(dir + "/" + rel) << text;
  };
  write("Broken.json", c.text);
  for (const auto& [rel, text] : c.more) write(rel, text);
  gf::Log log;
  gf::MemoryStoreBackend mem;
  gf::Store store(mem, log);
  gf::WorldConfig cfg;
  cfg.scenesDirs = {dir};
  // The project's real assets, since several cases compare with files there, such as the states of
  // anim/door.json. Renaming a state or file there can change what a case expects.
  cfg.assetsDir = GF_SOURCE_DIR "/assets";
  gf::World w(cfg, log, store);
  try {
    // Loads straight into a world, because the exception carries file, line, object and field
    // separately, each of which is checked on its own.
    w.loadSceneNow("Broken");
    // FAIL returns from the test, so the check after the catch runs just for a load that threw as
    // it should.
    FAIL() << "loaded a broken scene";
  } catch (const gf::SceneError& e) {
    EXPECT_EQ(e.file, dir + "/" + c.inFile);
    EXPECT_EQ(e.line, c.line) << e.what();
    EXPECT_EQ(e.objectPath, c.object) << e.what();
    EXPECT_EQ(e.field, c.field) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  // A failed first load leaves the world without a scene, not with a half-built one.
  EXPECT_EQ(w.sceneName(), "");
}

// Two libraries that both define "Mark".
const std::vector<std::pair<std::string, std::string>> kTwoLibraries = {
    {"templates/first.json", "{ \"templates\": {\n  \"Mark\": { \"name\": \"Mark\" } } }"},
    {"templates/second.json", "{ \"templates\": {\n  \"Other\": {},\n  \"Mark\": { \"tag\": \"x\" } } }"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenScenes,
    ::testing::Values(
        BrokenCase{"json", "{\n \"objects\": [\n  { \"name\": \"A\" },,\n ]\n}\n", 3, "", "", "bad JSON"},
        BrokenCase{"key_twice", "{ \"objects\": [],\n  \"camera\": {},\n  \"objects\": [] }", 3, "", "",
                   "the key \"objects\" is written twice in one object (also on line 1)"},
        BrokenCase{"behaviour", "{ \"objects\": [\n { \"name\": \"A\",\n   \"components\": [ { \"type\": \"Nope\" } ] } ] }",
                   3, "A", "components", "unknown behaviour or component 'Nope'"},
        BrokenCase{"field", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Probe\", \"lable\": \"x\" } ] } ] }",
                   1, "A", "Probe.lable", "no such field"},
        BrokenCase{"type", "{ \"objects\": [ { \"name\": \"A\",\n \"components\": [ { \"type\": \"Probe\", \"pings\": \"3\" } ] } ] }",
                   2, "A", "Probe.pings", "expected a whole number"},
        BrokenCase{"dangling", "{ \"objects\": [ { \"name\": \"P\", \"children\": [\n { \"name\": \"A\", \"components\": [ { \"type\": \"Probe\", \"buddy\": \"/Gone\" } ] } ] } ] }",
                   2, "P/A", "Probe.buddy", "no object at path '/Gone'"},
        BrokenCase{"component", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Button\", \"bindings\": [ { \"target\": \"/A\", \"class\": \"Probe\", \"op\": \"Pong\" } ] } ] } ] }",
                   1, "A", "Button.bindings", "Probe has no operation 'Pong'"},
        BrokenCase{"binding_target", "{ \"objects\": [ { \"name\": \"B\" },\n { \"name\": \"A\", \"components\": [ { \"type\": \"Button\",\n \"bindings\": [ { \"target\": \"/B\", \"class\": \"Probe\", \"op\": \"Ping\" } ] } ] } ] }",
                   3, "A", "Button.bindings", "object 'B' has no Probe to run 'Ping'"},
        BrokenCase{"template_twice", "{ \"import\": [\"first\", \"second\"], \"objects\": [] }", 3, "", "templates",
                   "template 'Mark' is defined twice: here and at ", kTwoLibraries, "templates/second.json"},
        BrokenCase{"template_own_and_imported", "{ \"import\": [\"first\"],\n  \"templates\": { \"Mark\": {} },\n  \"objects\": [] }",
                   2, "", "templates", "first.json:2 (a scene and the libraries it imports share one set of template names)",
                   kTwoLibraries},
        BrokenCase{"scene_twice", "{ \"objects\": [] }", 1, "", "", "a second scene named 'Broken' (the first is ",
                   {{"levels/Broken.json", "{ \"objects\": [] }"}}, "levels/Broken.json"},
        BrokenCase{"ambiguous_set", "{ \"templates\": { \"T\": { \"components\": [\n  { \"type\": \"SphereCollider\" }, { \"type\": \"SphereCollider\", \"trigger\": true } ] } },\n \"objects\": [\n  { \"name\": \"A\", \"use\": \"T\", \"set\": { \"SphereCollider.radius\": 2 } } ] }",
                   4, "A", "SphereCollider.radius",
                   "the object has 2 SphereCollider components: name one by its id, as \"SphereCollider#id.radius\""},
        BrokenCase{"unknown_id", "{ \"objects\": [\n  { \"name\": \"A\", \"components\": [ { \"type\": \"SphereCollider\", \"id\": \"zone\" } ],\n    \"set\": { \"SphereCollider#zome.radius\": 2 } } ] }",
                   3, "A", "SphereCollider#zome.radius", "the object has no SphereCollider component with the id 'zome'"},
        // What a field's hint allows: a word of its set, a file of assets/ of
        // its kind, a state of the animation its player names, a sound object.
        BrokenCase{"word", "{ \"objects\": [\n { \"name\": \"A\", \"components\": [ { \"type\": \"Sprite\", \"shape\": \"circel\" } ] } ] }",
                   2, "A", "Sprite.shape", "'circel' is not one of: rect, circle"},
        BrokenCase{"align", "{ \"objects\": [\n { \"name\": \"A\", \"components\": [ { \"type\": \"UIRect\" },\n  { \"type\": \"Text\", \"align\": \"centre\" } ] } ] }",
                   3, "A", "Text.align", "'centre' is not one of: left, center, right"},
        BrokenCase{"state", "{ \"objects\": [\n { \"name\": \"Hink\", \"components\": [\n  { \"type\": \"AnimationPlayer\",\n    \"state\": \"Idel\", \"anim\": \"anim/hink.json\" } ] } ] }",
                   4, "Hink", "AnimationPlayer.state", "'Idel' is not a state of anim/hink.json (it has: Idle, "},
        BrokenCase{"state_over_template", "{ \"templates\": { \"T\": { \"components\": [ { \"type\": \"AnimationPlayer\", \"anim\": \"anim/door.json\" } ] } },\n \"objects\": [\n  { \"name\": \"D\", \"use\": \"T\",\n    \"set\": { \"AnimationPlayer.state\": \"Abierta\" } } ] }",
                   4, "D", "AnimationPlayer.state", "'Abierta' is not a state of anim/door.json (it has: Closed, Opening)"},
        BrokenCase{"art", "{ \"objects\": [\n { \"name\": \"A\", \"components\": [ { \"type\": \"Sprite\", \"image\": \"art/tables/table_smal.svg\" } ] } ] }",
                   2, "A", "Sprite.image", "no art file assets/art/tables/table_smal.svg"},
        BrokenCase{"art_kind", "{ \"objects\": [\n { \"name\": \"A\", \"components\": [ { \"type\": \"Image\", \"image\": \"anim/door.json\" } ] } ] }",
                   2, "A", "Image.image", "no art file assets/anim/door.json (art files end in .svg)"},
        BrokenCase{"animation", "{ \"objects\": [\n { \"name\": \"A\", \"components\": [ { \"type\": \"AnimationPlayer\", \"anim\": \"anim/dor.json\" } ] } ] }",
                   2, "A", "AnimationPlayer.anim", "anim/dor.json: cannot open animation file"},
        BrokenCase{"sound", "{ \"objects\": [\n { \"name\": \"A\", \"components\": [ { \"type\": \"AudioSource\", \"clip\": \"dor\" } ] } ] }",
                   2, "A", "AudioSource.clip", "no sound file assets/sounds/dor.json"},
        BrokenCase{"outside_assets", "{ \"objects\": [\n { \"name\": \"A\", \"components\": [ { \"type\": \"AudioSource\", \"clip\": \"../x\" } ] } ] }",
                   2, "A", "AudioSource.clip", "'../x' is not a path inside assets/"},
        BrokenCase{"sound_object", "{ \"objects\": [ { \"name\": \"SfxJugar\", \"components\": [ { \"type\": \"AudioSource\", \"clip\": \"play\" } ] },\n { \"name\": \"B\", \"components\": [ { \"type\": \"AnimationPlayer\", \"anim\": \"anim/pop.json\" },\n  { \"type\": \"PressFeedback\", \"sound\": \"SfxJuagr\" } ] } ] }",
                   3, "B", "PressFeedback.sound", "the scene has no sound object named 'SfxJuagr'"},
        // What a behaviour plays by name from C++, checked against the scene.
        BrokenCase{"played_sound", "{ \"objects\": [\n { \"name\": \"Door\", \"components\": [ { \"type\": \"AnimationPlayer\", \"anim\": \"anim/door.json\" },\n  { \"type\": \"DoorOpening\" } ] } ] }",
                   3, "Door", "DoorOpening", "DoorOpening plays the sound object 'SfxPuerta', which the scene does not have"},
        BrokenCase{"played_state", "{ \"objects\": [ { \"name\": \"SfxPuerta\", \"components\": [ { \"type\": \"AudioSource\", \"clip\": \"door\" } ] },\n { \"name\": \"Door\", \"components\": [ { \"type\": \"AnimationPlayer\", \"anim\": \"anim/pop.json\" },\n  { \"type\": \"DoorOpening\" } ] } ] }",
                   3, "Door", "DoorOpening", "DoorOpening plays 'Opening', which is not a state of anim/pop.json (it has: "},
        BrokenCase{"played_state_no_player", "{ \"objects\": [ { \"name\": \"SfxJugar\", \"components\": [ { \"type\": \"AudioSource\", \"clip\": \"play\" } ] },\n { \"name\": \"B\", \"components\": [\n  { \"type\": \"PressFeedback\", \"sound\": \"SfxJugar\" } ] } ] }",
                   3, "B", "PressFeedback", "PressFeedback plays 'Pressed' on its object's animation, and the object has none"},
        // What a component acts on, missing from its object.
        BrokenCase{"short_layout_rect", "{ \"objects\": [\n { \"name\": \"A\", \"components\": [\n  { \"type\": \"ShortScreenLayout\", \"h\": 90 } ] } ] }",
                   3, "A", "ShortScreenLayout", "ShortScreenLayout needs a UIRect on its object, and the object has none"},
        BrokenCase{"short_layout_text", "{ \"objects\": [\n { \"name\": \"A\", \"components\": [ { \"type\": \"UIRect\" },\n  { \"type\": \"ShortScreenLayout\",\n    \"textSize\": 24 } ] } ] }",
                   4, "A", "ShortScreenLayout.textSize", "ShortScreenLayout.textSize sets a Text of its object, and the object has none"},
        BrokenCase{"short_camera", "{ \"camera\": { \"halfHeight\": 6,\n  \"short\": { \"halfHeight\": 0 } },\n \"objects\": [] }",
                   2, "", "camera.short.halfHeight", "expected a positive number"},
        BrokenCase{"id_twice", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Sprite\", \"id\": \"x\" },\n  { \"type\": \"BoxCollider\", \"id\": \"x\" } ] } ] }",
                   2, "A", "BoxCollider.id", "the object already has a component with the id 'x'"}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(Store, SavesReloadsAndKeepsADamagedFileAside) {
  gf::Log log;
  // The backend outlives the stores, as a file outlives a run of the game: the second store can
  // know the value 3 only from what the first one saved.
  gf::MemoryStoreBackend mem;
  {
    gf::Store s(mem, log);
    s.load();
    EXPECT_EQ(s.get("Taberna_LVL1", -1), -1);
    s.set("Taberna_LVL1", 3);
    s.set("cantidadCascos", 3);
    ASSERT_TRUE(s.save());
  }
  gf::Store again(mem, log);
  again.load();
  EXPECT_EQ(again.get("Taberna_LVL1"), 3);
  again.remove("Taberna_LVL1");
  // A removed key gives the default again, which is 0 when the caller names none.
  EXPECT_EQ(again.get("Taberna_LVL1"), 0);

  // Cut short, not an object, a value that is text, a number beyond 32 bits, 2^64 - 2^31, which
  // would wrap to -2147483648, a key written twice, and a number beyond a double. One bad value
  // discards the whole file, so values() must be empty and no half-read save is used.
  for (const char* damaged : {"{\"a\": 1", "[1, 2]", "{\"a\": \"three\"}", "{\"a\": 99999999999}",
                              "{\"Taberna_LVL1\": 18446744071562067968}", "{\"a\": 1, \"a\": 2}", "{\"a\": 1e400}"}) {
    mem.content = damaged;
    gf::Store s(mem, log);
    s.load();
    EXPECT_TRUE(s.values().empty()) << damaged;
    EXPECT_EQ(mem.asideContent, damaged) << "kept, not thrown away";
    // Moved and not copied: with the damaged text aside, the store's own place is empty and the
    // next save can start afresh.
    EXPECT_FALSE(mem.content.has_value());
  }
  EXPECT_NE(log.texts().back().find("damaged"), std::string::npos);

  // A file that cannot be read is never written over.
  mem.content = "{\"Taberna_LVL1\": 3}";
  // The content is sound but cannot be read. Had load() treated that as an empty store, the save
  // below would replace 3 with 1.
  mem.failRead = true;
  gf::Store blind(mem, log);
  blind.load();
  blind.set("Taberna_LVL1", 1);
  EXPECT_FALSE(blind.save());
  EXPECT_EQ(*mem.content, "{\"Taberna_LVL1\": 3}");
}

TEST(NumberForms, AsTheGameShowsThem) {
  struct Case {
    float v;
    std::string f0, f2, plain;
  };
  // Rounding can change the look of a value: 59.5 shows as "60" without decimals, and -0.4 keeps
  // its sign as "-0". The plain form drops the zeros that the two-decimal form pads with.
  for (const Case& c : {Case{59.5f, "60", "59.50", "59.5"}, Case{60.49f, "60", "60.49", "60.49"},
                        Case{12, "12", "12.00", "12"}, Case{60, "60", "60.00", "60"},
                        Case{-0.4f, "-0", "-0.40", "-0.4"}, Case{0.1f, "0", "0.10", "0.1"}}) {
    EXPECT_EQ(gf::formatF0(c.v), c.f0) << c.v;
    EXPECT_EQ(gf::formatF2(c.v), c.f2) << c.v;
    EXPECT_EQ(gf::formatNumber(c.v), c.plain) << c.v;
  }
  // Whole numbers are made without printf: the same text for halves, small
  // negatives and the largest values of that path.
  auto printed = [](float v) {
    // printf serves as the reference; 64 characters are ample, the longest value here having 13
    // digits.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    return std::string(buf);
  };
  // 999999936 is the largest float below 1e9, so it and 1e9 stand on either side of that bound.
  // 16777217 and 8388608.5 have no float of their own and are rounded before the call, which is
  // why the expected text is made from the same float.
  for (float v : {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.5f, -0.0f, 0.0f, 1e-30f, -1e-30f, 999999936.0f, -999999936.0f,
                  1e9f, 3e12f, 16777217.0f, 8388608.5f, 4.4999995f})
    EXPECT_EQ(gf::formatF0(v), printed(v)) << v;
  // Eighths are exact in a float, so this covers -500 to 500 with every half among them and no
  // rounding in the input.
  for (int k = -4000; k <= 4000; ++k) {
    const float v = static_cast<float>(k) / 8;
    EXPECT_EQ(gf::formatF0(v), printed(v)) << v;
  }
}

TEST(RandomRange, SeededAndUniform) {
  // Two generators with one seed must give the same sequence, which the loop compares draw by
  // draw.
  gf::Random a(7), b(7);
  int counts[6]{};
  for (int i = 0; i < 60000; ++i) {
    const int r = a.range(0, 6);
    ASSERT_EQ(r, b.range(0, 6));
    // ASSERT and not EXPECT: r indexes counts below, so a value outside 0 to 5 must end the test
    // first.
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 6);
    ++counts[r];
  }
  // Each of the six values is due 60000 / 6 = 10000 times. Chance moves that by about 91, so 500
  // is a wide margin, and the fixed seed makes each run give the same counts.
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
  // The upper bound is left out of the range, so equal bounds hold no value; the lower one is
  // returned.
  EXPECT_EQ(a.range(3, 3), 3);
}

}  // namespace
}  // namespace gftest
