#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/runner.h"
#include "engine_fixture.h"
#include "game/goblins.h"
#include "game/level_file.h"
#include "game/levels.h"
#include "goblins/PjComponentController.h"
#include "outcome/ActivateDesempneoW.h"
#include "placement/AlmNumMesas.h"
#include "routes/SeleccionPJ.h"
#include "platform/registry.h"

namespace gftest {
namespace {

using Cell = game::LevelFile::Cell;

// A file that cannot be opened gives an empty string and no error at this point.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every level of the catalogue has its level file, and the game builds its
// scene and starts it in the placement phase: the floor the file draws, the
// tables resting in the store, the obstacles down, the route button hidden.
TEST(LevelFiles, EveryLevelOfTheCatalogueLoadsIntoItsPlacementPhase) {
  TestWorld t;
  for (const auto& entry : game::LevelCatalogue::levels()) {
    const std::string scene(entry.scene);
    SCOPED_TRACE(scene);
    const std::string path = GF_SOURCE_DIR "/scenes/levels/" + scene + ".level";
    const game::LevelFile level = game::readLevelFile(path, readFile(path));
    EXPECT_EQ(level.chapter, game::LevelCatalogue::chapterName(entry.chapter));

    gf::Registry::instance().resetStatics();
    t.w().loadSceneNow(scene);
    t.frames(1);
    // The space score's cells reach the outcome from the catalogue through the scene, once.
    EXPECT_EQ(t.comp<ActivateDesempñeoW>("ZonaSalida").celdasEstapa, entry.gridCells);
    int obstacles = 0;
    for (std::int32_t r = 0; r < level.rows; ++r)
      for (std::int32_t c = 0; c < level.columns; ++c) {
        const std::string name = "gp_" + std::to_string(c) + "_" + std::to_string(r);
        gf::GameObject* p = t.w().findAny(name);
        const Cell cell = level.at(c, r);
        ASSERT_EQ(p != nullptr, cell != Cell::Hole) << name;
        if (cell == Cell::Obstacle) {
          ++obstacles;
          EXPECT_FALSE(p->activeInHierarchy()) << name << " lies under a fixed obstacle";
        } else if (cell == Cell::Point) {
          EXPECT_TRUE(p->activeInHierarchy()) << name;
          EXPECT_EQ(p->tag(), (c + r) % 2 == 0 ? "pgW" : "pgB") << name;
        }
        if (p) {
          const gf::Vec3 s = t.w().camera().worldToScreen(p->position());
          EXPECT_TRUE(s.x > 0 && s.x < 1280 && s.y > 0 && s.y < 720) << name << " is on screen";
        }
      }
    EXPECT_EQ(t.w().findAllWithTag("Obstaculo").size(), static_cast<std::size_t>(obstacles + !level.candidates.empty()));

    // Both solid colliders of every resting table touch the store.
    EXPECT_EQ(AlmNumMesas::cantT1, 2 * level.small);
    EXPECT_EQ(AlmNumMesas::cantT2, 2 * level.medium);
    EXPECT_NE(t.w().findAny("MesaT1_" + std::to_string(level.small)), nullptr);
    EXPECT_EQ(t.w().findAny("MesaT1_" + std::to_string(level.small + 1)), nullptr);
    EXPECT_EQ(t.w().findAny("MesaT2_" + std::to_string(level.medium + 1)), nullptr);
    EXPECT_FALSE(t.obj("BotonRuta").activeInHierarchy());
    EXPECT_TRUE(t.obj("NegarDrag").activeInHierarchy());
    EXPECT_FALSE(t.obj("ZonaSalida").activeInHierarchy());

    EXPECT_EQ(t.obj("gP_PuertaSalida").position(), level.exitDoor);
    auto onScreen = [&](const gf::Vec3& p, float half) {
      const gf::Vec3 lo = t.w().camera().worldToScreen({p.x - half, p.y - half, 0});
      const gf::Vec3 hi = t.w().camera().worldToScreen({p.x + half, p.y + half, 0});
      return std::min(lo.x, hi.x) >= 0 && std::max(lo.x, hi.x) <= 1280 && std::min(lo.y, hi.y) >= 0 &&
             std::max(lo.y, hi.y) <= 720;
    };
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(t.obj("gPunto" + std::to_string(i + 1)).position(), level.slots[i].route);
      EXPECT_EQ(t.obj("gP_" + std::to_string(i + 1)).position(), level.slots[i].start);
      // A goblin picked for the slot waits behind its door, in view.
      EXPECT_EQ(t.obj("gEspera" + std::to_string(i + 1)).position(), level.slots[i].wait);
      EXPECT_NEAR(gf::distance(level.slots[i].wait, level.slots[i].start), game::LevelFile::kWaitBehindDoor, 1e-5);
      EXPECT_TRUE(onScreen(level.slots[i].wait, t.comp<gf::Sprite>("Hink").size.x / 2)) << "slot " << i + 1;
    }
    // The goblin selection: its anchors are the level's, its buttons wait
    // for the route button.
    const auto& selection = t.comp<SeleccionPJ>("SeleccionGoblins");
    EXPECT_EQ(selection.gP_PuertaSalida.get(), &t.obj("gP_PuertaSalida"));
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(selection.gPunto[i].get(), &t.obj("gPunto" + std::to_string(i + 1)));
      EXPECT_EQ(selection.gP[i].get(), &t.obj("gP_" + std::to_string(i + 1)));
    }
    for (std::size_t g = 0; g < game::kGoblins.size(); ++g) {
      const game::GoblinRow& row = game::kGoblins[g];
      const std::string name(row.name);
      EXPECT_EQ(t.obj("Casa" + name).position(), level.homes[g]);
      // Each goblin waits at its home, in view, not yet sent out.
      gf::GameObject& goblin = t.obj(name);
      EXPECT_EQ(goblin.position(), level.homes[g]);
      EXPECT_TRUE(onScreen(goblin.position(), 0.55f)) << name;
      EXPECT_EQ(goblin.tag(), "Untagged");
      EXPECT_FALSE(goblin.get<gf::BoxCollider>()->enabled());
      EXPECT_FALSE(goblin.componentByType(row.walkerClass)->enabled());
      EXPECT_EQ(selection.goblins[g].get(), &goblin);
      EXPECT_EQ(t.comp<PjComponentController>("Controller").goblins[g].get(), &goblin);
      const bool offered = std::find(level.goblins.begin(), level.goblins.end(), name) != level.goblins.end();
      gf::GameObject& button = t.obj(std::string(row.selectionButton));
      EXPECT_EQ(selection.buttons[g].get(), &button);
      EXPECT_EQ(button.tag(), offered ? "Unlock" : "Lock");
      EXPECT_EQ(goblin.get<gf::Sprite>()->color.a, offered ? 1.0f : 0.45f) << "a goblin not offered rests, dimmed";
      EXPECT_FALSE(button.get<gf::Button>()->pressable);
      EXPECT_NE(selection.routeTemplates[g].get(), nullptr);
      EXPECT_EQ(selection.doorTemplates[g].tag(), row.doorTag);
    }
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(selection.gEspera[i].get(), &t.obj("gEspera" + std::to_string(i + 1)));
    EXPECT_FALSE(t.comp<PjComponentController>("Controller").enabled());
    EXPECT_FALSE(t.obj("RouteCursor").activeSelf());
    EXPECT_EQ(t.obj("RouteCursor").tag(), "rManager");
  }
  gf::Registry::instance().resetStatics();
}

