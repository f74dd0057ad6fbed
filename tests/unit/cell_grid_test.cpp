// The contact step's cell grid against a plain list of boxes, over random
// filing, moving and removing: every look must see exactly the boxes that lie
// in its cells, whatever the table went through (growing, cells emptying and
// leaving it, entries moving between runs, renumbering).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "platform/cell_grid.h"

namespace gftest {
namespace {

struct Filed {
  gf::Box box;
  gf::CellRange cells;
};

bool within(const gf::CellRange& r, std::int32_t x, std::int32_t y) { return r.x0 <= x && x <= r.x1 && r.y0 <= y && y <= r.y1; }

// What a look over `r` should see: each box once per cell of r it is filed under.
std::multiset<std::uint32_t> expected(const std::map<std::uint32_t, Filed>& filed, const gf::CellRange& r) {
  std::multiset<std::uint32_t> out;
  for (const auto& [id, f] : filed)
    for (std::int32_t x = r.x0; x <= r.x1; ++x)
      for (std::int32_t y = r.y0; y <= r.y1; ++y)
        if (within(f.cells, x, y)) out.insert(id);
  return out;
}

TEST(CellGrid, LooksSeeWhatAPlainListHolds) {
  for (float cell : {0.5f, 1.6f}) {
    SCOPED_TRACE(cell);
    gf::CellGrid grid;
    grid.reset(cell);
    std::map<std::uint32_t, Filed> filed;
    std::mt19937 rng(7);
    auto pick = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Far apart places too, so that cells from everywhere share the table.
    auto anyBox = [&] {
      const float side = rng() % 4 == 0 ? 4000.0f : 30.0f;
      const float x = pick(-side, side), y = pick(-side, side), w = pick(0.05f, 2.5f), h = pick(0.05f, 2.5f);
      return gf::Box{x, y, x + w, y + h};
    };
    std::uint32_t nextId = 0;
    for (int round = 0; round < 4000; ++round) {
      const int what = static_cast<int>(rng() % 10);
      auto some = filed.begin();
      if (!filed.empty()) std::advance(some, rng() % filed.size());
      if (what < 4 || filed.empty()) {
        const gf::Box b = anyBox();
        const gf::CellRange r = grid.cellsOf(b);
        grid.insert(nextId, b, r);
        filed[nextId++] = {b, r};
      } else if (what < 6) {
        grid.erase(some->first, some->second.cells);
        filed.erase(some);
      } else if (what < 8) {  // moves a little: the same cells or new ones
        gf::Box b = some->second.box;
        const float dx = pick(-0.4f, 0.4f), dy = pick(-0.4f, 0.4f);
        b = {b.minX + dx, b.minY + dy, b.maxX + dx, b.maxY + dy};
        const gf::CellRange r = grid.cellsOf(b);
        if (r == some->second.cells) {
          grid.update(some->first, b, r);
        } else {
          grid.erase(some->first, some->second.cells);
          grid.insert(some->first, b, r);
        }
        some->second = {b, r};
      } else if (what == 8 && round % 50 == 0) {  // ids close up, as when colliders leave
        std::vector<std::uint32_t> newId(nextId, 0xffffffffu);
        std::map<std::uint32_t, Filed> renumbered;
        std::uint32_t n = 0;
        for (auto& [id, f] : filed) {
          newId[id] = n;
          renumbered[n++] = f;
        }
        grid.renumber(newId);
        filed.swap(renumbered);
        nextId = n;
      }
      // A look around a filed box, and one anywhere.
      auto near = filed.begin();
      if (!filed.empty()) std::advance(near, rng() % filed.size());
      for (const gf::Box& around : {near == filed.end() ? anyBox() : near->second.box, anyBox()}) {
        const gf::CellRange r = grid.cellsOf({around.minX - 1, around.minY - 1, around.maxX + 1, around.maxY + 1});
        std::multiset<std::uint32_t> seen;
        bool boxesRight = true;
        grid.forEachIn(r, [&](const gf::CellGrid::Entry& e) {
          seen.insert(e.id);
          const auto f = filed.find(e.id);
          boxesRight = boxesRight && f != filed.end() && f->second.box.minX == e.box.minX && f->second.box.maxY == e.box.maxY;
        });
        ASSERT_EQ(seen, expected(filed, r)) << "round " << round;
        ASSERT_TRUE(boxesRight) << "round " << round;
      }
    }
    // Emptied out, nothing is seen anywhere it was.
    for (const auto& [id, f] : filed) grid.erase(id, f.cells);
    for (const auto& [id, f] : filed) grid.forEachIn(f.cells, [&](const gf::CellGrid::Entry& e) { ADD_FAILURE() << e.id; });
  }
}

}  // namespace
}  // namespace gftest
