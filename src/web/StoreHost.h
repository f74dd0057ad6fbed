#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/store.h"

namespace gf::web {

// The page's storage as the progress store needs it: one value under the
// game's key, and damaged values moved aside under keys of their own. In the
// browser it is localStorage; the native tests give one in memory.
class StoreHost {
 public:
  virtual ~StoreHost() = default;
  virtual std::string describe() const = 0;
  // Why nothing can be kept (storage refused), or nothing when it can.
  virtual std::string probe() = 0;
  virtual std::optional<std::string> read() = 0;
  // False when the storage refused it (full, private mode).
  virtual bool write(const std::string& content) = 0;
  // Moves the value to a new key; returns the key.
  virtual std::string keepAside() = 0;
};

// The browser's storage (localStorage, through the page), or in a native
// build one in memory.
std::unique_ptr<StoreHost> pageStoreHost();

// The progress store's backend on a host. A refused write is told once, to be
// shown as a notice: the progress then lives in memory until a write passes.
class WebStoreBackend : public StoreBackend {
 public:
  explicit WebStoreBackend(std::unique_ptr<StoreHost> host) : host_(std::move(host)) {}
  std::string describe() const override { return host_->describe(); }
  std::string cannotKeep() override { return host_->probe(); }
  std::optional<std::string> read() override { return host_->read(); }
  bool write(const std::string& content) override;
  std::string keepAside() override { return host_->keepAside(); }
  // What a refused write has to say, once; empty otherwise.
  std::string takeRefusal();

 private:
  std::unique_ptr<StoreHost> host_;
  bool refused_ = false, told_ = false;
};

}  // namespace gf::web

namespace gf::web {
// The host the next gf_start keeps its progress on, instead of the page's
// (the native tests).
void setNextStoreHost(std::unique_ptr<StoreHost> host);
}  // namespace gf::web
