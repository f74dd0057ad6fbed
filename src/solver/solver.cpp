#include "solver/solver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <queue>
#include <sstream>
#include <stdexcept>

#include "game/goblins.h"
#include "game/levels.h"
#include "game/rules/score.h"
#include "game/rules/walk.h"
#include "platform/format.h"
#include "platform/scene.h"

namespace solver {

namespace {

using Clock = std::chrono::steady_clock;
using rules::TableSize;

// The frame time the runner plays at; how many route sets the search tries,
// and how many routes of one slot and length it keeps, before it stops and
// says so (a count, not a clock, so that every machine finds the same plan).
constexpr float kFrame = 1.0f / 60.0f;
constexpr std::int64_t kMostSets = 3000000;
constexpr std::size_t kMostRoutes = 200000;
// What the solution script spends, in frames (docs/levels.md): a click is a
// press and a release, a drag a press, its moves and a release.
constexpr std::int32_t kClickFrames = 2, kDragMoves = 10, kStepMoves = 5, kExitMoves = 10;
constexpr float kMealWait = 3.5f, kMealHold = 3.0f, kDoorsWait = 1.1f;

gf::Vec3 at(Point p) { return {static_cast<float>(p.c), static_cast<float>(p.r), 0}; }

struct Floor {
  const Level& level;
  std::int32_t cols, rows;
  std::vector<char> usable;  // a point no obstacle can fall on
  std::vector<std::optional<Point>> first;  // per slot: the point in front of its door
  std::vector<char> exitSide;               // a step from the exit door

