/*
 * Passes writes to the host and turns refused ones into a single notice; told_ is never cleared,
 * so later refusals add none.
 */
#include "web/StoreHost.h"

namespace gf::web {

bool WebStoreBackend::write(const std::string& content) {
  const bool ok = host_->write(content);
  if (!ok) refused_ = true;
  return ok;
}

std::string WebStoreBackend::takeRefusal() {
  if (!refused_ || told_) return {};
  told_ = true;
  return "progress will not be kept: the browser refused to store it in " + host_->describe() +
         "; playing on with the progress in memory only";
}

}  // namespace gf::web
