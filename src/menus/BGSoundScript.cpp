#include "menus/BGSoundScript.h"

gf::ObjRef BGSoundScript::instance;

void BGSoundScript::bind(gf::ClassBinder<BGSoundScript>& b) { GF_STATIC(b, instance); }

GF_REGISTER(BGSoundScript, "BGSoundScript");
