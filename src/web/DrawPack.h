#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/drawlist.h"

namespace gf::web {

// Strings the page learns once each: image paths and clip names get an index
// for good, so that a packed draw list carries numbers only.
class StringTable {
 public:
  int indexOf(std::string_view s);
  int size() const { return static_cast<int>(strings_.size()); }
  const std::string& at(int i) const { return strings_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<std::string> strings_;
  std::unordered_map<std::string, int> index_;
};

// A draw list as flat buffers (web_api.h gives the layout), which the page
// reads in place through typed-array views.
struct DrawPack {
  static constexpr int kItemFloats = 18, kLineFloats = 4;
  std::vector<float> items, lines;
  std::string text;

  void pack(const DrawList& list, StringTable& strings);
  int itemCount() const { return static_cast<int>(items.size() / kItemFloats); }
  int lineCount() const { return static_cast<int>(lines.size() / kLineFloats); }
};

}  // namespace gf::web
