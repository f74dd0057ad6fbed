#include "menus/BGSoundScript.h"

gf::ObjRef BGSoundScript::instance;

void BGSoundScript::bind(gf::ClassBinder<BGSoundScript>& b) { b.statik("instance", &BGSoundScript::instance); }

GF_REGISTER(BGSoundScript, "BGSoundScript");
