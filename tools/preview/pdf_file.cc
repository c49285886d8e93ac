// SPDX-License-Identifier: MIT
// PDF objects and their cross-reference table; see pdf_file.h.
#include "preview/pdf_file.h"

#include <cstdio>

namespace kesto::preview {
namespace {

// Gathers PDF objects in a buffer, hands it to the sink once it reaches this size, and notes where
// each object starts. A number comes from reserve(), the object is written under it later in any
// order, and finish() comes last, turning the noted offsets into the cross-reference table. After
// the sink has refused a piece, further writes are dropped and finish() returns false.
constexpr std::size_t piece_size = 256 * 1024;

}  // namespace

// Entry 0 of offsets_ belongs to the format's free object 0, so reserve() hands out 1 first.
PdfFile::PdfFile(ByteSink sink) : sink_(std::move(sink)), offsets_(1, 0) {
  // The comment of four high bytes tells transfer programs the file is binary.
  write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

uint32_t PdfFile::reserve() {
  offsets_.push_back(0);
  return static_cast<uint32_t>(offsets_.size() - 1);
}

void PdfFile::start(uint32_t number) {
  // The offset counts from the start of the file, so it includes bytes still in the buffer. The
  // header comes first, which leaves 0 free to mean not written.
  if (number < offsets_.size()) offsets_[number] = written_ + buffer_.size();
  write(std::to_string(number) + " 0 obj\n");
}

void PdfFile::object(uint32_t number, std::string_view body) {
  start(number);
  write(body);
  write("\nendobj\n");
}

void PdfFile::stream(uint32_t number, std::string_view compressed, std::string_view entries) {
  start(number);
  std::string dictionary = "<</Length " + std::to_string(compressed.size()) + "/Filter/FlateDecode";
  if (!entries.empty()) dictionary += entries;
  write(dictionary + ">>\nstream\n");
  write(compressed);
  write("\nendstream\nendobj\n");
}

void PdfFile::write(std::string_view bytes) {
  if (failed_) return;
  buffer_.append(bytes);
  if (buffer_.size() >= piece_size) flush();
}

void PdfFile::flush() {
  if (!failed_ && !buffer_.empty() && !sink_(buffer_)) failed_ = true;
  written_ += buffer_.size();
  buffer_.clear();
}

bool PdfFile::finish(uint32_t root, uint32_t info) {
  // Taken before the table is written, as startxref must point at the word xref.
  uint64_t table = written_ + buffer_.size();
  std::string entries = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
  char entry[24];
  for (std::size_t number = 1; number < offsets_.size(); ++number) {
    uint64_t offset = offsets_[number];
    // An entry must be exactly 20 bytes, hence the blank before the newline.
    std::snprintf(entry, sizeof entry, "%010llu %05d %c \n", static_cast<unsigned long long>(offset),
                  offset == 0 ? 65535 : 0, offset == 0 ? 'f' : 'n');
    entries += entry;
    if (entries.size() >= piece_size) {
      write(entries);
      entries.clear();
    }
  }
  write(entries);
  write("trailer\n<</Size " + std::to_string(offsets_.size()) + "/Root " + std::to_string(root) + " 0 R/Info " +
        std::to_string(info) + " 0 R>>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");
  flush();
  return !failed_;
}

}  // namespace kesto::preview