  explicit Floor(const Level& l) : level(l), cols(l.file.columns), rows(l.file.rows) {
    usable.assign(static_cast<std::size_t>(cols * rows), 0);
    exitSide.assign(usable.size(), 0);
    for (std::int32_t r = 0; r < rows; ++r)
      for (std::int32_t c = 0; c < cols; ++c) {
        const bool ok = l.file.at(c, r) == game::LevelFile::Cell::Point;
        usable[id({c, r})] = ok;
        exitSide[id({c, r})] = ok && rules::stepReachesDoor(at({c, r}), l.file.exitDoor);
      }
    for (const auto& s : l.file.slots) {
      std::optional<Point> f;
      for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < cols; ++c)
          if (usable[id({c, r})] && rules::withinStep(s.start, at({c, r}))) f = Point{c, r};
      first.push_back(f);
    }
  }
  std::size_t id(Point p) const { return static_cast<std::size_t>(p.r * cols + p.c); }
  bool inside(Point p) const { return p.c >= 0 && p.r >= 0 && p.c < cols && p.r < rows; }
  bool ok(Point p) const { return inside(p) && usable[id(p)]; }
};

constexpr Point kSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Steps from every point to the nearest point beside the exit, over usable
// points; unreachable points keep the largest value.
std::vector<std::int32_t> stepsToExit(const Floor& f) {
  std::vector<std::int32_t> toExit(f.usable.size(), std::numeric_limits<std::int32_t>::max() / 2);
  std::queue<Point> q;
  for (std::int32_t r = 0; r < f.rows; ++r)
    for (std::int32_t c = 0; c < f.cols; ++c)
      if (f.exitSide[f.id({c, r})]) toExit[f.id({c, r})] = 0, q.push({c, r});
  while (!q.empty()) {
    const Point p = q.front();
    q.pop();
    for (Point d : kSteps) {
      const Point n{p.c + d.c, p.r + d.r};
      if (f.ok(n) && toExit[f.id(n)] > toExit[f.id(p)] + 1) toExit[f.id(n)] = toExit[f.id(p)] + 1, q.push(n);
    }
  }
  return toExit;
}

// Every simple route from `start` to a point beside the exit of exactly
// `points` points. With `prune`, a route is given up as soon as the exit lies
// farther than the points it has left; without, only its length bounds it.
void routesOf(const Floor& f, const std::vector<std::int32_t>& toExit, Point start, std::int32_t points, bool prune,
              std::vector<std::vector<Point>>& out, std::size_t most) {
  std::vector<Point> path{start};
  std::vector<char> on(f.usable.size(), 0);
  on[f.id(start)] = 1;
  std::function<void()> go = [&] {
    if (out.size() >= most) return;
    const Point p = path.back();
    const auto n = static_cast<std::int32_t>(path.size());
    if (n == points) {
      if (f.exitSide[f.id(p)]) out.push_back(path);
      return;
    }
    for (Point d : kSteps) {
      const Point q{p.c + d.c, p.r + d.r};
      if (!f.ok(q) || on[f.id(q)]) continue;
      if (prune && n + 1 + toExit[f.id(q)] > points) continue;
      on[f.id(q)] = 1;
      path.push_back(q);
      go();
      path.pop_back();
      on[f.id(q)] = 0;
    }
  };
  if (f.ok(start) && (!prune || 1 + toExit[f.id(start)] <= points)) go();
}

// A second table may not stand where the first marks the floor.
bool apart(const Table& a, const Table& b) {
  const std::int32_t dc = std::abs(a.at.c - b.at.c), dr = std::abs(a.at.r - b.at.r);
  if (dc == 0 && dr == 0) return false;
  return !rules::nextToTable(a.size, dc, dr) && !rules::nextToTable(b.size, dc, dr);
}

// The points a route's goblin stands on or walks straight over: all but the
// first, which it walks over only when its door, it and the next point line up.
std::vector<Point> walkedOver(const Floor& f, std::int32_t slot, const std::vector<Point>& pts) {
  std::vector<Point> w(pts.begin() + 1, pts.end());
  const gf::Vec3 door = f.level.file.slots[static_cast<std::size_t>(slot)].start;
  if (pts.size() == 1) return w;
  const gf::Vec3 a = at(pts[0]), b = at(pts[1]);
  if (std::abs((a.x - door.x) * (b.y - a.y) - (a.y - door.y) * (b.x - a.x)) < 1e-4f) w.push_back(pts[0]);
  return w;
}

// A legal placement with every table beside the routes, or none.
std::optional<std::vector<Table>> placeTables(const Floor& f, const std::vector<const std::vector<Point>*>& routes) {
  std::vector<char> onRoute(f.usable.size(), 0), smallSite(f.usable.size(), 0), mediumSite(f.usable.size(), 0);
  for (const auto* r : routes)
    for (Point p : *r) onRoute[f.id(p)] = 1;
  for (std::size_t s = 0; s < routes.size(); ++s)
    for (Point p : walkedOver(f, static_cast<std::int32_t>(s), *routes[s]))
      for (std::int32_t dc = -1; dc <= 1; ++dc)
        for (std::int32_t dr = -1; dr <= 1; ++dr) {
          const Point n{p.c + dc, p.r + dr};
          if (!f.ok(n) || onRoute[f.id(n)]) continue;
          if (rules::nextToTable(TableSize::Small, dc, dr)) smallSite[f.id(n)] = 1;
          if (rules::nextToTable(TableSize::Medium, dc, dr)) mediumSite[f.id(n)] = 1;
        }
  std::vector<Point> smalls, mediums;
  for (std::int32_t r = 0; r < f.rows; ++r)
    for (std::int32_t c = 0; c < f.cols; ++c) {
      if (smallSite[f.id({c, r})]) smalls.push_back({c, r});
      if (mediumSite[f.id({c, r})]) mediums.push_back({c, r});
    }
  const std::int32_t nS = f.level.file.small, nM = f.level.file.medium;
  std::vector<Table> placed;
  std::function<bool(std::size_t)> put = [&](std::size_t from) -> bool {
    const bool medium = static_cast<std::int32_t>(placed.size()) < nM;
    if (static_cast<std::int32_t>(placed.size()) == nM + nS) return true;
    const std::vector<Point>& sites = medium ? mediums : smalls;
    for (std::size_t i = from; i < sites.size(); ++i) {
      const Table t{sites[i], medium ? TableSize::Medium : TableSize::Small};
      if (!std::all_of(placed.begin(), placed.end(), [&](const Table& o) { return apart(o, t); })) continue;
      placed.push_back(t);
      const bool lastMedium = static_cast<std::int32_t>(placed.size()) == nM;
      if (put(lastMedium ? 0 : i + 1)) return true;
      placed.pop_back();
    }
    return false;
  };
  if (put(0)) return placed;
  return std::nullopt;
}

std::vector<const game::GoblinRow*> offered(const Level& l) {
  std::vector<const game::GoblinRow*> out;
  for (const game::GoblinRow& g : game::kGoblins)
    if (std::find(l.file.goblins.begin(), l.file.goblins.end(), std::string(g.name)) != l.file.goblins.end())
      out.push_back(&g);
  return out;
}

// What the script spends before Play: from the start button to the press of
// Play, the meal's hold taken off.
float scriptSeconds(const Level& l, const std::vector<const std::vector<Point>*>& routes) {
  std::int32_t frames = kClickFrames;  // the start button
  frames += (l.file.small + l.file.medium) * (kDragMoves + 2);
  frames += kClickFrames + static_cast<std::int32_t>(std::lround(kMealWait / kFrame));
  for (const auto* r : routes)
    frames += kClickFrames + 2 + kStepMoves * static_cast<std::int32_t>(r->size()) + kExitMoves + 1;
  frames += static_cast<std::int32_t>(std::lround(kDoorsWait / kFrame)) + 1;
  return static_cast<float>(frames) * kFrame - kMealHold;
}

rules::Walked walkPlan(const Floor& f, const std::vector<Table>& tables, const std::vector<const std::vector<Point>*>& routes,
                       const std::vector<const game::GoblinRow*>& goblins, float limit) {
  std::vector<rules::WalkGoblin> gs;
  for (std::size_t s = 0; s < routes.size(); ++s) {
    rules::WalkGoblin g{goblins[s], f.level.file.slots[s].wait, {}};
    // In the order they were made, which settles ties: the pick makes the
    // exit door and then the start door, the cursor the route's markers.
    g.markers.push_back(f.level.file.exitDoor);
    g.markers.push_back(f.level.file.slots[s].start);
    for (std::size_t i = 1; i < routes[s]->size(); ++i) g.markers.push_back(at((*routes[s])[i]));
    gs.push_back(std::move(g));
  }
  std::vector<rules::WalkTable> ts;
  for (const Table& t : tables) ts.push_back({at(t.at), t.size});
  return rules::walk(gs, ts, f.level.file.exitZone, kFrame, limit);
}

std::int32_t markersOf(const std::vector<const std::vector<Point>*>& routes) {
  std::int32_t m = 0;
  for (const auto* r : routes) m += static_cast<std::int32_t>(r->size()) + 1;
  return m;
}

// The best rating a set of routes earns with this placement, over the picks
// of goblins for its slots; the plan that earns it.
std::optional<Plan> ratePlan(const Floor& f, const std::vector<Table>& tables,
                             const std::vector<const std::vector<Point>*>& routes,
                             const std::vector<const game::GoblinRow*>& offer, std::int32_t enough) {
  const Level& l = f.level;
  const std::int32_t markers = markersOf(routes);
  const float space = rules::levelSpace(static_cast<float>(100 * markers), l.cells, 0, 0, l.compensation);
  const float script = scriptSeconds(l, routes);
  std::optional<Plan> best;
  std::vector<const game::GoblinRow*> pick(routes.size());
  std::vector<char> used(offer.size(), 0);
  std::function<void(std::size_t)> choose = [&](std::size_t s) {
    if (best && best->helmets >= enough) return;
    if (s == routes.size()) {
      const rules::Walked w = walkPlan(f, tables, routes, pick, l.countdown);
      if (!w.allArrived() || !w.allClean()) return;
      const float spent = script + w.seconds;
      if (spent >= l.countdown) return;
      const std::int32_t h = rules::helmets(spent, space);
      if (best && (best->helmets > h || (best->helmets == h && best->walkSeconds <= w.seconds))) return;
      Plan p;
      p.tables = tables;
      for (std::size_t i = 0; i < routes.size(); ++i)
        p.routes.push_back({static_cast<std::int32_t>(i), static_cast<std::int32_t>(pick[i]->id), *routes[i]});
      p.markers = markers;
      p.walkSeconds = w.seconds;
      p.clocks = w.clocks;
      p.scriptSeconds = script;
      p.helmets = h;
      for (const auto* r : routes) {
        std::int32_t straight = std::numeric_limits<std::int32_t>::max();
        for (std::int32_t rr = 0; rr < f.rows; ++rr)
          for (std::int32_t c = 0; c < f.cols; ++c)
            if (f.exitSide[f.id({c, rr})])
              straight = std::min(straight, std::abs(c - r->front().c) + std::abs(rr - r->front().r));
        p.straightMarkers += straight + 2;
      }
      best = std::move(p);
      return;
    }
    for (std::size_t g = 0; g < offer.size(); ++g) {
      if (used[g]) continue;
      used[g] = 1;
      pick[s] = offer[g];
      choose(s + 1);
      used[g] = 0;
    }
  };
  choose(0);
  return best;
}

}  // namespace

