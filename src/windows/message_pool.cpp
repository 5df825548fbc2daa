#include "windows/message_pool.h"

namespace windows {

// An empty pool gives an empty string, the same as a page break.
std::string TLcfMessagePool::Take() {
  if (lines_.empty()) return {};
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

}  // namespace windows
