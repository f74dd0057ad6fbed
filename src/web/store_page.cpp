// The progress in the page's localStorage, through Module.gfStore (shell/game.js).
#include <emscripten.h>

#include <cstdlib>

#include "web/StoreHost.h"

// Each answers a string made with malloc, or null.
EM_JS(char*, gf_page_probe, (), { return allocateUTF8(Module.gfStore.probe()); });
// A missing value stays a null pointer, which take() turns into nullopt, so the store can tell it
// from an empty string.
EM_JS(char*, gf_page_read, (), {
  const v = Module.gfStore.read();
  return v === null ? 0 : allocateUTF8(v);
});
EM_JS(int, gf_page_write, (const char* text), { return Module.gfStore.write(UTF8ToString(text)) ? 1 : 0; });
EM_JS(char*, gf_page_keep_aside, (), { return allocateUTF8(Module.gfStore.keepAside()); });
EM_JS(char*, gf_page_describe, (), { return allocateUTF8(Module.gfStore.describe()); });

namespace gf::web {

namespace {

// Copies the string and frees the page's buffer, so each pointer may be passed here once and not
// used afterwards.
std::optional<std::string> take(char* s) {
  if (!s) return std::nullopt;
  std::string out(s);
  std::free(s);
  return out;
}

class PageHost : public StoreHost {
 public:
  // The page is asked for its description once, here; describe() then answers from the copy.
  PageHost() : describe_(take(gf_page_describe()).value_or("the page's storage")) {}
  std::string describe() const override { return describe_; }
  std::string probe() override { return take(gf_page_probe()).value_or(""); }
  std::optional<std::string> read() override { return take(gf_page_read()); }
  // The page's 1 or 0 becomes the bool by which WebStoreBackend notes a refusal.
  bool write(const std::string& content) override { return gf_page_write(content.c_str()) != 0; }
  std::string keepAside() override { return take(gf_page_keep_aside()).value_or(""); }

 private:
  std::string describe_;
};

}  // namespace

std::unique_ptr<StoreHost> pageStoreHost() { return std::make_unique<PageHost>(); }

}  // namespace gf::web
