// SPDX-License-Identifier: MIT
// Fuzzes whole jobs in memory: a file of any bytes, printed one to three
// times under a mix of options, screen mode, -u and -l included. Every job
// is the one the reference printer works out, byte for byte; besides, it is
// whole (reset first and last), no ordinary byte of a text file is lost,
// screens are all headed, and no half holds more line ends than it may; an
// empty file prints nothing, and a run of empty files sends nothing.
// With -u a text file's characters, read back through the page model, are
// the file's own, each once and in order: decoding made no escape sequence.
// With -l the fields read back from paper number the file's lines 1, 2, 3
// and so on, every row of text has one, and nothing of the text lands in
// them. Terminal sequences (ESC [ ...) print nothing, and a universal exit
// never reaches the printer as one: with -e, whose fake module styles a
// line's 'B' bold and 'I' italic, the job is still the reference's.
//
// Input: three bytes of option choices, one of padding and paper choice,
// one of text choices, then the file. The padding puts the file's bytes
// across the 64 KiB blocks in which the printers read; without padding, the
// choice byte's low bits ask for A4 paper and for a long file name with
// control characters. The text choices: -u, UTF-8 in the file name, UTF-8
// in the tab name, and -l; bits 4 to 6 pick one of the odd tab names, and
// the high bit asks for -e (the file then named as C, which the fake
// module knows).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "fake_highlight_module.h"
#include "fake_glyphs_module.h"
#include "fake_system.h"
#include "job/run_job.h"
#include "pcl/page_model.h"
#include "pcl/symbol_sets.h"
#include "printers/terminal_sequences.h"
#include "reference_printer.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "run_job_fuzz: %s\n", what);
  std::abort();
}

constexpr char ctrl_z = 26;

// Values chosen to reach the edges of the print lengths kesto takes (2 to
// 71, from 0 with -x, less with -s and on A4) and of the 16-bit settings
// arithmetic, while keeping each job small.
constexpr int16_t print_lengths[] = {62, 0, 1, 2, 3, -1, 64, 65, 66, 67, 68, 71, 72, 13, 32767, -32768};
constexpr int16_t tab_sizes[] = {8, 1, 2, 3, -1, -8, 32767, -32768, 0, 5, 7, 16, 80, 81, 4, 8};
constexpr int16_t tab_starts[] = {-1, 0, 1, 2, 5, 7, -1, 32767, 0, 3, 6, 1, -32768, -2, 4, 6};
constexpr int16_t paper_bins[] = {0, 1, 2, 3, 7, -1, 32767, -32768};

// Index tab names beside the two plain ones: empty, blank, tabs and other
// control bytes, bytes from 0x80 up that are no UTF-8, and far longer than
// the tab's face.
constexpr const char* odd_tab_names[] = {
    "",
    "   ",
    "\t\tx",
    "\x01\x02\x1b\x7f\r",
    "\x80\xff\xe9 \xc3",
    "a tab name far longer than the index tab's face, which the printer cuts at its right edge",
    "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80 Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9F\x98\x80",
};

struct Options {
  std::vector<std::string> words;
  kesto::Settings expected;  // only the fields the checks need
  int copies = 1;
  bool missing_file = false;
  bool highlight = false;
  std::string path = "in.txt";
};