Level loadLevel(const std::string& name, const std::vector<std::string>& scenesDirs) {
  gf::SceneLibrary lib(scenesDirs);
  const std::optional<std::string> path = lib.pathOf(name);
  if (!path || path->size() < 6 || path->substr(path->size() - 6) != ".level")
    throw std::runtime_error("no level file '" + name + ".level' in the scenes folders");
  Level l;
  l.name = name;
  l.file = game::readLevelFile(*path, lib.text(*path));
  // A level outside the catalogue plays with the first level's numbers, as
  // it does when entered from that level.
  const game::LevelCatalogue::Level* row = game::LevelCatalogue::find(name);
  if (!row) row = &game::LevelCatalogue::levels().front();
  l.countdown = row->countdown;
  l.compensation = row->compensation;
  l.cells = row->gridCells;
  return l;
}

int run(const std::string& name, const std::vector<std::string>& scenesDirs, const Options& options,
        const std::optional<std::string>& scriptOut, std::ostream& out, std::ostream& err) {
  Level level;
  try {
    level = loadLevel(name, scenesDirs);
  } catch (const std::exception& e) {
    err << "goblin-floor: " << e.what() << "\n";
    return 2;
  }
  const Result r = solve(level, options);
  out << resultJson(r) << "\n";
  if (scriptOut) {
    if (!r.best) {
      err << "goblin-floor: " << name << " has no plan to write: " << r.reason << "\n";
      return 1;
    }
    std::ofstream f(*scriptOut);
    f << planScript(level, *r.best);
    if (!f) {
      err << "goblin-floor: cannot write the plan to " << *scriptOut << "\n";
      return 1;
    }
  }
  return 0;
}

