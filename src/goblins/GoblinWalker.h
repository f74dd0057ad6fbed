#pragma once
#include <limits>
#include <optional>

#include "game/goblins.h"
#include "game/names.h"
#include "game/tags.h"
#include "goblins/walking.h"
#include "platform/behaviour.h"

namespace goblins {

// What the five walkers share, read from their row of the family table: a
// walker class is this base over its goblin. Released on Play, it walks its
// goblin straight to the nearest marker of its colour, consumes each marker
// it reaches, stands at every dirty table it touches for as long as the
// table takes to clean, and stops for good in the exit zone. Its measures are
// shared: the flow controller runs the walking clock and the outcome reads
// them.
template <class Self, game::Goblin G>
class GoblinWalker : public gf::Behaviour {
 public:
  static constexpr const game::GoblinRow& kRow = game::goblin(G);
  static game::GoblinMeasures& measures() { return game::measures(G); }

  static void bind(gf::ClassBinder<Self>& b) {
    GF_FIELD(b, Velocidad);
    GF_FIELD(b, WPTarget);
    GF_FIELD(b, mesaD2);
    b.field(kRow.animField, &GoblinWalker::anim);
    GF_FIELD(b, mesaD1);
    GF_FIELD(b, PrevLocation);
    GF_FIELD(b, Difference);
    GF_FIELD(b, Player);
    GF_FIELD(b, primeraVez);
    GF_OP(b, CallOnTouchM1);
    GF_OP(b, CallOnTouchM2);
    GF_OP(b, CallOnTouchEnd);
    b.plays({kRow.leftState, kRow.rightState, game::kWalkUp, game::kWalkDown, game::kIdle});
    game::GoblinMeasures& m = measures();
    b.statik(kRow.distanciaStatic, &m.distancia).statik(kRow.tiempoStatic, &m.tiempo).statik(kRow.stopStatic, &m.stop);
  }

  void onStart() override {
    anim = gf::ObjRef(&self());
    gf::playState(anim, kRow.leftState);
  }

  void onUpdate() override {
    // Every marker consumed before the exit: the goblin stays where it is.
    if (!rules::walkFrame(*this, dt())) return;

    // `Player` stands where the walker does, so this is the frame's step; on
    // the first frame it is the goblin's whole position.
    Difference = Player.position() - PrevLocation;
    PrevLocation = self().position();
    if (const std::string_view state = walkingState(kRow, Difference, dt()); !state.empty())
      gf::playState(anim, state);
  }

  // The nearest active marker of the goblin's colour, looked up afresh every
  // frame: its x and y, or nothing once there is none. Records the route
  // length on the first call, and consumes a marker the goblin stands on.
  std::optional<gf::Vec3> FindClosestEnemy() {
    const gf::Vec3 here = self().position();
    rules::Nearest<gf::GameObject*> nearest{here};
    std::int32_t markers = 0;
    this->forEachWithTag(kRow.markerTag, [&](gf::GameObject& m) {
      ++markers;
      nearest.offer(&m, m.position());
    });
    if (primeraVez) {
      measures().distancia = markers;
      primeraVez = false;
    }
    gf::GameObject* best = nearest.best;
    WPTarget = best;
    if (!best) return std::nullopt;
    if (nearest.bestSqr < rules::kReachedSqr) consume(*best);
    const gf::Vec3 p = best->position();
    return gf::Vec3{p.x, p.y, 0};
  }

  void CallOnTouchM1() { rules::runPauseCall(*this, kRow, rules::PauseCall::Small); }
  void CallOnTouchM2() { rules::runPauseCall(*this, kRow, rules::PauseCall::Medium); }
  // The first end of several pauses resumes the walk; the others change nothing.
  void CallOnTouchEnd() { rules::runPauseCall(*this, kRow, rules::PauseCall::End); }

  void onContactBegin(const gf::Contact& c) override {
    if (c.other.tag() == game::kSmallTable) rules::touchTable(*this, rules::TableSize::Small);
    if (c.other.tag() == game::kMediumTable) rules::touchTable(*this, rules::TableSize::Medium);
  }

  void onTriggerBegin(const gf::Contact& c) override {
    if (c.other.tag() != game::kExitZone) return;
    gf::playState(anim, game::kIdle);
    measures().stop = true;
    setEnabled(false);
  }

  float Velocidad = kRow.speed;  // 0 while standing at a table
  gf::ObjRef WPTarget;           // the marker chosen in the latest frame
  bool mesaD2 = false;           // a medium table was touched; its pause has not begun
  gf::CompRef<gf::AnimationPlayer> anim;  // the goblin's own, bound as HinkAnim, GroldAnim...
  bool mesaD1 = false;           // the same for a small table
  gf::Vec3 PrevLocation;         // the walker's position at the end of the last frame
  gf::Vec3 Difference;           // the step measured in the latest frame
  gf::ObjRef Player;             // shows the goblin's sprite, where the walker stands
  bool primeraVez = true;        // the route length is still to be recorded

  // The walker as rules::walkFrame and rules::runPauseCall see it.
  std::optional<gf::Vec3> target() { return FindClosestEnemy(); }
  gf::Vec3 at() const { return self().position(); }
  void moveTo(gf::Vec3 p) { self().setPosition(p); }
  float& speed() { return Velocidad; }
  bool& pending(rules::TableSize s) { return s == rules::TableSize::Small ? mesaD1 : mesaD2; }
  void call(rules::PauseCall c, float delay) {
    switch (c) {
      case rules::PauseCall::Small: invoke(&GoblinWalker::CallOnTouchM1, delay); break;
      case rules::PauseCall::Medium: invoke(&GoblinWalker::CallOnTouchM2, delay); break;
      case rules::PauseCall::End: invoke(&GoblinWalker::CallOnTouchEnd, delay); break;
    }
  }
  void standing(bool still) const { showSprite(!still); }

 private:
  // A marker this close (squared) is the one the goblin stands on.
  static constexpr float kConsumedAlpha = 0.35f;

  // Retagged, the marker is not found again; faded, it shows the player how
  // far along its route the goblin is.
  static void consume(gf::GameObject& marker) {
    marker.setTag(std::string(game::kConsumedMarker));
    auto fade = [](gf::GameObject& part) {
      if (gf::Sprite* s = part.get<gf::Sprite>()) s->color.a *= kConsumedAlpha;
    };
    fade(marker);
    for (gf::GameObject* step : marker.children()) fade(*step);
  }

  void showSprite(bool on) const {
    if (gf::Sprite* s = gf::CompRef<gf::Sprite>(Player).get()) s->setEnabled(on);
  }
};

}  // namespace goblins
