/*
 * Plays the placement_companions scene frame by frame and checks what is left behind: a sprite's
 * order after time stops and runs again, and which of two objects is active while others are moved
 * over them.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace gftest {
namespace {

TEST(ColLayer, MovesItsSpriteToOrderFourOnceTimeIsFrozen) {
  TestWorld t("placement_companions");
  auto& sprite = t.comp<gf::Sprite>("Capa");
  t.frames(2);
  EXPECT_EQ(sprite.order, 2);
  t.w().setTimeScale(0);
  t.frames(1);
  EXPECT_EQ(sprite.order, 4);
  t.w().setTimeScale(1);
  t.frames(2);
  EXPECT_EQ(sprite.order, 4) << "never set back";
}

TEST(Detectarmesa, ShowsItsOtherObjectWhileATableOverlaps) {
  TestWorld t("placement_companions");
  auto at = [&](const char* name, float x, float y) {
    t.obj(name).setPosition({x, y, 0});
    t.frames(2);
  };
  at("Caja", 0, 0);  // not a table: nothing changes
  EXPECT_TRUE(t.obj("Normal").activeSelf());
  EXPECT_FALSE(t.obj("Resaltado").activeSelf());
  // The crate leaves before the table arrives, so the table alone accounts for the switch.
  at("Caja", 20, 0);
  at("Mesa", 0.5f, 0);
  EXPECT_FALSE(t.obj("Normal").activeSelf());
  EXPECT_TRUE(t.obj("Resaltado").activeSelf());
  at("Mesa", 20, 5);
  EXPECT_TRUE(t.obj("Normal").activeSelf());
  EXPECT_FALSE(t.obj("Resaltado").activeSelf());
}

}  // namespace
}  // namespace gftest
