// SPDX-License-Identifier: MIT
// The footer stamp as exact text, one per half or one per sheet.
#include <gtest/gtest.h>

#include <ctime>

#include "base/calendar.h"
#include "expected_pcl.h"
#include "sheet/footer.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

// One stamp, written on its own.
struct Stamp {
  FakeSystem system;
  StampClock clock{system};
  Settings settings;
  FileNames file{"docs/notes.txt", "notes.txt"};
  int16_t page_no = 1;
  Stamp() { clock.fix_time(1709802300); }  // 7 March 2024, 9:05 UTC
  std::string footer() {
    std::string written;
    MemorySink sink(written);
    OutputStream out;
    open_stream(out, sink);
    StampBytes stamp;
    start_stamps(stamp, settings, file);
    print_footer(out, settings, page_no, stamp, clock);
    flush(out);
    return written;
  }
};

TEST(Footer, DateAndTimeArePaddedAsPrinted) {
  struct {
    int64_t epoch;
    const char* date;
    const char* time;
  } cases[] = {
      {1709802300, " 3/07/2024", " 9:05"},  // month, day, hour and minute below 10
      {1797983940, "12/22/2026", "23:59"},
      {0, " 1/01/1970", " 0:00"},
  };
  for (const auto& c : cases) {
    std::optional<platform::DateTime> when = utc_date_time(c.epoch);
    EXPECT_EQ(date_text(when), c.date);
    EXPECT_EQ(time_text(when), c.time);
  }
}

TEST(Footer, WithoutAClockTheFieldsKeepTheirWidth) {
  EXPECT_EQ(date_text(std::nullopt), "?\?/?\?/?\?\?\?");
  EXPECT_EQ(time_text(std::nullopt), "?\?:?\?");
  Stamp f;
  f.clock.fix_time(INT64_MAX);  // beyond any calendar the system can show
  EXPECT_EQ(f.footer(), "\r\033&a62RFile: notes.txt" + std::string(39, ' ') + "?\?/?\?/?\?\?\? ?\?:?\? Page  1");
}

