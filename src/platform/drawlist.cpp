/*
 * Flattens a world into lists to be drawn in order: items, text lines, UI rectangles and sprite
 * poses. build adds the sprites first, sorted by their order, then walks the UI tree from each
 * root. On the way down, an Inherited passes each element the carried animation, press offset,
 * fading and greying of those above it. Animation enters through poseOf, and pictures for pressed
 * or disabled buttons come from a cache of file lookups. Items hold plain pointers to their
 * objects, so a list must not be used after those objects are gone.
 */
#include "platform/drawlist.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/anim.h"
#include "platform/components.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/world.h"

namespace gf {

namespace {

// Canvas pixels a pressed button's face and contents move down.
constexpr float kPressDepth = 3;
// A pressed face without a picture of its own is drawn this much darker.
constexpr float kPressedShade = 0.78f;

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color shaded(Color c) { return {c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a}; }

// The weights add up to 1, so white stays white, while pure red turns into a grey of 0.3.
Color greyed(Color c) {
  const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return {l, l, l, c.a * 0.8f};
}

// A lifted picture's shadow: this dark at full lift, and this far below and
// to the right of where the picture stands (world units, canvas pixels).
constexpr float kShadowAlpha = 0.32f;
constexpr float kShadowWorldDx = 0.05f, kShadowWorldDy = 0.11f;
constexpr float kShadowUiDx = 3, kShadowUiDy = 6;

// A non-null result has a current state, so callers may dereference current() without testing it.
const AnimationPlayer* playerOf(const GameObject& o) {
  auto* p = o.get<AnimationPlayer>();
  return p && p->enabled() && p->current() ? p : nullptr;
}

// The pose with the player's `from` offset in it.
AnimPose poseOf(const GameObject& o) {
  const AnimationPlayer* p = playerOf(o);
  if (!p) return {};
  AnimPose pose = poseAt(*p->current(), p->time);
  // pose.from is the share of the player's offset still applied: from.x of -2 at 0.25 shifts the
  // picture by -0.5.
  pose.offsetX += p->from.x * pose.from;
  pose.offsetY += p->from.y * pose.from;
  return pose;
}

// Drawn first, under the item: the same picture or shape, dark and a little off.
void addShadow(DrawList& out, const DrawItem& it, float lift, float dx, float dy) {
  // The offset keeps growing with lift, but the darkness stops at 1: a lift of 2 doubles the
  // distance and leaves the alpha factor at 0.32.
  if (lift <= 0) return;
  DrawItem sh = it;
  sh.x += dx * lift;
  sh.y += dy * lift;
  sh.color = {0, 0, 0, it.color.a * kShadowAlpha * std::min(lift, 1.0f)};
  sh.look = DrawItem::Look::None;
  sh.grey = false;
  out.items.push_back(sh);
}

// "ui/button.svg" -> "ui/button_pressed.svg"
std::string withSuffix(std::string_view path, const char* suffix) {
  const auto dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, so "a.b/button" becomes "a.b/button_pressed".
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
    return std::string(path) + suffix;
  return std::string(path.substr(0, dot)) + suffix + std::string(path.substr(dot));
}

}  // namespace

const DrawList::Element* DrawList::elementOf(const GameObject& obj) const {
  for (const Element& e : ui)
    if (e.object == &obj) return &e;
  return nullptr;
}

// The binary search relies on addWorld having sorted poses by id. Only sprites are entered there,
// so a plain UI element gives null.
const DrawList::Pose* DrawList::poseOf(const GameObject& obj) const {
  auto it = std::lower_bound(poses.begin(), poses.end(), obj.id(), [](const Pose& p, std::uint64_t id) { return p.id < id; });
  return it != poses.end() && it->id == obj.id() ? &*it : nullptr;
}

void DrawList::clear() {
  items.clear();
  lines.clear();
  ui.clear();
  poses.clear();
  firstUi = 0;
}

// ---------------------------------------------------------------------------

DrawListBuilder::DrawListBuilder(std::string assetsDir, Log& log) : dir_(std::move(assetsDir)), log_(log) {}

void DrawListBuilder::build(const World& world, DrawList& out) {
  out.clear();
  addWorld(world, out);
  out.firstUi = out.items.size();
  // Roots only: addUi reaches the children itself, and starting from them too would draw them
  // twice.
  for (GameObject* o : world.objects())
    if (!o->parent()) addUi(world, *o, {}, out);
}

void DrawListBuilder::addWorld(const World& world, DrawList& out) {
  sprites_.clear();
  for (const GameObject* o : world.objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    if (auto* s = o->get<Sprite>(); s && s->enabled()) sprites_.push_back({s->order, o});
  }
  // Lower orders first; within an order, later objects on top.
  std::stable_sort(sprites_.begin(), sprites_.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });

