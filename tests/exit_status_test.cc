// Exit statuses through the output: clean, unopenable, and failing writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "expected_pcl.h"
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

TEST_F(ExitStatus, FilesThatFailDoNotChangeTheStatus) {
  std::string out = dir.path() + "/out.pcl";
  RunResult r = run_kesto({"-o" + out, dir.path() + "/missing.txt", dir.path()}, true);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(same_bytes(pcl::header() + pcl::job_end, read_file(out)));
}

TEST_F(ExitStatus, AnOutputThatAPatternMatchesIsNotReadBack) {
  // Read while it is written, the output would grow without end.
  std::string a = dir.write("a.txt", "x\n");
  std::string out = dir.write("out.txt", "old");
  RunResult r = run_kesto({"-o" + out, dir.path() + "/*.txt"}, true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(banner) + "Now printing file: " + a + "\nFile " + out + " is the output, not printed.\n");
  EXPECT_TRUE(same_bytes(run_kesto({a}).pcl, read_file(out)));
}

}  // namespace
}  // namespace kesto::testing
