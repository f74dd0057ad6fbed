#include "menus/MainMenu_Man.h"

std::int32_t MainMenu_Man::contS = 0;
std::int32_t MainMenu_Man::contM = 0;

void MainMenu_Man::bind(gf::ClassBinder<MainMenu_Man>& b) {
  b.statik("contS", &MainMenu_Man::contS).statik("contM", &MainMenu_Man::contM);
}

GF_REGISTER(MainMenu_Man, "MainMenu_Man");
