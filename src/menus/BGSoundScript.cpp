#include "menus/BGSoundScript.h"

gf::ObjRef BGSoundScript::instance;

void BGSoundScript::bind(gf::ClassBinder<BGSoundScript>& b) { GF_STATIC(b, instance); }

void BGSoundScript::onCreated() {
  // A kept holder whose object was destroyed reads as none, so this one takes
  // its place.
  if (gf::GameObject* kept = instance.get(); kept && kept != &self()) {
    destroy(&self());
    return;
  }
  instance = &self();
  markPersistent(&self());
}

GF_REGISTER(BGSoundScript, "BGSoundScript");
