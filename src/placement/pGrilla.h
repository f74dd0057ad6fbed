#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/behaviour.h"

// A point of the floor's checkerboard. Its tag is the state the rest of the
// level reads: free ("pgW"/"pgB"), under a placed table ("pgRestricted") or
// next to one ("pgMesa"). Tables set the marks; the point puts its own tag back.
class pGrilla : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<pGrilla>& b);
  void onCreated() override;
  void onUpdate() override;
  void onTriggerBegin(const gf::Contact& c) override;
  void onTriggerStay(const gf::Contact& c) override;
  void onTriggerEnd(const gf::Contact& c) override;
  void onContactBegin(const gf::Contact& c) override;
  void onContactStay(const gf::Contact& c) override;
  void onContactEnd(const gf::Contact& c) override;

  // Indicator children, by index.
  static constexpr std::size_t kSmallTaken = 0, kSmallFree = 1, kMediumTaken = 2, kMediumFree = 3,
                               kSmallFootprint = 4, kMediumFootprint = 5;

  std::string tags;       // the tag the point was created with
  std::int32_t colT = 0;  // a table's trigger zone overlaps the point
  std::int32_t col = 0;   // a table stands on the point

  // Route button pressed and Play not yet: placed tables show their footprint.
  static bool tocoRutaa;

 private:
  void show(std::size_t index, bool on) const;
  void hidePlacementIndicators() const;
};
