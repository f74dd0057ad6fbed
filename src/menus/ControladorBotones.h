#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "game/levels.h"
#include "platform/behaviour.h"

// Draws the level selector from the progress store, once, when it starts:
// each won level's rating icon, the locks of the levels earned, and the
// fair's and castle's covers until the helmet total opens them. The level
// catalogue gives each panel its title, its buttons their operations and
// its cover the total that opens it (the cover's texts say it where they
// read "{cascos}", and in threes where they read "{trios}"). A chapter
// panel, by child index: 0 to 8 the level buttons (their children 0, 1, 2
// the icons for one, two and three helmets), 10 + k the lock that level k
// removes once won, 20 the cover (its child 2 the cover's number text).
class ControladorBotones : public gf::Behaviour {
 public:
  using Ratings = std::array<std::int32_t, game::LevelCatalogue::kLevelsPerChapter>;  // level k at k - 1

  static void bind(gf::ClassBinder<ControladorBotones>& b);
  void onStart() override;

  gf::ObjRef botonesTaberna;
  gf::ObjRef botonesFeria;
  gf::ObjRef botonesCastillo;
  // The ratings read, per chapter; the store keeps them, so the dump leaves
  // these out.
  Ratings auxiliar{};
  Ratings auxiliar1{};
  Ratings auxiliar2{};
  // The number, as text, that last built a level key of the chapter.
  std::string indiceAuxiliar1;
  std::string indiceAuxiliar2;
  std::string indiceAuxiliar3;
  std::int32_t auxiliarMochilaCascos = 0;  // the helmet total
  gf::CompRef<gf::Text> CapaFeria;
  gf::CompRef<gf::Text> CapaCastillo;

 private:
  // The panel's title and cover texts from the catalogue, and each level
  // button's press: the loading screen, then the level's operation.
  void fillFromCatalogue(std::int32_t chapter, const gf::ObjRef& panel);
  // Reads the chapter's nine ratings into `ratings`, lights each one's icon,
  // and removes the lock of each level won from `firstLock` on.
  void readChapter(std::int32_t chapter, const gf::ObjRef& panel, Ratings& ratings, std::string& number,
                   std::int32_t firstLock);
  // A later chapter: opened (its first lock gone, its levels read) at
  // `opensAt` helmets or more, covered with the total in threes below.
  void openOrCover(std::int32_t chapter, const gf::ObjRef& panel, Ratings& ratings, std::string& number,
                   gf::CompRef<gf::Text>& coverText);
};
