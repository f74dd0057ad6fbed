#pragma once
#include "tables/DirtyTables.h"
#include "tutorials/TimedStep.h"

// Tutorial 1's own end of the meal, 6 s after its object shows: the dining
// scene goes, the tables show dirty and the music takes over from the ambience,
// as a tutorial's meal ends; the waiters and Jiff4 come back and Jiff7 goes.
class Cambio7 : public tutorials::TimedStep<Cambio7>, public tables::DirtyTables {
 public:
  static void bind(gf::ClassBinder<Cambio7>& b);
  void effects();

  gf::ObjRef Comiendo;
  gf::CompRef<gf::AudioSource> SfxAmbientacion;
  gf::CompRef<gf::AudioSource> MusicaEta;
  gf::ObjRef Jiff7, Jiff4, Mozos;

  static constexpr float kLimit = 6;
};
