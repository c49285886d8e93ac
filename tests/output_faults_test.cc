// SPDX-License-Identifier: MIT
// Outputs that fail, through the fake's faults: every write of a job fails
// in turn, and each failure is the last write, is reported, and leaves a
// file as it was; an input that turns out to be the output is never read;
// the job is not written to a terminal.
#include <gtest/gtest.h>

#include "base/output_stream.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

// Enough text for a job of many pieces: the stream writes the first few
// itself, its writer thread the rest.
std::string many_pieces() {
  std::string text;
  for (int i = 0; i < 60000; ++i) text += "line " + std::to_string(i) + " of a job that takes many pieces\n";
  return text;
}

struct Route {
  const char* what;
  std::string output;
  std::string written_to;  // the name the failure names
  std::string note;        // what the reason adds
};

// One table over N: the N-th write fails, for every write a job makes.
TEST(OutputFaults, EveryWriteFailsInTurnAndIsTheLast) {
  const std::string text = many_pieces();
  FakeSystem clean;
  clean.add_file("big.txt", text);
  RunResult whole = run_kesto(clean, {"-ojob.pcl", "big.txt"});
  ASSERT_EQ(whole.status, 0);
  const int writes = clean.calls.writes;
  ASSERT_GT(writes, 8) << "the job must reach the writer thread";
  const Route routes[] = {
      {"a file", "-ojob.pcl", "job.pcl", ""},
      {"the spooler", "-oPRN", "PRN", " (in the job's temporary file in /tmp (TMPDIR is not set))"},
      {"standard output", "-o-", "standard output", ""},
  };
  for (const Route& route : routes) {
    for (int n = 1; n <= writes; ++n) {
      SCOPED_TRACE(std::string(route.what) + ", write " + std::to_string(n));
      FakeSystem system;
      system.add_file("big.txt", text);
      system.outputs["job.pcl"] = "old job\n";
      system.faults.write = n;
      RunResult r = run_kesto(system, {route.output, "big.txt"});
      EXPECT_EQ(r.status, 255);
      EXPECT_EQ(system.calls.writes, n) << "a write came after the failure";
      EXPECT_NE(r.err.find("kesto: error writing to " + route.written_to + ": No space left on device" + route.note +
                           "\n"),
                std::string::npos)
          << r.err;
      EXPECT_EQ(system.outputs["job.pcl"], "old job\n") << "the file was not left as it was";
      EXPECT_TRUE(system.spooler.runs.empty()) << "lp was given a part of the job";
      // Standard output keeps what reached it: the pieces before the failure.
      if (route.output == "-o-") {
        EXPECT_TRUE(same_bytes(whole.pcl.substr(0, static_cast<std::size_t>(n - 1) * piece_size), system.outputs["-"]));
      }
      if (HasFailure()) return;
    }
  }
}

TEST(OutputFaults, AFailedCloseLeavesTheFileAsItWas) {
  FakeSystem system;
  system.add_file("a.txt", "a\n");
  system.outputs["job.pcl"] = "old job\n";
  system.faults.close = 1;
  RunResult r = run_kesto(system, {"-ojob.pcl", "a.txt"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "kesto: error closing job.pcl: Input/output error\n");
  EXPECT_EQ(system.outputs["job.pcl"], "old job\n");
}

// The output's own file among the inputs, by a name that came to lead to it
// after the search: it is left out, and never read.
TEST(OutputFaults, AnInputThatIsTheOutputItselfIsLeftOut) {
  struct {
    const char* what;
    std::vector<std::string> files;
    int status;
    std::string out;  // after the banner
    std::string err;
  } cases[] = {
      {"after a file that printed", {"a.txt", "b.txt"}, 0,
       "Now printing file: a.txt\nError opening file: b.txt.\nDone: 1 sheet on 1 leaf of paper.\n",
       "kesto: b.txt: is the output being written; left out\n"},
      {"the only file: nothing printed, nothing written", {"b.txt"}, 1, "Error opening file: b.txt.\n",
       "kesto: b.txt: is the output being written; left out\nkesto: no file to print; nothing was written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem system;
    system.add_file("a.txt", "from a\n");
    system.add_file("b.txt", "from b\n");
    system.output_ids["job.pcl"] = system.file_id("b.txt");
    std::vector<std::string> words = {"-ojob.pcl"};
    words.insert(words.end(), c.files.begin(), c.files.end());
    RunResult r = run_kesto(system, words);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, banner + c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.pcl.find("from b"), std::string::npos);
    EXPECT_EQ(system.calls.writes, c.status == 0 ? 1 : 0);
  }
}

// Raw PCL on a terminal is of use to no one: refused, with nothing read or
// written; a job for a file is written as ever.
TEST(OutputFaults, TheJobIsNotWrittenToATerminal) {
  const std::string refusal =
      ": standard output is a terminal; the job is written only to a file, a device or a pipe\n";
  struct {
    const char* output;
    int status;
    std::string err;
  } cases[] = {
      {"-o-", 1, std::string(banner) + "kesto: -o-" + refusal},
      {"-o/dev/stdout", 1, std::string(banner) + "kesto: -o/dev/stdout" + refusal},
      {"-ojob.pcl", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    FakeSystem system;
    system.add_file("a.txt", "a\n");
    system.standard_output_path = "/dev/stdout";
    system.standard_output_terminal = true;
    RunResult r = run_kesto(system, {c.output, "a.txt"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(system.calls.writes, c.status == 0 ? 1 : 0);
  }
}

}  // namespace
}  // namespace kesto::testing