Options choose_options(const uint8_t* c) {
  Options o;
  kesto::Settings& s = o.expected;
  auto flag = [&](int bit, const char* word, int16_t& field) {
    if (c[0] & (1 << bit)) {
      o.words.emplace_back(word);
      field = 1;
    }
  };
  flag(0, "-x", s.no_stamp);
  flag(1, "-s", s.screen_mode);
  flag(2, "-v", s.no_divider);
  flag(3, "-i", s.ibm_mode);
  flag(4, "-d", s.duplex);
  flag(5, "-c", s.combine);
  if (c[0] & 0x40) {
    // A tab name, with control characters and, for UTF-8, a character of
    // each set and a sequence cut by its end; or one of the odd names.
    std::size_t odd = (c[4] >> 4) & 7;
    s.tab_name = odd != 0 ? odd_tab_names[odd - 1]
                 : c[4] & 4 ? "T\xC3\xA4" "b\033E \xE2\x94\x82\n\xE2\x82"
                            : "Tab\033E name\n";
    o.words.push_back(std::string("-n") + s.tab_name);
  }
  if (c[4] & 1) {
    o.words.emplace_back("-u");
    s.utf8 = 1;
  }
  if (c[4] & 8) {
    o.words.emplace_back("-l");
    s.line_numbers = 1;
  }
  if (c[3] < 224 && (c[3] & 1)) {
    o.words.emplace_back("-a");
    s.a4_paper = 1;
  }
  if (c[3] < 224 && (c[3] & 2)) o.path = "a name\033E\r\nlonger than the stamp's field of 48 characters.txt";
  if (c[4] & 2)
    o.path = (c[3] < 224 && (c[3] & 2) ? "n\xC3\xA4me\033E \xE2\x94\x80\xE2\x94\x80 longer than the stamp's field \xE2\x82" : "\xC3\xA9t\xC3\xA9 \xE2\x94\x82") +
             std::string(".txt");
  s.print_length = print_lengths[c[1] & 15];
  s.tab_size = tab_sizes[c[1] >> 4];
  s.tab_start = tab_starts[c[2] & 15];
  s.paper_bin = paper_bins[(c[2] >> 4) & 7];
  o.words.push_back("-p" + std::to_string(s.print_length));
  o.words.push_back("-t" + std::to_string(s.tab_size));
  o.words.push_back("-m" + std::to_string(s.tab_start));
  o.words.push_back("-b" + std::to_string(s.paper_bin));
  if (c[4] & 0x80) {
    o.words.emplace_back("-e");
    s.highlight = "";
    o.highlight = true;
    o.path.replace(o.path.size() - 4, 4, ".c");
  }
  o.copies = 1 + (c[2] >> 7) + (c[0] >> 7);
  o.missing_file = (c[2] >> 4) == 15;
  return o;
}

int16_t lines_per_half(const kesto::Settings& s) {
  if (s.ibm_mode) return 65;
  return s.no_stamp ? s.print_length : kesto::wrap16(s.print_length - 2);
}

// CR LF as LF, up to the end-of-file mark: the first Ctrl-Z that nothing
// but line ends and Ctrl-Z follow.
std::string delivered_text(const std::string& raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i)
    if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) out += raw[i];
  std::size_t end = out.size();
  for (std::size_t i = out.size(); i > 0 && (out[i - 1] == '\n' || out[i - 1] == '\r' || out[i - 1] == ctrl_z); --i)
    if (out[i - 1] == ctrl_z) end = i - 1;
  return out.substr(0, end);
}

bool is_subsequence(const std::string& small, const std::string& big) {
  std::size_t j = 0;
  for (char c : big)
    if (j < small.size() && c == small[j]) ++j;
  return j == small.size();
}

// By hand rather than with find: the fuzzer's hooks on memcmp would cost
// more than the job itself.
bool starts_at(const std::string& text, std::size_t i, const std::string& what) {
  if (text.size() - i < what.size()) return false;
  for (std::size_t k = 0; k < what.size(); ++k)
    if (text[i + k] != what[k]) return false;
  return true;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == what[0] && starts_at(text, i, what)) ++n;
  return n;
}

// Whether the sequence stands in the job other than as text: its ESC not
// the one byte of transparent print data (ESC &p1X) that shows it.
bool reaches_as_command(const std::string& pcl, const std::string& sequence) {
  const std::string shown = "\033&p1X";
  for (std::size_t at = 0; at < pcl.size(); ++at)
    if (pcl[at] == sequence[0] && starts_at(pcl, at, sequence) &&
        (at < shown.size() || !starts_at(pcl, at - shown.size(), shown)))
      return true;
  return false;
}

