#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/font.h"
#include "platform/math.h"

namespace gf {

class World;
class GameObject;
class Log;

// One thing to draw, in canvas pixels (1280 x 720, y down), with its final
// place, size and look: a front end draws it as it is, rules applied.
struct DrawItem {
  enum class Kind : std::uint8_t { Image, Rect, Ellipse, Text };
  // How a button's face shows whether it can be pressed.
  enum class Look : std::uint8_t { None, Normal, Pressed, Disabled };

  Kind kind = Kind::Rect;
  Look look = Look::None;
  bool flipX = false, flipY = false;  // an image mirrored about its centre
  bool grey = false;                  // an image drained of colour
  const GameObject* object = nullptr;
  float x = 0, y = 0;          // centre
  float w = 0, h = 0;          // size (a text's box; 0 x 0 for a text on a world point)
  float baseW = 0, baseH = 0;  // an image's size before an animation scaled it: the size it is made at
  float rotation = 0;          // degrees, anticlockwise
  Color color;                 // multiplies an image's colours; alpha is the opacity
  std::string_view image;      // a file of assets/
  float fontSize = 0;          // a text's, in canvas pixels
  std::uint32_t firstLine = 0, lineCount = 0;  // a text's lines in DrawList::lines
};

// A line of a text: where its first glyph starts on its baseline, and how
// far its glyphs advance from there.
struct TextLine {
  std::string_view text;
  float x = 0, baseline = 0;
  float width = 0;
};

// What the player sees, back to front: the world through the camera, then the
// UI canvas. The front ends draw it; pointer presses are tested against it.
// Its texts and paths point into the world's data: it is good until the world
// changes.
struct DrawList {
  std::vector<DrawItem> items;
  std::vector<TextLine> lines;
  std::size_t firstUi = 0;  // items before it are the world's

  // A UI element as drawn, and whether it takes the pointer.
  struct Element {
    GameObject* object;
    Rect rect;
    bool takesPointer;
  };
  std::vector<Element> ui;  // every one active in the hierarchy, in hierarchy order: the last is on top

  // How a world object's sprite is drawn: moved (world units) and scaled by
  // its animation.
  struct Pose {
    std::uint64_t id;
    float offsetX, offsetY, scaleX, scaleY;
  };
  std::vector<Pose> poses;  // by object id

  const Element* elementOf(const GameObject& obj) const;
  const Pose* poseOf(const GameObject& obj) const;
  void clear();
};

// Builds a world's draw list. It keeps what it learns between builds: the
// font's metrics and which button pictures have pressed or disabled versions.
class DrawListBuilder {
 public:
  DrawListBuilder(std::string assetsDir, Log& log);
  void build(const World& world, DrawList& out);

 private:
  struct Inherited {
    float dy = 0;       // canvas pixels the subtree is moved down (a pressed button)
    bool grey = false;  // inside a button that cannot be pressed
    // The poses of the ancestors that carry their children: x -> ax x + bx,
    // y -> ay y + by, and their opacity.
    float ax = 1, ay = 1, bx = 0, by = 0, alpha = 1;
    Rect map(Rect r) const { return {ax * r.x + bx, ay * r.y + by, ax * r.w, ay * r.h}; }
  };
  void addWorld(const World& world, DrawList& out);
  void addUi(const World& world, GameObject& obj, Inherited inh, DrawList& out);
  void addText(DrawList& out, const GameObject& obj, std::string_view text, Color color, float size,
               const std::string& align, Rect box, bool wrap);
  // The picture's own "_pressed" or "_disabled" version, or empty when it has none.
  std::string_view variant(std::string_view image, const char* suffix);
  // Null when the font file cannot be read (logged once): texts are then left out.
  const FontMetrics* font();

  std::string dir_;
  Log& log_;
  std::optional<FontMetrics> font_;
  bool fontRead_ = false;
  std::unordered_map<std::string, std::string> variants_;
  struct Entry {
    std::int32_t order;
    const GameObject* obj;
  };
  std::vector<Entry> sprites_;           // reused from build to build
  std::vector<std::string_view> broken_;  // the same
};

}  // namespace gf
