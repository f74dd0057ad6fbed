#include "menus/MainMenu_Man.h"

std::int32_t MainMenu_Man::contS = 0;
std::int32_t MainMenu_Man::contM = 0;

void MainMenu_Man::bind(gf::ClassBinder<MainMenu_Man>& b) {
  GF_STATIC(b, contS);
  GF_STATIC(b, contM);
}

GF_REGISTER(MainMenu_Man, "MainMenu_Man");
