// SPDX-License-Identifier: MIT
// A PDF file as its objects are written, one after another, each given its
// number before or as it is written: where each starts, for the
// cross-reference table that ends the file. The bytes go to the sink in
// pieces as they are made.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::preview {

/// Takes the bytes of a document as they are made; false when they could
/// not be written, which ends the document.
using ByteSink = std::function<bool(std::string_view)>;

class PdfFile {
 public:
  /// Writes the header.
  explicit PdfFile(ByteSink sink);
  /// A number for an object written later.
  uint32_t reserve();
  /// The object of that number, its dictionary, array or value as given.
  void object(uint32_t number, std::string_view body);
  /// A stream object of compressed bytes; more entries for its dictionary
  /// ("/Length1 300") may be given.
  void stream(uint32_t number, std::string_view compressed, std::string_view entries = "");
  /// The cross-reference table and the trailer; false when any byte of the
  /// file could not be written.
  bool finish(uint32_t root, uint32_t info);
  bool failed() const { return failed_; }

 private:
  void start(uint32_t number);
  void write(std::string_view bytes);
  void flush();
  ByteSink sink_;
  std::string buffer_;
  uint64_t written_ = 0;            ///< bytes before the buffer's
  std::vector<uint64_t> offsets_;  ///< by object number; 0 for one not written
  bool failed_ = false;
};

}  // namespace kesto::preview
