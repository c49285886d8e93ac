// Buffering in whole pieces, and number formatting, for the job's output.
#include "base/output_stream.h"

#include <algorithm>

namespace kesto {

namespace {
// The buffer's room beyond a piece: more than the text printer asks for a
// line (a few hundred bytes at most, with -u), so that its fast path keeps
// running until the piece is whole. What lies beyond the piece then moves
// to the front, so small is cheap.
constexpr std::size_t slack = 4 * 1024;

void send(OutputStream& out, const char* data, std::size_t count) {
  // After a failure the job still runs to its end, but nothing more is sent:
  // a printer must not receive a job with a hole in it.
  if (out.error) return;
  out.error = out.sink->write(data, count);
}
}  // namespace

void open_stream(OutputStream& out, platform::OutputSink& sink) {
  out.sink = &sink;
  out.buffer.assign(piece_size + slack, 0);
  out.used = 0;
  out.error.reset();
}

std::optional<std::string> close_stream(OutputStream& out) {
  flush(out);
  return out.sink->close();
}

void flush(OutputStream& out) {
  send_pieces(out);
  if (out.used > 0) send(out, out.buffer.data(), out.used);
  out.used = 0;
}

void send_pieces(OutputStream& out) {
  std::size_t whole = out.used / piece_size * piece_size;
  if (whole == 0) return;
  send(out, out.buffer.data(), whole);
  std::memmove(out.buffer.data(), out.buffer.data() + whole, out.used - whole);
  out.used -= whole;
}

void put_slowly(OutputStream& out, const char* data, std::size_t count) {
  for (;;) {
    std::size_t n = std::min(count, out.buffer.size() - out.used);
    std::memcpy(out.buffer.data() + out.used, data, n);
    out.used += n;
    if (n == count) return;
    data += n;
    count -= n;
    send_pieces(out);
  }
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
    if (out.used == out.buffer.size()) send_pieces(out);
    std::size_t count = std::min(static_cast<std::size_t>(n), out.buffer.size() - out.used);
    std::memset(out.buffer.data() + out.used, c, count);
    out.used += count;
    n -= static_cast<long>(count);
  }
}

}  // namespace kesto
