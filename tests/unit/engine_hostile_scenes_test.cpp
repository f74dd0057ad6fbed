// Scene and level files written to break the loader: each one must stop the
// run with status 2 and one message, `file:line: object: field: what`, never
// a crash, a wrapped number or a file read from outside the game's folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine_fixture.h"

namespace gftest {
namespace {

namespace fs = std::filesystem;

// A count of 0 or less gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// 12 000 objects inside each other: enough to overflow the stack of a loader
// that recurses without a bound.
std::string deepChildren() {
  return "{ \"objects\": [" + repeat("{ \"name\": \"A\", \"children\": [", 12000) + repeat("] }", 12000) + "] }";
}

// A chain of 12 000 templates, each using the next.
std::string templateChain() {
  std::string t = "{ \"templates\": {\n";
  for (int i = 0; i < 12000; ++i) t += "\"T" + std::to_string(i) + "\": { \"use\": \"T" + std::to_string(i + 1) + "\" },\n";
  // The empty last template ends the chain, so no step names an unknown template and depth is the
  // one fault left to report.
  return t + "\"T12000\": {} },\n\"objects\": [ { \"use\": \"T0\" } ] }";
}

// 50 templates, each an object with a child whose own child uses the next:
// objects 100 deep, templates 50, and no file nested deeper than eight.
std::string nestedThroughTemplates() {
  // Each template adds two levels of objects but one step of use. The 64-object limit is therefore
  // passed about two thirds of the way down, while the whole chain of 51 uses stays below the
  // separate limit of 64 for templates.
  std::string t = "{ \"templates\": {\n";
  for (int i = 0; i < 50; ++i)
    t += "\"T" + std::to_string(i) + "\": { \"children\": [ { \"children\": [ { \"use\": \"T" + std::to_string(i + 1) +
         "\" } ] } ] },\n";
  return t + "\"T50\": {} },\n\"objects\": [ { \"use\": \"T0\" } ] }";
}

// The path of an unnamed object `n` deep.
std::string objectPath(int n) {
  // Messages call an object without a name "Object", so depth 64 is 64 such names joined by 63
  // slashes.
  std::string p = "Object";
  for (int i = 1; i < n; ++i) p += "/Object";
  return p;
}

std::string object(const std::string& components) {
  return "{ \"objects\": [\n  { \"name\": \"A\",\n    \"components\": [ " + components + " ] } ] }";
}

std::string level(const std::string& store) {
  return "{ \"chapter\": \"Taberna\", \"floor\": [\"...\", \"...\"],\n"
         "  \"store\": " + store + ",\n"
         "  \"goblins\": [\"Hink\"],\n"
         "  \"slots\": [ { \"route\": [0, -1], \"start\": [0, -1] }, { \"route\": [1, -1], \"start\": [1, -1] },\n"
         "             { \"route\": [2, -1], \"start\": [2, -1] } ],\n"
         "  \"exit\": { \"zone\": [4, 1], \"door\": [3, 1] },\n"
         "  \"homes\": { \"Hink\": [-3, 0], \"Grold\": [-3, 1], \"Hagob\": [-2, 0], \"Shagal\": [-2, 1], \"Imox\": [-1, 0] } }";
}

struct Hostile {
  // Names both the case's folder and its test, so it must be unique and made of letters, digits
  // and underscores, as the test library demands of parameter names.
  const char* what;
  std::string file;  // written as the scene "Broken" unless `more` says otherwise
  std::string text;
  std::string at;    // "FILE:LINE: " the message starts with, FILE relative to the case's folder
  std::string says;  // and what it then says
  // Path relative to the case's folder, then the text. The test creates just the templates
  // subfolder, so a path into another one could not be opened for writing.
  std::vector<std::pair<std::string, std::string>> more = {};
};

class HostileScenes : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileScenes, StopTheRunWithFileLineAndWhat) {
  const Hostile& c = GetParam();
  // One folder for each case, emptied first: a file left by an earlier run would otherwise be
  // loaded along with the new ones.
  const fs::path dir = fs::path(::testing::TempDir()) / ("gf_hostile_" + std::string(c.what));
  fs::remove_all(dir);
  fs::create_directories(dir / "templates");
  // The unnamed stream closes at the end of the statement, so the text is on disk before the run
  // opens the file.
  std::ofstream(dir / c.file) << c.text;
  for (const auto& [rel, text] : c.more) std::ofstream(dir / rel) << text;

