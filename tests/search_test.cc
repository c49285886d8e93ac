// SPDX-License-Identifier: MIT
// File arguments against a real directory: which files match, in what order.
#include <gtest/gtest.h>

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/pattern_posix.h"
#include "platform/system.h"
#include "platform/windows_names.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

// Runs the file search on real temporary directories and compares the paths, their order and the
// reasons for failure with what is expected; the Windows name rules are called directly, without
// files. This helper keeps only the files of a search, so the test of failure reasons calls
// real_system() itself. matched drives the pattern cursor with a chosen window, and globbed
// supplies the expected list from glob(3). Two tests change the current directory of the whole
// process and must put it back, since relative patterns depend on it.
std::vector<platform::FoundFile> find_files(const std::string& argument) {
  return platform::real_system().find_files(argument).files;
}

// Keeps the order of the search, so comparing the result with a list checks the order as well as
// the members.
std::vector<std::string> paths(const std::vector<platform::FoundFile>& files) {
  std::vector<std::string> p;
  for (const auto& f : files) p.push_back(f.full_path);
  return p;
}

TEST(Search, PatternsMatchRegularFilesInByteOrder) {
  TempDir dir;
  const std::string& d = dir.path();
  for (const char* name : {"b.c", "B.c", "a.c", "a.h", "_z.c"}) dir.write(name, "x");
  ::mkdir((d + "/dir.c").c_str(), 0755);
  ::mkfifo((d + "/fifo.c").c_str(), 0644);
  ::symlink((d + "/a.c").c_str(), (d + "/link.c").c_str());
  ::symlink((d + "/none").c_str(), (d + "/dangling.c").c_str());
  // In byte order B is 0x42, _ is 0x5F and a is 0x61, whatever the locale. The directory, the FIFO
  // and the dangling link also end in .c but must be absent, while a link to a regular file counts
  // as one.
  EXPECT_EQ(paths(find_files(d + "/*.c")),
            (std::vector<std::string>{d + "/B.c", d + "/_z.c", d + "/a.c", d + "/b.c", d + "/link.c"}));
}

// What the user names is read even when it is no regular file (as
// <(command) names a FIFO); what cannot be read says why.
TEST(Search, ANamedFileIsFoundOrSaysWhyNot) {
  TempDir dir;
  const std::string& d = dir.path();
  dir.write("a.c", "x");
  ::mkdir((d + "/dir.c").c_str(), 0755);
  ::mkfifo((d + "/fifo.c").c_str(), 0644);
  ::symlink((d + "/none").c_str(), (d + "/dangling.c").c_str());
  using N = platform::NotFound;
  // For a found file only the count is checked, so why and error are fillers in those rows. The
  // same FIFO and directory appear twice: named outright, the FIFO is found and the directory gets
  // its own reason; reached only by a pattern, both come out as no_match.
  struct {
    std::string argument;
    bool found;
    N::Why why;
    const char* error;
  } cases[] = {
      {d + "/fifo.c", true, N::system_error, ""},
      {"/dev/null", true, N::system_error, ""},
      {d + "/dir.c", false, N::directory, ""},
      {d + "/dangling.c", false, N::system_error, "No such file or directory"},
      {d + "/a.c/x", false, N::system_error, "Not a directory"},
      {d + "/*.none", false, N::no_match, ""},
      {d + "/dir.*", false, N::no_match, ""},
      {d + "/fifo.*", false, N::no_match, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    platform::FileSearch search = platform::real_system().find_files(c.argument);
    EXPECT_EQ(search.files.size(), c.found ? 1u : 0u);
    if (c.found) continue;
    EXPECT_EQ(search.not_found.why, c.why);
    EXPECT_EQ(search.not_found.error.text, c.error);
  }
}

TEST(Search, AnExistingFileMatchesItselfEvenWithPatternCharacters) {
  TempDir dir;
  // Read as a pattern, this name would match x1.txt, which is created too, so the result shows
  // which reading was taken.
  std::string bracket = dir.write("x[1].txt", "x");
  dir.write("x1.txt", "x");
  EXPECT_EQ(paths(find_files(bracket)), std::vector<std::string>{bracket});
}

TEST(Search, PathsAreKeptAsTypedAndNamesFollowTheLastSlash) {
  TempDir dir;
  // A colon and a backslash are ordinary characters in a name here; if either were taken as a
  // separator, file_name would come out shorter.
  dir.write("Sub/Notes:1\\x.TXT", "x");
  std::string typed = dir.path() + "/Sub/../Sub/*.TXT";
  std::vector<platform::FoundFile> found = find_files(typed);
  // ASSERT rather than EXPECT, because the lines after it index the first element.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].full_path, dir.path() + "/Sub/../Sub/Notes:1\\x.TXT");
  EXPECT_EQ(found[0].file_name, "Notes:1\\x.TXT");
}

TEST(Search, RelativeNamesHaveNoDirectory) {
  TempDir dir;
  dir.write("r.txt", "x");
  char old[4096];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  std::vector<platform::FoundFile> found = find_files("r.*");
  // The old directory is restored before the results are asserted: a failed ASSERT leaves the test
  // at once, and later tests in this process would run in the wrong directory.
  EXPECT_EQ(::chdir(old), 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].full_path, "r.txt");
  EXPECT_EQ(found[0].file_name, "r.txt");
}

