// SPDX-License-Identifier: MIT
// Text-mode translation over a read-ahead buffer. A request always takes
// count raw bytes unless the file ends, so records keep their boundaries.
#include "printers/text_input.h"

#include <cstring>

#include "printers/cr_lf.h"

namespace kesto {
namespace {

constexpr std::size_t raw_size = 64 * 1024;
constexpr char ctrl_z = 26;

// Reads from the file into dest; 0 at end of file or on an error, which
// ends the raw input for good.
std::size_t read_raw(TextInput& in, char* dest, std::size_t size) {
  platform::ReadResult read = in.file->read(dest, size);
  if (read.count > 0) return read.count;
  in.raw_eof = true;
  in.error = std::move(read.error);
  return 0;
}

// Makes raw bytes available; false at end of file or on an error.
bool refill(TextInput& in) {
  if (in.raw_pos < in.raw_end) return true;
  if (in.raw_eof) return false;
  in.raw_pos = 0;
  in.raw_end = read_raw(in, in.raw.get(), raw_size);
  return in.raw_end > 0;
}

std::size_t take_raw(TextInput& in, char* buffer, std::size_t count) {
  std::size_t taken = 0;
  while (taken < count) {
    // Once the read-ahead is drained, a large request is read straight into
    // the caller's buffer: it saves copying every byte of a big file once more.
    if (in.raw_pos == in.raw_end && count - taken >= raw_size) {
      if (in.raw_eof) break;
      std::size_t n = read_raw(in, buffer + taken, count - taken);
      if (n == 0) break;
      taken += n;
      continue;
    }
    if (!refill(in)) break;
    std::size_t n = std::min(count - taken, in.raw_end - in.raw_pos);
    std::memcpy(buffer + taken, in.raw.get() + in.raw_pos, n);
    in.raw_pos += n;
    taken += n;
  }
  return taken;
}

bool next_raw_is_lf(TextInput& in) { return refill(in) && in.raw[in.raw_pos] == '\n'; }

// Drops every CR that an LF follows, the request's last byte included (its
// LF stays in the file for the next request); a request that Ctrl-Z cut
// ends with no LF after it.
std::size_t translate_line_ends(TextInput& in, char* buffer, std::size_t n, bool cut) {
  n = drop_cr_before_lf(buffer, n);
  if (n > 0 && buffer[n - 1] == '\r' && !cut && next_raw_is_lf(in)) --n;
  return n;
}

}  // namespace

// The read-ahead is left unfilled: zeroing it cost more than printing a
// small file.
TextInput::TextInput(std::unique_ptr<platform::InputFile> file)
    : file(std::move(file)), raw(std::make_unique_for_overwrite<char[]>(raw_size)) {}

long text_read(TextInput& input, char* buffer, std::size_t count) {
  // A request of one byte that meets the CR of a pair delivers nothing; it
  // is not the end of the input, so the next request follows at once.
  for (;;) {
    if (input.ended) return 0;
    std::size_t n = take_raw(input, buffer, count);
    if (n == 0) return input.error ? -1 : 0;
    bool cut = false;
    if (void* z = std::memchr(buffer, ctrl_z, n)) {
      n = static_cast<std::size_t>(static_cast<char*>(z) - buffer);
      input.ended = true;
      cut = true;
    }
    std::size_t delivered = translate_line_ends(input, buffer, n, cut);
    if (delivered > 0 || cut) return static_cast<long>(delivered);
  }
}

}  // namespace kesto
