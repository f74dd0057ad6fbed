#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawlist.h"
#include "platform/math.h"

namespace gf {

// Remembers the picture a draw list makes, to tell what the next one changes:
// a front end draws again only there, and not at all on a still screen. Every
// field that decides an item's pixels is compared, texts and paths by their
// bytes, so that no change can slip through however it came about.
class PictureMemo {
 public:
  // Changes that lie apart stay apart, so that a few small things moving far
  // from each other cost their own areas and not the box around them all.
  static constexpr std::size_t kMostAreas = 8;
  struct Change {
    bool any = false;  // something draws differently
    bool all = false;  // the whole canvas, not just `areas`
    // Where, in canvas pixels: at most kMostAreas rectangles, those close
    // to each other merged.
    std::vector<Rect> areas;
  };
  // What `list` (with `extra`, anything else drawn over it, such as notices)
  // changes from the list remembered last, which `list` then replaces. Good
  // until the next update.
  const Change& update(const DrawList& list, const std::string& extra = {});
  // The next update reports the whole canvas (the picture was lost).
  void forget() { valid_ = false; }

 private:
  struct Item {
    std::uint32_t end;  // of its bytes in keys_
    Rect bounds;        // where it can draw, in canvas pixels
  };
  static void describe(const DrawList& list, const DrawItem& it, std::string& keys, std::vector<Item>& items);

  void add(Rect r);

  Change change_;
  bool valid_ = false;
  std::string keys_, nextKeys_, extra_;
  std::vector<Item> items_, nextItems_;
};

}  // namespace gf
