// The text printer works on whole blocks of delivered bytes: runs of
// ordinary characters go out in one copy, and only TAB, LF, FF and CR, and
// the wrap point, need a decision.
#include "printers/text_printer.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "printers/file_messages.h"
#include "sheet/footer.h"
#include "sheet/index_tab.h"
#include "sheet/layout.h"

namespace kesto {
namespace {

constexpr std::size_t block_size = 64 * 1024;

struct SpecialBytes {
  bool table[256] = {};
  constexpr SpecialBytes() {
    for (unsigned char c : {'\t', '\n', '\f', '\r'}) table[c] = true;
  }
};
constexpr SpecialBytes special;

bool is_special(char c) { return special.table[static_cast<unsigned char>(c)]; }

uint64_t load_word(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Sets the high bit of every byte of a little-endian word that lies below 14.
// A borrow runs only upwards from a true hit, so the lowest flag is exact.
uint64_t below_14(uint64_t word) {
  constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  return (word - 14 * ones) & ~word & highs;
}

// The first TAB, LF, FF or CR in [p, end), or end. This scan is where a
// listing spends most of its time. All four lie below 14, so whole words are
// tested at once, two a step while nothing is found (measured faster on
// source lines); the few other bytes that low in a text are stepped over.
const char* find_special(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 16 && (below_14(load_word(p)) | below_14(load_word(p + 8))) == 0) p += 16;
    while (end - p >= 8) {
      uint64_t flags = below_14(load_word(p));
      if (flags == 0) {
        p += 8;
        continue;
      }
      p += std::countr_zero(flags) / 8;
      if (is_special(*p)) return p;
      ++p;
    }
  }
  while (p < end && !is_special(*p)) ++p;
  return p;
}

struct TextState {
  Job& job;
  long long column = 0;  // tabs can carry it far past the wrap point
  long long tab_stop;    // magnitude of the tab spacing
};

void expand_tab(TextState& s) {
  long long spaces = s.tab_stop - s.column % s.tab_stop;
  put_repeated(s.job.out, ' ', static_cast<long>(spaces));
  s.column += spaces;
}

// Writes ordinary bytes from text up to end; returns where it stopped.
const char* put_ordinary_run(TextState& s, const char* text, const char* end) {
  const int max_column = s.job.settings.max_column;
  // A tab may have left the line beyond its last column: the character
  // starts a new line rather than being lost past the right margin.
  if (s.column > max_column) {
    new_line(s.job);
    s.column = 0;
  }
  long long room = max_column + 1 - s.column;
  const char* stop = end - text > room ? text + room : end;
  const char* p = find_special(text, stop);
  put(s.job.out, text, static_cast<std::size_t>(p - text));
  s.column += p - text;
  if (s.column > max_column) {
    new_line(s.job);
    s.column = 0;
  }
  return p;
}

void print_block(TextState& s, const char* text, const char* end) {
  while (text < end) {
    switch (*text) {
      case '\t':
        expand_tab(s);
        ++text;
        break;
      case '\n':
        new_line(s.job);
        s.column = 0;
        ++text;
        break;
      case '\f':
        next_half(s.job);
        s.column = 0;
        ++text;
        break;
      case '\r':
        put(s.job.out, '\r');
        ++text;
        break;
      default:
        text = put_ordinary_run(s, text, end);
    }
  }
}

void end_text_file(Job& job) {
  print_footer(job);
  // A last sheet holding only a left half still gets its index tab.
  if (job.sheet.page_no & 1) job.sheet.page_no = wrap16(job.sheet.page_no + 1);
  print_index_tab(job);
  end_sheet(job);
}

}  // namespace

void print_text_file(Job& job, const char* path) {
  std::optional<TextInput> input = open_for_printing(job, path);
  if (!input) return;
  start_file_layout(job);
  int tab_size = job.settings.tab_size;
  TextState state{job, 0, std::abs(tab_size)};
  auto block = std::make_unique_for_overwrite<char[]>(block_size);
  long n;
  while ((n = text_read(*input, block.get(), block_size)) > 0) print_block(state, block.get(), block.get() + n);
  end_text_file(job);
  close_after_printing(job, *input, path);
}

}  // namespace kesto
