// SPDX-License-Identifier: MIT
// See style_changes.h.
#include "style_changes.h"

#include <algorithm>

namespace kesto::highlight {

void StyleChanges::start(const LineText& text) {
  text_ = &text;
  changes_.clear();
  style_ = kesto_style_regular;
  next_unit_ = 0;
}

void StyleChanges::add(uint32_t start, uint32_t length, uint32_t style) {
  const auto units = static_cast<uint32_t>(text_->units.size());
  // Whatever overlaps what was styled already, or lies past the line, is
  // left out.
  uint32_t first = std::max(start, next_unit_);
  uint32_t end = std::min(start + std::min(length, units), units);
  if (first >= end) return;
  if (first > next_unit_) change(text_->byte_of_unit[next_unit_], kesto_style_regular);
  change(text_->byte_of_unit[first], style);
  next_unit_ = end;
}

const std::vector<kesto_style_change>& StyleChanges::finish(uint32_t end) {
  const auto units = static_cast<uint32_t>(text_->units.size());
  if (next_unit_ < units) change(text_->byte_of_unit[next_unit_], kesto_style_regular);
  if (text_->byte_of_unit[units] < end) change(text_->byte_of_unit[units], kesto_style_regular);
  return changes_;
}

uint32_t StyleChanges::style_before_last() const {
  if (changes_.size() < 2) return kesto_style_regular;
  return changes_[changes_.size() - 2].style;
}

// Two stretches of one style make one; a stretch that starts on the same
// byte as the one before (the rest of a character) replaces it.
void StyleChanges::change(uint32_t offset, uint32_t style) {
  if (style == style_) return;
  style_ = style;
  if (changes_.empty() || changes_.back().offset != offset) {
    changes_.push_back({offset, style});
    return;
  }
  changes_.back().style = style;
  if (style_before_last() == style) changes_.pop_back();
}

}  // namespace kesto::highlight
