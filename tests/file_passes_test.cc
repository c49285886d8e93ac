// SPDX-License-Identifier: MIT
// The file arguments are checked before the output opens and searched again
// as they are printed: a file that changed or went in between is left out
// with one reason, as a file that cannot be opened is, and the job goes on.
#include <gtest/gtest.h>

#include <functional>

#include "test_support.h"

namespace kesto::testing {
namespace {

// Changes the files once the check has searched every argument: the run's
// searches after the first n are those of the printing.
std::function<void(FakeSystem&)> after_searches(int n, std::function<void(FakeSystem&)> change) {
  return [n, change, seen = 0](FakeSystem& system) mutable {
    if (++seen == n + 1) change(system);
  };
}

TEST(FilePasses, AFileThatChangedBetweenTheCheckAndThePrintingIsLeftOutWithOneReason) {
  struct {
    const char* shows;
    std::vector<std::string> words;
    std::function<void(FakeSystem&)> change;
    std::string out;  // the lines about a.txt on standard output
    std::string err;  // all of standard error
  } cases[] = {
      {"nothing changed", {"-ojob.pcl", "a.txt", "b.txt"}, [](FakeSystem&) {},
       "Now printing file: a.txt\n", ""},
      {"another file took the name", {"-ojob.pcl", "a.txt", "b.txt"},
       [](FakeSystem& s) { s.files["a.txt"].id = platform::FileId{7, 7}; },
       "Error opening file: a.txt.\n", "kesto: a.txt: was replaced after the files were checked; left out\n"},
      {"the output took the name: never read, never refused late", {"-ojob.pcl", "a.txt", "b.txt"},
       [](FakeSystem& s) { s.files["a.txt"].id = s.file_id("job.pcl"); },
       "Error opening file: a.txt.\n", "kesto: a.txt: was replaced after the files were checked; left out\n"},
      {"the file went", {"-ojob.pcl", "a.txt", "b.txt"}, [](FakeSystem& s) { s.files.erase("a.txt"); },
       "File a.txt not found.\n", "kesto: a.txt: No such file or directory\n"},
      {"a name that gave no file names one now", {"-ojob.pcl", "a.txt", "b.txt"},
       [](FakeSystem& s) { s.add_file("a.txt", "new\n"); }, "Error opening file: a.txt.\n",
       "kesto: a.txt: was replaced after the files were checked; left out\n"},
      {"a pattern's file went between its search and its opening", {"-ojob.pcl", "a.*", "b.txt"},
       [](FakeSystem& s) { s.files["a.txt"].vanishes = true; }, "Error opening file: a.txt.\n",
       "kesto: a.txt: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    FakeSystem system;
    // Identities of their own, which files coming and going leave as they are.
    system.add_file("job.pcl", "an old job\n");
    system.files["job.pcl"].id = platform::FileId{1, 1};
    system.add_file("b.txt", "b\n");
    system.files["b.txt"].id = platform::FileId{1, 2};
    if (std::string(c.shows) != "a name that gave no file names one now") {
      system.add_file("a.txt", "a\n");
      system.files["a.txt"].id = platform::FileId{1, 3};
    }
    system.on_search = after_searches(2, c.change);
    RunResult r = run_kesto(system, c.words);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(banner) + c.out + "Now printing file: b.txt\nDone: " +
                         (c.out.rfind("Now", 0) == 0 ? "2 sheets on 2 leaves" : "1 sheet on 1 leaf") +
                         " of paper.\n");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(FilePasses, EachArgumentIsSearchedOnceToCheckAndOnceToPrint) {
  FakeSystem system;
  system.add_file("a.txt", "a\n");
  system.add_file("b.txt", "b\n");
  system.add_file("c.txt", "c\n");
  RunResult r = run_kesto(system, {"-ojob.pcl", "a.txt", "*.txt", "nothing"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(system.searches, 6);
}

}  // namespace
}  // namespace kesto::testing
