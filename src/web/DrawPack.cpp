/*
 * Turns a draw list into flat floats and one run of text bytes, replacing image names with lasting
 * indices from a table that packing only adds to.
 */
#include "web/DrawPack.h"

namespace gf::web {

int StringTable::indexOf(std::string_view s) {
  if (auto it = index_.find(std::string(s)); it != index_.end()) return it->second;
  const int i = size();
  strings_.emplace_back(s);
  index_.emplace(strings_.back(), i);
  return i;
}

void DrawPack::pack(const DrawList& list, StringTable& strings) {
  items.clear();
  lines.clear();
  text.clear();
  for (const DrawItem& it : list.items) {
    // The switches share one number: flipX with grey gives 1 | 4 = 5.
    const float flags = static_cast<float>((it.flipX ? 1 : 0) | (it.flipY ? 2 : 0) | (it.grey ? 4 : 0));
    // Only an image has a string to look up; other kinds carry -1.
    const float image = it.kind == DrawItem::Kind::Image ? static_cast<float>(strings.indexOf(it.image)) : -1.0f;
    items.insert(items.end(), {static_cast<float>(it.kind), static_cast<float>(it.look), flags, it.x, it.y, it.w,
                               it.h, it.baseW, it.baseH, it.rotation, it.color.r, it.color.g, it.color.b,
                               it.color.a, image, it.fontSize, static_cast<float>(it.firstLine),
                               static_cast<float>(it.lineCount)});
  }
  for (const TextLine& l : list.lines) {
    // The offset is taken before the append: after a first line "60", the second starts at 2.
    lines.insert(lines.end(), {static_cast<float>(text.size()), static_cast<float>(l.text.size()), l.x, l.baseline});
    text.append(l.text);
  }
}

}  // namespace gf::web
