#pragma once
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "platform/anim.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace gf {

enum class ShapeKind { Box, Sphere };
const char* shapeName(ShapeKind k);

class ContactSystem;

// Box or circle in the plane, solid or trigger. Colliders are axis-aligned.
// Whatever changes a collider's place, size, kind or part in the contacts
// (its setters, its object moving or an ancestor, enabling, activation) tells
// the contact system, which reads only those colliders at its next step.
// Scene data and clones write the bound fields directly, before the collider
// joins the world.
class Collider : public Component {
 public:
  bool trigger() const { return trigger_; }
  void setTrigger(bool on);
  Vec3 offset() const { return offset_; }
  void setOffset(Vec3 o);
  virtual ShapeKind shape() const = 0;
  Vec3 center() const { return object().position() + offset_; }
  // Half extents of the bounding box.
  virtual float halfX() const = 0;
  virtual float halfY() const = 0;

 protected:
  // The next contact step reads this collider again.
  void changed();
  // Writes a field the contacts read, and tells them when it changed.
  template <class T>
  void change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    changed();
  }
  void enabledChanged() override { changed(); }
  void activationChanged(bool) override { changed(); }
  void moved() override;
  void copied() override { contacts_ = nullptr; }

  bool trigger_ = false;
  Vec3 offset_;

 private:
  friend class ContactSystem;
  ContactSystem* contacts_ = nullptr;  // set when it joins a world
  std::uint32_t slot_ = 0;             // its place there
};

class BoxCollider : public Collider {
 public:
  static void bind(ClassBinder<BoxCollider>& b);
  const Vec3& half() const { return half_; }
  void setHalf(Vec3 h);
  ShapeKind shape() const override { return ShapeKind::Box; }
  float halfX() const override { return half_.x; }
  float halfY() const override { return half_.y; }

 private:
  Vec3 half_{0.5f, 0.5f, 0.5f};
};

class SphereCollider : public Collider {
 public:
  static void bind(ClassBinder<SphereCollider>& b);
  const float& radius() const { return radius_; }
  void setRadius(float r);
  ShapeKind shape() const override { return ShapeKind::Sphere; }
  float halfX() const override { return radius_; }
  float halfY() const override { return radius_; }

 private:
  float radius_ = 0.5f;
};

bool containsPoint(const Collider& c, float x, float y);
// How far a point is from the collider's shape; 0 inside it.
float distanceToPoint(const Collider& c, float x, float y);

// A picture in the world: an SVG of assets/ or a plain shape, drawn by order.
class Sprite : public Component {
 public:
  static void bind(ClassBinder<Sprite>& b);
  std::string image;          // path under assets/, empty for a shape
  std::string shape = "rect"; // "rect" or "circle" when there is no image
  Color color;
  Vec3 size{1, 1, 0};         // world units
  std::int32_t order = 0;
  // Drawn this far from its object (world units): a nudge of the picture
  // only, the object stays where the rules put it.
  Vec3 offset;
  bool flipX = false;
  // Covers the camera's whole view (a floor picture): the scene load sizes it
  // and centres its object on the view.
  bool fillCamera = false;
};

class AnimationPlayer : public Component {
 public:
  static void bind(ClassBinder<AnimationPlayer>& b);
  std::string anim;  // animation file under assets/
  std::string state;
  float time = 0;    // seconds into the state
  std::shared_ptr<const AnimSet> set;
  // Where the state's `from` track draws from, relative to the object's place
  // (world units on a sprite, canvas pixels on a UI element).
  Vec3 from;
  // Real time instead of scaled time: for what moves while the game stands
  // still (the panels over a paused or finished level).
  bool unscaled = false;
  // Each time its object is shown again the state starts over: a pop on
  // appearing.
  bool replayOnShow = false;
  // On a UI element: its pose moves, sizes and fades the element's children
  // with it (otherwise a parent's animation leaves its children alone).
  bool carries = false;

  // Playing the state that is already playing leaves it playing; an unknown
  // state keeps the current one and is logged once.
  void play(const std::string& name);
  // Plays the state from its start, even when it is the one playing.
  void replay(const std::string& name);
  bool hasState(const std::string& name) const { return set && set->states.count(name); }
  const AnimState* current() const;
  void advance(float dt) { time += dt; }