TEST(Footer, OnePerHalfWithTheDivider) {
  struct {
    const char* what;
    int16_t page;
    int16_t print_length;
    std::string expected;
  } cases[] = {
      {"page 1", 1, 62, "\r\033&a62RFile: notes.txt" + std::string(39, ' ') + " 3/07/2024  9:05 Page  1"},
      {"page 99", 99, 62, "\r\033&a62RFile: notes.txt" + std::string(39, ' ') + " 3/07/2024  9:05 Page 99"},
      {"page 100 widens", 100, 62, "\r\033&a62RFile: notes.txt" + std::string(39, ' ') + " 3/07/2024  9:05 Page 100"},
      {"the row follows the print length", 2, 40,
       "\r\033&a40RFile: notes.txt" + std::string(39, ' ') + " 3/07/2024  9:05 Page  2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stamp f;
    f.page_no = c.page;
    f.settings.print_length = c.print_length;
    EXPECT_TRUE(same_bytes(c.expected, f.footer()));
  }
}

TEST(Footer, OnePerSheetWithoutTheDivider) {
  struct {
    int16_t page;
    std::string expected;
  } cases[] = {
      {1, ""},  // a left half closes no sheet
      {2, "\033&a0r172m5L\r\033&a62RFile: notes.txt" + std::string(124, ' ') + "Page: 1    3/07/2024  9:05"},
      {1998, "\033&a0r172m5L\r\033&a62RFile: notes.txt" + std::string(124, ' ') + "Page: 999  3/07/2024  9:05"},
      {2000, "\033&a0r172m5L\r\033&a62RFile: notes.txt" + std::string(124, ' ') + "Page: 1000  3/07/2024  9:05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    Stamp f;
    f.settings.no_divider = 1;
    f.page_no = c.page;
    EXPECT_TRUE(same_bytes(c.expected, f.footer()));
  }
}

TEST(Footer, NoStampWritesNothing) {
  for (int16_t no_divider : {0, 1}) {
    Stamp f;
    f.settings.no_stamp = 1;
    f.settings.no_divider = no_divider;
    f.page_no = 2;
    EXPECT_EQ(f.footer(), "");
  }
}

TEST(Footer, NameIsTheFileNameOrWithTabsThePathBothShortenedAlike) {
  std::string path47 = std::string(40, 'd') + "/ab.txt";  // 47 characters
  std::string path48 = "abc" + std::string(37, 'd') + "/xy.text";  // 48 characters
  std::string path60 = "./d/" + std::string(52, 'p') + ".c";  // 58 characters
  std::string long_name(60, 'n');
  struct {
    const char* what;
    int16_t tab_start;
    std::string full_path, file_name, shown;
  } cases[] = {
      {"without tabs, the file name", -1, "docs/notes.txt", "notes.txt", "notes.txt"},
      {"with tabs, the full path", 0, "docs/notes.txt", "notes.txt", "docs/notes.txt"},
      {"with tabs, 47 characters shown whole", 2, path47, "ab.txt", path47},
      {"with tabs, 48 characters keep their end in the field", 2, path48, "xy.text",
       "abc..." + std::string(33, 'd') + "/xy.text"},
      {"with tabs, a long path keeps its start and its end", 1, path60, std::string(52, 'p') + ".c",
       "./d..." + std::string(39, 'p') + ".c"},
      {"a long name is cut to its field", -1, "x/" + long_name, long_name, "nnn..." + std::string(41, 'n')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stamp f;
    f.settings.tab_start = c.tab_start;
    f.file.full_path = c.full_path;
    f.file.file_name = c.file_name;
    EXPECT_EQ(footer_name(f.settings, f.file), c.shown);
    EXPECT_TRUE(same_bytes("\r\033&a62RFile: " + pcl::padded(c.shown, 48) + " 3/07/2024  9:05 Page  1", f.footer()));
  }
}

TEST(Footer, ANameLongerThanItsFieldKeepsItsStartAndEndAndTheStampItsWidth) {
  std::string digits;  // runs of ten digits and ten letters: a cut one place off shows
  for (int i = 0; i < 200; ++i) digits += static_cast<char>('0' + i % 10 + (i / 10 % 2) * 17);
  struct {
    const char* what;
    int16_t no_divider;
    std::size_t length;  ///< of the name
    std::string shown;
  } cases[] = {
      {"47 characters and a blank fill the half's field", 0, 47, digits.substr(0, 47)},
      {"48 keep 3, dots and the last 41", 0, 48, digits.substr(0, 3) + "..." + digits.substr(48 - 41, 41)},
      {"124 as well", 0, 124, digits.substr(0, 3) + "..." + digits.substr(124 - 41, 41)},
      {"132 and a blank fill the sheet's field", 1, 132, digits.substr(0, 132)},
      {"133 keep 3, dots and the last 126", 1, 133, digits.substr(0, 3) + "..." + digits.substr(133 - 126, 126)},
      {"200 as well", 1, 200, digits.substr(0, 3) + "..." + digits.substr(200 - 126, 126)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stamp f;
    f.settings.no_divider = c.no_divider;
    f.page_no = 2;
    f.file = {"dir/" + digits.substr(0, c.length), digits.substr(0, c.length)};
    std::string name = footer_name(f.settings, f.file);
    EXPECT_EQ(name, c.shown);
    std::string stamp = f.footer();
    if (c.no_divider) {
      EXPECT_TRUE(same_bytes(pcl::full_width + "\033&a62RFile: " + c.shown + " Page: 1    3/07/2024  9:05", stamp));
    } else {
      EXPECT_TRUE(same_bytes("\r\033&a62RFile: " + c.shown + "  3/07/2024  9:05 Page  2", stamp));
    }
  }
}

TEST(Footer, ControlCharactersInANamePrintAsQuestionMarks) {
  struct {
    const char* what;
    int16_t tab_start;
    FileNames file;
    std::string shown;
  } cases[] = {
      {"a reset", -1, {"evil\033E.txt", "evil\033E.txt"}, "evil?E.txt"},
      {"a line end, a form feed, TAB and DEL", -1, {"a\r\n\f\t\x7f.txt", "a\r\n\f\t\x7f.txt"}, "a?????.txt"},
      {"every byte below 0x20", -1, {std::string("\0\x01\x1b\x1f", 4), std::string("\0\x01\x1b\x1f", 4)}, "????"},
      {"in the path that tabs show", 1, {"d\x1b/x.txt", "x.txt"}, "d?/x.txt"},
      {"bytes above DEL stay", -1, {"caf\xc3\xa9", "caf\xc3\xa9"}, "caf\xc3\xa9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stamp f;
    f.settings.tab_start = c.tab_start;
    f.file = c.file;
    EXPECT_TRUE(same_bytes("\r\033&a62RFile: " + pcl::padded(c.shown, 48) + " 3/07/2024  9:05 Page  1", f.footer()));
  }
}

// What the stamp shows for the local clock at this moment.
std::string local_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char text[40];
  std::snprintf(text, sizeof text, "%2d/%02d/%4d %2d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, t.tm_hour,
                t.tm_min);
  return text;
}

TEST(Footer, WithoutAFixedTimeTheStampShowsTheLocalClock) {
  TempDir dir;
  std::string file = dir.write("f.txt", "x\fy");
  ScopedEnv env("KESTO", nullptr);
  ScopedEnv epoch("SOURCE_DATE_EPOCH", nullptr);
  std::string before = local_stamp();
  RunResult r = run_kesto({file});
  std::string after = local_stamp();
  for (std::size_t at = 0; (at = r.pcl.find("File: f.txt", at)) != std::string::npos; ++at) {
    std::string shown = r.pcl.substr(at + 6 + 48, 16);
    EXPECT_TRUE(shown == before || shown == after) << shown << " is neither " << before << " nor " << after;
  }
}

TEST(Footer, SourceDateEpochThatIsNotANumberIsIgnored) {
  // The stamp then shows the clock; only its width can be checked.
  TempDir dir;
  std::string file = dir.write("f.txt", "x");
  ScopedEnv env("KESTO", nullptr);
  for (const char* value : {"12x", "-5", " 1", ""}) {
    SCOPED_TRACE(value);
    ScopedEnv epoch("SOURCE_DATE_EPOCH", value);
    RunResult r = run_kesto({file});
    EXPECT_EQ(r.status, 0);
    std::size_t at = r.pcl.find("File: f.txt");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(r.pcl.find("?"), std::string::npos);
  }
}

// The stamp's moment on a fake system: the job of a file of three halves.
std::vector<std::string> stamped_moments(FakeSystem& system) {
  system.add_file("f.txt", "a\fb\fc");
  RunResult r = run_kesto(system, {"-ojob.pcl", "f.txt"});
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> moments;
  for (std::size_t at = 0; (at = r.pcl.find("File: f.txt", at)) != std::string::npos; ++at)
    moments.push_back(r.pcl.substr(at + 6 + 48, 16));
  return moments;
}

TEST(Footer, EachStampShowsTheClockWhenItIsWritten) {
  FakeSystem system;
  system.clock = stepping_clock(1709802300, 60);
  system.local_offset = 3600;  // local time, an hour ahead of UTC
  EXPECT_EQ(stamped_moments(system),
            (std::vector<std::string>{" 3/07/2024 10:05", " 3/07/2024 10:06", " 3/07/2024 10:07"}));
  EXPECT_EQ(system.clock_readings, 3);
}

TEST(Footer, SourceDateEpochFixesEveryStampInUtcWhenItIsAWholeNumber) {
  struct {
    const char* value;
    const char* shown;
  } cases[] = {
      {"0", " 1/01/1970  0:00"},          {"1000000000", " 9/09/2001  1:46"},
      {"12x", " 3/07/2024 10:05"},        {"-5", " 3/07/2024 10:05"},
      {" 1", " 3/07/2024 10:05"},         {"", " 3/07/2024 10:05"},
      {"99999999999999999999", " 3/07/2024 10:05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    FakeSystem system;
    system.local_offset = 3600;
    system.environment_values["SOURCE_DATE_EPOCH"] = c.value;
    EXPECT_EQ(stamped_moments(system), std::vector<std::string>(3, c.shown));
  }
}

}  // namespace
}  // namespace kesto::testing
