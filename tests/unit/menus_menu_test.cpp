#include <gtest/gtest.h>

#include <string>

#include "game/levels.h"
#include "flow_fixture.h"
#include "menus/ControladorBotones.h"
#include "menus/MainMenu_Man.h"
#include "menus/SelLvl_Man.h"

namespace gftest {
namespace {

using game::LevelCatalogue;

// The menu scenes as the game has them, entered with or without the splash's
// sound objects.
class Menus : public FlowTest {
 protected:
  void open(const std::string& scene, bool withSoundObjects = true) {
    if (withSoundObjects) t.w().loadSceneNow("Presentacion");
    t.w().loadSceneNow(scene);
    t.frames(1);
  }
  std::string anim(const std::string& name) { return t.comp<gf::AnimationPlayer>(name).state; }
  gf::GameObject& panel(std::int32_t chapter) {
    static const char* names[] = {"BotonesTaberna", "BotonesFeria", "BotonesCastillo"};
    return t.obj(names[chapter - 1]);
  }
};

// The menu shows what the two sources are, whatever its counters held.
TEST_F(Menus, TheToggleStatesAreTakenFromTheSourcesAtEveryStart) {
  struct Case {
    bool musicOn, sfxOn;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(std::string("music ") + (c.musicOn ? "on" : "off") + ", sfx " + (c.sfxOn ? "on" : "off"));
    t.w().loadSceneNow("Presentacion");
    t.comp<gf::AudioSource>("MusicMenu").setEnabled(c.musicOn);
    t.comp<gf::AudioSource>("ButtonSfx").setEnabled(c.sfxOn);
    // Counters left the other way round by an earlier visit.
    MainMenu_Man::contM = c.musicOn ? 1 : 0;
    MainMenu_Man::contS = c.sfxOn ? 1 : 0;
    t.w().loadSceneNow("MenuPrincipal");
    t.frames(1);
    EXPECT_EQ(anim("BotonMusica"), c.musicOn ? "Mus_On" : "Mus_Off");
    EXPECT_EQ(anim("BotonSFX"), c.sfxOn ? "SFX_On" : "SFX_Off");
    EXPECT_EQ(MainMenu_Man::contM, c.musicOn ? 0 : 1);
    EXPECT_EQ(MainMenu_Man::contS, c.sfxOn ? 0 : 1);
  }
}

// Opened on its own (--scene), the menu has no sound objects: its toggles
// still turn over and nothing else happens.
TEST_F(Menus, WithoutTheSoundObjectsTheTogglesOnlyTurnOver) {
  open("MenuPrincipal", false);
  EXPECT_EQ(anim("BotonSFX"), "SFX_On");
  press("OnClickSFX");
  EXPECT_EQ(anim("BotonSFX"), "SFX_Off");
  EXPECT_EQ(MainMenu_Man::contS, 1);
  press("OnClickMusic");
  press("OnClickMusic");
  EXPECT_EQ(anim("BotonMusica"), "Mus_On");
  EXPECT_EQ(MainMenu_Man::contM, 0);
}

TEST_F(Menus, NewGameForgetsTheSoundObjectsAndOpensTheSelectorKeepingTheProgress) {
  t.store.set("Feria_LVL3", 2);
  t.store.set("cantidadCascos", 2);
  open("MenuPrincipal");
  press("OnClickPlay");
  press("OnClickNewGame");
  const auto& menu = t.comp<MainMenu_Man>("Controlador");
  EXPECT_EQ(menu.MusicMenu.get(), nullptr);
  EXPECT_EQ(menu.ButtonSFX.get(), nullptr);
  EXPECT_TRUE(active("Cargando")) << "the loading screen covers the menu meanwhile";
  EXPECT_EQ(t.w().loadingName(), "Selector_de_Niveles");
  EXPECT_EQ(t.store.get("Feria_LVL3"), 2);
  EXPECT_EQ(t.store.get("cantidadCascos"), 2);
}

// The 27 operations come from the catalogue's chapters: each loads its
// level, and there are no others.
TEST_F(Menus, EachLevelOperationLoadsItsLevel) {
  open("Selector_de_Niveles");
  auto& selector = t.comp<SelLvl_Man>("Controlador");
  const gf::ClassInfo& cls = selector.classInfo();
  for (const auto& l : LevelCatalogue::levels()) {
    const std::int32_t number = l.scene.back() - '0';
    const std::string op = "OnClickCap" + std::to_string(l.chapter) + "_" + std::to_string(number);
    SCOPED_TRACE(op);
    const gf::OpInfo* info = cls.op(op);
    ASSERT_NE(info, nullptr);
    info->run(selector);
    EXPECT_EQ(t.w().loadingName(), l.scene);
  }
  for (const char* missing : {"OnClickCap0_1", "OnClickCap1_0", "OnClickCap1_10", "OnClickCap4_1"})
    EXPECT_EQ(cls.op(missing), nullptr) << missing;
  EXPECT_NE(cls.op("OnClickPlay"), nullptr) << "the menu's operations are the selector's too";
}

// The selector reads its chapter panels by child index; the scene must hold
// them in that order, each lock over the level it keeps shut, each button
// calling its own level.
TEST_F(Menus, TheChapterPanelsHoldWhatTheSelectorReadsByIndex) {
  open("Selector_de_Niveles");
  const auto rect = [&](gf::GameObject* o) { return t.w().drawList().elementOf(*o)->rect; };
  for (std::int32_t c = 1; c <= LevelCatalogue::kChapters; ++c) {
    gf::GameObject& p = panel(c);
    SCOPED_TRACE(p.name());
    if (c > 1) p.child(20)->setActive(false);  // to measure what it covers
    for (std::size_t k = 1; k <= 9; ++k) {
      gf::GameObject* button = p.child(k - 1);
      ASSERT_EQ(button->name(), "Nivel" + std::to_string(k));
      EXPECT_EQ(button->get<gf::Button>()->bindings.back().op, SelLvl_Man::levelOperation(c, static_cast<std::int32_t>(k)));
      for (std::size_t r = 0; r < 3; ++r) EXPECT_FALSE(button->child(r)->activeSelf()) << "rating icon " << r;
      EXPECT_EQ(button->child(2)->name(), "TresCascos");
      gf::GameObject* lock = p.child(10 + k);
      EXPECT_TRUE(lock->activeSelf()) << "lock " << 10 + k;
      // Winning level k opens level k + 1; the ninth lock veils the trophy.
      gf::GameObject* shut = k < 9 ? p.child(k) : p.child(10);
      const gf::Rect a = rect(lock), b = rect(shut);
      EXPECT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) << lock->name() << " over " << shut->name();
      if (k < 9) {
        EXPECT_TRUE(lock->get<gf::UIRect>()->blocks) << lock->name();
      }
    }
    gf::GameObject* cover = p.child(20);
    EXPECT_EQ(cover->name(), "Portada");
    EXPECT_TRUE(cover->get<gf::UIRect>()->blocks);
    EXPECT_NE(cover->child(2)->get<gf::Text>(), nullptr);
  }
}

// What the scenarios do not reach from a real progress file.
TEST_F(Menus, RatingsOutsideOneToThreeOpenTheWayButShowNoIcon) {
  t.store.set("cantidadCascos", 20);
  t.store.set("Taberna_LVL2", 5);
  t.store.set("Feria_LVL1", 3);
  t.store.set("Feria_LVL4", -1);
  open("Selector_de_Niveles");
  gf::GameObject& tavern = panel(1);
  EXPECT_FALSE(tavern.child(12)->activeSelf());
  for (std::size_t r = 0; r < 3; ++r) EXPECT_FALSE(tavern.child(1)->child(r)->activeSelf());
  gf::GameObject& fair = panel(2);
  EXPECT_TRUE(fair.child(0)->child(2)->activeSelf());
  EXPECT_FALSE(fair.child(11)->activeSelf()) << "gone with the chapter's opening";
  EXPECT_TRUE(fair.child(12)->activeSelf()) << "the fair's first level removes no lock";
  EXPECT_FALSE(fair.child(14)->activeSelf());
  const auto& shown = t.comp<ControladorBotones>("Controlador");
  EXPECT_EQ(shown.auxiliar1[0], 3);
  EXPECT_EQ(shown.auxiliar1[3], -1);
  EXPECT_EQ(shown.indiceAuxiliar2, "9");
  EXPECT_EQ(shown.indiceAuxiliar3, "") << "the covered castle reads no key";
  EXPECT_EQ(shown.CapaCastillo.get(), panel(3).child(20)->child(2)->get<gf::Text>());
}

}  // namespace
}  // namespace gftest