  const Camera& cam = world.camera();
  // At 0.01 units per pixel this is 100, so a sprite 2 units wide gets a baseW of 200.
  const float pxPerUnit = 1 / cam.unitsPerPixel();
  for (const Entry& e : sprites_) {
    const GameObject& o = *e.obj;
    const Sprite& s = *o.get<Sprite>();
    const AnimPose pose = poseOf(o);
    Vec3 p = o.position();
    // Both offsets are in world units, so they are added before the conversion to the screen.
    p.x += pose.offsetX + s.offset.x;
    p.y += pose.offsetY + s.offset.y;
    const Vec3 c = cam.worldToScreen(p);
    DrawItem it;
    it.object = &o;
    it.x = c.x;
    it.y = c.y;
    it.baseW = std::abs(s.size.x) * pxPerUnit;
    it.baseH = std::abs(s.size.y) * pxPerUnit;
    it.w = it.baseW * std::abs(pose.scaleX);
    it.h = it.baseH * std::abs(pose.scaleY);
    it.rotation = o.rotation();
    it.color = times(s.color, pose.tint);
    it.color.a *= pose.alpha;
    // Flips cancel in pairs: a flipped sprite in a flipped pose is drawn unflipped, and a negative
    // scale turns it once more. Sizes use the absolute scale for that reason.
    it.flipX = (s.flipX != pose.flipX) != (pose.scaleX < 0);
    it.flipY = pose.flipY != (pose.scaleY < 0);
    it.image = pose.image.empty() ? std::string_view(s.image) : pose.image;
    it.kind = !it.image.empty() ? DrawItem::Kind::Image : s.shape == "circle" ? DrawItem::Kind::Ellipse : DrawItem::Kind::Rect;
    out.poses.push_back({o.id(), pose.offsetX, pose.offsetY, pose.scaleX, pose.scaleY});
    addShadow(out, it, pose.lift, kShadowWorldDx * pxPerUnit, kShadowWorldDy * pxPerUnit);
    out.items.push_back(it);
  }
  // Poses were added in drawing order, but DrawList::poseOf searches by id.
  std::sort(out.poses.begin(), out.poses.end(), [](const DrawList::Pose& a, const DrawList::Pose& b) { return a.id < b.id; });
}

