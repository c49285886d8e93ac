// SPDX-License-Identifier: MIT
// The output stream hands the sink whole pieces, in order, and the rest at
// the end; a failed write is the last one the sink sees.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "base/output_stream.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

// Keeps every write apart, and the thread that made it; fails the write
// numbered fail_at (from 0); can take its time.
class RecordingSink final : public platform::OutputSink {
 public:
  std::optional<platform::Error> write(const char* data, std::size_t count) override {
    threads.push_back(std::this_thread::get_id());
    if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (writes.size() == fail_at) {
      writes.push_back({});
      return platform::Error{28, "No space left on device"};
    }
    writes.emplace_back(data, count);
    return std::nullopt;
  }
  std::optional<std::string> close() override {
    ++closes;
    return std::nullopt;
  }
  std::string all() const {
    std::string bytes;
    for (const std::string& w : writes) bytes += w;
    return bytes;
  }

  std::vector<std::string> writes;
  std::vector<std::thread::id> threads;
  std::size_t fail_at = SIZE_MAX;
  bool slow = false;
  int closes = 0;
};

// A varied byte so that a piece in the wrong place shows.
char byte_at(std::size_t i) { return static_cast<char>('a' + (i * 7 + i / 1000) % 26); }

// Puts `total` bytes in the manner given; returns what was put.
using Writer = std::function<void(OutputStream&, std::size_t total)>;

void put_one_at_a_time(OutputStream& out, std::size_t total) {
  for (std::size_t i = 0; i < total; ++i) put(out, byte_at(i));
}

void put_runs(OutputStream& out, std::size_t total, std::size_t run) {
  std::string text;
  for (std::size_t i = 0; i < total; i += run) {
    text.clear();
    for (std::size_t j = i; j < std::min(total, i + run); ++j) text += byte_at(j);
    put(out, text);
  }
}

// As the text printer's fast path does: straight into the buffer while the
// room holds a line, and through put when it does not.
void put_directly(OutputStream& out, std::size_t total) {
  constexpr std::size_t line_room = 99, line = 81;
  std::size_t i = 0;
  while (i < total) {
    if (out.buffer.size() - out.used < line_room) {
      put(out, byte_at(i++));
      continue;
    }
    char* dest = out.buffer.data() + out.used;
    std::size_t n = std::min(line, total - i);
    for (std::size_t j = 0; j < n; ++j) dest[j] = byte_at(i + j);
    out.used += n;
    i += n;
  }
}

std::string expected_bytes(std::size_t total) {
  std::string bytes;
  for (std::size_t i = 0; i < total; ++i) bytes += byte_at(i);
  return bytes;
}

TEST(OutputStream, HandsTheSinkWholePiecesAndTheRestAtTheEnd) {
  struct {
    const char* what;
    std::size_t total;
    Writer writer;
  } cases[] = {
      {"less than a piece", 1000, put_one_at_a_time},
      {"exactly one piece", piece_size, put_one_at_a_time},
      {"bytes one at a time", 3 * piece_size + 17, put_one_at_a_time},
      {"runs that straddle the pieces", 5 * piece_size + 5, [](auto& out, auto n) { put_runs(out, n, 1000); }},
      {"runs longer than the buffer", 4 * piece_size + 3, [](auto& out, auto n) { put_runs(out, n, 700000); }},
      {"the text printer's direct writes", 6 * piece_size + 99, put_directly},
      {"a large job, through the writer's thread", 40 * piece_size + 1, put_directly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingSink sink;
    OutputStream out;
    open_stream(out, sink);
    c.writer(out, c.total);
    EXPECT_FALSE(close_stream(out));
    EXPECT_EQ(sink.closes, 1);
    ASSERT_FALSE(sink.writes.empty());
    for (std::size_t i = 0; i + 1 < sink.writes.size(); ++i) EXPECT_EQ(sink.writes[i].size(), piece_size) << i;
    EXPECT_LE(sink.writes.back().size(), piece_size);
    EXPECT_EQ(sink.writes.size(), (c.total + piece_size - 1) / piece_size);
    EXPECT_TRUE(same_bytes(expected_bytes(c.total), sink.all()));
    EXPECT_FALSE(out.error);
  }
}

TEST(OutputStream, RepeatedBytesFillWholePiecesToo) {
  RecordingSink sink;
  OutputStream out;
  open_stream(out, sink);
  put(out, "x", 1);
  put_repeated(out, ' ', 5);
  put_repeated(out, '-', static_cast<long>(2 * piece_size));
  put_repeated(out, '+', 0);
  put_repeated(out, '+', -3);
  close_stream(out);
  ASSERT_EQ(sink.writes.size(), 3u);
  EXPECT_EQ(sink.writes[1].size(), piece_size);
  EXPECT_EQ(sink.all(), "x     " + std::string(2 * piece_size, '-'));
}

TEST(OutputStream, TheFirstFailedWriteIsTheLastTheSinkSees) {
  // Early in a job the stream writes itself; later its writer's thread does.
  for (std::size_t fail_at : {1u, 9u}) {
    SCOPED_TRACE(fail_at);
    RecordingSink sink;
    sink.fail_at = fail_at;
    OutputStream out;
    open_stream(out, sink);
    put_runs(out, 20 * piece_size, 500);
    EXPECT_FALSE(close_stream(out));
    ASSERT_EQ(sink.writes.size(), fail_at + 1);
    EXPECT_EQ(sink.all(), expected_bytes(fail_at * piece_size));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->text, "No space left on device");
    EXPECT_EQ(sink.closes, 1);
  }
}

TEST(OutputStream, ALargeJobIsWrittenByAThreadOfItsOwnASmallOneIsNot) {
  std::thread::id here = std::this_thread::get_id();
  RecordingSink small_sink;
  {
    OutputStream out;
    open_stream(out, small_sink);
    put_directly(out, 3 * piece_size + 5);
    close_stream(out);
  }
  EXPECT_EQ(std::set<std::thread::id>(small_sink.threads.begin(), small_sink.threads.end()),
            std::set<std::thread::id>{here});
  // A slow sink: the stream waits for it rather than taking more memory,
  // filling no more than three buffers in turn.
  RecordingSink sink;
  sink.slow = true;
  OutputStream out;
  open_stream(out, sink);
  std::set<const char*> buffers;
  for (int i = 0; i < 30; ++i) {
    put_directly(out, piece_size);
    buffers.insert(out.buffer.data());
  }
  put(out, "end");
  close_stream(out);
  EXPECT_LE(buffers.size(), 3u);
  ASSERT_EQ(sink.threads.size(), 31u);
  EXPECT_EQ(sink.threads.front(), here);
  EXPECT_NE(sink.threads[10], here);
  EXPECT_EQ(sink.threads.back(), here);  // after the thread ended
}

TEST(OutputStream, PutIntWritesAsPrintfDoes) {
  for (int value : {0, 7, -7, 10, 99, 100, 2550, 32767, -32768, 65535, 123456789, INT32_MAX, INT32_MIN}) {
    RecordingSink sink;
    OutputStream out;
    open_stream(out, sink);
    put_int(out, value);
    close_stream(out);
    EXPECT_EQ(sink.all(), std::to_string(value));
  }
}

}  // namespace
}  // namespace kesto::testing
