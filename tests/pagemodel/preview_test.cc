// kesto-preview as a user runs it: pictures for a good job, a clear
// message and a failing status for a bad one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"

namespace kesto::testing {
namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class Preview : public ::testing::Test {
 protected:
  ToolRun preview(const std::string& arguments) {
    std::string command = std::string(KESTO_PREVIEW_BINARY) + " " + arguments + " >" + dir.path() + "/out 2>" +
                          dir.path() + "/err";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, contents(dir.path() + "/out"),
            contents(dir.path() + "/err")};
  }
  /// A kesto job for the text, written to job.pcl.
  std::string job(const std::string& text, std::vector<std::string> options) {
    options.push_back(dir.write("notes.txt", text));
    RunResult run = run_kesto(options);
    EXPECT_EQ(run.status, 0);
    return dir.write("job.pcl", run.pcl);
  }

  ScopedEnv fixed_time{"SOURCE_DATE_EPOCH", "1709802300"};
  ScopedEnv no_environment_options{"KESTO", nullptr};
  TempDir dir;
};

TEST_F(Preview, WritesOneSvgPerSheetLabelledWithItsSide) {
  std::string lines;
  for (int i = 1; i <= 200; ++i) lines += "line " + std::to_string(i) + "\n";
  std::string path = job(lines, {"-d", "-m1"});
  ToolRun run = preview(path + " " + dir.path() + "/pictures");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, dir.path() + "/pictures/job-001.svg\n" + dir.path() + "/pictures/job-002.svg\n");
  std::string front = contents(dir.path() + "/pictures/job-001.svg");
  std::string back = contents(dir.path() + "/pictures/job-002.svg");
  EXPECT_NE(front.find("width=\"11in\""), std::string::npos);
  EXPECT_NE(front.find("Sheet 1 &#8212; front of leaf 1"), std::string::npos);
  EXPECT_NE(back.find("Sheet 2 &#8212; back of leaf 1"), std::string::npos);
  EXPECT_NE(front.find(">line 1</text>"), std::string::npos);
  EXPECT_NE(back.find(">line 200</text>"), std::string::npos);
  EXPECT_NE(front.find(">notes.txt</text>"), std::string::npos);
  EXPECT_EQ(count(front, "class=\"lost\""), 0u);
}

TEST_F(Preview, WritesOneHtmlPageWithEverySheet) {
  std::string path = job(std::string(200, '\n'), {});
  ToolRun run = preview(path + " -o " + dir.path() + "/job.html");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string page = contents(dir.path() + "/job.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(count(page, "<svg "), 2u);
}

TEST_F(Preview, MarksAndReportsALostCharacter) {
  // Two characters more than the left half holds.
  std::string path = dir.write("job.pcl", "\033E\033&l1o8d5.6C\033(s0p0s0b17H\033&l5E\033&a0r85m5L\r" +
                                              std::string(81, '.') + "Z\f\033E");
  ToolRun run = preview(path + " " + dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "kesto-preview: sheet 1: 'Z' lost at the right margin (row 0, column 86)\n");
  std::string picture = contents(dir.path() + "/job-001.svg");
  EXPECT_EQ(count(picture, "class=\"lost\""), 1u);
  EXPECT_NE(picture.find("1 character lost at a margin"), std::string::npos);
}

TEST_F(Preview, BadInputGivesAMessageAndAFailingStatus) {
  std::string malformed = dir.write("bad.pcl", std::string("\033E\033&k2G"));
  struct {
    const char* what;
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {"a job that cannot be read", dir.path() + "/missing.pcl", 1,
       "kesto-preview: cannot read " + dir.path() + "/missing.pcl: No such file or directory\n"},
      {"a sequence the printer model does not know", malformed + " " + dir.path(), 1,
       "kesto-preview: " + malformed + ": byte 2: unsupported PCL command ESC &k2G\n"},
      {"a directory that cannot be made", job("x", {}) + " " + dir.path() + "/job.pcl/pictures", 1,
       "kesto-preview: cannot create directory " + dir.path() + "/job.pcl/pictures: Not a directory\n"},
  };
  for (const auto& c : cases) {
    ToolRun run = preview(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.err, c.message) << c.what;
  }
  EXPECT_EQ(preview("").status, 2);
  EXPECT_NE(preview("").err.find("usage: kesto-preview"), std::string::npos);
}

}  // namespace
}  // namespace kesto::testing