// What a player presses or drags while planning, each with the field of its
// level file and how far from its centre a press still takes it: the start
// doors and the exit door (a door's box), the tables resting in the store
// (their bodies) and the grid points (their circles).
struct Pressable {
  std::string object, field;
  float reach;
};

std::vector<Pressable> pressables(const game::LevelFile& level) {
  std::vector<Pressable> out;
  for (std::size_t i = 0; i < 3; ++i)
    out.push_back({"gP_" + std::to_string(i + 1), "slots." + std::to_string(i) + ".start", 0.3f});
  out.push_back({"gP_PuertaSalida", "exit.door", 0.3f});
  for (std::int32_t n = 1; n <= level.small; ++n) out.push_back({"MesaT1_" + std::to_string(n), "store.small", 0.3f});
  for (std::int32_t n = 1; n <= level.medium; ++n) out.push_back({"MesaT2_" + std::to_string(n), "store.medium", 0.38f});
  for (std::int32_t r = 0; r < level.rows; ++r)
    for (std::int32_t c = 0; c < level.columns; ++c)
      if (level.at(c, r) == Cell::Point || level.at(c, r) == Cell::Candidate)
        out.push_back({"gp_" + std::to_string(c) + "_" + std::to_string(r),
                       "floor." + std::to_string(level.rows - 1 - r), 0.2f});
  return out;
}

