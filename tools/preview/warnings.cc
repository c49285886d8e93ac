// SPDX-License-Identifier: MIT
// Counted warnings; see warnings.h.
#include "preview/warnings.h"

#include <cstdio>

namespace kesto::preview {

void Warnings::add(const std::string& line) {
  if (given_ < shown_) {
    ++given_;
    std::fprintf(stderr, "kesto-preview: %s\n", line.c_str());
  } else {
    ++more_;
  }
}

void Warnings::finish() {
  if (more_ > 0) std::fprintf(stderr, "kesto-preview: ... and %zu more warnings\n", more_);
  more_ = 0;
}

}  // namespace kesto::preview
