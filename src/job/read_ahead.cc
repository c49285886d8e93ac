// SPDX-License-Identifier: MIT
// See read_ahead.h.
#include "job/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace kesto {
namespace {

// As large as the text reader's own requests: the system sees the same
// reads as without the read ahead.
constexpr std::size_t first_read_size = 64 * 1024;

}  // namespace

ReadAhead::ReadAhead(std::unique_ptr<platform::InputFile> file)
    : file_(std::move(file)), bytes_(std::make_unique_for_overwrite<char[]>(first_read_size)) {
  first_ = file_->read(bytes_.get(), first_read_size);
}

platform::ReadResult ReadAhead::read(char* buffer, std::size_t count) {
  if (first_given_) return file_->read(buffer, count);
  if (first_.count == 0) {
    first_given_ = true;
    return first_;
  }
  std::size_t n = std::min(count, first_.count - taken_);
  std::memcpy(buffer, bytes_.get() + taken_, n);
  taken_ += n;
  first_given_ = taken_ == first_.count;
  return {n, std::nullopt};
}

}  // namespace kesto
