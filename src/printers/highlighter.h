// SPDX-License-Identifier: MIT
// Syntax highlighting (-e) as the printers see it: the language of each
// file, and the style changes of each of its lines, from kesto's
// highlighting module (kesto-highlight, printers/highlight_abi.h), loaded
// once a job through the System.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/pcl.h"
#include "platform/system.h"
#include "printers/highlight_abi.h"

namespace kesto {

/// From the byte at offset on (counted from the line's first byte), the
/// line prints in style. A line starts regular; offsets rise strictly.
struct StyleChange {
  uint32_t offset;
  TextStyle style;
  bool operator==(const StyleChange&) const = default;
};

/// Why highlighting cannot be had.
struct HighlighterError {
  enum Why {
    not_installed,     ///< no module (the package is not installed)
    not_loadable,      ///< the module or a library it needs cannot be loaded
    not_available,     ///< this kesto loads no modules (kesto.exe)
    wrong_version,     ///< the module is of another kesto
    library_failed,    ///< the library does not start
    unknown_language,  ///< -eLANG names a language the library does not know
  } why;
  std::string detail;  ///< the system's or the library's words
};

/// How a file was printed, for the note on files printed plain.
enum class FileHighlight {
  styled,    ///< in its language
  plain,     ///< no language is known for it
  failed,    ///< the module failed part of the way; the rest printed plain
  no_lines,  ///< the file held no line
};

class Highlighter {
 public:
  struct Loaded;
  /// Loads the module through the system. language "" leaves each file's
  /// language to its name or its first line; any other names the language
  /// of every file, in the library's words (any case, or a file name
  /// extension).
  static Loaded load(platform::System& system, std::string_view language);
  ~Highlighter();
  Highlighter(const Highlighter&) = delete;
  Highlighter& operator=(const Highlighter&) = delete;

  /// Every language the library knows, by its name, in the order of names.
  std::vector<std::string> language_names() const;
  /// A line is styled over its first line_cap() bytes; the rest prints
  /// regular.
  std::size_t line_cap() const { return table_->line_cap; }

  /// Starts a file. Its language is the job's when -eLANG named one, Forth
  /// for a screen file, else the one its name says (file_name without its
  /// directory); else the file's first line decides, when it comes.
  void start_file(std::string_view file_name, bool screen_file);
  /// The style changes of the file's next line: call it once for every
  /// line, in order, before the line is printed, with its bytes up to its
  /// line end (the LF left out; a CR before it is left out of what the
  /// library reads). A line longer than line_cap() may be given by its
  /// first line_cap() bytes or more. Empty for a file without a language.
  /// Valid until the next call.
  std::span<const StyleChange> styles_of_line(std::string_view line);
  /// Ends the file: how it was printed.
  FileHighlight end_file();
  /// The library's name of the file's language; "" when it has none (yet).
  std::string_view language_name() const;

 private:
  Highlighter(std::unique_ptr<platform::Module> module, const kesto_highlight_table& table);
  void open(int32_t language);
  void close();

  std::unique_ptr<platform::Module> module_;  ///< holds the table's code
  const kesto_highlight_table* table_;
  int32_t job_language_ = -1;
  int32_t language_ = -1;
  kesto_highlight_file* file_ = nullptr;
  bool first_line_decides_ = false;
  bool failed_ = false;
  bool had_lines_ = false;
  std::vector<StyleChange> changes_;
};

struct Highlighter::Loaded {
  std::unique_ptr<Highlighter> highlighter;
  std::optional<HighlighterError> error;  ///< when there is no highlighter
};

}  // namespace kesto
