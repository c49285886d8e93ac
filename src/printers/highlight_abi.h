// SPDX-License-Identifier: MIT
// The C interface of kesto's highlighting module (kesto-highlight.so, built
// from modules/highlight). Only C types cross it: kesto carries its own C++
// runtime and the module uses the system's, so no C++ object, allocation
// or exception may pass between them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/// The version of the table below; a module whose table says another one
/// does not fit this kesto.
#define KESTO_HIGHLIGHT_VERSION 1
/// The exported function that hands out the table.
#define KESTO_HIGHLIGHT_ENTRY "kesto_highlight"

/// How a stretch of a line prints.
enum { kesto_style_regular = 0, kesto_style_bold = 1, kesto_style_italic = 2 };

/// From the byte at offset on (counted from the line's first byte), the
/// line prints in style. A line starts regular; the offsets of one line
/// rise strictly, and each change names another style than the one before.
typedef struct kesto_style_change {
  uint32_t offset;
  uint32_t style;
} kesto_style_change;

/// One file being styled: the library's state carried from line to line.
typedef struct kesto_highlight_file kesto_highlight_file;

/// A language is a number from 0 to language_count() - 1; -1 is none.
typedef struct kesto_highlight_table {
  uint32_t version;
  /// A line is styled over its first line_cap bytes; the rest of a longer
  /// line prints regular.
  uint32_t line_cap;
  /// Why the library cannot work (a line of text), or null when it can.
  const char* (*startup_error)(void);
  int32_t (*language_count)(void);
  /// The library's name for a language, UTF-8; null for no language.
  const char* (*language_name)(int32_t language);
  /// A language by its name in any case, or by a few other words for it
  /// (a file name extension, "sh", "make", "forth").
  int32_t (*find_by_name)(const char* name, size_t length);
  /// A language by a file's name (without its directory).
  int32_t (*find_by_file_name)(const char* name, size_t length);
  /// A language by a file's first line: a "#!" line, or an Emacs or vim
  /// mode line.
  int32_t (*find_by_first_line)(const char* line, size_t length);
  /// Starts styling a file; null when the module cannot.
  kesto_highlight_file* (*open_file)(int32_t language);
  /// Styles the file's next line (its bytes without the line end): the
  /// changes and their count, valid until the next call on the file; null
  /// when the module failed, and the file should go on plain.
  const kesto_style_change* (*style_line)(kesto_highlight_file* file, const char* bytes, size_t length,
                                          size_t* count);
  void (*close_file)(kesto_highlight_file* file);
} kesto_highlight_table;

typedef const kesto_highlight_table* (*kesto_highlight_entry)(void);

#ifdef __cplusplus
}
#endif
