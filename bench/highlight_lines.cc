// SPDX-License-Identifier: MIT
// The highlighting of a file without the printer: its lines read and
// styled as a printer with -e gets them (StyledLines, the module through
// the Highlighter), for the benchmark and for a look at a file's styles.
//
//   highlight_lines [-eLANG] FILE          counts the lines and changes
//   highlight_lines -m [-eLANG] FILE       the text, bold as <b>..</b>, italic as <i>..</i>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/system.h"
#include "printers/styled_lines.h"

namespace {

using kesto::StyleChange;
using kesto::TextStyle;

const char* mark(TextStyle from, TextStyle to) {
  static const char* const ends[] = {"", "</b>", "</i>"};
  static const char* const starts[] = {"", "<b>", "<i>"};
  static std::string both;
  both = std::string(ends[static_cast<int>(from)]) + starts[static_cast<int>(to)];
  return both.c_str();
}

void print_marked(const kesto::StyledLines::Piece& piece) {
  TextStyle style = TextStyle::regular;
  std::size_t at = 0;
  for (const StyleChange& change : piece.styles) {
    std::fwrite(piece.bytes.data() + at, 1, change.offset - at, stdout);
    std::fputs(mark(style, change.style), stdout);
    style = change.style;
    at = change.offset;
  }
  std::string_view rest = piece.bytes.substr(at);
  bool lf = !rest.empty() && rest.back() == '\n';
  std::fwrite(rest.data(), 1, rest.size() - lf, stdout);
  std::fputs(mark(style, TextStyle::regular), stdout);
  if (lf) std::fputc('\n', stdout);
}

// The peak of the resident memory, and how much of it is the process's
// own (anonymous) rather than the pages of its libraries.
void print_memory() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, "VmHWM:", 6) == 0 || std::strncmp(line, "RssAnon:", 8) == 0 ||
        std::strncmp(line, "RssFile:", 8) == 0)
      std::fputs(line, stdout);
  std::fclose(status);
}

}  // namespace

int main(int argc, char** argv) {
  bool marked = false;
  const char* language = "";
  int i = 1;
  for (; i < argc - 1; ++i) {
    if (std::strcmp(argv[i], "-m") == 0) marked = true;
    if (std::strncmp(argv[i], "-e", 2) == 0) language = argv[i] + 2;
  }
  if (i != argc - 1) return std::fputs("usage: highlight_lines [-m] [-eLANG] FILE\n", stderr), 2;
  kesto::platform::System& system = kesto::platform::real_system();
  kesto::Highlighter::Loaded loaded = kesto::Highlighter::load(system, language);
  if (!loaded.highlighter) return std::fprintf(stderr, "highlight_lines: %s\n", loaded.error->detail.c_str()), 1;
  kesto::platform::Opened<kesto::platform::InputFile> opened = system.open_input(argv[i]);
  if (!opened.file) return std::fprintf(stderr, "highlight_lines: %s\n", opened.error.text.c_str()), 1;
  kesto::TextInput input(std::move(opened.file));
  const char* slash = std::strrchr(argv[i], '/');
  loaded.highlighter->start_file(slash != nullptr ? slash + 1 : argv[i], false);
  kesto::StyledLines lines(input, *loaded.highlighter);
  long long count = 0, changes = 0;
  for (kesto::StyledLines::Piece piece = lines.next(); !piece.bytes.empty(); piece = lines.next()) {
    count += piece.ends_line;
    changes += static_cast<long long>(piece.styles.size());
    if (marked) print_marked(piece);
  }
  std::string name(loaded.highlighter->language_name());
  loaded.highlighter->end_file();
  if (!marked) std::printf("%lld lines, %lld style changes, language %s\n", count, changes, name.empty() ? "none" : name.c_str());
  if (!marked) print_memory();
  return 0;
}
