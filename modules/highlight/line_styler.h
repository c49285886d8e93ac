// SPDX-License-Identifier: MIT
// One file being styled: the library's highlighter for its language, the
// state it carries from line to line, and the buffers a line reuses.
#pragma once

#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Format>
#include <KSyntaxHighlighting/State>
#include <string_view>
#include <vector>

#include "line_text.h"
#include "style_changes.h"

namespace kesto::highlight {

/// kesto's style for one of the library's kinds of text: bold for
/// keywords, control flow, data types, imports and the preprocessor;
/// italic for comments and what lives in them; regular for the rest.
uint32_t style_of(KSyntaxHighlighting::Theme::TextStyle text_style);
/// A format's style: its kind's, or where that is regular, what the
/// language's own definition marks bold or italic (Markdown's headings and
/// emphasis, YAML's keys); bold where it marks both.
uint32_t style_of(const KSyntaxHighlighting::Format& format);

class LineStyler final : public KSyntaxHighlighting::AbstractHighlighter {
 public:
  LineStyler(const KSyntaxHighlighting::Definition& definition, std::size_t cap);
  /// The changes of the next line, of which the first cap bytes are styled.
  const std::vector<kesto_style_change>& style(std::string_view line);

 protected:
  void applyFormat(int offset, int length, const KSyntaxHighlighting::Format& format) override;

 private:
  std::size_t cap_;
  KSyntaxHighlighting::State state_;
  LineText text_;
  StyleChanges changes_;
  std::vector<int8_t> style_by_format_;  ///< by the format's id; -1 not yet known
};

}  // namespace kesto::highlight
