#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "placement/AlmNumMesas.h"
#include "placement/MesasTuto.h"
#include "placement/MesasTuto2.h"
#include "placement/MesasTutorialUlti.h"
#include "platform/registry.h"

namespace gftest {
namespace {

using Ulti = MesasTutorialUlti::AlmNumMesas;

// Counters are process-wide and only some of them are ever reset by the game:
// every test starts from the process-start values.
struct StoreWorld : TestWorld {
  explicit StoreWorld(const std::string& scene) : TestWorld() {
    gf::Registry::instance().resetStatics();
    world->loadSceneNow(scene);
  }
  ~StoreWorld() { gf::Registry::instance().resetStatics(); }
  std::string text(const std::string& path) {
    gf::GameObject* o = world->findAny(path.substr(0, path.find('/')));
    gf::GameObject* c = o ? o->childByName(path.substr(path.find('/') + 1)) : nullptr;
    return c && c->get<gf::Text>() ? c->get<gf::Text>()->text : "(none)";
  }
  bool active(const std::string& name) { return obj(name).activeInHierarchy(); }
  void moveTo(const std::string& name, float x, float y) {
    obj(name).setPosition({x, y, 0});
    frames(1);
  }
};

// Counters as they may stand when a level starts (left over, odd, negative):
// what each store shows and does with its route button in the next frame.
TEST(TableStore, ShowsCountersAndFollowsThemWithTheRouteButton) {
  struct Case {
    std::int32_t t1, t2;
    bool buttonBefore;
    const char *half1, *half2;  // the ordinary store's texts
    bool levelButton;           // the ordinary and last-tutorial stores' button after
  };
  const Case cases[] = {
      {4, 2, true, "2", "1", false},    // two small and one medium table resting
      {3, 0, true, "1", "0", false},    // an odd count shows the whole tables
      {1, 0, true, "0", "0", false},    // one collider touching is enough to hide it
      {0, 0, false, "0", "0", true},    // empty: shown
      {-1, 1, false, "0", "0", true},   // the sum is what counts
      {-3, 0, true, "-1", "0", true},   // negative: left as it was
      {-3, 0, false, "-1", "0", false},
      {2, -5, false, "1", "-2", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.t1) + ", " + std::to_string(k.t2) + (k.buttonBefore ? ", shown" : ", hidden"));
    StoreWorld t("placement_store_counts");
    AlmNumMesas::cantT1 = Ulti::cantT1 = MesasTuto::cantT1 = MesasTuto2::cantT1 = k.t1;
    AlmNumMesas::cantT2 = Ulti::cantT2 = MesasTuto::cantT2 = MesasTuto2::cantT2 = k.t2;
    for (const char* b : {"Almacen_Boton", "Ulti_Boton", "Tuto_Boton"}) t.obj(b).setActive(k.buttonBefore);
    t.frames(1);

    EXPECT_EQ(t.text("Almacen/mt1"), k.half1);
    EXPECT_EQ(t.text("Almacen/mt2"), k.half2);
    EXPECT_EQ(t.active("Almacen_Boton"), k.levelButton);
    // The tutorial stores show the raw counters.
    for (const char* store : {"Ulti", "Tuto", "Tuto2"}) {
      EXPECT_EQ(t.text(std::string(store) + "/mt1"), std::to_string(k.t1)) << store;
      EXPECT_EQ(t.text(std::string(store) + "/mt2"), std::to_string(k.t2)) << store;
    }
    EXPECT_EQ(t.active("Ulti_Boton"), k.levelButton);
    EXPECT_EQ(t.active("Tuto_Boton"), k.buttonBefore) << "the first tutorial's store never follows the sum";
  }
}

TEST(TableStore, CountsEachSolidColliderOfATableThatTouchesIt) {
  StoreWorld t("placement_store_counts");
  t.frames(1);
  EXPECT_EQ(AlmNumMesas::cantT1, 0);
  // Against the store's edge (half width 0.8) only the round collider (0.3)
  // reaches it, the square one (0.2) does not.
  t.moveTo("Suelta", 1.05f, 0);
  EXPECT_EQ(AlmNumMesas::cantT1, 1);
  EXPECT_EQ(t.text("Almacen/mt1"), "0");
  EXPECT_FALSE(t.active("Almacen_Boton"));
  t.moveTo("Suelta", 0.9f, 0);
  EXPECT_EQ(AlmNumMesas::cantT1, 2);
  EXPECT_EQ(t.text("Almacen/mt1"), "1");
  t.moveTo("Suelta", 0, -10);
  EXPECT_EQ(AlmNumMesas::cantT1, 0);
  EXPECT_TRUE(t.active("Almacen_Boton"));
  // The other stores never saw it.
  EXPECT_EQ(Ulti::cantT1 + MesasTuto::cantT1 + MesasTuto2::cantT1, 0);
}

TEST(TutorialStore, FirstTutorialBringsMediumTablesThenDialogueAndRouteButton) {
  StoreWorld t("placement_tutorial_stores");
  t.frames(1);
  EXPECT_EQ(MesasTuto::cantT1, 4);
  EXPECT_EQ(t.text("Tuto/mt1"), "4");
  EXPECT_FALSE(t.active("Tuto_Mediana"));

  t.moveTo("Tuto_Pequena", 5, 5);
  EXPECT_EQ(MesasTuto::cantT1, 2);
  EXPECT_FALSE(t.active("Tuto_Mediana"));

  // The last small table out: the medium tables come, and rest on the store.
  t.moveTo("Tuto_Pequena2", 5, 7);
  EXPECT_TRUE(t.active("Tuto_Mediana"));
  EXPECT_TRUE(t.active("Tuto_Mediana2"));
  t.frames(1);
  EXPECT_EQ(MesasTuto::cantT2, 4);
  EXPECT_EQ(t.text("Tuto/mt2"), "4");

  t.moveTo("Tuto_Mediana", 8, 5);
  EXPECT_EQ(MesasTuto::cantT2, 2);
  EXPECT_TRUE(t.active("Tuto_Jiff3"));
  EXPECT_FALSE(t.active("Tuto_Boton"));

  t.moveTo("Tuto_Mediana2", 8, 7);
  EXPECT_EQ(MesasTuto::cantT2, 0);
  EXPECT_FALSE(t.active("Tuto_Jiff3"));
  EXPECT_TRUE(t.active("Tuto_Jiff4"));
  EXPECT_TRUE(t.active("Tuto_Boton"));

  // A medium table back home: the button stays.
  t.moveTo("Tuto_Mediana", 0, -0.55f);
  EXPECT_EQ(MesasTuto::cantT2, 2);
  EXPECT_TRUE(t.active("Tuto_Boton"));

  // Any contact that ends while no small table rests there brings the medium
  // tables out again, here a crate leaving the store.
  t.obj("Tuto_Mediana2").setActive(false);
  t.moveTo("Tuto_Caja", 5, -5);
  EXPECT_TRUE(t.active("Tuto_Mediana2"));
}

TEST(TutorialStore, FirstTutorialMovesTheDialogueOnOnlyWhenAMediumTableLeaves) {
  StoreWorld t("placement_tutorial_stores");
  t.frames(1);
  // A medium table that is there from the start and leaves while small tables
  // still rest: the dialogue moves on, but the other medium table stays hidden.
  t.obj("Tuto_Mediana").setActive(true);
  t.frames(1);
  EXPECT_EQ(MesasTuto::cantT2, 2);
  t.moveTo("Tuto_Mediana", 8, 5);
  EXPECT_TRUE(t.active("Tuto_Jiff4"));
  EXPECT_TRUE(t.active("Tuto_Boton"));
  EXPECT_FALSE(t.active("Tuto_Mediana2"));
  // A small table leaving is not a medium one: nothing more happens.
  t.obj("Tuto_Jiff4").setActive(false);
  t.moveTo("Tuto_Pequena", 5, 5);
  EXPECT_FALSE(t.active("Tuto_Jiff4"));
}

TEST(TutorialStore, LastTutorialBringsMediumTablesAndFollowsTheSum) {
  StoreWorld t("placement_tutorial_stores");
  t.frames(1);
  EXPECT_EQ(Ulti::cantT1, 4);
  EXPECT_EQ(t.text("Ulti/mt1"), "4");
  t.moveTo("Ulti_Pequena", 25, 5);
  EXPECT_FALSE(t.active("Ulti_Mediana"));
  t.moveTo("Ulti_Pequena2", 25, 7);
  EXPECT_TRUE(t.active("Ulti_Mediana"));
  EXPECT_TRUE(t.active("Ulti_Mediana2"));
  // The button came with the empty store for one frame and went again when
  // the medium tables came to rest on it.
  t.frames(1);
  EXPECT_EQ(Ulti::cantT2, 4);
  EXPECT_FALSE(t.active("Ulti_Boton"));
  t.moveTo("Ulti_Mediana", 28, 5);
  t.moveTo("Ulti_Mediana2", 28, 7);
  EXPECT_TRUE(t.active("Ulti_Boton"));
  t.moveTo("Ulti_Pequena", 20, 1.65f);
  EXPECT_FALSE(t.active("Ulti_Boton"));
  // The first tutorial's counters were never touched.
  EXPECT_EQ(MesasTuto::cantT1, 4);
}

}  // namespace
}  // namespace gftest
