#pragma once
#include <cstdint>
#include <string>

#include "menus/MainMenu_Man.h"

// The level selector's buttons: back to the menu, and one operation for each
// level, OnClickCap1_1 to OnClickCap3_9 (chapter, underscore, level), made
// from the level catalogue's chapters. The menu's operations work here too,
// on the same shared toggle counters. A level's operation does not ask
// whether the level is open: a lock over its button takes the press.
class SelLvl_Man : public MainMenu_Man {
 public:
  static void bind(gf::ClassBinder<SelLvl_Man>& b);
  void onStart() override;

  void OnClickBack1();

  // "OnClickCap2_5" for chapter 2, level 5.
  static std::string levelOperation(std::int32_t chapter, std::int32_t number);
};
