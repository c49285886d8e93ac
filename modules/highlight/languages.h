// SPDX-License-Identifier: MIT
// The languages the library knows, numbered in the order of their names,
// and the ways kesto finds one: by a name, a file name or a first line.
#pragma once

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::highlight {

class Languages {
 public:
  Languages();
  int32_t count() const { return static_cast<int32_t>(definitions_.size()); }
  /// Null for a number that is no language.
  const char* name(int32_t language) const;
  const KSyntaxHighlighting::Definition& definition(int32_t language) const { return definitions_[language]; }

  /// Each finder gives -1 when it finds nothing.
  int32_t by_name(std::string_view name) const;
  int32_t by_file_name(std::string_view file_name) const;
  int32_t by_first_line(std::string_view line) const;

 private:
  int32_t index_of(const KSyntaxHighlighting::Definition& definition) const;
  int32_t by_lower_name(const std::string& lower_name) const;

  KSyntaxHighlighting::Repository repository_;
  std::vector<KSyntaxHighlighting::Definition> definitions_;
  std::vector<std::string> names_;        ///< as the library writes them
  std::vector<std::string> lower_names_;  ///< for a search in any case
};

}  // namespace kesto::highlight
