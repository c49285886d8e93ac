// SPDX-License-Identifier: MIT
// See line_styler.h.
#include "line_styler.h"

#include <KSyntaxHighlighting/Theme>
#include <QStringView>

namespace kesto::highlight {

namespace ksh = KSyntaxHighlighting;

uint32_t style_of(ksh::Theme::TextStyle text_style) {
  switch (text_style) {
    case ksh::Theme::Keyword:
    case ksh::Theme::ControlFlow:
    case ksh::Theme::DataType:
    case ksh::Theme::Preprocessor:
    case ksh::Theme::Import:
      return kesto_style_bold;
    case ksh::Theme::Comment:
    case ksh::Theme::Documentation:
    case ksh::Theme::CommentVar:
    case ksh::Theme::Annotation:
    case ksh::Theme::RegionMarker:
    case ksh::Theme::Alert:
      return kesto_style_italic;
    default:
      return kesto_style_regular;
  }
}

uint32_t style_of(const ksh::Format& format) {
  uint32_t style = style_of(format.textStyle());
  if (style != kesto_style_regular) return style;
  // With no theme, only the definition's own marks count.
  const ksh::Theme no_theme;
  if (format.hasBoldOverride() && format.isBold(no_theme)) return kesto_style_bold;
  if (format.hasItalicOverride() && format.isItalic(no_theme)) return kesto_style_italic;
  return kesto_style_regular;
}

LineStyler::LineStyler(const ksh::Definition& definition, std::size_t cap) : cap_(cap) { setDefinition(definition); }

const std::vector<kesto_style_change>& LineStyler::style(std::string_view line) {
  read_line(styled_part(line, cap_), text_);
  changes_.start(text_);
  state_ = highlightLine(QStringView(text_.units.data(), static_cast<qsizetype>(text_.units.size())), state_);
  return changes_.finish(static_cast<uint32_t>(line.size()));
}

void LineStyler::applyFormat(int offset, int length, const ksh::Format& format) {
  if (offset < 0 || length <= 0) return;
  std::size_t id = format.id();
  if (id >= style_by_format_.size()) style_by_format_.resize(id + 1, -1);
  if (style_by_format_[id] < 0) style_by_format_[id] = static_cast<int8_t>(style_of(format));
  changes_.add(static_cast<uint32_t>(offset), static_cast<uint32_t>(length),
               static_cast<uint32_t>(style_by_format_[id]));
}

}  // namespace kesto::highlight
