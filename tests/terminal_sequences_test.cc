// SPDX-License-Identifier: MIT
// A text file's escape sequences as the text printer tells them apart, and
// the style that a terminal sequence's parameters leave, a byte at a time.
#include "printers/terminal_sequences.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace kesto::testing {
namespace {

TEST(EscapeKinds, TheBytesAfterAnEscapeTellWhatItStarts) {
  struct Case {
    std::string bytes;
    bool more;  // the file may hold more bytes
    EscapeKind kind;
  };
  const Case cases[] = {
      {"\033[", false, EscapeKind::terminal},
      {"\033[1m", true, EscapeKind::terminal},
      {"\033", true, EscapeKind::undecided},
      {"\033", false, EscapeKind::other},
      {"\033%-12345X", false, EscapeKind::universal_exit},
      {"\033%-12345X@PJL", true, EscapeKind::universal_exit},
      {"\033%-1234", true, EscapeKind::undecided},
      {"\033%-1234", false, EscapeKind::other},
      {"\033%-12345x", true, EscapeKind::other},
      {"\033%-1B", true, EscapeKind::other},
      {"\033E", true, EscapeKind::other},
      {"\033(s3B", true, EscapeKind::other},
  };
  for (const Case& c : cases)
    for (Encoding encoding : {Encoding::bytes, Encoding::utf8})
      EXPECT_EQ(escape_kind(c.bytes.data(), c.bytes.data() + c.bytes.size(), c.more, encoding), c.kind)
          << escaped(c.bytes) << (c.more ? " with more" : "");
}

// What kesto drops between the bytes would join them on the printer: the
// ESC is then the universal exit's.
TEST(EscapeKinds, TheUniversalExitIsToldAsThePrinterWouldGetIt) {
  struct Case {
    std::string bytes;
    bool more;
    EscapeKind bytes_kind, utf8_kind;  // without and with -u
  };
  const std::string long_gap(70, '\x0f');
  const Case cases[] = {
      {"\033%-\01712345X", false, EscapeKind::other, EscapeKind::universal_exit},
      {"\033\016%-12345\017X", false, EscapeKind::other, EscapeKind::universal_exit},
      {"\033%-\033[1m12345X", false, EscapeKind::universal_exit, EscapeKind::universal_exit},
      {"\033\033[m%-12345\033[0;31mX", false, EscapeKind::universal_exit, EscapeKind::universal_exit},
      {"\033%-123\xE2\x80\x8B" "45X", false, EscapeKind::other, EscapeKind::universal_exit},
      {"\033%-\033[1", true, EscapeKind::undecided, EscapeKind::undecided},
      {"\033%-\033[1", false, EscapeKind::other, EscapeKind::other},
      {"\033%-\033", true, EscapeKind::undecided, EscapeKind::undecided},
      {"\033%-\033E12345X", false, EscapeKind::other, EscapeKind::other},
      {"\033%-\033[\x80" "12345X", false, EscapeKind::other, EscapeKind::universal_exit},
      {"\033%-\033[\00112345X", false, EscapeKind::other, EscapeKind::other},
      {"\033%-" + long_gap + "12345X", false, EscapeKind::other, EscapeKind::universal_exit},
      {"\033%-" + std::string(30, '\017'), true, EscapeKind::other, EscapeKind::undecided},
      {"\033%-\033[" + std::string(70, '1') + "m12345X", false, EscapeKind::universal_exit,
       EscapeKind::universal_exit},
  };
  for (const Case& c : cases) {
    const char* begin = c.bytes.data();
    const char* end = begin + c.bytes.size();
    EXPECT_EQ(escape_kind(begin, end, c.more, Encoding::bytes), c.bytes_kind) << escaped(c.bytes);
    EXPECT_EQ(escape_kind(begin, end, c.more, Encoding::utf8), c.utf8_kind) << escaped(c.bytes) << " with -u";
  }
}

TEST(TerminalSequence, LeavesTheStyleItsParametersSet) {
  struct Case {
    std::string after_csi;  // the bytes after ESC [
    TerminalStyle before, after;
    std::size_t read;  // bytes of it the sequence takes
  };
  const TerminalStyle none{}, bold{.bold = true}, under{.underline = true}, both{true, true};
  const Case cases[] = {
      {"1m", none, bold, 2},
      {"4m", none, under, 2},
      {"m", both, none, 1},
      {"0m", both, none, 2},
      {";1m", under, bold, 3},
      {"1;m", none, none, 3},
      {"22m", both, under, 3},
      {"24m", both, bold, 3},
      {"4:3m", none, under, 4},
      {"4:0m", under, none, 4},
      {"21m", none, none, 3},
      {"38;5;4m", none, none, 7},
      {"38;2;1;4;1;1m", none, bold, 13},
      {"48:2::1:4:1;4m", none, under, 14},
      {"58;5;1;1m", none, bold, 9},
      {"99999999999999999999;1m", none, bold, 23},
      {"1K", none, none, 2},
      {"?1m", none, none, 3},
      {">4;2m", none, none, 5},
      {"1 q", none, none, 3},
      {"1\n", none, none, 1},
      {"1\033[4m", none, none, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(escaped(c.after_csi));
    TerminalSequence sequence;
    if (c.before.bold || c.before.underline) {
      // The style before: a sequence that sets it.
      sequence.start();
      for (char b : std::string(c.before.bold ? "1;" : "") + (c.before.underline ? "4" : "") + "m")
        sequence.read(static_cast<unsigned char>(b));
    }
    ASSERT_EQ(sequence.style(), c.before);
    sequence.start();
    std::size_t read = 0;
    while (read < c.after_csi.size() && sequence.active())
      if (sequence.read(static_cast<unsigned char>(c.after_csi[read])) != TerminalSequence::Step::broken) ++read;
    EXPECT_FALSE(sequence.active());
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(sequence.style(), c.after);
  }
}

}  // namespace
}  // namespace kesto::testing
