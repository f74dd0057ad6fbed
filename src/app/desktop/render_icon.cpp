// Draws one picture of assets/ to a square PNG, as the game draws it: the
// icons that the install lays out are made here at build time.
//   gf_render_icon ASSETS_DIR ART.svg SIZE OUT.png
#include <cairo.h>

#include <iostream>
#include <string>

#include "app/desktop/renderer.h"
#include "platform/format.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: gf_render_icon ASSETS_DIR ART.svg SIZE OUT.png\n";
    return 2;
  }
  const auto size = gf::parseWhole(argv[3]);
  if (!size || *size < 16 || *size > 1024) {
    std::cerr << "gf_render_icon: SIZE is a whole number of pixels from 16 to 1024, not '" << argv[3] << "'\n";
    return 2;
  }
  gf::desktop::ImageCache images(argv[1]);
  std::string error;
  const int n = static_cast<int>(*size);
  cairo_surface_t* s = images.get(argv[2], n, n, {}, error);
  if (!s) {
    std::cerr << "gf_render_icon: " << argv[1] << "/" << argv[2] << ": " << error << "\n";
    return 1;
  }
  if (const cairo_status_t st = cairo_surface_write_to_png(s, argv[4]); st != CAIRO_STATUS_SUCCESS) {
    std::cerr << "gf_render_icon: cannot write " << argv[4] << ": " << cairo_status_to_string(st) << "\n";
    return 1;
  }
  return 0;
}
