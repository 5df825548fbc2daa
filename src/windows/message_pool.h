// Message lines produced outside scripts (level-up and battle texts), shown
// by the foreground interpreter a page at a time. An empty line ends a page.
#pragma once

#include <deque>
#include <string>

namespace windows {

class TLcfMessagePool {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  void Clear() { lines_.clear(); }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  /// The first line, removed; an empty string when the pool is empty.
  std::string Take();

 private:
  std::deque<std::string> lines_;
};

}  // namespace windows