// The first of a level's pressables that some part of lies under a HUD panel
// that takes the press (a goblin button, pause, route, Play), as the
// planning phases draw the HUD: "FILE: field 'F': OBJECT lies under the
// HUD's PANEL", or nothing.
std::string underTheHud(gf::World& w, const std::string& path, const game::LevelFile& level) {
  for (const Pressable& p : pressables(level)) {
    gf::GameObject* o = w.findAny(p.object);
    if (!o) return path + ": field '" + p.field + "': no " + p.object + " in the scene";
    const gf::Vec3 at = o->position();
    for (const auto [dx, dy] : {std::pair{0.f, 0.f}, {-1.f, -1.f}, {-1.f, 1.f}, {1.f, -1.f}, {1.f, 1.f}}) {
      const gf::Vec3 s = w.camera().worldToScreen({at.x + dx * p.reach, at.y + dy * p.reach, 0});
      if (gf::GameObject* ui = w.uiAt(s.x, s.y))
        return path + ": field '" + p.field + "': " + p.object + " lies under the HUD's " + ui->name() +
               ", which takes the press";
    }
  }
  return "";
}

// Nothing a player must press or drag lies under the HUD in any level, the
// route button shown as it is once the store is empty, in the window's
// layout and in a phone's (its camera, its larger buttons, a finger's
// reach); and the check sees a door that the camera puts under the goblin
// selection.
TEST(LevelFiles, NothingAPlayerPressesLiesUnderTheHud) {
  TestWorld t;
  for (const auto& entry : game::LevelCatalogue::levels()) {
    const std::string scene(entry.scene);
    const std::string path = "scenes/levels/" + scene + ".level";
    const game::LevelFile level = game::readLevelFile(path, readFile(GF_SOURCE_DIR "/" + path));
    gf::Registry::instance().resetStatics();
    t.w().loadSceneNow(scene);
    t.frames(1);
    t.obj("BotonRuta").setActive(true);
    EXPECT_EQ(underTheHud(t.w(), path, level), "");
    t.w().setScreen(844, 390);
    t.w().input().setTouchReach(44 * 720.0f / 390);
    EXPECT_EQ(underTheHud(t.w(), path, level), "") << "on a phone";
    t.w().setScreen(1280, 720);
    t.w().input().setTouchReach(0);
    if (scene != "Taberna_LVL1") continue;
    const gf::Camera framed = t.w().camera();
    const gf::Vec3 door = t.obj("gP_1").position();
    // The camera moved so that the first door shows at the first button's centre.
    const gf::Vec3 button = t.w().screenPositionOf(t.obj("HinkBut"));
    t.w().camera().centerX = door.x - (button.x - 640.0f) * framed.unitsPerPixel();
    t.w().camera().centerY = door.y + (button.y - 360.0f) * framed.unitsPerPixel();
    EXPECT_EQ(underTheHud(t.w(), path, level),
              path + ": field 'slots.0.start': gP_1 lies under the HUD's HinkBut, which takes the press");
    t.w().camera() = framed;
  }
  gf::Registry::instance().resetStatics();
}

