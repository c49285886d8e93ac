// SPDX-License-Identifier: MIT
// Buffering in whole pieces, and number formatting, for the job's output.
#include "base/output_stream.h"

#include <algorithm>
#include <system_error>

#include "base/passage.h"
#include "base/piece_writer.h"

namespace kesto {

namespace {
// A job smaller than this many pieces is written without a thread: it
// would cost more to start than it saves.
constexpr std::size_t pieces_before_writer = 4;

void send(OutputStream& out, const char* data, std::size_t count) {
  // After a failure the job still runs to its end, but nothing more is sent:
  // a printer must not receive a job with a hole in it.
  if (out.error) return;
  out.error = out.sink->write(data, count);
}

// The sink as the writer's thread writes it: a failure is flagged the
// moment it happens, so that the listing stops reading within a block.
class WatchedSink final : public platform::OutputSink {
 public:
  WatchedSink(platform::OutputSink& sink, std::atomic<bool>& failed) : sink_(sink), failed_(failed) {}
  std::optional<platform::Error> write(const char* data, std::size_t count) override {
    std::optional<platform::Error> error = sink_.write(data, count);
    if (error) failed_.store(true, std::memory_order_relaxed);
    return error;
  }
  std::optional<std::string> close() override { return sink_.close(); }

 private:
  platform::OutputSink& sink_;
  std::atomic<bool>& failed_;
};

// With no thread to be had, the stream writes the pieces itself.
void start_writer(OutputStream& out) {
  try {
    out.watched_sink = std::make_unique<WatchedSink>(*out.sink, out.writer_failed);
    out.writer = std::make_unique<PieceWriter>(*out.watched_sink);
  } catch (const std::system_error&) {
    out.writer_refused = true;
  }
}

void end_writer(OutputStream& out) {
  if (!out.writer) return;
  std::optional<platform::Error> failed = out.writer->finish();
  out.writer.reset();
  out.watched_sink.reset();
  if (failed && !out.error) out.error = std::move(failed);
}
}  // namespace

OutputStream::OutputStream() = default;
OutputStream::~OutputStream() = default;

void open_stream(OutputStream& out, platform::OutputSink& sink) {
  end_writer(out);
  out.sink = &sink;
  out.buffer.assign(piece_size + buffer_slack, 0);
  out.used = 0;
  out.error.reset();
  out.writer_failed = false;
  out.pieces = 0;
  out.writer_refused = false;
  send_everything(out);
}

void open_collecting(OutputStream& out) {
  end_writer(out);
  out.sink = nullptr;
  out.buffer.assign(256, 0);
  out.used = 0;
  out.error.reset();
  out.writer_failed = false;
}

std::optional<std::string> close_stream(OutputStream& out) {
  flush(out);
  return out.sink->close();
}

void flush(OutputStream& out) {
  if (out.sink == nullptr || out.withheld) return;
  send_pieces(out);
  end_writer(out);
  if (out.used > 0) send(out, out.buffer.data(), out.used);
  out.used = 0;
}

void send_pieces(OutputStream& out) {
  if (out.passage != Passage::send) set_aside(out);
  if (out.sink == nullptr || out.withheld) {
    if (out.buffer.size() - out.used < buffer_slack) out.buffer.resize(2 * out.buffer.size());
    return;
  }
  std::size_t whole = out.used / piece_size * piece_size;
  if (whole == 0) return;
  std::size_t keep = out.used - whole;
  if (!out.writer && !out.writer_refused && !out.error && out.pieces >= pieces_before_writer) start_writer(out);
  if (out.writer) {
    out.writer->hand_over(out.buffer, whole, keep);
  } else {
    send(out, out.buffer.data(), whole);
    std::memmove(out.buffer.data(), out.buffer.data() + whole, keep);
  }
  out.used = keep;
  out.passage_from = keep;
  out.pieces += whole / piece_size;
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

void make_room(OutputStream& out, std::size_t count) {
  while (out.buffer.size() - out.used < count) send_pieces(out);
}

namespace {

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of magnitude, which has length digits, ending at end.
void write_digits(char* end, unsigned magnitude) {
  for (; magnitude >= 100; magnitude /= 100) {
    end -= 2;
    std::memcpy(end, digit_pairs + 2 * (magnitude % 100), 2);
  }
  if (magnitude >= 10)
    std::memcpy(end - 2, digit_pairs + 2 * magnitude, 2);
  else
    end[-1] = static_cast<char>('0' + magnitude);
}

std::size_t digit_count(unsigned magnitude) {
  std::size_t count = 1;
  for (; magnitude >= 10000; magnitude /= 10000) count += 4;
  return count + (magnitude >= 10) + (magnitude >= 100) + (magnitude >= 1000);
}

}  // namespace

// Two digits at a time, straight into the buffer: every half of a listing
// writes a few numbers, and a call to copy each cost more than its digits.
std::size_t put_int(OutputStream& out, int value) {
  constexpr std::size_t longest = 11;  // "-2147483648"
  char text[longest];
  char* start = out.buffer.size() - out.used >= longest ? out.buffer.data() + out.used : text;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  std::size_t length = (value < 0) + digit_count(magnitude);
  if (value < 0) *start = '-';
  write_digits(start + length, magnitude);
  if (start == text)
    put(out, text, length);
  else
    out.used += length;
  return length;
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
