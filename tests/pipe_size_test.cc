// SPDX-License-Identifier: MIT
// A pipe the job goes into is asked to hold more, and only a pipe: a file
// or a device is left as it is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

namespace kesto::testing {
namespace {

TEST(PipeSize, OnlyAPipeIsAskedToHoldMore) {
  TempDir dir;
  std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  auto pipe = platform::real_system().open_output(fifo);
  ASSERT_TRUE(pipe.file);
  int before = ::fcntl(reader, F_GETPIPE_SZ);
  std::optional<std::size_t> held = pipe.file->widen_pipe(1024 * 1024);
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(static_cast<int>(*held), ::fcntl(reader, F_GETPIPE_SZ));
  EXPECT_GE(static_cast<int>(*held), before);
  EXPECT_LE(*held, 1024u * 1024u);
  // Asking for less than it holds leaves it as it is.
  EXPECT_EQ(pipe.file->widen_pipe(4096), held);
  EXPECT_FALSE(pipe.file->close());
  ::close(reader);

  for (std::string name : {dir.path() + "/job.pcl", std::string("/dev/null")}) {
    SCOPED_TRACE(name);
    auto other = platform::real_system().open_output(name);
    ASSERT_TRUE(other.file);
    EXPECT_FALSE(other.file->widen_pipe(1024 * 1024).has_value());
    EXPECT_FALSE(other.file->close());
  }
}

TEST(PipeSize, TheJobAsksItsOutputOnceAndTheSpoolerOrACountNever) {
  struct {
    std::vector<std::string> words;
    std::size_t asked;
    const char* shows;
  } cases[] = {
      {{"-ojob.pcl", "a.txt"}, 1, "a named output"},
      {{"-o-", "a.txt"}, 1, "standard output"},
      {{"-r2-", "-ojob.pcl", "a.txt"}, 1, "an output opened at the first sheet of a range"},
      {{"a.txt"}, 0, "the spooler, whose job waits in a file"},
      {{"-w", "a.txt"}, 0, "a count, which writes nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    FakeSystem system;
    system.add_file("a.txt", std::string(5000, '\n'));
    run_kesto(system, c.words);
    EXPECT_EQ(system.pipe_widenings, std::vector<std::size_t>(c.asked, 1024 * 1024));
  }
}

}  // namespace
}  // namespace kesto::testing
