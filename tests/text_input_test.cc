// SPDX-License-Identifier: MIT
// The text-mode reader delivers the same bytes whatever the request size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "printers/text_input.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

std::optional<TextInput> text_open(const std::string& path) {
  platform::Opened<platform::InputFile> opened = platform::real_system().open_input(path);
  if (!opened.file) return std::nullopt;
  return TextInput(std::move(opened.file));
}

// Reads the whole file in requests of one size.
std::string read_all(const std::string& path, std::size_t request) {
  std::optional<TextInput> in = text_open(path);
  EXPECT_TRUE(in.has_value());
  std::string delivered;
  std::vector<char> buffer(request);
  long n;
  while ((n = text_read(*in, buffer.data(), request)) > 0) delivered.append(buffer.data(), static_cast<std::size_t>(n));
  EXPECT_EQ(n, 0);
  return delivered;
}

TEST(TextInput, TranslatesTheSameForEveryRequestSize) {
  struct {
    const char* what;
    std::string raw;
    std::string delivered;
  } cases[] = {
      {"plain bytes pass unchanged", "abc\tdef\n\f\x1b\x80\xff", "abc\tdef\n\f\x1b\x80\xff"},
      {"CR LF arrives as LF", "a\r\nb\r\n", "a\nb\n"},
      {"a lone CR stays", "a\rb", "a\rb"},
      {"CR CR LF arrives as CR LF", "a\r\r\nb", "a\r\nb"},
      {"a CR at the end of the file stays", "ab\r", "ab\r"},
      {"Ctrl-Z before nothing but line ends ends the input", "ab\x1a\r\n\n\x1a\r\x1a", "ab"},
      {"Ctrl-Z before text is a byte of it", "ab\x1a" "cd\r\n", "ab\x1a" "cd\n"},
      {"line ends and Ctrl-Z before text are all the text's", "a\x1a\n\x1a\r\n\rb\x1a", "a\x1a\n\x1a\n\rb"},
      {"a CR before Ctrl-Z stays", "ab\r\x1a\n", "ab\r"},
      {"Ctrl-Z first, then line ends, gives nothing", std::string("\x1a\r\n\x1a"), ""},
      {"Ctrl-Z first, then text", std::string("\x1a" "abc"), "\x1a" "abc"},
      {"NUL bytes pass", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"many pairs in a row", "\r\n\r\n\r\r\n\n", "\n\n\r\n\n"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::string path = dir.write("in", c.raw);
    for (std::size_t request = 1; request <= c.raw.size() + 2; ++request) {
      SCOPED_TRACE(std::string(c.what) + ", request size " + std::to_string(request));
      EXPECT_EQ(escaped(c.delivered), escaped(read_all(path, request)));
    }
  }
}

// The translation written out byte by byte: the file ends at the first
// Ctrl-Z that only line ends and Ctrl-Z follow.
std::string plain_translation(const std::string& raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i)
    if (raw[i] != '\r' || i + 1 == raw.size() || raw[i + 1] != '\n') out += raw[i];
  std::size_t end = out.size();
  for (std::size_t i = out.size(); i > 0 && std::string_view("\r\n\x1a").find(out[i - 1]) != std::string_view::npos; --i)
    if (out[i - 1] == '\x1a') end = i - 1;
  return out.substr(0, end);
}

TEST(TextInput, ManyLineEndsOfEveryLengthAndPlace) {
  // Lines of every length up to 40 with CR LF, lone CRs, CR CR LF and LF
  // CR between them: hundreds of CRs in a block, each at every place
  // relative to the 16-byte steps of the move, and a Ctrl-Z near the end.
  std::string raw;
  const char* ends[] = {"\r\n", "\r", "\r\r\n", "\n\r", "\n", "\r\n\r\n"};
  for (int i = 0; raw.size() < 3 * 65536; ++i) {
    raw += std::string(static_cast<std::size_t>(i * 7 % 41), static_cast<char>('a' + i % 26));
    raw += ends[i % 6];
  }
  raw += "tail\r\n\x1a\r\nafter\x1a\n\r\n\x1a\n";
  TempDir dir;
  std::string path = dir.write("in", raw);
  std::string expected = plain_translation(raw);
  for (std::size_t request : {1u, 2u, 15u, 16u, 17u, 64u, 1000u, 65536u, 100000u})
    EXPECT_TRUE(same_bytes(expected, read_all(path, request))) << "request size " << request;
}