// A valid level file, and one mistake at a time in it: each is refused with
// the file, the line and what is wrong, and the runner exits 2.
const char* const kGood = R"({
  "chapter": "Taberna",
  "floor": [
    "...",
    "...",
    "..."
  ],
  "store": { "at": [-2.5, 1], "small": 1, "medium": 0 },
  "goblins": ["Hink"],
  "slots": [
    { "route": [0, -1], "start": [0, -1] },
    { "route": [1, -1], "start": [1, -1] },
    { "route": [2, -1], "start": [2, -1] }
  ],
  "exit": { "zone": [4.5, 1], "door": [3.5, 1] },
  "homes": { "Hink": [-4, -1], "Grold": [-3, -1], "Hagob": [-2, -1], "Shagal": [-1, -1], "Imox": [-5, -1] }
}
)";

// kGood's floor, and its second slot with the start put into a hole of a
// floor: in the middle, between four points; in a notch, where behind the
// door lies towards a point.
const char* const kFloor = "    \"...\",\n    \"...\",\n    \"...\"";
// The hole is at (1, 1), with points left, right, above and below it, so each direction away from
// one point leads to another.
const char* const kHoleInTheMiddle = "    \"...\",\n    \". .\",\n    \"...\"";
// The first text row is the top one, row 2. The door at (1, 1) has points to its left and below,
// so the side away from both leads up and right, towards gp_2_2.
const char* const kNotchInACorner = "    \". .\",\n    \".  \",\n    \"...\"";
// Must match kGood letter for letter, since the replacement searches for this text.
const char* const kSlot1 = "{ \"route\": [1, -1], \"start\": [1, -1] }";
// The route anchor moves along with the start, into the place that is a point in kFloor but a hole
// in the two floors above.
const char* const kSlot1InTheHole = "{ \"route\": [1, 1], \"start\": [1, 1] }";

// `what` is also the test's name and part of its folder's name, so it must be unique and made of
// letters, digits and underscores. The value "none" marks the unbroken file, whose line and
// message are not looked at.
struct BrokenLevel {
  const char* what;
  const char* from;  // replaced in kGood by `to`
  const char* to;
  int line;
  const char* message;  // after "FILE:LINE: "
  const char* scene = "Broken";
  const char* from2 = "";  // a second replacement, when one mistake takes two
  const char* to2 = "";
};

class BrokenLevels : public ::testing::TestWithParam<BrokenLevel> {};

// The camera frames what the templates draw: a larger exit zone in a
// scenes folder searched first widens the view of every level, and a goblin
// template with no picture size is named when a level loads.
TEST(LevelFiles, TheCameraTakesItsSizesFromTheTemplates) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("gf-level-sizes-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "templates");
  auto cameraWith = [&](const std::string& library, const std::string& from, const std::string& to) {
    std::ifstream in(GF_SOURCE_DIR "/scenes/templates/" + library + ".json");
    std::stringstream text;
    text << in.rdbuf();
    std::string t = text.str();
    if (!from.empty()) t.replace(t.find(from), from.size(), to);
    std::ofstream(dir / "templates" / (library + ".json")) << t;
    gf::Log log;
    gf::MemoryStoreBackend mem;
    gf::Store store(mem, log);
    gf::WorldConfig cfg;
    cfg.scenesDirs = {dir.string(), GF_SOURCE_DIR "/scenes"};
    cfg.assetsDir = GF_SOURCE_DIR "/assets";
    gf::World w(cfg, log, store);
    w.loadSceneNow("Taberna_LVL1");
    return w.camera().halfHeight;
  };
  const float usual = cameraWith("level", "", "");
  const std::string exitPicture = "\"image\": \"art/routes/exit_zone.svg\", \"size\": [2, 1]";
  EXPECT_GT(cameraWith("level", exitPicture, "\"image\": \"art/routes/exit_zone.svg\", \"size\": [2, 60]"), usual + 20);
  fs::remove(dir / "templates/level.json");
  try {
    cameraWith("goblins", "{ \"type\": \"Sprite\", \"size\": [1.1, 1.1],", "{ \"type\": \"Sprite\",");
    ADD_FAILURE() << "a level framed goblins of no size";
  } catch (const gf::SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("Taberna_LVL1.level: the template 'Goblin' of templates/goblins.json, which "
                                         "frames the level, has no sprite with a size"),
              std::string::npos)
        << e.what();
  }
  fs::remove_all(dir);
}

