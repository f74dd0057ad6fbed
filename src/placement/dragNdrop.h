#pragma once
#include "platform/behaviour.h"

// A table the player drags from the table store onto the floor. It snaps onto
// the last free grid point whose contact began, or goes home, and while it
// stands where it was dropped it marks the points it covers.
class dragNdrop : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<dragNdrop>& b);
  void onCreated() override;
  void onUpdate() override;
  void onPointerDrag() override;
  void onPointerUp() override;
  void onContactBegin(const gf::Contact& c) override;
  void onContactStay(const gf::Contact& c) override;
  void onTriggerStay(const gf::Contact& c) override;

  bool bandera = false;   // the contact that began last was with a free point
  gf::Vec3 posF;          // that point's position: where a drop snaps to
  gf::Vec3 posI;          // home, in the table store
  float distance = 10;    // depth at which the pointer is mapped to the world
  bool checker = false;   // dropped on a free point (and still so while dragged again: it marks on its way)
  gf::ObjRef NegarDrag;   // the placement switch
  gf::Vec3 objPosition;   // last drag target

 private:
  gf::ObjRef snapPoint_;  // the free point at posF
};
