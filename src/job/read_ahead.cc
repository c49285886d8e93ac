// SPDX-License-Identifier: MIT
// See read_ahead.h.
#include "job/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "base/reader_thread.h"

namespace kesto {

ReadAhead::ReadAhead(std::unique_ptr<platform::InputFile> file, char* buffer)
    : file_(std::move(file)), bytes_(buffer) {
  first_ = file_->read(bytes_, first_read_size);
  if (first_.count == first_read_size) read_on_in_thread();
}

// Without a thread to be had, the file is read as a small one is.
void ReadAhead::read_on_in_thread() {
  std::optional<uint64_t> size = file_->regular_file_size();
  if (!size || *size <= threaded_read_from) return;
  try {
    file_ = std::make_unique<ReaderThread>(file_);
  } catch (const std::system_error&) {
  }
}

platform::ReadResult ReadAhead::read(char* buffer, std::size_t count) {
  if (first_given_) return file_->read(buffer, count);
  if (first_.count == 0) {
    first_given_ = true;
    return first_;
  }
  std::size_t n = std::min(count, first_.count - taken_);
  std::memcpy(buffer, bytes_ + taken_, n);
  taken_ += n;
  first_given_ = taken_ == first_.count;
  return {n, std::nullopt};
}

}  // namespace kesto
