// SPDX-License-Identifier: MIT
// An input file whose first read is made before its printer starts, so the
// driver knows whether the file holds anything: an empty file prints
// nothing and takes no paper. A large regular file is then read on by a
// thread of its own (base/reader_thread.h); a small one stays on the
// listing's thread, which a thread would cost more than it saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/system.h"

namespace kesto {

/// As large as the text reader's own requests: the system sees the same
/// reads as without the read ahead.
inline constexpr std::size_t first_read_size = 64 * 1024;
/// A regular file larger than this is read on by a thread of its own.
inline constexpr uint64_t threaded_read_from = 1024 * 1024;

class ReadAhead final : public platform::InputFile {
 public:
  /// Makes the file's first read at once, into buffer: first_read_size
  /// bytes that outlive it. One buffer serves every file of a job, as a
  /// job of many small files would spend more on allocating them.
  ReadAhead(std::unique_ptr<platform::InputFile> file, char* buffer);

  /// The first read delivered no byte, and no error.
  bool empty() const { return first_.count == 0 && !first_.error; }
  /// Why the first read failed, if it did.
  const std::optional<platform::Error>& first_error() const { return first_.error; }

  /// What the first read delivered, then the file's own reads.
  platform::ReadResult read(char* buffer, std::size_t count) override;
  platform::FileId identity() const override { return file_->identity(); }

 private:
  void read_on_in_thread();

  std::unique_ptr<platform::InputFile> file_;
  char* bytes_;
  platform::ReadResult first_;
  std::size_t taken_ = 0;        ///< of the first read's bytes
  bool first_given_ = false;  ///< all of the first read went to the reader
};

}  // namespace kesto