TEST(Search, LongPathsAreNotCut) {
  TempDir dir;
  // The part below the temporary directory is 606 bytes long, while each single name stays under
  // the usual limit of 255. The pattern has a wildcard in a directory as well as in the file name.
  std::string deep = std::string(200, 'd') + "/" + std::string(200, 'e') + "/" + std::string(200, 'f') + ".txt";
  std::string path = dir.write(deep, "x");
  std::vector<platform::FoundFile> found = find_files(dir.path() + "/" + std::string(200, 'd') + "/*/*.txt");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].full_path, path);
  EXPECT_EQ(found[0].file_name, std::string(200, 'f') + ".txt");
}

// The rules of kesto.exe, which its own suite runs under Wine; here they are
// checked on their own.
TEST(Search, WindowsPrefixesRunToTheLastSeparatorAndAreLowerCased) {
  // The last slash, backslash or colon ends the prefix and remains in it, and only the case of
  // letters changes: mixed separators stay mixed. A name with none of them has an empty prefix.
  struct {
    const char* argument;
    const char* prefix;
  } cases[] = {
      {"C:\\Work\\Src\\Notes.txt", "c:\\work\\src\\"},
      {"B:Notes.txt", "b:"},
      {"Sub/Dir/*.TXT", "sub/dir/"},
      {"Mixed\\Seps/Last\\x", "mixed\\seps/last\\"},
      {"Notes.TXT", ""},
      {"K:\\\xc4RGER\\a", "k:\\\xc4rger\\"},  // only A to Z are folded
  };
  for (const auto& c : cases) EXPECT_EQ(platform::windows_directory_prefix(c.argument), c.prefix) << c.argument;
}

TEST(Search, WindowsMatchesOrdinaryFilesOnly) {
  // Refused bits outweigh accepted ones: 0x22 combines 0x20, which passes alone, with 0x02, which
  // does not.
  struct {
    uint32_t attributes;
    bool ordinary;
  } cases[] = {{0x00, true}, {0x01, true}, {0x20, true}, {0x80, true},  // read-only, archive, normal
               {0x02, false}, {0x04, false}, {0x10, false}, {0x22, false}};
  for (const auto& c : cases) EXPECT_EQ(platform::is_ordinary_file(c.attributes), c.ordinary) << c.attributes;
}


// The plain way: every match at once from glob(3), regular files only,
// sorted as whole paths.
std::vector<std::string> globbed(const std::string& pattern) {
  std::vector<std::string> found;
  // Zeroed because globfree runs even when glob fails. No match is such a failure too and leaves
  // the list empty.
  glob_t g{};
  if (::glob(pattern.c_str(), GLOB_NOSORT, nullptr, &g) == 0)
    for (std::size_t i = 0; i < g.gl_pathc; ++i) {
      struct stat st;
      // stat follows links, so a link to a regular file is kept and a dangling one dropped, as the
      // search is expected to do.
      if (::stat(g.gl_pathv[i], &st) == 0 && S_ISREG(st.st_mode)) found.push_back(g.gl_pathv[i]);
    }
  ::globfree(&g);
  std::sort(found.begin(), found.end());
  return found;
}

