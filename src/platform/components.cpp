/*
 * Binds the scene components' fields to their data names, registers the types, and holds the
 * behaviour that goes beyond plain fields. Collider setters go through Collider::change, so the
 * contacts hear of a write only when the value differs. Animation and audio players keep a state
 * and a clock, which their activation hooks restart or stop. ShortScreenLayout swaps numbers in
 * the UIRect and Text of its own object and keeps the replaced ones for the way back.
 */
#include "platform/components.h"

#include <algorithm>
#include <cmath>

#include "platform/world.h"

namespace gf {

const char* shapeName(ShapeKind k) { return k == ShapeKind::Box ? "box" : "sphere"; }

// Depth is ignored, and the edge belongs to the shape: with a half extent of 0.5, a point 0.5 from
// the centre is inside.
bool containsPoint(const Collider& c, float x, float y) {
  const Vec3 cc = c.center();
  const float dx = std::abs(x - cc.x), dy = std::abs(y - cc.y);
  if (c.shape() == ShapeKind::Box) return dx <= c.halfX() && dy <= c.halfY();
  return dx * dx + dy * dy <= c.halfX() * c.halfX();
}

float distanceToPoint(const Collider& c, float x, float y) {
  const Vec3 cc = c.center();
  const float dx = std::abs(x - cc.x), dy = std::abs(y - cc.y);
  // Each axis adds only what sticks out past the half extent: with half extents of 1, a point at
  // dx 4 and dy 5 is hypot(3, 4) = 5 away.
  if (c.shape() == ShapeKind::Box) return std::hypot(std::max(dx - c.halfX(), 0.0f), std::max(dy - c.halfY(), 0.0f));
  return std::max(std::hypot(dx, dy) - c.halfX(), 0.0f);
}

void BoxCollider::bind(ClassBinder<BoxCollider>& b) {
  b.field("trigger", &BoxCollider::trigger_);
  b.field("offset", &BoxCollider::offset_);
  b.field("half", &BoxCollider::half_);
}
void SphereCollider::bind(ClassBinder<SphereCollider>& b) {
  b.field("trigger", &SphereCollider::trigger_);
  b.field("offset", &SphereCollider::offset_);
  b.field("radius", &SphereCollider::radius_);
}

void Collider::setTrigger(bool on) { change(trigger_, on); }
void Collider::setOffset(Vec3 o) { change(offset_, o); }
void BoxCollider::setHalf(Vec3 h) { change(half_, h); }
void SphereCollider::setRadius(float r) { change(radius_, r); }

void Sprite::bind(ClassBinder<Sprite>& b) {
  GF_FIELD(b, image).asset(AssetKind::Art);
  GF_FIELD(b, shape).oneOf({"rect", "circle"});
  GF_FIELD(b, color);
  GF_FIELD(b, size);
  GF_FIELD(b, order);
  GF_FIELD(b, offset);
  GF_FIELD(b, flipX);
  GF_FIELD(b, fillCamera);
}

void AnimationPlayer::bind(ClassBinder<AnimationPlayer>& b) {
  GF_FIELD(b, anim).asset(AssetKind::Animation);
  GF_FIELD(b, state).stateOf("anim");
  GF_FIELD(b, time);
  GF_FIELD(b, from);
  GF_FIELD(b, unscaled);
  GF_FIELD(b, replayOnShow);
  GF_FIELD(b, carries);
}

// Null without a set or when the set lacks the state. The result points into the set, so it must
// not outlive it.
const AnimState* AnimationPlayer::current() const {
  if (!set) return nullptr;
  auto it = set->states.find(state);
  return it == set->states.end() ? nullptr : &it->second;
}

bool AnimationPlayer::known(const std::string& name) {
  if (hasState(name)) return true;
  // insert reports true only for a name not met before, so each unknown name is logged once per
  // player, even if asked for every frame.
  if (warned_.insert(name).second)
    object().world().log().write("animation '" + name + "' is not a state of " +
                                 (anim.empty() ? std::string("this player") : anim) + " on '" + object().path() +
                                 "'");
  return false;
}

void AnimationPlayer::play(const std::string& name) {
  // Comparing first lets callers ask for the same state every frame without rewinding it.
  if (name == state || !known(name)) return;
  state = name;
  time = 0;
}

void AnimationPlayer::replay(const std::string& name) {
  if (!known(name)) return;
  state = name;
  time = 0;
}

void AnimationPlayer::activationChanged(bool active) {
  if (active && replayOnShow) time = 0;
}

void AudioSource::bind(ClassBinder<AudioSource>& b) {
  GF_FIELD(b, clip).asset(AssetKind::Sound);
  GF_FIELD(b, loop);
  GF_FIELD(b, playOnEnable);
  GF_FIELD(b, volume);
}

void AudioSource::play() {
  if (!enabled() || !object().activeInHierarchy()) return;
  state_ = AudioState::Playing;
  position_ = 0;
  // Counts a call even when the source was already playing, a restart that state_ alone would not
  // show.
  ++plays_;
}

// Keeps the position, but play() does not resume from it: it starts at 0 again.
void AudioSource::pause() {
  if (state_ == AudioState::Playing) state_ = AudioState::Paused;
}

void AudioSource::stop() {
  state_ = AudioState::Stopped;
  position_ = 0;
}

const char* AudioSource::stateName() const {
  if (!enabled()) return "disabled";
  switch (state_) {
    case AudioState::Playing: return "playing";
    case AudioState::Paused: return "paused";
    case AudioState::Stopped: return "stopped";
  }
  return "stopped";
}

void AudioSource::advance(float realDt) {
  if (state_ != AudioState::Playing) return;
  position_ += realDt;
  if (length > 0 && position_ >= length) {
    // Keeps the overshoot so that a loop does not drift: with length 2, position 2.25 becomes
    // 0.25.
    if (loop) position_ = std::fmod(position_, length);
    else stop();
  }
}

void AudioSource::copied() {
  state_ = AudioState::Stopped;
  position_ = 0;
  plays_ = 0;
}

// play() checks activation itself, so a source enabled under an inactive object stays silent until
// activationChanged starts it.
void AudioSource::enabledChanged() {
  if (!enabled()) stop();
  else if (playOnEnable) play();
}

void AudioSource::activationChanged(bool active) {
  if (!active) stop();
  else if (playOnEnable && enabled()) play();
}

void UIRect::bind(ClassBinder<UIRect>& b) {
  GF_FIELD(b, x);
  GF_FIELD(b, y);
  GF_FIELD(b, w);
  GF_FIELD(b, h);
  GF_FIELD(b, blocks);
}

Rect UIRect::canvasRect() const {
  float ox = 0, oy = 0;
  for (GameObject* p = object().parent(); p; p = p->parent())
    if (auto* r = p->get<UIRect>()) {
      // The nearest ancestor with a UIRect has already added up its own ancestors, so the walk
      // ends there. A parent at x 100 puts a child with x 20 at 120.
      const Rect pr = r->canvasRect();
      ox = pr.x;
      oy = pr.y;
      break;
    }
  return {ox + x, oy + y, w, h};
}

void Text::bind(ClassBinder<Text>& b) {
  GF_FIELD(b, text);
  GF_FIELD(b, color);
  GF_FIELD(b, size);
  GF_FIELD(b, align).oneOf({"left", "center", "right"});
}

void Image::bind(ClassBinder<Image>& b) {
  GF_FIELD(b, image).asset(AssetKind::Art);
  GF_FIELD(b, color);
}

void Button::bind(ClassBinder<Button>& b) {
  GF_FIELD(b, pressable);
  GF_FIELD(b, bindings);
}

void ShortScreenLayout::bind(ClassBinder<ShortScreenLayout>& b) {
  b.needs({"UIRect"});
  GF_FIELD(b, x);
  GF_FIELD(b, y);
  GF_FIELD(b, w);
  GF_FIELD(b, h);
  GF_FIELD(b, textSize).onlyWith("Text");
}

void ShortScreenLayout::apply(bool shortScreen) {
  // Without this, a second switch to short would save the short values as the regular ones and
  // lose the originals.
  if (shortScreen == applied_) return;
  applied_ = shortScreen;
  auto* r = object().get<UIRect>();
  auto* t = object().get<Text>();
  // The order here must match mine and regular_, which share the index. A missing component leaves
  // null, and its fields are skipped.
  const std::array<float*, 5> live = {r ? &r->x : nullptr, r ? &r->y : nullptr, r ? &r->w : nullptr,
                                      r ? &r->h : nullptr, t ? &t->size : nullptr};
  const std::array<float, 5> mine = {x, y, w, h, textSize};
  for (std::size_t i = 0; i < live.size(); ++i) {
    if (!live[i] || std::isnan(mine[i])) continue;
    if (shortScreen) {
      // A w of 100 with a short w of 160 is kept as 100 and comes back later; whatever was written
      // to w in between is overwritten.
      regular_[i] = *live[i];
      *live[i] = mine[i];
    } else {
      *live[i] = regular_[i];
    }
  }
}

// needs and onlyWith above use these same names. Collider has no entry, being abstract.
GF_REGISTER(BoxCollider, "BoxCollider");
GF_REGISTER(SphereCollider, "SphereCollider");
GF_REGISTER(Sprite, "Sprite");
GF_REGISTER(AnimationPlayer, "AnimationPlayer");
GF_REGISTER(AudioSource, "AudioSource");
GF_REGISTER(UIRect, "UIRect");
GF_REGISTER(Text, "Text");
GF_REGISTER(Image, "Image");
GF_REGISTER(Button, "Button");
GF_REGISTER(ShortScreenLayout, "ShortScreenLayout");

}  // namespace gf
