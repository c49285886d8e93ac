// SPDX-License-Identifier: MIT
// What the terminal is told: names and values in the messages and reasons
// show their control characters as '?', so that none can move the cursor,
// change the terminal's state or split a line; the job's own names stay as
// the stamps have always shown them.
#include <gtest/gtest.h>

#include <cerrno>

#include "job/job.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

TEST(Messages, ControlCharactersAreShownAsQuestionMarks) {
  struct {
    const char* what;
    std::string text;
    std::string shown;
  } cases[] = {
      {"escape sequences", "evil\033E\033&l1H.txt", "evil?E?&l1H.txt"},
      {"line ends, tabs, NUL and DEL", std::string("a\nb\rc\td\0e\x7f", 10), "a?b?c?d?e?"},
      {"a C1 control in UTF-8 (CSI)", "c1\xc2\x9b" "31m", "c1?31m"},
      {"UTF-8, Latin-1 and Windows-1252 letters stay", "caf\xc3\xa9 \xe2\x82\xac caf\xe9 \x96 \x93q\x94",
       "caf\xc3\xa9 \xe2\x82\xac caf\xe9 \x96 \x93q\x94"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(terminal_text(c.text), c.shown);
  }
}

TEST(Messages, NamesAndValuesInEveryMessage) {
  const std::string name = "evil\033E\033&l1H\n.txt", shown = "evil?E?&l1H?.txt";
  struct {
    const char* what;
    std::vector<std::string> words;
    const char* kesto;  // KESTO, or none
    std::string out;    // a line that standard output holds
    std::string err;    // a line that standard error holds
  } cases[] = {
      {"a file printed", {"-ojob.pcl", name}, nullptr, "Now printing file: " + shown, ""},
      {"a file not found", {"-ojob.pcl", "gone" + name, "a.txt"}, nullptr, "File gone" + shown + " not found.",
       "kesto: gone" + shown + ": No such file or directory"},
      {"a file that cannot be opened", {"-ojob.pcl", "locked" + name, "a.txt"}, nullptr,
       "Error opening file: locked" + shown + ".", "kesto: locked" + shown + ": Permission denied"},
      {"an output that cannot be opened", {"-o" + name, "a.txt"}, nullptr, "Error opening print device: " + shown,
       "kesto: " + shown + ": No such file or directory"},
      {"a KESTO value with a line end stays one reason line", {"a.txt"}, "-x\nq", "",
       "kesto: the illegal letter <?> came from the KESTO variable, which holds \"-x?q\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem system;
    system.add_file("a.txt", "a\n");
    system.add_file(name, "x\n");
    system.add_file("locked" + name, "x\n");
    system.files["locked" + name].refuses_opening = EACCES;
    system.refused_outputs[name] = ENOENT;
    if (c.kesto != nullptr) system.environment_values["KESTO"] = c.kesto;
    RunResult r = run_kesto(system, c.words);
    for (const std::string* stream : {&r.out, &r.err})
      for (char control : {'\033', '\r'}) EXPECT_EQ(stream->find(control), std::string::npos) << escaped(*stream);
    if (!c.out.empty()) {
      EXPECT_NE(r.out.find("\n" + c.out + "\n"), std::string::npos) << escaped(r.out);
    }
    if (!c.err.empty()) {
      EXPECT_NE(("\n" + r.err).find("\n" + c.err + "\n"), std::string::npos) << escaped(r.err);
    }
  }
}

}  // namespace
}  // namespace kesto::testing
