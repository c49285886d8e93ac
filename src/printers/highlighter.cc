// SPDX-License-Identifier: MIT
// See highlighter.h. The module's answers are checked before they are
// used: a change that does not fit the line is left out, so no module can
// make a printer write past a line or in a style it does not have.
#include "printers/highlighter.h"

#include <cerrno>

namespace kesto {
namespace {

HighlighterError module_error(const platform::Error& error) {
  if (error.code == ENOENT) return {HighlighterError::not_installed, error.text};
  if (error.code == ENOSYS) return {HighlighterError::not_available, error.text};
  return {HighlighterError::not_loadable, error.text};
}

const kesto_highlight_table* table_of(platform::Module& module) {
  const void* entry = module.symbol(KESTO_HIGHLIGHT_ENTRY);
  if (entry == nullptr) return nullptr;
  return reinterpret_cast<kesto_highlight_entry>(const_cast<void*>(entry))();
}

bool fits(const kesto_style_change& change, uint32_t after, TextStyle before, std::size_t length) {
  return change.offset < length && change.offset >= after && change.style <= kesto_style_italic &&
         static_cast<TextStyle>(change.style) != before;
}

}  // namespace

Highlighter::Loaded Highlighter::load(platform::System& system, std::string_view language) {
  platform::Opened<platform::Module> opened = system.load_module("highlight");
  if (!opened.file) return {nullptr, module_error(opened.error)};
  const kesto_highlight_table* table = table_of(*opened.file);
  if (table == nullptr || table->version != KESTO_HIGHLIGHT_VERSION)
    return {nullptr, HighlighterError{HighlighterError::wrong_version,
                                      table == nullptr ? "it has no table" : "its table is of version " +
                                                                                 std::to_string(table->version)}};
  if (const char* why = table->startup_error()) return {nullptr, HighlighterError{HighlighterError::library_failed, why}};
  std::unique_ptr<Highlighter> highlighter(new Highlighter(std::move(opened.file), *table));
  if (!language.empty()) {
    highlighter->job_language_ = table->find_by_name(language.data(), language.size());
    if (highlighter->job_language_ < 0)
      return {nullptr, HighlighterError{HighlighterError::unknown_language, std::string(language)}};
  }
  return {std::move(highlighter), std::nullopt};
}

Highlighter::Highlighter(std::unique_ptr<platform::Module> module, const kesto_highlight_table& table)
    : module_(std::move(module)), table_(&table) {}

Highlighter::~Highlighter() { close(); }

std::vector<std::string> Highlighter::language_names() const {
  std::vector<std::string> names;
  for (int32_t language = 0; language < table_->language_count(); ++language)
    if (const char* name = table_->language_name(language)) names.emplace_back(name);
  return names;
}

void Highlighter::start_file(std::string_view file_name, bool screen_file) {
  close();
  language_ = -1;
  failed_ = had_lines_ = first_line_decides_ = false;
  if (job_language_ >= 0) return open(job_language_);
  if (screen_file) return open(table_->find_by_name("forth", 5));
  int32_t by_name = table_->find_by_file_name(file_name.data(), file_name.size());
  if (by_name >= 0) return open(by_name);
  first_line_decides_ = true;
}

void Highlighter::open(int32_t language) {
  if (language < 0) return;
  language_ = language;
  file_ = table_->open_file(language);
  failed_ = file_ == nullptr;
}

void Highlighter::close() {
  if (file_ != nullptr) table_->close_file(file_);
  file_ = nullptr;
}

std::span<const StyleChange> Highlighter::styles_of_line(std::string_view line) {
  changes_.clear();
  had_lines_ = true;
  if (first_line_decides_) {
    first_line_decides_ = false;
    open(table_->find_by_first_line(line.data(), line.size()));
  }
  if (file_ == nullptr) return {};
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::size_t count = 0;
  const kesto_style_change* found = table_->style_line(file_, line.data(), line.size(), &count);
  if (found == nullptr) {
    failed_ = true;
    close();
    return {};
  }
  TextStyle style = TextStyle::regular;
  uint32_t after = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!fits(found[i], after, style, line.size())) continue;
    style = static_cast<TextStyle>(found[i].style);
    after = found[i].offset + 1;
    changes_.push_back({found[i].offset, style});
  }
  return changes_;
}

FileHighlight Highlighter::end_file() {
  close();
  if (failed_) return FileHighlight::failed;
  if (!had_lines_) return FileHighlight::no_lines;
  return language_ >= 0 ? FileHighlight::styled : FileHighlight::plain;
}

std::string_view Highlighter::language_name() const {
  const char* name = language_ >= 0 ? table_->language_name(language_) : nullptr;
  return name != nullptr ? name : "";
}

}  // namespace kesto
