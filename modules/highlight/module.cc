// SPDX-License-Identifier: MIT
// kesto-highlight.so: kesto's highlighting through KDE's syntax-highlighting
// framework, behind the C table of printers/highlight_abi.h. Every entry
// catches whatever the library throws and answers as for a failure.
#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "languages.h"
#include "line_styler.h"
#include "printers/highlight_abi.h"

struct kesto_highlight_file {
  explicit kesto_highlight_file(const KSyntaxHighlighting::Definition& definition, std::size_t cap)
      : styler(definition, cap) {}
  kesto::highlight::LineStyler styler;
};

namespace kesto::highlight {
namespace {

// 64 KiB: past that the library's time per byte grows with the line, and
// no line of code is so long.
constexpr uint32_t line_cap = 64 * 1024;

// kesto's messages are its own, one line each: the library's warnings go.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

struct Loaded {
  std::unique_ptr<Languages> languages;
  std::string error;
};

// Made on first use and kept for the life of the process: the library's
// own static data may be torn down at exit in any order.
Loaded& loaded() {
  static Loaded* once = [] {
    auto* made = new Loaded;
    try {
      qInstallMessageHandler(quiet);
      made->languages = std::make_unique<Languages>();
      if (made->languages->count() == 0) made->error = "the syntax-highlighting library holds no syntax definitions";
    } catch (const std::exception& e) {
      made->error = std::string("the syntax-highlighting library cannot start: ") + e.what();
    } catch (...) {
      made->error = "the syntax-highlighting library cannot start";
    }
    if (!made->error.empty()) made->languages.reset();
    return made;
  }();
  return *once;
}

const Languages* languages() { return loaded().languages.get(); }

template <typename Find>
int32_t find(Find how) {
  try {
    const Languages* known = languages();
    return known == nullptr ? -1 : how(*known);
  } catch (...) {
    return -1;
  }
}

const char* startup_error() {
  try {
    const std::string& error = loaded().error;
    return error.empty() ? nullptr : error.c_str();
  } catch (...) {
    return "the syntax-highlighting library cannot start";
  }
}

int32_t language_count() {
  return std::max(0, find([](const Languages& known) { return known.count(); }));
}

const char* language_name(int32_t language) {
  try {
    const Languages* known = languages();
    return known == nullptr ? nullptr : known->name(language);
  } catch (...) {
    return nullptr;
  }
}

int32_t find_by_name(const char* name, size_t length) {
  return find([&](const Languages& known) { return known.by_name({name, length}); });
}

int32_t find_by_file_name(const char* name, size_t length) {
  return find([&](const Languages& known) { return known.by_file_name({name, length}); });
}

int32_t find_by_first_line(const char* line, size_t length) {
  return find([&](const Languages& known) { return known.by_first_line({line, length}); });
}

kesto_highlight_file* open_file(int32_t language) {
  try {
    const Languages* known = languages();
    if (known == nullptr || known->name(language) == nullptr) return nullptr;
    return new kesto_highlight_file(known->definition(language), line_cap);
  } catch (...) {
    return nullptr;
  }
}

const kesto_style_change* style_line(kesto_highlight_file* file, const char* bytes, size_t length, size_t* count) {
  *count = 0;
  try {
    static constexpr kesto_style_change none{};
    const std::vector<kesto_style_change>& changes = file->styler.style({bytes, length});
    *count = changes.size();
    return changes.empty() ? &none : changes.data();
  } catch (...) {
    return nullptr;
  }
}

void close_file(kesto_highlight_file* file) {
  try {
    delete file;
  } catch (...) {
  }
}

constexpr kesto_highlight_table table = {
    KESTO_HIGHLIGHT_VERSION, line_cap,      startup_error,      language_count, language_name, find_by_name,
    find_by_file_name,       find_by_first_line, open_file, style_line,     close_file,
};

}  // namespace
}  // namespace kesto::highlight

extern "C" __attribute__((visibility("default"))) const kesto_highlight_table* kesto_highlight() {
  return &kesto::highlight::table;
}
