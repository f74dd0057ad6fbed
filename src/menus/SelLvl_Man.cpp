/*
 * Binds the selector's buttons to operations that play a click and then load a scene
 * asynchronously. The level operations are generated from the catalogue's counts, so a larger
 * catalogue gets its buttons' operations without a change here.
 */
#include "menus/SelLvl_Man.h"

#include "game/levels.h"

using game::LevelCatalogue;

void SelLvl_Man::bind(gf::ClassBinder<SelLvl_Man>& b) {
  bindMenu(b);
  GF_OP(b, OnClickBack1);
  // Each operation captures its scene name now, at binding, so a press works nothing out.
  for (std::int32_t chapter = 1; chapter <= LevelCatalogue::kChapters; ++chapter)
    for (std::int32_t number = 1; number <= LevelCatalogue::kLevelsPerChapter; ++number)
      b.op(levelOperation(chapter, number), [scene = LevelCatalogue::levelScene(chapter, number)](SelLvl_Man& s) {
        s.click();
        s.loadSceneAsync(scene);
      });
}

std::string SelLvl_Man::levelOperation(std::int32_t chapter, std::int32_t number) {
  return "OnClickCap" + std::to_string(chapter) + "_" + std::to_string(number);
}

// Unlike the menu, the selector leaves its toggles and their counters as
// they are.
void SelLvl_Man::onStart() { findSoundObjects(); }

void SelLvl_Man::OnClickBack1() {
  click();
  loadSceneAsync(std::string(LevelCatalogue::kMainMenu));
}

GF_REGISTER(SelLvl_Man, "SelLvl_Man");
