// A native build of the web interface (its tests) keeps the page's storage in
// memory.
#include "web/StoreHost.h"

namespace gf::web {

namespace {
class MemoryHost : public StoreHost {
 public:
  std::string describe() const override { return "memory"; }
  std::string probe() override { return {}; }
  std::optional<std::string> read() override { return value_; }
  bool write(const std::string& content) override {
    value_ = content;
    return true;
  }
  std::string keepAside() override {
    value_.reset();
    return "memory aside";
  }

 private:
  std::optional<std::string> value_;
};
}  // namespace

std::unique_ptr<StoreHost> pageStoreHost() { return std::make_unique<MemoryHost>(); }

}  // namespace gf::web
