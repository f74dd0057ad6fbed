// Renders every recipe of assets/sounds/ at the rates a sound device or a
// browser's audio context runs at, and prints a digest of each clip's
// samples: tools/web-compare runs it natively and under node, and the two
// must print the same, so that the synthesiser sounds the same everywhere.
//   gf_clip_digest ASSETS_DIR
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/synth.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gf_clip_digest ASSETS_DIR\n");
    return 2;
  }
  std::vector<std::filesystem::path> recipes;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(argv[1]) / "sounds"))
    if (e.path().extension() == ".json") recipes.push_back(e.path());
  std::sort(recipes.begin(), recipes.end());
  if (recipes.empty()) {
    std::fprintf(stderr, "gf_clip_digest: no recipes in %s/sounds\n", argv[1]);
    return 1;
  }
  for (const auto& path : recipes) {
    for (int rate : {22050, 44100, 48000}) {
      const gf::ClipBuffer clip = gf::renderClip(gf::loadClipRecipe(path.string()), rate);
      // FNV-1a over the samples' bytes: one flipped bit anywhere shows.
      std::uint64_t h = 1469598103934665603ull;
      for (float s : clip.samples) {
        std::uint32_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        for (int b = 0; b < 4; ++b) h = (h ^ ((bits >> (8 * b)) & 0xffu)) * 1099511628211ull;
      }
      std::printf("%s %d Hz: %zu samples, %016llx\n", path.stem().string().c_str(), rate, clip.samples.size(),
                  static_cast<unsigned long long>(h));
    }
  }
  return 0;
}
