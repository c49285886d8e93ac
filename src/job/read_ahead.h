// SPDX-License-Identifier: MIT
// An input file whose first read is made before its printer starts, so the
// driver knows whether the file holds anything: an empty file prints
// nothing and takes no paper.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/system.h"

namespace kesto {

class ReadAhead final : public platform::InputFile {
 public:
  /// Makes the file's first read at once.
  explicit ReadAhead(std::unique_ptr<platform::InputFile> file);

  /// The first read delivered no byte, and no error.
  bool empty() const { return first_.count == 0 && !first_.error; }
  /// Why the first read failed, if it did.
  const std::optional<platform::Error>& first_error() const { return first_.error; }

  /// What the first read delivered, then the file's own reads.
  platform::ReadResult read(char* buffer, std::size_t count) override;

 private:
  std::unique_ptr<platform::InputFile> file_;
  std::unique_ptr<char[]> bytes_;
  platform::ReadResult first_;
  std::size_t taken_ = 0;        ///< of the first read's bytes
  bool first_given_ = false;  ///< all of the first read went to the reader
};

}  // namespace kesto