Result solve(const Level& level, const Options& options) {
  const auto t0 = Clock::now();
  Result res;
  res.level = level.name;
  const Floor f(level);
  const std::vector<const game::GoblinRow*> offer = offered(level);
  const std::int32_t k = std::min<std::int32_t>({options.maxGoblins, static_cast<std::int32_t>(offer.size()),
                                                 static_cast<std::int32_t>(level.file.slots.size())});
  // The bars: three helmets, two, and a plan won within the countdown.
  const std::int32_t floorPoints = static_cast<std::int32_t>(std::count(f.usable.begin(), f.usable.end(), 1));
  const std::int32_t bars[3] = {rules::mostMarkers(rules::kHelmetBars[0], level.cells, level.compensation),
                                rules::mostMarkers(rules::kHelmetBars[1], level.cells, level.compensation),
                                3 * (floorPoints + 2)};
  const std::int32_t rating[3] = {3, 2, 1};

  // Per slot and length, the routes, found when first asked for.
  const std::vector<std::int32_t> toExit = stepsToExit(f);
  std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::vector<Point>>> routes;
  bool anyRoute = false, placed = false;
  auto routesFor = [&](std::int32_t slot, std::int32_t points) -> const std::vector<std::vector<Point>>& {
    auto [it, fresh] = routes.try_emplace({slot, points});
    if (fresh && f.first[static_cast<std::size_t>(slot)]) {
      routesOf(f, toExit, *f.first[static_cast<std::size_t>(slot)], points, true, it->second, kMostRoutes);
      if (it->second.size() >= kMostRoutes) res.plansCapped = true;
    }
    anyRoute = anyRoute || !it->second.empty();
    return it->second;
  };
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
  bool tooMany = false;
  std::int64_t visited = 0;

  // Route sets of `goblins` routes with `markers` markers in all, in turn,
  // until `visit` says stop.
  auto eachSet = [&](std::int32_t goblins, std::int32_t markers,
                     const std::function<bool(const std::vector<const std::vector<Point>*>&)>& visit) {
    std::vector<const std::vector<Point>*> set;
    std::function<bool(std::int32_t, std::int32_t)> go = [&](std::int32_t s, std::int32_t left) -> bool {
      if (s == goblins - 1) {
        for (const auto& r : routesFor(s, left - 1)) {
          set.push_back(&r);
          const bool more = visit(set);
          set.pop_back();
          if (!more) return false;
        }
        return true;
      }
      for (std::int32_t m = 2; m <= left - 2 * (goblins - s - 1); ++m)
        for (const auto& r : routesFor(s, m - 1)) {
          set.push_back(&r);
          const bool more = go(s + 1, left - m);
          set.pop_back();
          if (!more) return false;
        }
      return true;
    };
    go(0, markers);
  };

  for (int b = 0; b < 3 && !res.best && !tooMany; ++b) {
    for (std::int32_t m = 2; m <= bars[b] && !res.best && !tooMany; ++m) {
      for (std::int32_t g = 1; g <= k && !tooMany; ++g) {
        eachSet(g, m, [&](const std::vector<const std::vector<Point>*>& set) {
          if (++visited > kMostSets) {
            tooMany = true;
            return false;
          }
          std::optional<std::vector<Table>> tables = placeTables(f, set);
          if (!tables) return true;
          placed = true;
          // The first plan at a par is picked over every goblin; the rest need
          // only show that some pick earns the rating.
          std::optional<Plan> p = ratePlan(f, *tables, set, offer, res.best ? rating[b] : 4);
          if (!p || p->helmets < rating[b]) return true;
          if (!res.best) res.best = p;
          ++res.plansAtPar;
          return true;
        });
      }
    }
  }
  if (tooMany) res.plansCapped = true;
  res.winnable = res.best.has_value();
  if (!res.winnable) {
    if (tooMany) res.reason = "the search stopped at its bound of route sets before any plan won";
    else if (!anyRoute) res.reason = "no route reaches the exit from a slot's door";
    else if (!placed) res.reason = "a table that no route can reach: no legal placement puts every table beside a route";
    else res.reason = "a route longer than the time allows: every plan's walk ends after the countdown";
  }
  res.seconds = elapsed();
  return res;
}