// Line ends between two margin sequences never pass the half's limit. Only
// sound when the file's own bytes can pass for neither.
void check_line_ends(const std::string& pcl, int16_t limit) {
  std::size_t allowed = limit > 0 ? static_cast<std::size_t>(limit) : 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i + 1 < pcl.size(); ++i) {
    if (pcl[i] == '\033' && starts_at(pcl, i, "\033&a0r")) run = 0;
    if (pcl[i] == '\r' && pcl[i + 1] == '\n' && ++run > allowed) fail("a half holds too many line ends");
  }
}

// With -l the field of a text row: its first six columns, the half's left
// margin on. The fuzzer's files have fewer than 100,000 lines, whose
// fields are never wider.
constexpr int field_width = 6;
constexpr int half_starts[] = {5, 92};
constexpr int half_ends[] = {85, 172};

bool in_field(const kesto::pcl::Glyph& glyph, int half) {
  return glyph.column >= half_starts[half] && glyph.column < half_starts[half] + field_width;
}
bool in_field(const kesto::pcl::Glyph& glyph) { return in_field(glyph, 0) || in_field(glyph, 1); }

// A text file whose own bytes move the printer's carriage only as kesto
// counts its columns: no ESC, SO or SI; and without -u, where every byte
// takes a column, none of those that PC-8 passes over (NUL, BEL, VT).
bool carriage_as_counted(const std::string& raw, bool utf8) {
  std::string_view movers = utf8 ? std::string_view("\033\016\017") : std::string_view("\033\016\017\0\a\v", 6);
  return delivered_text(raw).find_first_of(movers) == std::string::npos;
}

kesto::pcl::SymbolSet model_set(kesto::SymbolSet set) {
  return set == kesto::SymbolSet::pc8 ? kesto::pcl::SymbolSet::pc8 : kesto::pcl::SymbolSet::windows_latin_1;
}

// With -u, what the printer draws in the text rows of a text file's job is
// the file's characters, each once, in order, as their symbol sets show
// them: decoding left no escape sequence, and no character went past a
// margin. Only for a file whose own bytes cannot select another font or
// start a sequence (ESC, SO, SI).
void check_characters_on_paper(const Options& o, const std::string& raw, const std::string& pcl) {
  const kesto::Settings& s = o.expected;
  if (!carriage_as_counted(raw, true)) return;
  kesto::pcl::Interpretation printed = kesto::pcl::interpret_pcl(pcl);
  if (printed.error) { std::fprintf(stderr, "%s\n", printed.error->describe().c_str()); fail("the printer cannot read a -u job: decoding made an escape sequence"); }
  std::u32string expected;
  for (kesto::PrinterCharacter p : kesto::testing::reference_text(raw, true)) {
    kesto::pcl::Printed form = kesto::pcl::printed_form(model_set(p.set), p.byte);
    if (form.effect == kesto::pcl::ByteEffect::character) expected += form.character;
  }
  std::u32string all;
  for (int k = 0; k < o.copies; ++k) all += expected;
  // The stamps stand on the row of the print length, the divider in column 88.
  bool stamps = !s.no_stamp && !s.ibm_mode;
  std::u32string drawn;
  for (const kesto::pcl::Sheet& sheet : printed.model.sheets) {
    if (!sheet.lost.empty()) fail("a character of a -u job was lost at a margin");
    // A soft font's characters say nothing of what they are: the reference
    // printer holds their bytes.
    for (const kesto::pcl::Glyph& glyph : sheet.glyphs)
      if (glyph.column != 88 && !(stamps && glyph.row == s.print_length) && !(s.line_numbers && in_field(glyph)) &&
          !glyph.soft)
        drawn += glyph.character;
  }
  if (drawn != all) fail("the characters on paper are not the file's, each once and in order");
}

