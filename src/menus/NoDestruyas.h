#pragma once

#include "platform/behaviour.h"

// Keeps its object across every scene load. Unlike the music holder it looks
// for no copy: a scene loaded twice keeps two.
class NoDestruyas : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<NoDestruyas>&) {}
  void onCreated() override { markPersistent(&self()); }
};
