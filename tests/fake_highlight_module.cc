// SPDX-License-Identifier: MIT
// See fake_highlight_module.h. The module's table holds plain functions,
// so they reach the module of the running test through one pointer.
#include "fake_highlight_module.h"

#include <algorithm>
#include <cctype>
#include <string_view>

// Holds the state of one file being highlighted, while the functions below form a module's table
// over it. A lookup gives a language index, open_file allocates this state, style_line fills its
// changes anew for each line, and close_file deletes it. Settings and records live in the
// FakeHighlightModule that the constructor puts in current, so one must exist whenever the table
// is used.
struct kesto_highlight_file {
  int lines = 0;
  std::vector<kesto_style_change> changes;
};

namespace kesto::testing {
namespace {

// One pointer serves the process: a second module built while the first lives takes its place, and
// the destruction of either clears it.
FakeHighlightModule* current = nullptr;

const char* const names[] = {"ANS-Forth94", "C", "Python"};

std::string lower(std::string_view text) {
  std::string word(text);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

const char* startup_error() { return current->startup_failure; }
int32_t language_count() { return 3; }
const char* language_name(int32_t language) { return language >= 0 && language < 3 ? names[language] : nullptr; }

int32_t find_by_name(const char* name, size_t length) {
  std::string word = lower({name, length});
  if (word == "forth") return 0;
  for (int32_t i = 0; i < 3; ++i)
    if (word == lower(names[i])) return i;
  return -1;
}

int32_t find_by_file_name(const char* name, size_t length) {
  std::string_view file(name, length);
  if (file.ends_with(".c")) return 1;
  if (file.ends_with(".py")) return 2;
  return -1;
}

int32_t find_by_first_line(const char* line, size_t length) {
  std::string_view first(line, length);
  return first.starts_with("#!") && first.find("python") != std::string_view::npos ? 2 : -1;
}

kesto_highlight_file* open_file(int32_t language) {
  if (language_name(language) == nullptr) return nullptr;
  ++current->files_open;
  return new kesto_highlight_file;
}

uint32_t style_of_byte(char byte) {
  if (byte == 'B') return kesto_style_bold;
  if (byte == 'I') return kesto_style_italic;
  return kesto_style_regular;
}

const kesto_style_change* style_line(kesto_highlight_file* file, const char* bytes, size_t length, size_t* count) {
  // Recorded before the failure check, so a line that fails is listed too.
  current->lines.emplace_back(bytes, length);
  // The line count rises only when a failure is ordered. With fail_from_line 1, the first line
  // compares 0 and passes, the second compares 1 and fails, leaving count unwritten.
  if (current->fail_from_line >= 0 && file->lines++ >= current->fail_from_line) return nullptr;
  file->changes = current->given_changes;
  if (file->changes.empty()) {
    uint32_t style = kesto_style_regular;
    const size_t styled = std::min(length, current->styled_bytes);
    // Only a change of style is stored: "aBBI" gives bold at 1 and italic at 3. With styled_bytes
    // 2 it gives bold at 1, then regular at 2 from the step below.
    for (size_t i = 0; i < styled; ++i)
      if (style_of_byte(bytes[i]) != style) file->changes.push_back({static_cast<uint32_t>(i), style = style_of_byte(bytes[i])});
    if (styled < length && style != kesto_style_regular) file->changes.push_back({static_cast<uint32_t>(styled), kesto_style_regular});
  }
  *count = file->changes.size();
  // Null means failure, so a line without changes needs some other address to return with its
  // count of 0.
  static const kesto_style_change none{};
  return file->changes.empty() ? &none : file->changes.data();
}

void close_file(kesto_highlight_file* file) {
  --current->files_open;
  delete file;
}

const kesto_highlight_table* entry() { return &current->table; }

}  // namespace

FakeHighlightModule::FakeHighlightModule()
    : table{KESTO_HIGHLIGHT_VERSION, 16,        startup_error,      language_count, language_name, find_by_name,
            find_by_file_name,       find_by_first_line, open_file, style_line,     close_file} {
  current = this;
}

FakeHighlightModule::~FakeHighlightModule() { current = nullptr; }

void FakeHighlightModule::install(FakeSystem& system) const {
  system.modules["highlight"][KESTO_HIGHLIGHT_ENTRY] = reinterpret_cast<const void*>(&entry);
}

}  // namespace kesto::testing