Result bruteForce(const Level& level, std::int32_t maxGoblins) {
  Result res;
  res.level = level.name;
  const Floor f(level);
  const std::vector<const game::GoblinRow*> offer = offered(level);
  const std::int32_t k = std::min<std::int32_t>({maxGoblins, static_cast<std::int32_t>(offer.size()), 3});
  const std::vector<std::int32_t> toExit = stepsToExit(f);
  const std::int32_t points = static_cast<std::int32_t>(std::count(f.usable.begin(), f.usable.end(), 1));
  // Every route of a slot, of any length.
  std::vector<std::vector<std::vector<Point>>> all(3);
  for (std::int32_t s = 0; s < k; ++s)
    if (f.first[static_cast<std::size_t>(s)])
      for (std::int32_t n = 1; n <= points; ++n)
        routesOf(f, toExit, *f.first[static_cast<std::size_t>(s)], n, false, all[static_cast<std::size_t>(s)], kMostRoutes);
  std::vector<Point> floor;
  for (std::int32_t r = 0; r < f.rows; ++r)
    for (std::int32_t c = 0; c < f.cols; ++c)
      if (f.ok({c, r})) floor.push_back({c, r});
  // Every set of routes, every legal placement of every table anywhere off
  // them, every pick of goblins: the best rating, then the fewest markers.
  std::vector<const std::vector<Point>*> set;
  std::function<void(std::int32_t, std::int32_t)> sets = [&](std::int32_t s, std::int32_t goblins) {
    if (s == goblins) {
      std::vector<char> onRoute(f.usable.size(), 0);
      for (const auto* r : set)
        for (Point p : *r) onRoute[f.id(p)] = 1;
      std::vector<Table> placed;
      std::function<void(std::size_t)> put = [&](std::size_t from) {
        const bool medium = static_cast<std::int32_t>(placed.size()) < level.file.medium;
        if (static_cast<std::int32_t>(placed.size()) == level.file.medium + level.file.small) {
          std::optional<Plan> p = ratePlan(f, placed, set, offer, 4);
          if (p && (!res.best || p->helmets > res.best->helmets ||
                    (p->helmets == res.best->helmets && p->markers < res.best->markers)))
            res.best = p;
          return;
        }
        for (std::size_t i = from; i < floor.size(); ++i) {
          const Table t{floor[i], medium ? TableSize::Medium : TableSize::Small};
          if (onRoute[f.id(t.at)] ||
              !std::all_of(placed.begin(), placed.end(), [&](const Table& o) { return apart(o, t); }))
            continue;
          placed.push_back(t);
          put(static_cast<std::int32_t>(placed.size()) == level.file.medium ? 0 : i + 1);
          placed.pop_back();
        }
      };
      put(0);
      return;
    }
    for (const auto& r : all[static_cast<std::size_t>(s)]) {
      set.push_back(&r);
      sets(s + 1, goblins);
      set.pop_back();
    }
  };
  for (std::int32_t g = 1; g <= k; ++g) sets(0, g);
  res.winnable = res.best.has_value();
  return res;
}

