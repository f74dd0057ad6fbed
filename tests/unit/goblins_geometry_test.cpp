#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "game/rules/floor.h"
#include "platform/components.h"
#include "platform/physics.h"

// The floor's geometry, measured on the game's own templates: a goblin
// standing on a grid point touches a table exactly where the table marks the
// point "pgMesa" (its trigger zone reaches the point): the four orthogonal
// neighbours of a small table, the eight neighbours of a medium one. And it
// touches only the table's round "body", the collider the cleaning switches
// off, never its "foot".
namespace gftest {
namespace {

bool overlaps(const gf::Collider& a, const gf::Collider& b) {
  return gf::touches(gf::footprintOf(a), gf::footprintOf(b));
}

struct Table {
  const char* name;
  rules::TableSize size;
};

class FloorGeometry : public ::testing::TestWithParam<Table> {};

TEST_P(FloorGeometry, AGoblinTouchesATableFromThePointsNextToItOnly) {
  TestWorld t("goblins_geometry");
  gf::GameObject& goblin = t.obj("Hink");
  gf::GameObject& table = t.obj(GetParam().name);
  gf::GameObject& point = t.obj("Point");
  const gf::Collider& reach = *goblin.get<gf::BoxCollider>();
  const auto* foot = table.get<gf::BoxCollider>();
  const auto* body = table.get<gf::SphereCollider>();
  const gf::Collider* zone = nullptr;
  for (const auto& c : table.components())
    if (auto* col = dynamic_cast<const gf::Collider*>(c.get()); col && col->trigger()) zone = col;
  ASSERT_TRUE(foot && body && zone && !body->trigger() && !foot->trigger());
  const gf::Collider& pointCollider = *point.get<gf::SphereCollider>();
  // The rules' sizes are the templates' own.
  EXPECT_FLOAT_EQ(body->halfX(), rules::bodyRadius(GetParam().size));
  EXPECT_FLOAT_EQ(goblin.get<gf::BoxCollider>()->halfX(), rules::kGoblinHalf);
  EXPECT_FLOAT_EQ(goblin.get<gf::BoxCollider>()->halfY(), rules::kGoblinHalf);

  const gf::Vec3 at = table.position();
  for (int dx = -3; dx <= 3; ++dx)
    for (int dy = -3; dy <= 3; ++dy) {
      if (dx == 0 && dy == 0) continue;
      SCOPED_TRACE("goblin at (" + std::to_string(dx) + ", " + std::to_string(dy) + ") from the table");
      const bool nextTo = rules::nextToTable(GetParam().size, dx, dy);
      const gf::Vec3 p{at.x + static_cast<float>(dx), at.y + static_cast<float>(dy), 0};
      goblin.setPosition(p);
      point.setPosition(p);
      EXPECT_EQ(overlaps(pointCollider, *zone), nextTo) << "the point is marked next to the table";
      EXPECT_EQ(overlaps(reach, *body), nextTo) << "the goblin touches the table's body";
      EXPECT_FALSE(overlaps(reach, *foot)) << "the goblin never reaches the table's foot";
      EXPECT_FALSE(overlaps(pointCollider, *body) || overlaps(pointCollider, *foot))
          << "a table stands on its own point only";
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, FloorGeometry,
                         ::testing::Values(Table{"Small", rules::TableSize::Small}, Table{"Medium", rules::TableSize::Medium}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace gftest