 protected:
  void activationChanged(bool active) override;

 private:
  bool known(const std::string& name);
  std::set<std::string> warned_;
};

enum class AudioState { Stopped, Playing, Paused };

class AudioSource : public Component {
 public:
  static void bind(ClassBinder<AudioSource>& b);
  std::string clip;
  bool loop = false;
  bool playOnEnable = false;
  float volume = 1;

  void play();   // from the start; a disabled source plays nothing
  void pause();
  void stop();
  AudioState state() const { return state_; }
  const char* stateName() const;
  float position() const { return position_; }
  // Length of the clip in seconds, 0 when unknown (then only stop ends it).
  float length = 0;
  // The sound device reads this to restart a voice when play() was called again.
  std::uint64_t playCount() const { return plays_; }
  void advance(float realDt);

 protected:
  void enabledChanged() override;
  void activationChanged(bool active) override;
  void copied() override;

 private:
  AudioState state_ = AudioState::Stopped;
  float position_ = 0;
  std::uint64_t plays_ = 0;
};

// Place of a UI element on the 1280 x 720 canvas, relative to the parent's
// element (or to the canvas). Elements that block take presses.
class UIRect : public Component {
 public:
  static void bind(ClassBinder<UIRect>& b);
  float x = 0, y = 0, w = 100, h = 100;
  bool blocks = false;
  Rect canvasRect() const;
};

class Text : public Component {
 public:
  static void bind(ClassBinder<Text>& b);
  std::string text;
  Color color;
  float size = 32;
  std::string align = "center";  // "left", "center", "right"
};

class Image : public Component {
 public:
  static void bind(ClassBinder<Image>& b);
  std::string image;
  Color color;
};

class Button : public Component {
 public:
  static void bind(ClassBinder<Button>& b);
  bool pressable = true;
  Bindings bindings;
  bool pressed = false;  // held down by the pointer right now (for its look)

 protected:
  void copied() override { pressed = false; }
};

// A UI element's place and text size on a short screen, each field absent
// (NaN) where the element keeps its regular one. The world writes them into
// the element's UIRect and Text when the screen turns short, and writes the
// regular values back, as they were, when it turns regular again.
class ShortScreenLayout : public Component {
 public:
  static constexpr float kAbsent = std::numeric_limits<float>::quiet_NaN();
  static void bind(ClassBinder<ShortScreenLayout>& b);
  float x = kAbsent, y = kAbsent, w = kAbsent, h = kAbsent;
  float textSize = kAbsent;
  // Puts the element in one layout or the other; asking for the one it is in does nothing.
  void apply(bool shortScreen);
  bool applied() const { return applied_; }

 private:
  bool applied_ = false;
  std::array<float, 5> regular_{};  // what the short values replaced
};

inline constexpr float kCanvasWidth = 1280;
inline constexpr float kCanvasHeight = 720;

// A picture is a short screen when it draws the canvas at less than this many
// points per canvas pixel (844 x 390 draws it at 0.54, 390 x 844 at 0.30):
// there the UI takes its ShortScreenLayout, big enough for a finger.
inline constexpr float kShortScreenBelow = 2.0f / 3.0f;
inline bool isShortScreen(float pointsW, float pointsH) {
  return std::min(pointsW / kCanvasWidth, pointsH / kCanvasHeight) < kShortScreenBelow;
}

#define GF_COMPONENT_KIND(T)                       \
  template <>                                      \
  struct ComponentKind<T> {                        \
    static constexpr const char* name = #T;        \
  };
GF_COMPONENT_KIND(Collider)
GF_COMPONENT_KIND(BoxCollider)
GF_COMPONENT_KIND(SphereCollider)
GF_COMPONENT_KIND(Sprite)
GF_COMPONENT_KIND(AnimationPlayer)
GF_COMPONENT_KIND(AudioSource)
GF_COMPONENT_KIND(UIRect)
GF_COMPONENT_KIND(Text)
GF_COMPONENT_KIND(Image)
GF_COMPONENT_KIND(Button)
GF_COMPONENT_KIND(ShortScreenLayout)
#undef GF_COMPONENT_KIND

}  // namespace gf