std::string resultJson(const Result& r) {
  nlohmann::ordered_json j;
  j["level"] = r.level;
  j["winnable"] = r.winnable;
  j["helmets"] = r.best ? r.best->helmets : 0;
  j["markers"] = r.best ? r.best->markers : 0;
  j["walkSeconds"] = r.best ? std::round(static_cast<double>(r.best->walkSeconds) * 100) / 100 : 0.0;
  j["goblins"] = r.best ? r.best->routes.size() : 0;
  j["straightMarkers"] = r.best ? r.best->straightMarkers : 0;
  j["plansAtPar"] = r.plansAtPar;
  if (r.plansCapped) j["plansAtParCapped"] = true;
  j["seconds"] = std::round(r.seconds * 1000) / 1000;
  if (!r.winnable) j["reason"] = r.reason;
  return j.dump();
}

std::string planScript(const Level& level, const Plan& plan) {
  std::ostringstream s;
  auto gp = [](Point p) { return "name:gp_" + std::to_string(p.c) + "_" + std::to_string(p.r); };
  s << "# " << level.name << " as the solver plays it (goblin-floor --solve " << level.name << " --script FILE):\n"
    << "# " << plan.markers << " markers, " << plan.routes.size() << " goblin" << (plan.routes.size() == 1 ? "" : "s")
    << ", " << plan.helmets << " helmets.\n"
    // The splash leaves the menu's two sound objects behind, as for a player
    // who came from the menu; the script needs nothing but the game's scenes.
    << "load Presentacion\nload " << level.name << "\nframes 1\nclick OnPlayStLevel\n";
  std::int32_t small = 0, medium = 0;
  for (const Table& t : plan.tables) {
    const bool m = t.size == rules::TableSize::Medium;
    s << "drag name:" << (m ? "MesaT2_" + std::to_string(++medium) : "MesaT1_" + std::to_string(++small)) << " to "
      << gp(t.at) << "\n";
  }
  s << "click OnRouteButton\nseconds " << gf::formatNumber(kMealWait) << "\n";
  for (const Route& r : plan.routes) s << "click " << game::kGoblins[static_cast<std::size_t>(r.goblin)].selectionOp << "\n";
  for (const Route& r : plan.routes) {
    s << "press name:gP_" << r.slot + 1 << "\nframes 1\n";
    for (Point p : r.points) s << "move " << gp(p) << " frames " << kStepMoves << "\n";
    s << "move name:gP_PuertaSalida frames " << kExitMoves << "\nrelease\n";
  }
  s << "seconds " << gf::formatNumber(kDoorsWait) << "\nclick OnPlayButton\n"
    << "until active name:desempeño_PopUp == true within " << gf::formatNumber(level.countdown) << "\n";
  for (std::size_t i = 0; i < plan.routes.size(); ++i) {
    const game::GoblinRow& g = game::kGoblins[static_cast<std::size_t>(plan.routes[i].goblin)];
    s << "expect static " << g.walkerClass << "." << g.distanciaStatic << " == "
      << plan.routes[i].markers() << "\n";
    // The solver's walk against the game's clock.
    s << "expect static " << g.walkerClass << "." << g.tiempoStatic << " >= "
      << gf::formatNumber(std::floor((plan.clocks[i] - 0.1f) * 100) / 100) << "\n";
    s << "expect static " << g.walkerClass << "." << g.tiempoStatic << " <= "
      << gf::formatNumber(std::ceil((plan.clocks[i] + 0.1f) * 100) / 100) << "\n";
  }
  s << "expect active name:casco" << plan.helmets << " == true\n"
    << "expect store " << level.name << " == " << plan.helmets << "\n";
  return s.str();
}

}  // namespace solver