// Takes files from the cursor until it returns nothing. The list is deliberately not sorted, so
// that comparing it with globbed also tests the order in which the cursor delivers.
std::vector<std::string> matched(const std::string& pattern, std::size_t window_bytes) {
  std::vector<std::string> found;
  auto cursor = platform::native::match_pattern(pattern, {}, window_bytes);
  while (std::optional<platform::FoundFile> file = cursor->next()) {
    EXPECT_TRUE(file->matched);
    found.push_back(file->full_path);
  }
  return found;
}

// Names whose order as parts differs from their order as whole paths (a
// directory "a" and one "a-b": '-' sorts before '/'), hidden files, escapes,
// brackets, and more matches than a window holds, so that directories are
// read again and again.
TEST(Search, PatternsFindWhatGlobFindsInTheSameOrderWhateverTheirWindow) {
  TempDir dir;
  const std::string& d = dir.path();
  // mkdir makes one level at a time, so b must come before b/c, and b/c before b/c/d.
  for (const char* sub : {"a", "a-b", "a.c", "a0", ".hid", "b", "b/c", "b/c/d"}) ::mkdir((d + "/" + sub).c_str(), 0755);
  for (const char* name : {"a/x.txt", "a/y.txt", "a-b/x.txt", "a.c/x.txt", "a0/x.txt", ".hid/x.txt", "a/.x.txt",
                           "b/c/d/deep.txt", "b/c/e.txt", "star*.txt", "q?.txt", "qa.txt", "br[1].txt", "br1.txt"})
    dir.write(name, "x");
  // 7919 shares no factor with 1000, so the 300 names are distinct, and they are created out of
  // order: 0, 919, 838 and so on.
  for (int i = 0; i < 300; ++i) dir.write("a/" + std::to_string(i * 7919 % 1000) + ".txt", "x");
  ::symlink((d + "/b").c_str(), (d + "/a/blink").c_str());
  // Some patterns are there to find nothing: the last one matches only directories, which globbed
  // filters out, and a search must then end without a file. The doubled slash checks that a path
  // keeps the form in which it was typed.
  for (std::string pattern : {"*/*.txt", "a*/x.txt", "*/*", ".h*/*.txt", "a/.*", "*/*/*/*.txt", "*/c/*.txt",
                              "star\\*.txt", "q\\?.txt", "q?.txt", "br[1].txt", "br\\[1].txt", "a/[0-9]*.txt",
                              "a/blink/*/*.txt", "a//x*", "*.txt", "nothing*", "*/"}) {
    SCOPED_TRACE(pattern);
    std::vector<std::string> expected = globbed(d + "/" + pattern);
    // The window may affect the work done but not the result. One byte is shorter than any path
    // found here, and 200 bytes are far too few for the 300 names in a.
    for (std::size_t window : {std::size_t{1}, std::size_t{200}, platform::native::pattern_window_bytes})
      EXPECT_EQ(matched(d + "/" + pattern, window), expected) << "window " << window;
  }
  // Relative to the current directory, as typed.
  char* current = ::get_current_dir_name();
  // Copied so that the allocated buffer can be freed before an ASSERT has the chance to leave the
  // test.
  std::string here = current;
  std::free(current);
  ASSERT_EQ(::chdir(d.c_str()), 0);
  // EXPECT lets the test go on after a mismatch, so the change back to the old directory below is
  // still reached.
  EXPECT_EQ(matched("*/x.txt", 64), globbed("*/x.txt"));
  EXPECT_EQ(matched("./a/1*.txt", 64), globbed("./a/1*.txt"));
  ASSERT_EQ(::chdir(here.c_str()), 0);
}

}  // namespace
}  // namespace kesto::testing
