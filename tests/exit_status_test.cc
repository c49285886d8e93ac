// SPDX-License-Identifier: MIT
// Exit statuses and the messages that go with them: clean jobs, outputs
// that cannot be opened or fail, runs that print nothing and so send
// nothing, the output that is also an input, reasons for every failure, and
// where the messages go.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "expected_pcl.h"
#include "job/run_job.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ExitStatus : public ::testing::Test {
 protected:
  ScopedEnv fixed_time{"SOURCE_DATE_EPOCH", pcl::fixed_epoch};
  ScopedEnv no_environment_options{"KESTO", nullptr};
  TempDir dir;
};

TEST_F(ExitStatus, CleanJobToAFileIsZeroAndTheFileHoldsTheJob) {
  std::string file = dir.write("a.txt", "x\n");
  std::string out = dir.path() + "/out.pcl";
  RunResult captured = run_kesto({file});
  RunResult written = run_kesto({"-o" + out, file}, true);
  EXPECT_EQ(written.status, 0);
  EXPECT_TRUE(same_bytes(captured.pcl, read_file(out)));
  EXPECT_EQ(written.err, "");
}

TEST_F(ExitStatus, AnOutputThatCannotBeOpenedIsOne) {
  std::string out = dir.path() + "/no/such/dir/out.pcl";
  RunResult r = run_kesto({"-o" + out, dir.write("a.txt", "x")}, true);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, std::string(banner) + "Error opening print device: " + out + "\n");
  EXPECT_EQ(r.err, "kesto: " + out + ": No such file or directory\n");
}

TEST_F(ExitStatus, AFullDeviceIs255WithTheReason) {
  RunResult r = run_kesto({"-o/dev/full", dir.write("a.txt", "x")}, true);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "kesto: error writing to /dev/full: No space left on device\n");
}

