#pragma once
#include <cstdint>
#include <vector>

#include "platform/run_pool.h"

namespace gf {

// An axis-aligned box in the plane.
struct Box {
  float minX, minY, maxX, maxY;
};
inline bool overlap(const Box& a, const Box& b) {
  return (a.minX <= b.maxX) & (b.minX <= a.maxX) & (a.minY <= b.maxY) & (b.minY <= a.maxY);
}

// The cells a box covers, both ends included.
struct CellRange {
  std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  friend bool operator==(const CellRange&, const CellRange&) = default;
  std::int64_t count() const { return (std::int64_t{x1} - x0 + 1) * (std::int64_t{y1} - y0 + 1); }
};

// A spatial hash of boxes, each filed under every cell it covers. The cells
// in use sit in an open-addressed table of their coordinates, where the cells
// of a four by four block lie together, and each keeps its entries in one
// run, so that a look in a cell walks its own entries and nothing else, and
// the cells a box covers are mostly a few neighbouring slots. A cell that
// empties leaves the table.
class CellGrid {
 public:
  struct Entry {
    std::uint32_t id;
    Box box;
  };

  // Empties the grid and files from now on in cells of this size.
  void reset(float cellSize);
  // Room for about this many boxes, so that a steady scene of them never
  // grows the grid.
  void reserve(std::size_t boxes);
  // 0 until the first reset.
  float cellSize() const { return size_; }
  CellRange cellsOf(const Box& b) const;
  void insert(std::uint32_t id, const Box& b, const CellRange& r);
  void erase(std::uint32_t id, const CellRange& r);
  // The box changed but covers the same cells.
  void update(std::uint32_t id, const Box& b, const CellRange& r);
  // Calls f(entry) for every entry in the cells, once per cell it is filed under.
  template <class F>
  void forEachIn(const CellRange& r, F f) const {
    for (std::int32_t y = r.y0; y <= r.y1; ++y)
      for (std::int32_t x = r.x0; x <= r.x1; ++x) {
        const std::size_t c = find(x, y);
        if (c == kNone) continue;
        const Cell& cell = table_[c];
        const Entry* e = entries_.begin(cell);
        for (std::uint32_t k = 0; k < cell.count; ++k) f(e[k]);
      }
  }
  // Ids change to newId[id]; none is dropped.
  void renumber(const std::vector<std::uint32_t>& newId);

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};
  using Entries = RunPool<Entry, 4>;
  // A slot of the table: a cell in use holds at least one entry, so a count
  // of zero is a free slot.
  struct Cell : Entries::Span {
    std::int32_t x = 0, y = 0;
  };

  std::int32_t cellOf(float v) const;
  std::size_t homeOf(std::int32_t x, std::int32_t y) const;
  std::size_t find(std::int32_t x, std::int32_t y) const;
  std::size_t findOrAdd(std::int32_t x, std::int32_t y);
  void removeCell(std::size_t at);
  void growTable(std::size_t size);
  Entry& entryOf(std::size_t cell, std::uint32_t id);
  void makeRoom(std::size_t cell);

  float size_ = 0, perCell_ = 0;
  std::vector<Cell> table_;  // at most half full
  std::size_t tableUsed_ = 0;
  Entries entries_;
};

}  // namespace gf
