#include "platform/cell_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace gf {

namespace {
constexpr float kCellLimit = 1 << 30;
constexpr std::size_t kFirstTable = 1024;
}  // namespace

void CellGrid::reset(float cellSize) {
  size_ = cellSize;
  perCell_ = 1 / cellSize;
  for (Cell& c : table_)
    if (c.count) entries_.release(c);
  tableUsed_ = 0;
}

// A box covers a few cells, and a cell holds a few boxes: room for sixteen
// entries a box, with room to grow, and a table that holds a cell a box at
// half full.
void CellGrid::reserve(std::size_t boxes) {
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

// The block's hash, and the cell's place in its block of four by four.
std::size_t CellGrid::homeOf(std::int32_t x, std::int32_t y) const {
  const auto bx = static_cast<std::uint32_t>(x) >> 2, by = static_cast<std::uint32_t>(y) >> 2;
  std::uint32_t h = bx * 0x9E3779B1u ^ by * 0x85EBCA77u;
  h ^= h >> 15;
  const std::uint32_t within = (static_cast<std::uint32_t>(y) & 3) << 2 | (static_cast<std::uint32_t>(x) & 3);
  return (std::size_t{h} << 4 | within) & (table_.size() - 1);
}

std::size_t CellGrid::find(std::int32_t x, std::int32_t y) const {
  if (table_.empty()) return kNone;
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = homeOf(x, y);; i = (i + 1) & mask) {
    const Cell& c = table_[i];
    if (c.count == 0) return kNone;
    if (c.x == x && c.y == y) return i;
  }
}

std::size_t CellGrid::findOrAdd(std::int32_t x, std::int32_t y) {
  if (2 * (tableUsed_ + 1) > table_.size()) growTable(0);
  const std::size_t mask = table_.size() - 1;
  std::size_t i = homeOf(x, y);
  for (; table_[i].count != 0; i = (i + 1) & mask)
    if (table_[i].x == x && table_[i].y == y) return i;
  table_[i].x = x;
  table_[i].y = y;
  ++tableUsed_;
  return i;
}

// Linear probing without markers: the cells after the gap that belong at or
// before it move back into it.
void CellGrid::removeCell(std::size_t gap) {
  const std::size_t mask = table_.size() - 1;
  entries_.release(table_[gap]);
  for (std::size_t i = (gap + 1) & mask; table_[i].count != 0; i = (i + 1) & mask) {
    const std::size_t home = homeOf(table_[i].x, table_[i].y);
    // Whether home lies cyclically in (gap, i]: if not, the cell may fill the gap.
    const bool between = gap <= i ? (gap < home && home <= i) : (gap < home || home <= i);
    if (between) continue;
    table_[gap] = table_[i];
    gap = i;
  }
  table_[gap] = Cell{};
  --tableUsed_;
}

void CellGrid::growTable(std::size_t size) {
  std::vector<Cell> old(std::max({kFirstTable, std::bit_ceil(size), std::bit_ceil(4 * (tableUsed_ + 1))}));
  old.swap(table_);
  const std::size_t mask = table_.size() - 1;
  for (const Cell& c : old) {
    if (c.count == 0) continue;
    std::size_t i = homeOf(c.x, c.y);
    while (table_[i].count != 0) i = (i + 1) & mask;
    table_[i] = c;
  }
}

// The entries are packed in the table's order, so that neighbouring cells'
// entries lie together too.
void CellGrid::makeRoom(std::size_t cell) {
  entries_.makeRoom(table_[cell], tableUsed_, [this](auto f) {
    for (Cell& c : table_)
      if (c.room) f(c);
  });
}

CellGrid::Entry& CellGrid::entryOf(std::size_t cell, std::uint32_t id) {
  Entry* e = entries_.begin(table_[cell]);
  while (e->id != id) ++e;
  return *e;
}

void CellGrid::insert(std::uint32_t id, const Box& b, const CellRange& r) {
  for (std::int32_t y = r.y0; y <= r.y1; ++y)
    for (std::int32_t x = r.x0; x <= r.x1; ++x) {
      const std::size_t c = findOrAdd(x, y);
      makeRoom(c);
      Cell& cell = table_[c];
      entries_.begin(cell)[cell.count++] = {id, b};
    }
}

void CellGrid::erase(std::uint32_t id, const CellRange& r) {
  for (std::int32_t y = r.y0; y <= r.y1; ++y)
    for (std::int32_t x = r.x0; x <= r.x1; ++x) {
      const std::size_t c = find(x, y);
      Entry& e = entryOf(c, id);
      Cell& cell = table_[c];
      e = entries_.begin(cell)[--cell.count];
      if (cell.count == 0) removeCell(c);
    }
}

void CellGrid::update(std::uint32_t id, const Box& b, const CellRange& r) {
  for (std::int32_t y = r.y0; y <= r.y1; ++y)
    for (std::int32_t x = r.x0; x <= r.x1; ++x) entryOf(find(x, y), id).box = b;
}

void CellGrid::renumber(const std::vector<std::uint32_t>& newId) {
  for (Cell& c : table_) {
    Entry* e = entries_.begin(c);
    for (std::uint32_t k = 0; k < c.count; ++k) e[k].id = newId[e[k].id];
  }
}

}  // namespace gf
