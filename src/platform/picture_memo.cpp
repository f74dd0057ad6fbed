/*
 * Turns a draw list into a flat string of bytes with one record per item, and compares both with
 * what the previous call left, to find the part of the canvas to draw again. update() fills the
 * next buffers through describe(), walks the two pictures item by item, then swaps the buffers, so
 * the new picture becomes the remembered one and the old storage serves the next call.
 */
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

}  // namespace

void PictureMemo::describe(const DrawList& list, const DrawItem& it, std::string& keys, std::vector<Item>& items) {
  put(keys, it.kind);
  put(keys, it.look);
  // One bit per flag: flipX with grey gives 1 | 4 = 5.
  put(keys, static_cast<std::uint8_t>(it.flipX | it.flipY << 1 | it.grey << 2));
  for (float f : {it.x, it.y, it.w, it.h, it.baseW, it.baseH, it.rotation, it.color.r, it.color.g, it.color.b,
                  it.color.a, it.fontSize})
    put(keys, f);
  putText(keys, it.image);
  Item item{0, {}, it.kind != DrawItem::Kind::Text};
  if (it.kind == DrawItem::Kind::Text) {
    put(keys, it.lineCount);
    for (std::uint32_t k = 0; k < it.lineCount; ++k) {
      const TextLine& line = list.lines[it.firstLine + k];
      putText(keys, line.text);
      put(keys, line.x);
      put(keys, line.baseline);
    }
  } else {
    // A circle around the centre covers any rotation; the front end takes
    // every pixel this box touches, partly covered ones too.
    const float reach = std::hypot(it.w, it.h) / 2;
    // An item 30 by 40 has a reach of 25, so its box is 50 by 50.
    item.bounds = {it.x - reach, it.y - reach, 2 * reach, 2 * reach};
  }
  item.end = static_cast<std::uint32_t>(keys.size());
  items.push_back(item);
}

PictureMemo::Change PictureMemo::update(const DrawList& list, const std::string& extra) {
  nextKeys_.clear();
  nextItems_.clear();
  for (const DrawItem& it : list.items) describe(list, it, nextKeys_, nextItems_);

  Change c;
  // Items are paired by index, so lists of different length can't be compared piecewise.
  if (!valid_ || extra != extra_ || nextItems_.size() != items_.size()) {
    c.any = c.all = true;
  } else if (nextKeys_ != keys_) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const Item &was = items_[i], &now = nextItems_[i];
      // An item's bytes start where the one before it ends.
      const std::uint32_t fromWas = i ? items_[i - 1].end : 0, fromNow = i ? nextItems_[i - 1].end : 0;
      const std::string_view a(keys_.data() + fromWas, was.end - fromWas);
      const std::string_view b(nextKeys_.data() + fromNow, now.end - fromNow);
      if (a == b) continue;
      if (!was.bounded || !now.bounded) {
        c.all = true;
        break;
      }
      const Rect both = united(was.bounds, now.bounds);
      c.area = c.any ? united(c.area, both) : both;
      c.any = true;
    }
    c.any = c.any || c.all;
  }
  if (c.all) c.area = {0, 0, kCanvasWidth, kCanvasHeight};
  keys_.swap(nextKeys_);
  items_.swap(nextItems_);
  extra_ = extra;
  valid_ = true;
  return c;
}

}  // namespace gf
