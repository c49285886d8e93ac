// SPDX-License-Identifier: MIT
// See languages.h. The library finds a language by its exact name and by
// a file name; any case, a few common other words for a language, and
// first lines are this file's.
#include "languages.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <utility>

#include "first_line.h"

namespace kesto::highlight {
namespace {

namespace ksh = KSyntaxHighlighting;

std::string lower(std::string_view text) {
  std::string word(text);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

// Words that programs, mode lines and users say for a language the library
// names otherwise; a file name extension needs none ("py", "cpp", "js").
constexpr std::pair<std::string_view, std::string_view> other_words[] = {
    {"sh", "bash"},           {"shell", "bash"},        {"shell-script", "bash"}, {"dash", "bash"},
    {"ksh", "bash"},          {"make", "makefile"},     {"gmake", "makefile"},    {"forth", "ans-forth94"},
    {"gforth", "ans-forth94"}, {"node", "javascript"},  {"nodejs", "javascript"}, {"gawk", "awk"},
    {"mawk", "awk"},          {"tclsh", "tcl/tk"},      {"wish", "tcl/tk"},
};

std::string_view name_for(std::string_view word) {
  for (const auto& [said, named] : other_words)
    if (said == word) return named;
  return word;
}

}  // namespace

Languages::Languages() {
  // The module's own corrected definitions (syntax.qrc) replace the
  // library's of the same name, having a higher version.
  repository_.addCustomSearchPath(QStringLiteral(":/kesto-highlight"));
  for (const ksh::Definition& definition : repository_.definitions())
    if (!definition.isHidden()) definitions_.push_back(definition);
  for (const ksh::Definition& definition : definitions_) names_.push_back(definition.name().toStdString());
  std::vector<std::size_t> order(definitions_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return lower(names_[a]) < lower(names_[b]); });
  std::vector<ksh::Definition> sorted;
  std::vector<std::string> sorted_names;
  for (std::size_t i : order) {
    sorted.push_back(definitions_[i]);
    sorted_names.push_back(names_[i]);
    lower_names_.push_back(lower(names_[i]));
  }
  definitions_ = std::move(sorted);
  names_ = std::move(sorted_names);
}

const char* Languages::name(int32_t language) const {
  if (language < 0 || language >= count()) return nullptr;
  return names_[static_cast<std::size_t>(language)].c_str();
}

int32_t Languages::index_of(const ksh::Definition& definition) const {
  if (!definition.isValid()) return -1;
  return by_lower_name(lower(definition.name().toStdString()));
}

int32_t Languages::by_lower_name(const std::string& lower_name) const {
  auto it = std::lower_bound(lower_names_.begin(), lower_names_.end(), lower_name);
  if (it == lower_names_.end() || *it != lower_name) return -1;
  return static_cast<int32_t>(it - lower_names_.begin());
}

int32_t Languages::by_name(std::string_view name) const {
  if (name.empty()) return -1;
  std::string word = lower(name);
  int32_t found = by_lower_name(std::string(name_for(word)));
  if (found >= 0) return found;
  return by_file_name("file." + std::string(name));
}

int32_t Languages::by_file_name(std::string_view file_name) const {
  if (file_name.empty()) return -1;
  return index_of(repository_.definitionForFileName(QString::fromUtf8(file_name.data(), static_cast<int>(file_name.size()))));
}

int32_t Languages::by_first_line(std::string_view line) const { return by_name(language_word(line)); }

}  // namespace kesto::highlight