// Every case prints nothing: the output is never opened, status 1.
TEST_F(ExitStatus, NothingPrintedNothingSent) {
  struct {
    const char* what;
    std::vector<std::string> words;
    std::string out;  // after the banner
    std::string err;
    bool standard_input_is_directory = false;
  } cases[] = {
      {"options but no file argument", {"-ojob.pcl", "-d"}, "", "kesto: no file to print; nothing was written\n"},
      {"no argument matches",
       {"-ojob.pcl", "missing.txt", "none*.txt"},
       "File missing.txt not found.\nFile none*.txt not found.\n",
       "kesto: missing.txt: No such file or directory\nkesto: none*.txt: no regular file matches\n"
       "kesto: no file to print; nothing was written\n"},
      {"found, but none opens",
       {"-ojob.pcl", "locked.txt"},
       "Error opening file: locked.txt.\n",
       "kesto: locked.txt: Permission denied\nkesto: no file to print; nothing was written\n"},
      {"the output named as an input", {"-oa.txt", "a.txt"}, "",
       "kesto: the output a.txt is also an input; nothing was written\n"},
      // (a.txt is standard output here: every message goes to standard error)
      {"a pattern's only other match cannot be opened; the output it matched is left out",
       {"-oa.txt", "*.txt"}, "",
       "kesto: a.txt: is this job's output; left out of the pattern *.txt\nError opening file: locked.txt.\n"
       "kesto: locked.txt: Permission denied\nkesto: no file to print; nothing was written\n"},
      {"standard input is the output file", {"-oa.txt", "-"}, "",
       "kesto: the output a.txt is also an input; nothing was written\n"},
      {"standard output is an input", {"-o-", "a.txt"}, "",
       "kesto: the output - is also an input; nothing was written\n"},
      {"every file is empty, standard input too", {"-ojob.pcl", "e1", "-", "e*"},
       "File e1 is empty; nothing printed.\nFile - is empty; nothing printed.\n"
       "File e1 is empty; nothing printed.\nFile e2 is empty; nothing printed.\n",
       "kesto: no file to print; nothing was written\n"},
      {"standard input is a directory, refused as a directory argument is", {"-ojob.pcl", "-"}, "File - not found.\n",
       "kesto: -: is a directory\nkesto: no file to print; nothing was written\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem system;
    if (c.standard_input_is_directory) system.standard_input_read_error = EISDIR;
    system.add_file("a.txt", "a\n");
    system.add_file("locked.txt", "secret\n");
    system.files["locked.txt"].refuses_opening = EACCES;
    system.add_file("e1", "");
    system.add_file("e2", "");
    system.standard_input = c.words.back() == "e*" ? "" : "from a pipe\n";
    system.standard_input_path = "a.txt";
    system.standard_output_path = "a.txt";
    RunResult r = run_kesto(system, c.words);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(system.outputs.empty()) << "an output was opened";
    EXPECT_EQ(system.files["a.txt"].content, "a\n");
    // With the job going to standard output, the banner goes to standard error.
    bool to_standard_output = system.output_kind(c.words[0].substr(2)) == platform::OutputKind::standard_output;
    EXPECT_EQ(r.out, to_standard_output ? "" : banner + c.out);
    EXPECT_EQ(r.err, to_standard_output ? banner + c.out + c.err : c.err);
  }
}

// A range that starts after sheet 1 opens the output only when its first
// sheet goes out: the output that cannot be opened is found then, and the
// job still sends nothing.
TEST_F(ExitStatus, AnOutputThatCannotBeOpenedForARangeIsOneToo) {
  struct {
    const char* output;
    int error;
    std::string err;
  } cases[] = {
      {"job.pcl", EACCES, "kesto: job.pcl: Permission denied\n"},
      {"PRN", ENOENT, "kesto: lp not found: install the CUPS client (cups-client) or write the job to a file with -o\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    FakeSystem system;
    system.add_file("a.txt", std::string(300, '\n'));
    if (std::string(c.output) == "PRN")
      system.spooler.refusal = {platform::OutputFailure::no_spooler, {c.error, std::strerror(c.error)}, {}};
    else
      system.refused_outputs[c.output] = c.error;
    RunResult r = run_kesto(system, {std::string("-o") + c.output, "-r2", "a.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(system.outputs.empty());
    EXPECT_EQ(r.out, banner + std::string("Now printing file: a.txt\nError opening print device: ") + c.output + "\n");
    EXPECT_EQ(r.err, c.err);
  }
}

// The second run of kesto -olisting.pcl '*' meets the first run's job.
TEST_F(ExitStatus, APatternLeavesOutTheOutputItMatches) {
  struct {
    const char* what;
    std::vector<std::string> words;
    int status;
    std::string out, err;
  } cases[] = {
      {"left out with a note, the other matches printed", {"-olisting.pcl", "*"}, 0,
       "Now printing file: a.txt\nDone: 1 sheet on 1 leaf of paper.\n",
       "kesto: listing.pcl: is this job's output; left out of the pattern *\n"},
      {"named besides, it is refused", {"-olisting.pcl", "*", "listing.pcl"}, 1, "",
       "kesto: the output listing.pcl is also an input; nothing was written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem system;
    system.add_file("a.txt", "a\n");
    system.add_file("listing.pcl", "the last run's job");
    RunResult r = run_kesto(system, c.words);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, banner + c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.pcl.find("last run"), std::string::npos);
    EXPECT_EQ(r.pcl.find("a\r\n") != std::string::npos, c.status == 0);
  }
}

TEST_F(ExitStatus, EveryFailureSaysWhyAndTheJobGoesOn) {
  FakeSystem system;
  system.add_file("a.txt", "a\n");
  system.add_file("locked.txt", "x");
  system.files["locked.txt"].refuses_opening = EACCES;
  system.directories.insert("src");
  system.standard_input = "piped\n";
  RunResult r = run_kesto(system, {"-ojob.pcl", "src", "locked.txt", "-", "nothing*", "a.txt", "-"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(banner) +
                       "File src not found.\n"
                       "Error opening file: locked.txt.\n"
                       "Now printing file: -\n"
                       "File nothing* not found.\n"
                       "Now printing file: a.txt\n"
                       "Done: 2 sheets on 2 leaves of paper.\n");
  EXPECT_EQ(r.err,
            "kesto: src: is a directory\n"
            "kesto: locked.txt: Permission denied\n"
            "kesto: nothing*: no regular file matches\n"
            "kesto: -: standard input is printed once; this - is left out\n");
  // Standard input is "stdin" in the stamp.
  EXPECT_NE(r.pcl.find("File: stdin "), std::string::npos);
  EXPECT_NE(r.pcl.find("piped\r\n"), std::string::npos);
}

// The job stream holds nothing but the job: every message goes to standard
// error, the banner first.
TEST_F(ExitStatus, AJobOnStandardOutputMovesTheMessagesToStandardError) {
  for (const char* output : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(output);
    FakeSystem system;
    system.add_file("a.txt", "a\n");
    system.standard_output_path = "/dev/stdout";
    RunResult r = run_kesto(system, {std::string("-o") + output, "a.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(banner) + "Now printing file: a.txt\nDone: 1 sheet on 1 leaf of paper.\n");
    EXPECT_EQ(r.pcl.substr(0, 2), "\033E");
  }
}

TEST_F(ExitStatus, TheSpoolerGetsATitleAndItsRequestIdIsShown) {
  struct {
    std::vector<std::string> files;
    std::string title;
    std::size_t sheets;
  } cases[] = {
      {{"a.txt"}, "kesto: a.txt", 1},
      {{"a.txt", "b.txt", "c.txt"}, "kesto: a.txt and 2 more", 3},
      {{"-", "a.txt"}, "kesto: stdin and 1 more", 2},
      // The spooler is opened late for the range, and still gets its title.
      {{"-r2-", "a.txt", "b.txt", "c.txt"}, "kesto: a.txt and 2 more", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    FakeSystem system;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) system.add_file(name, "x\n");
    system.standard_input = "y\n";
    RunResult r = run_kesto(system, c.files);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(system.spooler.runs.size(), 1u);
    EXPECT_EQ(system.spooler.runs[0], (std::vector<std::string>{"-t", c.title, "-o", "raw"}));
    EXPECT_EQ(system.interrupt_holds, 1);
    std::string tail = "Request id: laser-42\nDone: " + std::to_string(c.sheets) + " sheet" +
                       (c.sheets == 1 ? "" : "s") + " on " + std::to_string(c.sheets) + " lea" +
                       (c.sheets == 1 ? "f" : "ves") + " of paper.\n";
    EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), tail.size())), tail);
  }
}

// The messages' own stream is checked at the end too.
TEST_F(ExitStatus, MessagesThatCannotBeWrittenAre255) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  FakeSystem system;
  system.add_file("a.txt", "a\n");
  std::string w0 = "kesto", w1 = "-ojob.pcl", w2 = "a.txt", w3 = "-o-";
  char* to_file[] = {w0.data(), w1.data(), w2.data(), nullptr};
  RunResult r;
  {
    char* err_text = nullptr;
    std::size_t err_size = 0;
    std::FILE* err = open_memstream(&err_text, &err_size);
    EXPECT_EQ(run_job(3, to_file, system, {full, err}), 255);
    std::fclose(err);
    EXPECT_EQ(std::string(err_text, err_size), "kesto: error writing to standard output: No space left on device\n");
    std::free(err_text);
  }
  // With the job on standard output the messages go to standard error; when
  // that fails, the status says so.
  char* to_standard_output[] = {w0.data(), w3.data(), w2.data(), nullptr};
  char* out_text = nullptr;
  std::size_t out_size = 0;
  std::FILE* out = open_memstream(&out_text, &out_size);
  EXPECT_EQ(run_job(3, to_standard_output, system, {out, full}), 255);
  std::fclose(out);
  EXPECT_EQ(out_size, 0u);
  std::free(out_text);
  std::fclose(full);
}

}  // namespace
}  // namespace kesto::testing
