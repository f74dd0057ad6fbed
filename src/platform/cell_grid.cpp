#include "platform/cell_grid.h"

#include <bit>
#include <algorithm>
#include <cmath>

namespace gf {

namespace {
constexpr float kCellLimit = 1 << 30;
constexpr std::size_t kFirstTable = 1024;
}  // namespace

void CellGrid::reset(float cellSize) {
  size_ = cellSize;
  perCell_ = 1 / cellSize;
  for (Slot& s : table_) s.cell = kNone;
  tableUsed_ = 0;
  for (Cell& c : cells_) entries_.release(c);
  cells_.clear();
  freeCells_.clear();
}

// A box covers a few cells, and a cell holds a few boxes: room for two cells
// and sixteen entries a box, with room to grow.
void CellGrid::reserve(std::size_t boxes) {
  if (cells_.capacity() >= 2 * boxes) return;
  cells_.reserve(2 * boxes);
  freeCells_.reserve(2 * boxes);
  entries_.reserve(16 * boxes);
  if (table_.size() < 4 * boxes) growTable(4 * boxes);
}

std::int32_t CellGrid::cellOf(float v) const {
  const float c = std::floor(v * perCell_);
  if (!(c > -kCellLimit)) return -static_cast<std::int32_t>(kCellLimit);  // NaN too
  return static_cast<std::int32_t>(std::min(c, kCellLimit));
}

CellRange CellGrid::cellsOf(const Box& b) const {
  return {cellOf(b.minX), cellOf(b.minY), cellOf(b.maxX), cellOf(b.maxY)};
}

std::size_t CellGrid::homeOf(std::int32_t x, std::int32_t y) const {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 15;
  return h & (table_.size() - 1);
}

std::uint32_t CellGrid::find(std::int32_t x, std::int32_t y) const {
  if (table_.empty()) return kNone;
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = homeOf(x, y);; i = (i + 1) & mask) {
    const Slot& s = table_[i];
    if (s.cell == kNone || (s.x == x && s.y == y)) return s.cell;
  }
}

std::uint32_t CellGrid::findOrAdd(std::int32_t x, std::int32_t y) {
  if (2 * (tableUsed_ + 1) > table_.size()) growTable(0);
  const std::size_t mask = table_.size() - 1;
  std::size_t i = homeOf(x, y);
  for (; table_[i].cell != kNone; i = (i + 1) & mask)
    if (table_[i].x == x && table_[i].y == y) return table_[i].cell;
  std::uint32_t c;
  if (freeCells_.empty()) {
    c = static_cast<std::uint32_t>(cells_.size());
    cells_.emplace_back();
  } else {
    c = freeCells_.back();
    freeCells_.pop_back();
  }
  cells_[c].x = x;
  cells_[c].y = y;
  table_[i] = {x, y, c};
  ++tableUsed_;
  return c;
}

// Linear probing without markers: the slots after the gap that belong at or
// before it move back into it.
void CellGrid::removeCell(std::int32_t x, std::int32_t y) {
  const std::size_t mask = table_.size() - 1;
  std::size_t gap = homeOf(x, y);
  while (table_[gap].x != x || table_[gap].y != y) gap = (gap + 1) & mask;
  const std::uint32_t c = table_[gap].cell;
  for (std::size_t i = (gap + 1) & mask; table_[i].cell != kNone; i = (i + 1) & mask) {
    const std::size_t home = homeOf(table_[i].x, table_[i].y);
    // Whether home lies cyclically in (gap, i]: if not, the slot may fill the gap.
    const bool between = gap <= i ? (gap < home && home <= i) : (gap < home || home <= i);
    if (between) continue;
    table_[gap] = table_[i];
    gap = i;
  }
  table_[gap].cell = kNone;
  --tableUsed_;
  entries_.release(cells_[c]);
  freeCells_.push_back(c);
}

void CellGrid::growTable(std::size_t size) {
  std::vector<Slot> old(std::max({kFirstTable, std::bit_ceil(size), std::bit_ceil(8 * (tableUsed_ + 1))}),
                        Slot{0, 0, kNone});
  old.swap(table_);
  const std::size_t mask = table_.size() - 1;
  for (const Slot& s : old) {
    if (s.cell == kNone) continue;
    std::size_t i = homeOf(s.x, s.y);
    while (table_[i].cell != kNone) i = (i + 1) & mask;
    table_[i] = s;
  }
}

template <class F>
void CellGrid::forEachCell(F f) {
  for (Cell& c : cells_) f(c);
}

CellGrid::Entry& CellGrid::entryOf(std::uint32_t cell, std::uint32_t id) {
  Entry* e = entries_.begin(cells_[cell]);
  while (e->id != id) ++e;
  return *e;
}

void CellGrid::insert(std::uint32_t id, const Box& b, const CellRange& r) {
  for (std::int32_t x = r.x0; x <= r.x1; ++x)
    for (std::int32_t y = r.y0; y <= r.y1; ++y) {
      const std::uint32_t c = findOrAdd(x, y);
      entries_.makeRoom(cells_[c], cells_.size(), [this](auto f) { forEachCell(f); });
      Cell& cell = cells_[c];
      entries_.begin(cell)[cell.count++] = {id, b};
    }
}

void CellGrid::erase(std::uint32_t id, const CellRange& r) {
  for (std::int32_t x = r.x0; x <= r.x1; ++x)
    for (std::int32_t y = r.y0; y <= r.y1; ++y) {
      const std::uint32_t c = find(x, y);
      Entry& e = entryOf(c, id);
      Cell& cell = cells_[c];
      e = entries_.begin(cell)[--cell.count];
      if (cell.count == 0) removeCell(x, y);
    }
}

void CellGrid::update(std::uint32_t id, const Box& b, const CellRange& r) {
  for (std::int32_t x = r.x0; x <= r.x1; ++x)
    for (std::int32_t y = r.y0; y <= r.y1; ++y) entryOf(find(x, y), id).box = b;
}

void CellGrid::renumber(const std::vector<std::uint32_t>& newId) {
  for (Cell& c : cells_) {
    Entry* e = entries_.begin(c);
    for (std::uint32_t k = 0; k < c.count; ++k) e[k].id = newId[e[k].id];
  }
}

}  // namespace gf
