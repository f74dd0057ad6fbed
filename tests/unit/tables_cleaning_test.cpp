#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"

// The level's table cleaning and its three reduced variants, side by side on
// one fixture: Grold stands next to each table from the start and never
// leaves, so every later step would clean again if anything let it.
namespace gftest {
namespace {

struct Variant {
  const char* table;
  int frames;           // Grold's cleaning, at 60 frames a second
  const char* tagAfter;  // the level's table is retagged; the others keep theirs
  bool overlay;         // it hides a dirty overlay
};

TEST(TableCleaning, EachVariantCleansOnceForItsTimeAndNeverAgain) {
  TestWorld t("tables_cleaning");
  const Variant variants[] = {
      {"Level", 30, "MesaLimpia", true},  // AnimMesas: Grold's own 0.5 s
      {"Tu", 60, "MesaT1", true},         // the variants: 1 s for Hink and Grold alike
      {"Tutorial1", 60, "MesaT1", true},
      {"Anim", 60, "MesaT1", false},
  };
  auto child = [&](const std::string& table, const std::string& goblin) -> gf::AnimationPlayer& {
    return *t.obj(table).childByName("Mesa_Child_" + goblin)->get<gf::AnimationPlayer>();
  };
  auto overlay = [&](const std::string& table) { return t.obj(table).childByName("MesaPequeñasSucia"); };
  for (const Variant& v : variants) overlay(v.table)->setActive(true);  // as a tutorial shows it

  // The first step begins the contacts, the second cleans.
  t.frames(1);
  t.obj("UnderTu").setTag("pgRestricted");  // as the table marks it once it stands there
  t.frames(1);
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.table);
    EXPECT_EQ(child(v.table, "Grold").state, "LimpiezaGrold");
    EXPECT_EQ(child(v.table, "Hink").state, "Idle");
    EXPECT_FALSE(t.obj(v.table).get<gf::SphereCollider>()->enabled()) << "the collider Grold touches is off";
    EXPECT_TRUE(t.obj(v.table).get<gf::BoxCollider>()->enabled()) << "the foot stays on its point";
    EXPECT_EQ(t.obj(v.table).tag(), v.tagAfter);
    EXPECT_EQ(overlay(v.table)->activeSelf(), !v.overlay);
  }
  // The tutorials' tables answer Hink and Grold only.
  EXPECT_EQ(t.obj("TuHagob").tag(), "MesaT1");
  EXPECT_TRUE(t.obj("TuHagob").get<gf::SphereCollider>()->enabled());
  // The first tutorial's table moves its dialogue on when it starts.
  EXPECT_FALSE(t.obj("Jiff3").activeSelf());
  EXPECT_TRUE(t.obj("Jiff4").activeSelf());
  EXPECT_TRUE(t.obj("Mozos").activeSelf());

  // One sound for all tables that look it up, played once by each cleaning;
  // MesasAnim plays the one its scene gives it.
  auto& shared = t.comp<gf::AudioSource>("LimpiezaMesa");
  auto& own = t.comp<gf::AudioSource>("OwnSound");
  EXPECT_EQ(shared.playCount(), 3u);
  EXPECT_EQ(own.playCount(), 1u);

  // Each cleaning lasts its time. The first to end stops the shared sound,
  // though two tables still clean.
  for (int f = 1; f <= 60; ++f) {
    t.frames(1);
    for (const Variant& v : variants)
      EXPECT_EQ(child(v.table, "Grold").state, f < v.frames ? "LimpiezaGrold" : "Idle") << v.table << " frame " << f;
    if (f == 30) {
      EXPECT_EQ(shared.state(), gf::AudioState::Stopped);
      EXPECT_EQ(child("Tu", "Grold").state, "LimpiezaGrold");
    }
  }
  EXPECT_EQ(own.state(), gf::AudioState::Stopped);

  // Grold stays; no table is cleaned again. The point under the table that
  // keeps its tag stays under it: the foot's contact goes on.
  t.frames(120);
  EXPECT_EQ(t.obj("UnderTu").tag(), "pgRestricted");
  for (const Variant& v : variants) EXPECT_EQ(child(v.table, "Grold").state, "Idle") << v.table;
  EXPECT_EQ(shared.playCount(), 3u);
  EXPECT_EQ(own.playCount(), 1u);
}

}  // namespace
}  // namespace gftest