TEST_P(BrokenLevels, AreRefusedWithFileAndLine) {
  const BrokenLevel& c = GetParam();
  std::string text = kGood;
  for (const auto& [from, to] : {std::pair{c.from, c.to}, std::pair{c.from2, c.to2}}) {
    // An empty search text would be found at position 0 and put `to` in front of the file, so an
    // unused pair is skipped.
    if (!*from) continue;
    const auto at = text.find(from);
    // If kGood is edited and a case's text is no longer in it, the case stops here instead of
    // running on an unbroken file.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, std::string(from).size(), to);
  }
  const std::string dir = ::testing::TempDir() + "gf_level_" + c.what;
  // Clears what an earlier run left in the folder, its saves included.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The scene's name is the file's name. Taberna_LVL2 is a level of the catalogue, so there the
  // file's chapter is held against the catalogue's.
  const std::string file = dir + "/" + c.scene + ".level";
  std::ofstream(file) << text;

  gf::RunnerOptions o;
  o.game.scene = c.scene;
  o.game.scenesDir = dir;
  o.saveDir = dir + "/saves";
  o.scriptText = "frames 1\n";
  std::ostringstream out, err;
  const int code = gf::runHeadless(o, out, err);
  // The control case: kGood itself must run, so that a refusal in another case can be put down to
  // its one change.
  if (std::string(c.what) == "none") {
    EXPECT_EQ(code, 0) << err.str();
    return;
  }
  EXPECT_EQ(code, 2);
  // Compares all of the error output, so a second message or an extra line fails as well.
  EXPECT_EQ(err.str(), file + ":" + std::to_string(c.line) + ": " + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLevels,
    ::testing::Values(
        BrokenLevel{"none", "", "", 0, ""},
        BrokenLevel{"json", "\"goblins\": [\"Hink\"],", "\"goblins\": [\"Hink\"]", 10,
                    "bad JSON: parse error at line 10, column 9: syntax error while parsing object - unexpected string "
                    "literal; expected '}'"},
        BrokenLevel{"key_twice", "\"goblins\": [\"Hink\"],", "\"goblins\": [\"Hink\"], \"goblins\": [],", 9,
                    "the key \"goblins\" is written twice in one object (also on line 9)"},
        BrokenLevel{"bad_key", "\"chapter\": \"Taberna\",", "\"chapter\": \"Taberna\", \"colour\": 1,", 2,
                    "field 'colour': unknown key (chapter, floor, store, goblins, slots, exit, homes)"},
        BrokenLevel{"missing_key", "\"exit\": { \"zone\": [4.5, 1], \"door\": [3.5, 1] },", "", 1,
                    "field 'exit': missing"},
        BrokenLevel{"chapter", "\"Taberna\"", "\"Taverna\"", 2,
                    "field 'chapter': unknown chapter 'Taverna' (Taberna, Feria, Castillo)"},
        BrokenLevel{"chapter_of_the_catalogue", "\"Taberna\"", "\"Feria\"", 2,
                    "field 'chapter': Taberna_LVL2 is a level of Taberna", "Taberna_LVL2"},
        BrokenLevel{"ragged_row", "    \"...\",\n    \"...\",\n", "    \"...\",\n    \"..\",\n", 5,
                    "field 'floor.1': every row has as many places as the first (3): write a hole as a space"},
        BrokenLevel{"unknown_mark", "    \"...\",\n    \"...\",\n", "    \"...\",\n    \".o.\",\n", 5,
                    "field 'floor.1': column 1: unknown mark 'o' (. a point, space a hole, X a fixed obstacle, 1 to 6 "
                    "the obstacle's candidates)"},
        BrokenLevel{"candidate_seven", "    \"...\",\n    \"...\",\n    \"...\"", "    \"123\",\n    \"456\",\n    \"7..\"",
                    6,
                    "field 'floor.2': column 0: unknown mark '7' (. a point, space a hole, X a fixed obstacle, 1 to 6 "
                    "the obstacle's candidates)"},
        BrokenLevel{"fewer_candidates", "    \"...\",\n    \"...\",\n", "    \"1.2\",\n    \".3.\",\n", 3,
                    "field 'floor': the random obstacle takes six candidate points, 1 to 6, or none; missing: 4, 5, 6"},
        BrokenLevel{"candidate_twice", "    \"...\",\n    \"...\",\n    \"...\"", "    \"123\",\n    \"456\",\n    \"1..\"",
                    3, "field 'floor': each candidate point is marked once; marked more than once: 1"},
        BrokenLevel{"no_point", "    \"...\",\n    \"...\",\n    \"...\"", "    \"   \",\n    \"   \",\n    \"   \"", 3,
                    "field 'floor': the floor has no grid point"},
        BrokenLevel{"table_count", "\"small\": 1", "\"small\": -1", 8,
                    "field 'store.small': expected a whole number from 0 to 20"},
        BrokenLevel{"no_table", "\"small\": 1", "\"small\": 0", 8, "field 'store': a level has at least one table"},
        BrokenLevel{"goblin", "[\"Hink\"]", "[\"Hink\", \"Hinky\"]", 9,
                    "field 'goblins.1': no goblin named 'Hinky' (Hink, Grold, Hagob, Shagal, Imox)"},
        BrokenLevel{"two_slots", "    { \"route\": [1, -1], \"start\": [1, -1] },\n", "", 10,
                    "field 'slots': expected the three route slots, [ { \"route\", \"start\" } x 3 ]"},
        BrokenLevel{"start_on_the_floor", "\"start\": [1, -1]", "\"start\": [1, 0]", 12,
                    "field 'slots.1.start': a start anchor stands off the floor, one step from a grid point"},
        BrokenLevel{"start_away_from_the_floor", "\"start\": [1, -1]", "\"start\": [1, -2]", 12,
                    "field 'slots.1.start': a start anchor stands off the floor, one step from a grid point"},
        // A goblin waits behind its door; from there a grid point or the
        // exit door as near as the door would lead its walk off its route.
        BrokenLevel{"start_between_points", kFloor, kHoleInTheMiddle, 12,
                    "field 'slots.1.start': a start anchor between two grid points has no side away from the floor",
                    "Broken", kSlot1, kSlot1InTheHole},
        BrokenLevel{"start_in_a_corner", kFloor, kNotchInACorner, 12,
                    "field 'slots.1.start': a goblin waiting behind this door stands as near the grid point gp_2_2 as "
                    "the door, so its route would not begin at the door",
                    "Broken", kSlot1, kSlot1InTheHole},
        BrokenLevel{"exit_door_behind_a_start", "\"door\": [3.5, 1]", "\"door\": [1, -1.5]", 12,
                    "field 'slots.1.start': a goblin waiting behind this door stands as near the exit door as this "
                    "door, so its route would not begin here"},
        BrokenLevel{"exit_out_of_reach", "\"door\": [3.5, 1]", "\"door\": [5, 1]", 15,
                    "field 'exit.door': no grid point stands within a step of the exit door, so no route could end "
                    "on it"},
        BrokenLevel{"position", "\"zone\": [4.5, 1]", "\"zone\": [4.5]", 15,
                    "field 'exit.zone': expected a position [x, y] in grid steps, each from -1000 to 1000"},
        BrokenLevel{"far_away", "\"start\": [1, -1]", "\"start\": [1e30, -1]", 12,
                    "field 'slots.1.start': expected a position [x, y] in grid steps, each from -1000 to 1000"},
        BrokenLevel{"home_missing", ", \"Imox\": [-5, -1]", "", 16,
                    "field 'homes.Imox': missing: every goblin has a home, offered or not"}),
    [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace gftest