// How many of the file's lines have a field on paper: each that a line end
// ends, and a last one that holds anything but form feeds.
std::size_t lines_on_paper(const std::string& raw, bool utf8) {
  std::string text = delivered_text(raw);
  // With -u a byte-order mark is no text of a line.
  if (utf8 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::size_t ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  std::string last = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  return ends + (last.find_first_not_of('\f') != std::string::npos ? 1 : 0);
}

// With -l, each row of text of the job starts with a field, in reading
// order (sheets, halves, rows): the number of the next line of the file,
// from 1 for each copy, or a continuation mark; a field's columns hold
// nothing else.
void check_line_numbers_on_paper(const Options& o, const std::string& raw, const std::string& pcl) {
  const kesto::Settings& s = o.expected;
  if (!carriage_as_counted(raw, s.utf8)) return;
  kesto::pcl::Interpretation printed = kesto::pcl::interpret_pcl(pcl);
  if (printed.error) fail("the printer cannot read a -l job");
  bool stamps = !s.no_stamp && !s.ibm_mode;
  std::vector<long long> numbers;
  for (const kesto::pcl::Sheet& sheet : printed.model.sheets)
    for (int half = 0; half < 2; ++half) {
      std::map<double, std::string> fields;  // by row: the field's columns, blanks where nothing stands
      for (const kesto::pcl::Glyph& glyph : sheet.glyphs) {
        if (glyph.column < half_starts[half] || glyph.column > half_ends[half]) continue;
        if (stamps && glyph.row == s.print_length) continue;
        std::string& field = fields[glyph.row];
        field.resize(field_width, ' ');
        if (!in_field(glyph, half)) continue;
        char& cell = field[static_cast<std::size_t>(glyph.column - half_starts[half])];
        if (cell != ' ') fail("something overprints a field");
        cell = static_cast<char>(glyph.byte);
      }
      for (const auto& [row, field] : fields) {
        if (field == "    + ") continue;
        std::size_t digits = field.find_first_not_of(' ');
        if (field[5] != ' ' || field.find_first_not_of("0123456789", digits) != 5 || field[digits] == '0')
          fail("a row of text without a field, or a field with neither a number nor a continuation mark");
        numbers.push_back(std::stoll(field.substr(digits)));
      }
    }
  std::vector<long long> expected;
  for (int k = 0; k < o.copies; ++k)
    for (std::size_t line = 1; line <= lines_on_paper(raw, s.utf8); ++line) expected.push_back(static_cast<long long>(line));
  if (numbers != expected) fail("the numbers on paper are not the file's lines, from 1 for each copy");
}

void check_job(const Options& o, const std::string& raw, const std::string& pcl, const std::string& messages,
               int status) {
  const kesto::Settings& s = o.expected;
  if (kesto::testing::reference_refuses(s)) {
    if (status != 1 || !pcl.empty()) fail("settings that cannot work not refused with status 1 before any output");
    return;
  }
  if (raw.empty()) {
    // Every copy is empty: nothing to print, nothing sent.
    if (status != 1 || !pcl.empty() || count_of(messages, " is empty; nothing printed.") != static_cast<std::size_t>(o.copies))
      fail("an empty file printed, or was not named");
    return;
  }
  if (status != 0) fail("a job in memory ended with a status other than 0");
  if (pcl.size() < 4 || !starts_at(pcl, 0, "\033E") || !starts_at(pcl, pcl.size() - 2, "\033E"))
    fail("the job does not start and end with a reset");
  if (count_of(messages, "Now printing file: ") != static_cast<std::size_t>(o.copies))
    fail("not every file was announced");
  if (o.missing_file && count_of(messages, "not found.") != 1) fail("the missing file was not reported");
  if (!s.combine && count_of(pcl, "\033&a1G") < static_cast<std::size_t>(o.copies))
    fail("a file without its front-side command");

  // Without a Ctrl-Z, every 1024 raw bytes make one screen; the reference
  // printer holds the records a Ctrl-Z shifts.
  if (s.screen_mode) {
    std::size_t screens = raw.find(ctrl_z) == std::string::npos ? (raw.size() + 1023) / 1024 : 0;
    std::size_t at = 0;
    for (int k = 0; k < o.copies; ++k)
      for (std::size_t i = 0; i < screens; ++i) {
        std::string heading = "       Screen " + std::to_string(i);
        while (at < pcl.size() && !starts_at(pcl, at, heading)) ++at;
        if (at == pcl.size()) fail("a screen without its heading, or out of order");
        at += heading.size();
      }
  } else {
    // Every byte of the file but its terminal sequences (with -u every
    // character, as the byte that prints it), in order; with -l a backspace
    // at the text's first column is left out.
    std::string printed;
    for (kesto::PrinterCharacter p : kesto::testing::reference_text(raw, s.utf8))
      if (!(s.line_numbers && p.byte == '\b')) printed += static_cast<char>(p.byte);
    std::string all;
    for (int k = 0; k < o.copies; ++k) all += printed;
    if (!is_subsequence(all, pcl)) fail("bytes of the file are missing from the job");
    if (s.utf8) check_characters_on_paper(o, raw, pcl);
  }
  if (!s.screen_mode && reaches_as_command(pcl, kesto::universal_exit)) fail("a universal exit reached the printer");
  // An ESC that passes as it always has may stand before a '[' that a
  // dropped sequence left after it (ESC ESC [ m [).
  if (!s.screen_mode && count_of(delivered_text(raw), "\033\033") == 0 && count_of(pcl, "\033[") != 0)
    fail("a terminal sequence reached the printer");
  if (!s.screen_mode && s.line_numbers) check_line_numbers_on_paper(o, raw, pcl);
  // A screen line's bytes go out raw, so a CR LF that the file delivers (from
  // CR CR LF) would be counted as a line end of the layout.
  bool own_line_ends = s.screen_mode && delivered_text(raw).find("\r\n") != std::string::npos;
  if (raw.find('\033') == std::string::npos && !own_line_ends) check_line_ends(pcl, lines_per_half(s));
}

std::size_t padding(uint8_t code) {
  if (code < 224) return 0;
  return 65536 - 16 + (code & 31);
}

}  // namespace

