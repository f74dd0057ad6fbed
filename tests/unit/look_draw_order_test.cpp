// What a route is drawn over and under in a level: its markers and steps
// above everything a table shows (the table, its dirt with the stink lines
// and flies, its cleaning, its sparkle), and the goblins above the markers.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine_fixture.h"
#include "platform/drawlist.h"
#include "routes/RouteManager.h"

namespace {

constexpr std::size_t kNotDrawn = static_cast<std::size_t>(-1);

std::size_t indexOf(const gf::DrawList& l, const gf::GameObject& o) {
  for (std::size_t i = 0; i < l.firstUi; ++i)
    if (l.items[i].object == &o) return i;
  return kNotDrawn;
}

TEST(LookDrawOrder, RouteMarkersAndStepsDrawAboveEveryTableEffect) {
  gftest::TestWorld t("Taberna_LVL1");
  t.frames();
  gf::GameObject& table = t.obj("MesaT1_1");
  // Every picture the table has, shown at once: dirty, being cleaned, sparkling.
  std::vector<gf::GameObject*> effects{&table};
  for (gf::GameObject* c : table.children()) {
    c->setActive(true);
    if (c->get<gf::Sprite>()) effects.push_back(c);
  }

  gf::GameObject* tmpl = t.comp<RouteManager>("RouteCursor").markerTemplates[0].get();
  ASSERT_NE(tmpl, nullptr);
  gf::GameObject* marker = t.w().clone(*tmpl, table.position() + gf::Vec3{1, 0, 0}, 0);
  ASSERT_NE(marker, nullptr);
  marker->setActive(true);
  gf::GameObject* step = marker->childByName("Paso");
  ASSERT_NE(step, nullptr);
  step->setActive(true);
  t.frames();

  const gf::DrawList& l = t.w().drawList();
  const std::size_t m = indexOf(l, *marker), s = indexOf(l, *step);
  ASSERT_NE(m, kNotDrawn);
  ASSERT_NE(s, kNotDrawn);
  int drawn = 0;
  for (const gf::GameObject* e : effects) {
    const std::size_t i = indexOf(l, *e);
    if (i == kNotDrawn) continue;  // the placed ring: only a table on the floor has it
    ++drawn;
    EXPECT_GT(m, i) << "the marker under " << e->path();
    EXPECT_GT(s, i) << "the step under " << e->path();
  }
  EXPECT_GE(drawn, 4) << "the table, its dirt, its cleaning and its sparkle";
  EXPECT_LT(m, indexOf(l, t.obj("Hink"))) << "a goblin walks over its markers";
}

}  // namespace