TEST(TextInput, APairSplitAcrossTheReadAheadStillArrivesAsOneLf) {
  // The CR is the last byte of the reader's first raw block of 64 KiB.
  std::string raw(64 * 1024 - 1, 'a');
  raw += "\r\nz";
  TempDir dir;
  std::string path = dir.write("in", raw);
  std::string expected(64 * 1024 - 1, 'a');
  expected += "\nz";
  for (std::size_t request : {1u, 7u, 64u, 4096u, 65535u, 65536u, 100000u})
    EXPECT_TRUE(same_bytes(expected, read_all(path, request))) << "request size " << request;
}

TEST(TextInput, RequestsKeepRecordBoundaries) {
  // Each request takes its full count of raw bytes; a shortened record is
  // delivered short rather than borrowing from the next.
  TempDir dir;
  std::string path = dir.write("in", "ab\r\ncdEFGH");
  std::optional<TextInput> in = text_open(path);
  ASSERT_TRUE(in.has_value());
  char buffer[4];
  EXPECT_EQ(text_read(*in, buffer, 4), 3);
  EXPECT_EQ(std::string(buffer, 3), "ab\n");
  EXPECT_EQ(text_read(*in, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "cdEF");
  EXPECT_EQ(text_read(*in, buffer, 4), 2);
  EXPECT_EQ(text_read(*in, buffer, 4), 0);
}

// Requests of two sizes by turns: a Ctrl-Z run that a small request holds
// and a larger one shows to be text keeps all of the text carried after it.
TEST(TextInput, CtrlZBeforeTextUnderRequestsOfMixedSizes) {
  std::string raw = "ab\r\nxx" + std::string(10, '\x1a') + std::string(60, '\xff') + " end\r\n\x1a";
  std::string expected = "ab\nxx" + std::string(10, '\x1a') + std::string(60, '\xff') + " end\n";
  TempDir dir;
  std::string path = dir.write("in", raw);
  for (std::size_t first : {1u, 3u, 7u, 64u})
    for (std::size_t second : {1u, 2u, 7u, 64u}) {
      std::optional<TextInput> in = text_open(path);
      ASSERT_TRUE(in.has_value());
      std::string delivered;
      std::vector<char> buffer(64);
      long n;
      for (int i = 0; (n = text_read(*in, buffer.data(), i % 2 == 0 ? first : second)) > 0; ++i)
        delivered.append(buffer.data(), static_cast<std::size_t>(n));
      EXPECT_EQ(escaped(expected), escaped(delivered)) << "requests of " << first << " and " << second;
    }
}

// A file of n line ends after "x" and a Ctrl-Z, then the tail.
class LineEndsAfterCtrlZ final : public platform::InputFile {
 public:
  LineEndsAfterCtrlZ(std::size_t n, std::string tail) : left_(n), tail_(std::move(tail)) {}
  platform::ReadResult read(char* buffer, std::size_t size) override {
    std::size_t n = 0;
    if (!started_) {
      buffer[n++] = 'x';
      buffer[n++] = '\x1a';
      started_ = true;
    }
    std::size_t ends = std::min(left_, size - n);
    std::memset(buffer + n, '\n', ends);
    left_ -= ends;
    n += ends;
    if (left_ == 0 && n < size && !tail_.empty()) {
      std::size_t t = std::min(tail_.size(), size - n);
      std::memcpy(buffer + n, tail_.data(), t);
      tail_.erase(0, t);
      n += t;
    }
    return {n, std::nullopt};
  }

 private:
  std::size_t left_;
  std::string tail_;
  bool started_ = false;
};

TEST(TextInput, LineEndsAfterACtrlZTakeFlatMemoryHoweverMany) {
  constexpr std::size_t many = 64 * 1024 * 1024;
  for (const std::string tail : {"", "y"}) {
    SCOPED_TRACE(tail.empty() ? "the mark ends the file" : "text after them");
    TextInput in(std::make_unique<LineEndsAfterCtrlZ>(many, tail));
    std::vector<char> buffer(64 * 1024);
    std::size_t total = 0, most_held = 0;
    long n;
    while ((n = text_read(in, buffer.data(), buffer.size())) > 0) {
      total += static_cast<std::size_t>(n);
      most_held = std::max(most_held, in.held.size() + in.released.size());
    }
    EXPECT_EQ(total, tail.empty() ? 1 : 2 + many + 1);
    EXPECT_LE(most_held, 2u);
  }
}

TEST(TextInput, MissingFileCannotBeOpened) {
  TempDir dir;
  EXPECT_FALSE(text_open(dir.path() + "/none").has_value());
}

}  // namespace
}  // namespace kesto::testing
