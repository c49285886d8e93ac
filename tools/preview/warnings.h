// SPDX-License-Identifier: MIT
// Warnings on standard error: the first few each on its line, the rest
// counted, so that a hostile job cannot flood a terminal or a log.
#pragma once

#include <cstddef>
#include <string>

namespace kesto::preview {

class Warnings {
 public:
  explicit Warnings(std::size_t shown = 10) : shown_(shown) {}
  /// "kesto-preview: " and the line, while fewer than shown were given.
  void add(const std::string& line);
  /// Warnings not worded one by one, for the count.
  void add_unworded(std::size_t count) { more_ += count; }
  /// "kesto-preview: ... and N more warnings", where some were not shown.
  void finish();

 private:
  std::size_t shown_;
  std::size_t given_ = 0;
  std::size_t more_ = 0;
};

}  // namespace kesto::preview