  gf::RunnerOptions o;
  o.game.scene = "Broken";
  o.game.scenesDir = dir.string();
  // Saves go inside the case's folder too, which keeps the run away from real save files and lets
  // the next run clear them.
  o.saveDir = (dir / "saves").string();
  std::ostringstream out, err;
  // An EXPECT, not an ASSERT, so that a wrong status still lets the message be compared below.
  EXPECT_EQ(gf::runHeadless(o, out, err), 2) << err.str();
  // The comparison is with the whole error stream, so a second message, a missing line end or a
  // different path fails the case.
  const std::string want = (dir / c.at).string() + c.says + "\n";
  EXPECT_EQ(err.str(), want);
}

// The numbers sit on different limits. 1e400 does not fit a double, so the parser refuses it; 1e39
// fits a double but not a float, so the field's own range check must catch it.
// 18446744073709551615 is 2^64 - 1, which would turn into -1 if cut to 32 bits. Among the paths,
// "sounds/../../x" starts in a folder of assets, and its second ".." climbs out of assets. The
// last argument turns each case's `what` into its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileScenes,
    ::testing::Values(
        // Depth: the stack never runs out.
        Hostile{"deep_children", "Broken.json", deepChildren(), "Broken.json:1: ",
                "arrays and objects nest deeper than 128 levels"},
        Hostile{"template_chain", "Broken.json", templateChain(), "Broken.json:65: ",
                "field 'use': templates use templates more than 64 deep"},
        Hostile{"nested_through_templates", "Broken.json", nestedThroughTemplates(), "Broken.json:34: ",
                "object '" + objectPath(64) + "': field 'children': objects nest more than 64 deep"},
        // Numbers: none overflows, wraps or turns infinite.
        Hostile{"overflow", "Broken.json", "{ \"objects\": [\n  { \"name\": \"A\", \"position\": [1e400, 0] } ] }",
                "Broken.json:2: ", "bad JSON: number overflow parsing '1e400'"},
        Hostile{"overflow_in_library", "Broken.json", "{ \"import\": [\"lib\"], \"objects\": [] }",
                "templates/lib.json:3: ", "bad JSON: number overflow parsing '-1e400'",
                {{"templates/lib.json", "{ \"templates\": {\n  \"T\": {\n    \"rotation\": -1e400 } } }"}}},
        Hostile{"overflow_in_level", "Broken.level", level("{ \"at\": [1e400, 0], \"small\": 1, \"medium\": 0 }"),
                "Broken.level:2: ", "bad JSON: number overflow parsing '1e400'"},
        Hostile{"order_wraps", "Broken.json", object("{ \"type\": \"Sprite\",\n \"order\": 18446744073709551615 }"),
                "Broken.json:4: ",
                "object 'A': field 'Sprite.order': out of the 32-bit range (-2147483648 to 2147483647): "
                "18446744073709551615"},
        Hostile{"count_wraps", "Broken.level", level("{ \"at\": [-3, 3], \"small\": 18446744073709551615, \"medium\": 0 }"),
                "Broken.level:2: ", "field 'store.small': expected a whole number from 0 to 20"},
        Hostile{"position_too_far", "Broken.json", "{ \"objects\": [\n  { \"name\": \"A\", \"position\": [0, 1e39] } ] }",
                "Broken.json:2: ", "object 'A': field 'position': a number from -1000000 to 1000000, not 1e+39"},
        Hostile{"size_too_large", "Broken.json", object("{ \"type\": \"Sprite\", \"size\": [1e39, 1] }"),
                "Broken.json:3: ", "object 'A': field 'Sprite.size': a number from -1000000 to 1000000, not 1e+39"},
        Hostile{"set_too_large", "Broken.json",
                "{ \"templates\": { \"T\": { \"components\": [ { \"type\": \"Text\" } ] } },\n \"objects\": [\n"
                "  { \"name\": \"A\", \"use\": \"T\",\n    \"set\": { \"Text.size\": 1e300 } } ] }",
                "Broken.json:4: ", "object 'A': field 'Text.size': a number from -1000000 to 1000000, not 1e+300"},
        Hostile{"camera_too_large", "Broken.json", "{ \"camera\": {\n  \"halfHeight\": 1e39 },\n  \"objects\": [] }",
                "Broken.json:2: ", "field 'camera.halfHeight': a number from -1000000 to 1000000, not 1e+39"},
        Hostile{"camera_unknown_key", "Broken.json", "{ \"camera\": { \"halfHeight\": 5,\n  \"zoom\": 2 },\n  \"objects\": [] }",
                "Broken.json:2: ", "field 'camera.zoom': unknown key (center, halfHeight, short)"},
        // Messages that had no line.
        Hostile{"import_not_a_list", "Broken.json", "{\n  \"import\": \"floor\",\n  \"objects\": [] }", "Broken.json:2: ",
                "field 'import': expected a list of template library names"},
        Hostile{"no_objects", "Broken.json", "{\n  \"objects\": 3 }", "Broken.json:2: ",
                "field 'objects': expected a list of objects"},
        Hostile{"unknown_library_key", "Broken.json", "{ \"import\": [\"lib\"], \"objects\": [] }", "templates/lib.json:2: ",
                "field 'objets': unknown key (import, templates)", {{"templates/lib.json", "{\n  \"objets\": [] }"}}},
        // Files: scene data names files inside assets/ only.
        Hostile{"sprite_outside_assets", "Broken.json", object("{ \"type\": \"Sprite\",\n \"image\": \"../../etc/x.svg\" }"),
                "Broken.json:4: ", "object 'A': field 'Sprite.image': '../../etc/x.svg' is not a path inside assets/"},
        Hostile{"image_absolute", "Broken.json", object("{ \"type\": \"Image\", \"image\": \"/etc/x.svg\" }"),
                "Broken.json:3: ", "object 'A': field 'Image.image': '/etc/x.svg' is not a path inside assets/"},
        Hostile{"clip_outside_assets", "Broken.json", object("{ \"type\": \"AudioSource\", \"clip\": \"sounds/../../x\" }"),
                "Broken.json:3: ", "object 'A': field 'AudioSource.clip': 'sounds/../../x' is not a path inside assets/"},
        Hostile{"set_outside_assets", "Broken.json",
                "{ \"templates\": { \"T\": { \"components\": [ { \"type\": \"Sprite\" } ] } },\n \"objects\": [\n"
                "  { \"name\": \"A\", \"use\": \"T\", \"set\": {\n    \"Sprite.image\": \"art/../../../x.svg\" } } ] }",
                "Broken.json:4: ", "object 'A': field 'Sprite.image': 'art/../../../x.svg' is not a path inside assets/"},
        Hostile{"anim_outside_assets", "Broken.json", object("{ \"type\": \"AnimationPlayer\", \"anim\": \"anim/../../x.json\" }"),
                "Broken.json:3: ",
                "object 'A': field 'AnimationPlayer.anim': 'anim/../../x.json' is not a path inside assets/"}),
    [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace gftest
