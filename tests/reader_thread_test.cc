// SPDX-License-Identifier: MIT
// The reader's thread delivers a file's bytes in order and then what ended
// them, an error at the byte where it happened; a job read so is the job
// read on one thread.
#include "base/reader_thread.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "fake_system.h"
#include "job/read_ahead.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

// Bytes numbered by their place, read in pieces of varied size, with an
// error after fails_at bytes when set.
class CountingFile final : public platform::InputFile {
 public:
  CountingFile(std::size_t size, std::optional<std::size_t> fails_at) : size_(size), fails_at_(fails_at) {}
  platform::ReadResult read(char* buffer, std::size_t count) override {
    std::size_t end = fails_at_ ? std::min(size_, *fails_at_) : size_;
    if (at_ == end && fails_at_) return {0, platform::Error{EIO, "Input/output error"}};
    // A read may deliver less than asked, as a pipe or a slow disk does.
    std::size_t n = std::min({count, end - at_, std::size_t{1} + (at_ * 7919) % count});
    for (std::size_t i = 0; i < n; ++i) buffer[i] = byte_at(at_ + i);
    at_ += n;
    return {n, std::nullopt};
  }
  static char byte_at(std::size_t i) { return static_cast<char>(i * 131 + i / 251); }

 private:
  std::size_t size_;
  std::optional<std::size_t> fails_at_;
  std::size_t at_ = 0;
};

struct Delivered {
  std::size_t count = 0;
  bool in_order = true;
  std::optional<platform::Error> error;
};

Delivered read_all(platform::InputFile& file, std::size_t request) {
  Delivered d;
  std::string buffer(request, '\0');
  for (;;) {
    platform::ReadResult r = file.read(buffer.data(), request);
    if (r.count == 0) {
      d.error = r.error;
      return d;
    }
    for (std::size_t i = 0; i < r.count; ++i)
      if (buffer[i] != CountingFile::byte_at(d.count + i)) d.in_order = false;
    d.count += r.count;
  }
}

TEST(ReaderThread, DeliversEveryByteInOrderThenTheEndOrTheErrorAtItsByte) {
  struct {
    std::size_t size;
    std::optional<std::size_t> fails_at;
    std::size_t request;
    const char* shows;
  } cases[] = {
      {0, std::nullopt, 4096, "an empty file ends at once"},
      {5 * read_block_size + 17, std::nullopt, 64 * 1024, "whole blocks and a short last one"},
      {3 * 1024 * 1024, std::nullopt, 1000, "requests that cut blocks, many rounds of the ring"},
      {3 * 1024 * 1024, 2 * 1024 * 1024 + 5, 64 * 1024, "an error part way, after the ring went round"},
      {3 * 1024 * 1024, 0, 64 * 1024, "an error at the first read"},
      {300000, 3 * read_block_size, 777, "an error at a block's end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    std::unique_ptr<platform::InputFile> file = std::make_unique<CountingFile>(c.size, c.fails_at);
    ReaderThread reader(file);
    Delivered d = read_all(reader, c.request);
    EXPECT_TRUE(d.in_order);
    EXPECT_EQ(d.count, c.fails_at ? std::min(c.size, *c.fails_at) : c.size);
    ASSERT_EQ(d.error.has_value(), c.fails_at.has_value());
    if (d.error) {
      EXPECT_EQ(d.error->code, EIO);
    }
  }
}

TEST(ReaderThread, EndsAtOnceWhenTheReaderLetsGoPartWay) {
  for (std::size_t taken : {std::size_t{0}, std::size_t{1}, 9 * read_block_size}) {
    std::unique_ptr<platform::InputFile> file = std::make_unique<CountingFile>(64 * 1024 * 1024, std::nullopt);
    auto reader = std::make_unique<ReaderThread>(file);
    std::string buffer(taken, '\0');
    for (std::size_t got = 0; got < taken;) got += reader->read(buffer.data() + got, taken - got).count;
    reader.reset();  // joins the thread, which must not read the rest
  }
}

// A file large enough for the thread, in lines of varied length.
std::string large_text() {
  std::string text;
  for (int i = 0; text.size() < threaded_read_from + 3 * read_block_size; ++i)
    text += "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x') + "\n";
  return text;
}

TEST(ReaderThread, AJobReadByTheThreadIsTheJobOfTheBytesReadAndSaysWhereTheReadFailed) {
  std::string text = large_text();
  std::size_t fails_at = text.size() - read_block_size - 1234;
  // Named as standard input's stamp names it, so that both jobs are alike.
  FakeSystem failing;
  failing.add_file("stdin", text);
  failing.files["stdin"].fails_after = fails_at;
  // Standard input is read on the listing's thread.
  FakeSystem piped;
  piped.standard_input = text.substr(0, fails_at);
  RunResult threaded = run_kesto(failing, {"-ojob.pcl", "stdin"});
  RunResult single = run_kesto(piped, {"-ojob.pcl", "-"});
  EXPECT_EQ(threaded.status, 0);
  EXPECT_NE(threaded.out.find("Now printing file: stdin\nError reading file: stdin: Input/output error.\n"),
            std::string::npos);
  EXPECT_GT(single.pcl.size(), fails_at);
  EXPECT_TRUE(same_bytes(single.pcl, threaded.pcl));
}

}  // namespace
}  // namespace kesto::testing
