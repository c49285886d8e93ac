// Each screen gets a heading, its numbered lines and two empty lines; the
// layout moves on to the next half wherever a half fills up.
#include "printers/screen_printer.h"

#include <cstdio>
#include <cstring>

#include "printers/file_messages.h"
#include "sheet/footer.h"
#include "sheet/index_tab.h"
#include "sheet/layout.h"

namespace kesto {
namespace {

constexpr std::size_t record_size = 64;
constexpr int lines_per_screen = 16;

void put_formatted_number(Job& job, const char* format, int value) {
  char text[32];
  int n = std::snprintf(text, sizeof text, format, value);
  put(job.out, text, static_cast<std::size_t>(n));
}

}  // namespace

void print_screen_line(Job& job, const char* record, std::size_t length, int line) {
  put_formatted_number(job, "   %2d: ", line);
  // A record shows its bytes up to the first NUL; a short record shows only
  // what it delivered.
  const void* nul = std::memchr(record, '\0', length);
  if (nul != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(nul) - record);
  put(job.out, record, length);
  new_line(job);
}

bool print_screen(Job& job, TextInput& input, int screen) {
  char record[record_size];
  long n = text_read(input, record, record_size);
  if (n <= 0) return true;
  put_formatted_number(job, "       Screen %d", screen);
  new_line(job);
  print_screen_line(job, record, static_cast<std::size_t>(n), 0);
  for (int line = 1; line < lines_per_screen; ++line) {
    n = text_read(input, record, record_size);
    if (n > 0) print_screen_line(job, record, static_cast<std::size_t>(n), line);
  }
  new_line(job);
  new_line(job);
  return false;
}

void print_screen_file(Job& job, const char* path) {
  std::optional<TextInput> input = open_for_printing(job, path);
  if (!input) return;
  start_file_layout(job);
  for (int screen = 0; !print_screen(job, *input, screen); ++screen) {
  }
  print_footer(job);
  print_index_tab(job);
  end_sheet(job);
  close_after_printing(job, *input, path);
}

}  // namespace kesto
