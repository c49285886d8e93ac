// SPDX-License-Identifier: MIT
// Copies, a range of sheets and a count without printing, on paper: the
// printer is asked for the copies in the job's header, a range prints
// exactly those sheets of the whole job, and a count says what the job
// would take.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pagemodel/on_paper.h"

namespace kesto::pcl {
namespace {

std::string lines(int n, const std::string& text = "line ") {
  std::string content;
  for (int i = 1; i <= n; ++i) content += text + std::to_string(i) + "\n";
  return content;
}

std::string closing_line(int64_t sheets, int64_t leaves) {
  return "Done: " + std::to_string(sheets) + (sheets == 1 ? " sheet" : " sheets") + " on " + std::to_string(leaves) +
         (leaves == 1 ? " leaf" : " leaves") + " of paper.\n";
}

std::string last_line(const std::string& text) { return text.substr(text.rfind('\n', text.size() - 2) + 1); }

std::vector<std::string> with(std::vector<std::string> words, const std::string& more) {
  words.push_back(more);
  return words;
}

// Everything the printer put on a sheet, and the side of the leaf.
std::string cells(const Sheet& sheet) {
  std::ostringstream s;
  s << (sheet.side == Side::front ? "front" : "back") << " paper " << static_cast<int>(sheet.paper) << " source "
    << sheet.paper_source << '\n';
  for (const Glyph& g : sheet.glyphs)
    s << g.x_dots << ',' << g.y_dots << ' ' << static_cast<int>(g.byte) << ' ' << static_cast<uint32_t>(g.character)
      << ' ' << static_cast<int>(g.font_slot) << '\n';
  for (const TextRun& run : sheet.runs)
    s << "run " << run.x_dots << ',' << run.y_dots << ' ' << run.text << " to " << run.right_limit_dots << '\n';
  for (const Rectangle& r : sheet.rectangles)
    s << "box " << r.x_dots << ',' << r.y_dots << ' ' << r.width_dots << 'x' << r.height_dots << ' ' << r.fill << ' '
      << r.area_fill << '\n';
  return s.str();
}

// Ten sheets in three files: 4 (two leaves in duplex), 3 (the last alone
// on its leaf) and 3.
const std::vector<File> ten_sheets = {{"a.txt", lines(400)}, {"b.txt", lines(300)}, {"c.txt", lines(250)}};
// The same with -u: runs of PC-8 characters between Windows Latin 1 ones.
const std::vector<File> ten_sheets_utf8 = {{"a.txt", lines(400, "\xe2\x94\x80\xc3\xa9 ")},
                                           {"b.txt", lines(300, "\xe2\x95\x91 caf\xc3\xa9 ")},
                                           {"c.txt", lines(250, "\xe2\x82\xac ")}};
// Sheets of more bytes than the output's buffer holds: a backspace after
// every letter.
std::string overprinted(int n) {
  std::string line;
  for (int i = 0; i < 1500; ++i) line += "x\b";
  return lines(n, line);
}
const std::vector<File> large_front = {{"big.txt", overprinted(200)}, {"next.txt", lines(200)}};
const std::vector<File> large_lone_front = {{"big.txt", overprinted(100)}, {"next.txt", lines(200)}};

TEST(SheetRange, PrintsThoseSheetsOfTheWholeJobCellForCell) {
  struct {
    const char* what;
    std::vector<std::string> options;
    const std::vector<File>& files;
    std::string range;
    int first, last;  ///< the sheets printed
    bool widened;     ///< to whole leaves, which a note says
  } cases[] = {
      {"one sheet", {}, ten_sheets, "-r5", 5, 5, false},
      {"across a file's end", {}, ten_sheets, "-r3-6", 3, 6, false},
      {"to the job's end", {}, ten_sheets, "-r8-", 8, 10, false},
      {"the range's last beyond the job", {}, ten_sheets, "-r9-40", 9, 10, false},
      {"the whole job", {}, ten_sheets, "-r1-", 1, 10, false},
      {"without the divider", {"-v"}, ten_sheets, "-r2-4", 2, 4, false},
      {"with index tabs", {"-m2"}, ten_sheets, "-r4-8", 4, 8, false},
      {"tabs without the divider", {"-v", "-m0"}, ten_sheets, "-r7", 7, 7, false},
      {"UTF-8 text", {"-u"}, ten_sheets_utf8, "-r2-5", 2, 5, false},
      {"after a sheet larger than the buffer", {}, large_front, "-r3", 3, 3, false},
      {"duplex, whole leaves", {"-d"}, ten_sheets, "-r3-4", 3, 4, false},
      {"duplex, a front alone on its leaf", {"-d"}, ten_sheets, "-r7", 7, 7, false},
      {"duplex, from a back to a front", {"-d"}, ten_sheets, "-r6-8", 5, 9, true},
      {"duplex, a back goes with its front", {"-d"}, ten_sheets, "-r2", 1, 2, true},
      {"duplex to the end", {"-d"}, ten_sheets, "-r6-", 5, 10, true},
      {"duplex, combined: a file starts on a back", {"-d", "-c"}, ten_sheets, "-r5", 5, 6, true},
      {"duplex, combined, from a back", {"-d", "-c"}, ten_sheets, "-r4-5", 3, 6, true},
      {"duplex, combined: a file's first sheet on a back", {"-d", "-c"}, ten_sheets, "-r8", 7, 8, true},
      {"duplex, combined: a file's last sheet on a front", {"-d", "-c"}, ten_sheets, "-r7", 7, 8, true},
      {"duplex with tabs, without the divider", {"-d", "-v", "-m1"}, ten_sheets, "-r6-7", 5, 7, true},
      {"duplex, UTF-8", {"-d", "-u"}, ten_sheets_utf8, "-r4-5", 3, 6, true},
      {"duplex, a held front larger than the buffer, kept", {"-d"}, large_front, "-r2-3", 1, 4, true},
      {"duplex, a held front larger than the buffer, left out", {"-d"}, large_lone_front, "-r2", 2, 3, true},
  };
  ASSERT_EQ(on_paper({}, ten_sheets).sheets.size(), 10u);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + c.range);
    PageModel whole = on_paper(c.options, c.files);
    PrintedJob part = print_job(with(c.options, c.range), c.files);
    ASSERT_EQ(part.model.sheets.size(), static_cast<std::size_t>(c.last - c.first + 1));
    for (int n = c.first; n <= c.last; ++n) {
      SCOPED_TRACE("sheet " + std::to_string(n));
      EXPECT_EQ(cells(part.model.sheets[n - c.first]), cells(whole.sheets[n - 1]));
    }
    EXPECT_EQ(last_line(part.run.out), closing_line(c.last - c.first + 1, part.model.sheets.back().leaf));
    std::string note = "kesto: " + c.range + ": sheets " + std::to_string(c.first) + " to " + std::to_string(c.last) +
                       " are printed: in duplex a range takes whole leaves\n";
    EXPECT_EQ(part.run.err, c.widened ? note : "");
  }
}

