// SPDX-License-Identifier: MIT
// Text-mode translation over a read-ahead buffer. A request always takes
// count raw bytes unless the file ends, so records keep their boundaries.
#include "printers/text_input.h"

#include <algorithm>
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
// LF stays in the file for the next request).
std::size_t translate_line_ends(TextInput& in, char* buffer, std::size_t n) {
  n = drop_cr_before_lf(buffer, n);
  if (n > 0 && buffer[n - 1] == '\r' && next_raw_is_lf(in)) --n;
  return n;
}

// The next translated bytes: the carried text first, else from the file; 0
// at its end, negative on a read error.
long next_translated(TextInput& in, char* buffer, std::size_t count) {
  if (!in.carry.empty()) {
    std::size_t n = std::min(count, in.carry.size());
    std::memcpy(buffer, in.carry.data(), n);
    in.carry.erase(0, n);
    return static_cast<long>(n);
  }
  // A request of one byte that meets the CR of a pair delivers nothing; it
  // is not the end of the input, so the next request follows at once.
  for (;;) {
    std::size_t n = take_raw(in, buffer, count);
    if (n == 0) return in.error ? -1 : 0;
    std::size_t delivered = translate_line_ends(in, buffer, n);
    if (delivered > 0) return static_cast<long>(delivered);
  }
}

bool is_line_end_or_mark(char c) { return c == '\n' || c == '\r' || c == ctrl_z; }

bool only_line_ends_and_marks(const char* bytes, std::size_t n) {
  return std::all_of(bytes, bytes + n, is_line_end_or_mark);
}

// Where the end-of-file mark may start in bytes: the first Ctrl-Z of their
// tail of line ends and Ctrl-Z; n when they end in no such tail.
std::size_t mark_start(const char* bytes, std::size_t n) {
  std::size_t tail = n;
  while (tail > 0 && is_line_end_or_mark(bytes[tail - 1])) --tail;
  const void* z = std::memchr(bytes + tail, ctrl_z, n - tail);
  return z != nullptr ? static_cast<std::size_t>(static_cast<const char*>(z) - bytes) : n;
}

// More held bytes than this many runs (an odd file) are taken for text.
constexpr std::size_t most_held_runs = 4096;

void hold(HeldBytes& held, const char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (!held.empty() && held.back().first == bytes[i])
      ++held.back().second;
    else
      held.emplace_back(bytes[i], 1);
  }
}

// The released bytes, up to count of them.
long take_released(TextInput& in, char* buffer, std::size_t count) {
  std::size_t n = 0;
  while (n < count && !in.released.empty()) {
    auto& [byte, times] = in.released.front();
    std::size_t k = static_cast<std::size_t>(std::min<uint64_t>(times, count - n));
    std::memset(buffer + n, byte, k);
    n += k;
    times -= k;
    if (times == 0) in.released.erase(in.released.begin());
  }
  return static_cast<long>(n);
}

}  // namespace

// The read-ahead is left unfilled: zeroing it cost more than printing a
// small file.
TextInput::TextInput(std::unique_ptr<platform::InputFile> file)
    : file(std::move(file)), raw(std::make_unique_for_overwrite<char[]>(raw_size)) {}

long text_read(TextInput& input, char* buffer, std::size_t count) {
  for (;;) {
    if (!input.released.empty()) return take_released(input, buffer, count);
    long n = next_translated(input, buffer, count);
    if (n <= 0) {
      input.held.clear();  // the end-of-file mark, and what followed it
      return n;
    }
    const auto got = static_cast<std::size_t>(n);
    if (!input.held.empty()) {
      // Text after the held bytes: the Ctrl-Z was no mark, its bytes go first.
      if (!only_line_ends_and_marks(buffer, got) || input.held.size() > most_held_runs) {
        input.carry.insert(0, buffer, got);  // before what is still carried
        input.released = std::move(input.held);
        input.held.clear();
        continue;
      }
      hold(input.held, buffer, got);
      continue;
    }
    std::size_t mark = mark_start(buffer, got);
    hold(input.held, buffer + mark, got - mark);
    if (mark > 0) return static_cast<long>(mark);
  }
}

}  // namespace kesto