// UI elements in hierarchy order (roots in creation order, each followed by
// its children): children over parents, later over earlier.
void DrawListBuilder::addUi(const World& world, GameObject& o, Inherited inh, DrawList& out) {
  if (o.destroyed() || !o.activeInHierarchy()) return;
  auto* rect = o.get<UIRect>();
  auto* btn = o.get<Button>();
  // A disabled button counts as none: it gives no pressed or greyed look, and its rectangle takes
  // presses only if the UIRect blocks.
  if (btn && !btn->enabled()) btn = nullptr;
  // This element is placed with inh. Changes to kids are meant for its children, except grey,
  // which its own image and text read too.
  Inherited kids = inh;
  if (rect && rect->enabled()) {
    const AnimPose pose = poseOf(o);
    Rect r = rect->canvasRect();
    r.y += inh.dy;
    const float sx = std::abs(pose.scaleX), sy = std::abs(pose.scaleY);
    if (const AnimationPlayer* p = playerOf(o); p && p->carries) {
      // The children follow this pose: scaled about this element's centre, moved with it.
      const float cx = r.centerX(), cy = r.centerY();
      // Scaling about cx sends x to sx * x + (cx - sx * cx). With cx 100, sx 0.5 and offset 10 the
      // shift is 60, so the centre lands on 110. The shift is in this element's space, so it must
      // be multiplied by the outer scale before kids.ax takes in sx.
      kids.bx += kids.ax * (cx - sx * cx + pose.offsetX);
      kids.by += kids.ay * (cy - sy * cy + pose.offsetY);
      kids.ax *= sx;
      kids.ay *= sy;
      kids.alpha *= pose.alpha;
    }
    r.x += pose.offsetX;
    r.y += pose.offsetY;
    const float cw = r.w * sx, ch = r.h * sy;
    // The element shrinks or grows about its own centre first, then takes the transform carried
    // from above.
    r = inh.map({r.centerX() - cw / 2, r.centerY() - ch / 2, cw, ch});
    out.ui.push_back({&o, r, btn || rect->blocks});
    const bool pressedLook = btn && btn->pressable && btn->pressed;
    const bool offLook = btn && !btn->pressable;
    if (pressedLook) kids.dy += kPressDepth;
    if (offLook) kids.grey = true;

    if (auto* im = o.get<Image>(); im && im->enabled()) {
      DrawItem it;
      it.object = &o;
      it.look = !btn ? DrawItem::Look::None
                : offLook ? DrawItem::Look::Disabled
                : pressedLook ? DrawItem::Look::Pressed
                : DrawItem::Look::Normal;
      it.image = pose.image.empty() ? std::string_view(im->image) : pose.image;
      it.color = times(im->color, pose.tint);
      it.color.a *= pose.alpha * inh.alpha;
      bool grey = kids.grey;
      float faceDy = 0;
      if (btn && !it.image.empty() && (pressedLook || offLook)) {
        // Art that has a pressed or a disabled picture of its own uses it.
        if (std::string_view v = variant(it.image, pressedLook ? "_pressed" : "_disabled"); !v.empty()) {
          it.image = v;
          // The picture already shows the disabled look, so this button's own greying is dropped;
          // greying from an ancestor stays.
          grey = inh.grey;
        } else if (pressedLook) {
          it.color = shaded(it.color);
          // Moves the face as far down as kids.dy moves the children, so that label and face stay
          // together.
          faceDy = kPressDepth;
        }
      } else if (btn && it.image.empty() && pressedLook) {
        it.color = shaded(it.color);
      }
      // A plain rectangle is greyed through its colour here; a picture gets the grey flag instead.
      if (grey && it.image.empty()) it.color = greyed(it.color);
      it.kind = it.image.empty() ? DrawItem::Kind::Rect : DrawItem::Kind::Image;
      it.grey = grey && !it.image.empty();
      it.x = r.x + r.w / 2;
      it.y = r.y + faceDy + r.h / 2;
      it.w = r.w;
      it.h = r.h;
      it.baseW = rect->w;
      it.baseH = rect->h;
      it.flipX = pose.flipX != (pose.scaleX < 0);
      it.flipY = pose.flipY != (pose.scaleY < 0);
      addShadow(out, it, pose.lift, kShadowUiDx * inh.ax, kShadowUiDy * inh.ay);
      out.items.push_back(it);
    }
    if (auto* t = o.get<Text>(); t && t->enabled() && !t->text.empty()) {
      Color col = times(t->color, pose.tint);
      col.a *= pose.alpha * inh.alpha;
      if (kids.grey) col = greyed(col);
      // r is already mapped, so the press depth has to be scaled by hand.
      const float dy = pressedLook ? kPressDepth * inh.ay : 0;
      addText(out, o, t->text, col, t->size * sy * inh.ay, t->align, {r.x, r.y + dy, r.w, r.h}, true);
    }
  } else if (rect) {
    // Drawn as nothing, but a button still takes the pointer where it stands.
    out.ui.push_back({&o, inh.map(rect->canvasRect()), btn != nullptr});
  } else if (auto* t = o.get<Text>(); t && t->enabled() && !t->text.empty()) {
    // A text in the world, centred on its object.
    const Vec3 c = world.camera().worldToScreen(o.position());
    // The empty box makes the position the anchor. Such texts are added after firstUi, so they
    // come after all the sprites in the list.
    addText(out, o, t->text, t->color, t->size, t->align, {c.x, c.y, 0, 0}, false);
  }
  // Children are visited even if this element drew nothing; an inactive object has already ended
  // the walk above.
  for (GameObject* c : o.children()) addUi(world, *c, kids, out);
}

