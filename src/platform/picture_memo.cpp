#include "platform/picture_memo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/components.h"

namespace gf {

namespace {

template <typename T>
void put(std::string& out, const T& v) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &v, sizeof(T));
  out.append(bytes, sizeof(T));
}

void putText(std::string& out, std::string_view s) {
  // The length goes first so that neighbouring texts can't run together: "ab" then "c" and "a"
  // then "bc" give different bytes.
  put(out, static_cast<std::uint32_t>(s.size()));
  out.append(s);
}

Rect united(Rect a, Rect b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// Two areas are drawn as one when the box around both is little more than
// they are: what drawing it costs in pixels beyond them is below a small
// square's worth (each area drawn has a cost of its own too).
constexpr float kMergeSlack = 48 * 48;

float extra(Rect a, Rect b) {
  const Rect u = united(a, b);
  return u.w * u.h - a.w * a.h - b.w * b.h;
}

// Where a text's glyphs can reach about its lines: bold accents above the
// ascent, descenders below, and overhangs on either side.
constexpr float kGlyphAbove = 1.3f, kGlyphBelow = 0.5f, kGlyphSide = 0.3f;

}  // namespace

void PictureMemo::describe(const DrawList& list, const DrawItem& it, std::string& keys, std::vector<Item>& items) {
  put(keys, it.kind);
  put(keys, it.look);
  put(keys, static_cast<std::uint8_t>(it.flipX | it.flipY << 1 | it.grey << 2));
  for (float f : {it.x, it.y, it.w, it.h, it.baseW, it.baseH, it.rotation, it.color.r, it.color.g, it.color.b,
                  it.color.a, it.fontSize})
    put(keys, f);
  putText(keys, it.image);
  Item item{0, {}};
  if (it.kind == DrawItem::Kind::Text) {
    put(keys, it.lineCount);
    for (std::uint32_t k = 0; k < it.lineCount; ++k) {
      const TextLine& line = list.lines[it.firstLine + k];
      putText(keys, line.text);
      put(keys, line.x);
      put(keys, line.baseline);
      const float size = it.fontSize;
      const Rect glyphs{line.x - kGlyphSide * size, line.baseline - kGlyphAbove * size,
                        line.width + 2 * kGlyphSide * size, (kGlyphAbove + kGlyphBelow) * size};
      item.bounds = k ? united(item.bounds, glyphs) : glyphs;
    }
  } else {
    // A circle around the centre covers any rotation; the front end takes
    // every pixel this box touches, partly covered ones too.
    const float reach = std::hypot(it.w, it.h) / 2;
    item.bounds = {it.x - reach, it.y - reach, 2 * reach, 2 * reach};
  }
  item.end = static_cast<std::uint32_t>(keys.size());
  items.push_back(item);
}

void PictureMemo::add(Rect r) {
  std::vector<Rect>& areas = change_.areas;
  // Merged with every area it lies close to, the merged one looked at again.
  for (std::size_t i = 0; i < areas.size();) {
    if (extra(areas[i], r) <= kMergeSlack) {
      r = united(areas[i], r);
      areas[i] = areas.back();
      areas.pop_back();
      i = 0;
    } else {
      ++i;
    }
  }
  areas.push_back(r);
  // Too many: the two that cost least together become one.
  while (areas.size() > kMostAreas) {
    std::size_t a = 0, b = 1;
    for (std::size_t i = 0; i < areas.size(); ++i)
      for (std::size_t j = i + 1; j < areas.size(); ++j)
        if (extra(areas[i], areas[j]) < extra(areas[a], areas[b])) a = i, b = j;
    areas[a] = united(areas[a], areas[b]);
    areas[b] = areas.back();
    areas.pop_back();
  }
}

const PictureMemo::Change& PictureMemo::update(const DrawList& list, const std::string& extra) {
  nextKeys_.clear();
  nextItems_.clear();
  for (const DrawItem& it : list.items) describe(list, it, nextKeys_, nextItems_);

  Change& c = change_;
  c.any = c.all = false;
  c.areas.clear();
  if (!valid_ || extra != extra_ || nextItems_.size() != items_.size()) {
    c.any = c.all = true;
  } else if (nextKeys_ != keys_) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const Item &was = items_[i], &now = nextItems_[i];
      const std::uint32_t fromWas = i ? items_[i - 1].end : 0, fromNow = i ? nextItems_[i - 1].end : 0;
      const std::string_view a(keys_.data() + fromWas, was.end - fromWas);
      const std::string_view b(nextKeys_.data() + fromNow, now.end - fromNow);
      if (a == b) continue;
      // A text of no lines covers nothing, and is not at the canvas's corner.
      const bool wasEmpty = was.bounds.w <= 0 && was.bounds.h <= 0, nowEmpty = now.bounds.w <= 0 && now.bounds.h <= 0;
      if (!wasEmpty || !nowEmpty) add(wasEmpty ? now.bounds : nowEmpty ? was.bounds : united(was.bounds, now.bounds));
      c.any = true;
    }
  }
  if (c.all) c.areas.assign(1, Rect{0, 0, kCanvasWidth, kCanvasHeight});
  keys_.swap(nextKeys_);
  items_.swap(nextItems_);
  extra_ = extra;
  valid_ = true;
  return c;
}

}  // namespace gf
