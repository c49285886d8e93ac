// SPDX-License-Identifier: MIT
// The handover to the print spooler, through the fake: whether lp starts,
// with which arguments, and what its end, or a signal, means for the status
// and the messages.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "expected_pcl.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

const std::string text = "one line\n";

// The job of one file, as a file output receives it.
std::string job_of(const std::string& content) {
  FakeSystem system;
  system.add_file("a.txt", content);
  return run_kesto(system, {"-ojob.pcl", "a.txt"}).pcl;
}

const std::string before = "kesto: signal ";

const std::string nothing = " ended the run before the print spooler had any of the job; nothing will print\n";
const std::string look = ": \"lpstat -o\" shows it, and \"cancel ID\" takes it back\n";
const std::string accepted =
    " ended the run after the print spooler accepted the job as laser-42; \"cancel laser-42\" takes it back\n";

// A signal comes while lp has read so much of the job (all when unset) and
// said nothing; lp is cut short.
void cut_short(FakeSystem& system, int signal, std::optional<std::size_t> reads) {
  system.spooler.signal_during = signal;
  system.spooler.reads = reads;
  system.spooler.answer = "";
}

TEST(Handover, WhatLpsEndMeans) {
  std::string size = std::to_string(job_of(text).size());
  struct {
    const char* what;
    std::function<void(FakeSystem&)> set;
    int status;
    bool lp_runs;
    std::string err;
    std::string out_end;  // the last lines on standard output
  } cases[] = {
      {"lp takes the whole job", [](FakeSystem&) {}, 0, true, "",
       "Request id: laser-42\nDone: 1 sheet on 1 leaf of paper.\n"},
      {"a signal waits when lp would start: lp never starts",
       [](FakeSystem& s) { s.spooler.pending_signal = 2; }, 130, false, before + "2" + nothing, "Now printing file: a.txt\n"},
      {"SIGINT before lp read any of the job", [](FakeSystem& s) { cut_short(s, 2, 0); }, 130, true, before + "2" + nothing,
       "Now printing file: a.txt\n"},
      {"SIGTERM before lp read any of the job", [](FakeSystem& s) { cut_short(s, 15, 0); }, 143, true,
       before + "15" + nothing, "Now printing file: a.txt\n"},
      {"SIGHUP before lp read any of the job", [](FakeSystem& s) { cut_short(s, 1, 0); }, 129, true,
       before + "1" + nothing, "Now printing file: a.txt\n"},
      {"SIGTERM once lp read a part of the job: the spooler may print that part",
       [](FakeSystem& s) { cut_short(s, 15, 10); }, 143, true,
       before + "15 ended the run while the print spooler took the job, of which it may print a part" + look,
       "Now printing file: a.txt\n"},
      {"SIGTERM once lp read the whole job, before its answer: the spooler may have it",
       [](FakeSystem& s) { cut_short(s, 15, std::nullopt); }, 143, true,
       before + "15 ended the run as the print spooler took the job, which it may have" + look,
       "Now printing file: a.txt\n"},
      {"SIGTERM, and lp finishes in its moment of grace: the id, and how to take the job back",
       [](FakeSystem& s) {
         s.spooler.signal_during = 15;
         s.spooler.finishes_after_signal = true;
       },
       143, true, before + "15" + accepted, "Now printing file: a.txt\nRequest id: laser-42\n"},
      {"SIGTERM once lp said the request id, and lp is cut short",
       [](FakeSystem& s) { s.spooler.signal_during = 15; }, 143, true, before + "15" + accepted,
       "Now printing file: a.txt\nRequest id: laser-42\n"},
      {"lp reads part of the job", [](FakeSystem& s) { s.spooler.reads = 100; }, 255, true,
       "kesto: error closing PRN: the print spooler (lp) ended without reading the whole job (100 of " + size +
           " bytes)\n",
       "Now printing file: a.txt\n"},
      {"lp fails", [](FakeSystem& s) { s.spooler.exit_status = 1; }, 255, true,
       "kesto: error closing PRN: the print spooler (lp) failed with exit status 1\n", "Now printing file: a.txt\n"},
      {"lp is killed", [](FakeSystem& s) { s.spooler.killed_by = 9; }, 255, true,
       "kesto: error closing PRN: the print spooler (lp) was ended by signal 9\n", "Now printing file: a.txt\n"},
      {"lp cannot be started", [](FakeSystem& s) { s.faults.hand_over = 1; }, 255, false,
       "kesto: error closing PRN: the print spooler (lp) could not be started: Resource temporarily unavailable\n",
       "Now printing file: a.txt\n"},
      {"the job's file fills up: lp never gets a part", [](FakeSystem& s) { s.faults.write = 1; }, 255, false,
       "kesto: error writing to PRN: No space left on device (in the job's temporary file in /tmp (TMPDIR is not "
       "set))\n",
       "Now printing file: a.txt\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem system;
    system.add_file("a.txt", text);
    c.set(system);
    RunResult r = run_kesto(system, {"a.txt"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(system.spooler.runs.size(), c.lp_runs ? 1u : 0u);
    EXPECT_EQ(system.interrupt_holds, 1) << "the handover is not held";
    EXPECT_EQ(r.err, c.err);
    ASSERT_GE(r.out.size(), c.out_end.size());
    EXPECT_EQ(r.out.substr(r.out.size() - c.out_end.size()), c.out_end);
    if (c.status == 0) {
      EXPECT_TRUE(same_bytes(job_of(text), r.pcl));
    }
  }
}

// lp's arguments: the title as the spooler takes it, 255 bytes of UTF-8 at
// most and no control characters, then the options of a raw job.
TEST(Handover, TheTitleIsCutAsTheSpoolerTakesIt) {
  std::string e_acute = "\xc3\xa9", euro = "\xe2\x82\xac";
  auto times = [](const std::string& s, int n) {
    std::string all;
    for (int i = 0; i < n; ++i) all += s;
    return all;
  };
  struct {
    const char* what;
    std::string name;
    std::string title;
  } cases[] = {
      {"a short name", "a.txt", "kesto: a.txt"},
      {"300 ASCII letters: cut at 255 bytes", std::string(300, 'n'), "kesto: " + std::string(248, 'n')},
      {"two-byte characters that end at byte 255", times(e_acute, 200), "kesto: " + times(e_acute, 124)},
      {"a three-byte character that would pass byte 255 is left out", "a" + times(euro, 100),
       "kesto: a" + times(euro, 82)},
      {"control characters and bytes that are not UTF-8 become ?", "a\tb\033E\xff" "c.txt", "kesto: a?b?E?c.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem system;
    system.add_file(c.name, text);
    RunResult r = run_kesto(system, {c.name});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(system.spooler.runs.size(), 1u);
    EXPECT_EQ(system.spooler.runs[0], (std::vector<std::string>{"-t", c.title, "-o", "raw"}));
    EXPECT_LE(system.spooler.runs[0][1].size(), 255u);
  }
}

// Each reason an output cannot be opened has its own message; nothing is
// read or sent.
TEST(Handover, EachOutputThatCannotBeOpenedSaysWhy) {
  using Why = platform::OutputFailure;
  struct {
    const char* what;
    std::string output;
    std::function<void(FakeSystem&)> set;
    std::string err;
  } cases[] = {
      {"no lp", "PRN", [](FakeSystem& s) { s.spooler.refusal = Why{Why::no_spooler, {ENOENT, "No such file"}, {}}; },
       "kesto: lp not found: install the CUPS client (cups-client) or write the job to a file with -o\n"},
      {"lp that cannot be run", "prn",
       [](FakeSystem& s) { s.spooler.refusal = Why{Why::spooler_not_runnable, {EACCES, "Permission denied"}, {}}; },
       "kesto: prn: lp: Permission denied\n"},
      {"a TMPDIR that is not there is named, and is no missing lp", "PRN",
       [](FakeSystem& s) {
         s.spooler.refusal = Why{Why::temporary_file, {ENOENT, "No such file or directory"}, {"/nowhere", true}};
       },
       "kesto: PRN: no temporary file for the job in TMPDIR=/nowhere: No such file or directory\n"},
      {"/tmp when TMPDIR is not set", "PRN",
       [](FakeSystem& s) {
         s.spooler.refusal = Why{Why::temporary_file, {EACCES, "Permission denied"}, {"/tmp", false}};
       },
       "kesto: PRN: no temporary file for the job in /tmp (TMPDIR is not set): Permission denied\n"},
      {"a file that cannot be made", "out/job.pcl", [](FakeSystem& s) { s.refused_outputs["out/job.pcl"] = ENOENT; },
       "kesto: out/job.pcl: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem system;
    system.add_file("a.txt", text);
    c.set(system);
    RunResult r = run_kesto(system, {"-o" + c.output, "a.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(banner) + "Error opening print device: " + c.output + "\n");
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(system.spooler.runs.empty());
  }
}

}  // namespace
}  // namespace kesto::testing