// The block of lines is centred vertically in the box (or on the point);
// `align` places each line in the box's width (or about the point).
void DrawListBuilder::addText(DrawList& out, const GameObject& obj, std::string_view text, Color color, float size,
                              const std::string& align, Rect box, bool wrap) {
  const FontMetrics* f = font();
  if (!f) return;
  broken_.clear();
  f->breakLines(text, size, wrap ? box.w : std::numeric_limits<float>::infinity(), broken_);
  const double ascent = f->ascent(size), lineH = ascent + f->descent(size);
  // For a box at y 100, 100 high, two lines of 40 with an ascent of 30 start at 110, so their
  // baselines are 140 and 180.
  double baseline = box.y + (box.h - lineH * static_cast<double>(broken_.size())) / 2 + ascent;
  DrawItem it;
  it.kind = DrawItem::Kind::Text;
  it.object = &obj;
  it.x = box.centerX();
  it.y = box.centerY();
  it.w = box.w;
  it.h = box.h;
  it.color = color;
  it.fontSize = size;
  // Taken before this text's lines are added; an index stays right when the list of lines grows.
  it.firstLine = static_cast<std::uint32_t>(out.lines.size());
  it.lineCount = static_cast<std::uint32_t>(broken_.size());
  for (std::string_view line : broken_) {
    const double adv = f->advance(line, size);
    double x;
    if (!wrap) x = box.x - (align == "left" ? 0 : align == "right" ? adv : adv / 2);
    else if (align == "left") x = box.x;
    else if (align == "right") x = box.x + box.w - adv;
    else x = box.x + (box.w - adv) / 2;
    out.lines.push_back({line, static_cast<float>(x), static_cast<float>(baseline), static_cast<float>(adv)});
    baseline += lineH;
  }
  out.items.push_back(it);
}

// Empty when no such file exists. That answer is cached too, so the disk is asked once per picture
// and suffix, and a file added later goes unnoticed.
std::string_view DrawListBuilder::variant(std::string_view image, const char* suffix) {
  std::string key(image);
  key += suffix;
  auto it = variants_.find(key);
  if (it == variants_.end()) {
    std::string path = withSuffix(image, suffix);
    std::error_code ec;
    // The error_code form gives false on a failed lookup instead of throwing, so that counts as no
    // variant.
    if (!std::filesystem::is_regular_file(dir_ + "/" + path, ec)) path.clear();
    it = variants_.emplace(std::move(key), std::move(path)).first;
  }
  return it->second;
}

const FontMetrics* DrawListBuilder::font() {
  if (!fontRead_) {
    // Set before loading, so a font that fails is tried and logged once, not for every text;
    // addText then skips its texts.
    fontRead_ = true;
    try {
      font_ = FontMetrics::load(dir_ + "/" + kTextFont);
    } catch (const FontError& e) {
      log_.write(std::string("texts are not drawn: ") + e.what());
    }
  }
  return font_ ? &*font_ : nullptr;
}

}  // namespace gf