constexpr int64_t clock_start = 1700000000;
constexpr int64_t clock_step = 41;

// With -e the fake module styles a line's first 16 bytes and reads lines of
// up to 64 bytes whole.
constexpr std::size_t styled_bytes = 16;
constexpr uint32_t module_line_cap = 64;

// The job the reference printer works out for the same files and clock.
std::string reference(const Options& o, const std::string& raw, const std::string& path) {
  // A missing file is reported and leaves no trace in the job.
  std::vector<kesto::testing::ReferenceFile> files(o.copies, {path, path, raw, true, std::nullopt,
                                                              o.highlight ? styled_bytes : 0});
  int64_t next = clock_start;
  return kesto::testing::reference_job(o.expected, files, [&] {
    kesto::testing::ReferenceStamp stamp = kesto::testing::reference_stamp(next);
    next += clock_step;
    return stamp;
  });
}

constexpr std::size_t choice_bytes = 5;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < choice_bytes) return 0;
  Options o = choose_options(data);
  std::string raw(padding(data[3]), 'a');
  raw.append(reinterpret_cast<const char*>(data + choice_bytes), size - choice_bytes);
  const std::string& path = o.path;
  kesto::testing::FakeSystem system;
  system.add_file(path, raw);
  kesto::testing::FakeHighlightModule module;
  module.table.line_cap = module_line_cap;
  module.styled_bytes = styled_bytes;
  module.install(system);
  system.modules["glyphs"] = kesto::testing::fake_glyphs_module();
  system.clock = kesto::testing::stepping_clock(clock_start, clock_step);

  std::vector<std::string> words = {"kesto", "-ojob.pcl"};
  words.insert(words.end(), o.words.begin(), o.words.end());
  for (int k = 0; k < o.copies; ++k) words.push_back(path);
  if (o.missing_file) words.push_back(path + ".missing");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  static std::FILE* null = std::fopen("/dev/null", "w");
  char* out_text = nullptr;
  std::size_t out_size = 0;
  std::FILE* out = open_memstream(&out_text, &out_size);
  int status = kesto::run_job(static_cast<int>(argv.size() - 1), argv.data(), system, {out, null});
  std::fclose(out);
  std::string messages(out_text, out_size);
  std::free(out_text);
  const std::string& pcl = system.outputs["job.pcl"];
  check_job(o, raw, pcl, messages, status);
  if (status == 0 && pcl != reference(o, raw, path)) fail("the job differs from the reference printer's");
  return 0;
}
