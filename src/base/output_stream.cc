// Buffering and number formatting for the job's output.
#include "base/output_stream.h"

#include <algorithm>

namespace kesto {

namespace {
// Larger than a read block: each write into a file costs the system more
// than its bytes, and 256 KiB writes take a fifth off the system time of a
// large listing.
constexpr std::size_t buffer_size = 256 * 1024;
}  // namespace

void open_stream(OutputStream& out, platform::OutputSink& sink) {
  out.sink = &sink;
  out.buffer.assign(buffer_size, 0);
  out.used = 0;
  out.error.reset();
}

void send(OutputStream& out, const char* data, std::size_t count) {
  // After a failure the job still runs to its end, but nothing more is sent:
  // a printer must not receive a job with a hole in it.
  if (out.error) return;
  out.error = out.sink->write(data, count);
}

std::optional<std::string> close_stream(OutputStream& out) {
  flush(out);
  return out.sink->close();
}

void flush(OutputStream& out) {
  if (out.used > 0) send(out, out.buffer.data(), out.used);
  out.used = 0;
}

void put_int(OutputStream& out, int value) {
  char digits[12];
  char* end = digits + sizeof digits;
  char* p = end;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  put(out, p, static_cast<std::size_t>(end - p));
}

void put_repeated_slowly(OutputStream& out, char c, long n) {
  while (n > 0) {
    if (out.used == out.buffer.size()) flush(out);
    std::size_t count = std::min(static_cast<std::size_t>(n), out.buffer.size() - out.used);
    std::memset(out.buffer.data() + out.used, c, count);
    out.used += count;
    n -= static_cast<long>(count);
  }
}

}  // namespace kesto
