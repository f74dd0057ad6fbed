/*
 * Times the rendering of each sound recipe found as a .json file in the assets/sounds folder, one
 * benchmark per recipe. The cases are registered during static set-up, before main runs.
 */
#include "platform/synth.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#ifndef GF_SOURCE_DIR
#define GF_SOURCE_DIR "."
#endif

namespace {

// Every clip is rendered while the game starts, so each one's cost adds to
// the wait before the first frame.
void renderClip(benchmark::State& state, const gf::ClipRecipe& recipe) {
  constexpr int kRate = 48000;
  std::size_t samples = 0;
  for (auto _ : state) {
    auto clip = gf::renderClip(recipe, kRate);
    samples = clip.samples.size();
    benchmark::DoNotOptimize(clip.samples.data());
  }
  // Items are samples, so the report gives samples rendered per second, summed over the
  // iterations.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples));
}

const bool registered = [] {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  const auto dir = fs::path(GF_SOURCE_DIR) / "assets" / "sounds";
  std::error_code ec;
  // With an error code, a folder that cannot be opened gives an empty range, not an exception.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    // An exception leaving static set-up would end the program, so a recipe that fails with
    // SynthError is printed and skipped.
    try {
      const auto recipe = gf::loadClipRecipe(f.string());
      benchmark::RegisterBenchmark(("RenderClip/" + recipe.name).c_str(), renderClip, recipe)
          ->Unit(benchmark::kMillisecond);
    } catch (const gf::SynthError& e) {
      std::cerr << e.what() << '\n';
    }
  }
  return true;
}();

}  // namespace
