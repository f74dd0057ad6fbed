#pragma once
#include "platform/behaviour.h"

// Swaps two objects while a table overlaps its own: `coltra` in place of `col`.
class detectarmesa : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<detectarmesa>& b);
  void onTriggerStay(const gf::Contact& c) override;
  void onTriggerEnd(const gf::Contact& c) override;

  gf::ObjRef col;
  gf::ObjRef coltra;
};