// A run on the fake system, for what on_paper does not give: the
// environment, and runs that send nothing.
struct FakeRun {
  testing::RunResult result;
  std::map<std::string, std::string> outputs;  ///< what each output opened received
};

FakeRun run(const std::vector<std::string>& words, const std::vector<File>& files, const char* kesto = nullptr) {
  testing::FakeSystem system;
  for (const File& file : files) system.add_file(file.name, file.content);
  if (kesto != nullptr) system.environment_values["KESTO"] = kesto;
  FakeRun r{testing::run_kesto(system, words), {}};
  r.outputs = system.outputs;
  return r;
}

TEST(Copies, TheHeaderAsksThePrinterForThemAndTheCountHasThemAll) {
  struct {
    const char* what;
    std::vector<std::string> options;
    int copies;
  } cases[] = {
      {"two", {}, 2},
      {"duplex: each leaf", {"-d"}, 3},
      {"the most, on A4 from the lower tray", {"-a", "-b2"}, 999},
      {"of a range", {"-d", "-r3-4"}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrintedJob one = print_job(c.options, ten_sheets);
    std::string copies = "-k" + std::to_string(c.copies);
    std::vector<std::string> words = with(with(c.options, copies), "-ojob.pcl");
    words.insert(words.end(), {"a.txt", "b.txt", "c.txt"});
    FakeRun many = run(words, ten_sheets);
    ASSERT_EQ(many.result.status, 0) << many.result.err;
    // The job is the same but for the command, last in the header, before
    // anything that sets up a half or a side.
    std::string command = "\033&l" + std::to_string(c.copies) + "X";
    std::size_t at = many.result.pcl.find(command);
    ASSERT_NE(at, std::string::npos);
    EXPECT_LE(at, one.run.pcl.find("\033&a"));
    EXPECT_TRUE(testing::same_bytes(one.run.pcl.substr(0, at) + command + one.run.pcl.substr(at), many.result.pcl));
    int64_t sheets = static_cast<int64_t>(one.model.sheets.size());
    EXPECT_EQ(last_line(many.result.out), closing_line(c.copies * sheets, c.copies * one.model.sheets.back().leaf));
  }
  // One copy is the printer's own setting: the header stays as it is.
  EXPECT_EQ(run({"-k1", "-ojob.pcl", "a.txt"}, ten_sheets).result.pcl,
            run({"-ojob.pcl", "a.txt"}, ten_sheets).result.pcl);
}

// The examples of the README, and the files they would find.
const std::vector<File> example_files = {
    {"notes.txt", lines(200)},    {"src/main.c", lines(130)},
    {"src/util.c", lines(500)},   {"report.txt", lines(900)},
    {"chapter1.txt", lines(300)}, {"chapter2.txt", lines(150)},
    {"a.c", lines(100)},          {"b.c", lines(250)},
    {"c.c", lines(400)},          {"notes.md", lines(90, "caf\xc3\xa9 \xe2\x94\x80 ")},
    {"listing.txt", lines(200)},  {"forth.blk", std::string(20 * 1024, 's')},
};

TEST(CountOnly, SaysWhatTheJobWouldTakeAndOpensNoOutput) {
  struct {
    std::vector<std::string> words;
    const char* kesto;
  } examples[] = {
      {{"notes.txt", "src/*.c"}, nullptr},
      {{"-d", "-b2", "report.txt"}, nullptr},
      {{"-dc", "chapter*.txt"}, nullptr},
      {{"-m1", "a.c", "b.c", "c.c"}, nullptr},
      {{"-m1", "-nAppendix", "*.txt"}, nullptr},
      {{"-a", "-m1", "*.txt"}, nullptr},
      {{"-u", "notes.md"}, nullptr},
      {{"-l", "-d", "src/*.c"}, nullptr},
      {{"-i", "listing.txt"}, nullptr},
      {{"-s", "-oblocks.pcl", "forth.blk"}, nullptr},
      {{"notes.txt"}, "-dp60"},
      {{"-k4", "-d", "report.txt"}, nullptr},
      {{"-r2-3", "-d", "chapter*.txt"}, nullptr},
      {{"-o-", "notes.txt"}, nullptr},
  };
  for (const auto& e : examples) {
    std::string shown;
    for (const std::string& w : e.words) shown += w + " ";
    SCOPED_TRACE(shown + (e.kesto ? std::string("KESTO=") + e.kesto : ""));
    // The model printer makes one copy: the job it prints has no -k.
    int64_t copies = e.words[0] == "-k4" ? 4 : 1;
    std::vector<std::string> printing(e.words.begin() + (copies > 1), e.words.end());
    printing.insert(printing.begin(), "-ojob.pcl");
    FakeRun printed = run(printing, example_files, e.kesto);
    ASSERT_EQ(printed.outputs.size(), 1u);
    PageModel model = model_of(printed.outputs.begin()->second);
    ASSERT_FALSE(model.sheets.empty());
    std::string done =
        closing_line(copies * static_cast<int64_t>(model.sheets.size()), copies * model.sheets.back().leaf);

    FakeRun counted = run(with(e.words, "-w"), example_files, e.kesto);
    EXPECT_EQ(counted.result.status, 0) << counted.result.err;
    EXPECT_TRUE(counted.outputs.empty());
    EXPECT_EQ(counted.result.pcl, "");
    EXPECT_EQ(last_line(counted.result.out), done);
    // The messages are those of the job that prints, on standard output
    // even where the job would go there.
    std::string printed_messages = printed.outputs.count("-") ? printed.result.err : printed.result.out;
    if (copies > 1) printed_messages.replace(printed_messages.rfind("Done"), std::string::npos, done);
    EXPECT_EQ(counted.result.out, printed_messages);
  }
  // Nothing is written, so an input named as the output is no matter.
  FakeRun counted = run({"-w", "-onotes.txt", "notes.txt"}, example_files);
  EXPECT_EQ(counted.result.status, 0);
  EXPECT_EQ(last_line(counted.result.out), closing_line(2, 2));
}

TEST(SheetRange, ARangeBeyondTheJobSendsNothingAnywhere) {
  const std::string ten = "the job has 10 sheets; nothing was written\n";
  struct {
    const char* what;
    std::vector<std::string> words;
    std::string err;
  } cases[] = {
      {"to a file", {"-r11", "-ojob.pcl", "a.txt", "b.txt", "c.txt"}, "kesto: -r11: " + ten},
      {"to standard output", {"-r11", "-o-", "a.txt", "b.txt", "c.txt"}, "kesto: -r11: " + ten},
      {"to the spooler", {"-r11", "a.txt", "b.txt", "c.txt"}, "kesto: -r11: " + ten},
      {"duplex, combined", {"-r11-20", "-d", "-c", "-odev", "a.txt", "b.txt", "c.txt"}, "kesto: -r11-20: " + ten},
      {"counted only", {"-r11-", "-w", "a.txt", "b.txt", "c.txt"}, "kesto: -r11-: " + ten},
      {"a job of one sheet", {"-r2", "-ojob.pcl", "one.txt"}, "kesto: -r2: the job has 1 sheet; nothing was written\n"},
  };
  std::vector<File> files = ten_sheets;
  files.push_back({"one.txt", "one line\n"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRun r = run(c.words, files);
    EXPECT_EQ(r.result.status, 1);
    EXPECT_TRUE(r.outputs.empty());
    EXPECT_EQ(last_line(r.result.err), c.err);
  }
}

}  // namespace
}  // namespace kesto::pcl
