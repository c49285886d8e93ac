// SPDX-License-Identifier: MIT
// The library's formatted stretches of a line, in UTF-16 units, turned into
// kesto's list of style changes at byte offsets.
#pragma once

#include <cstdint>
#include <vector>

#include "line_text.h"
#include "printers/highlight_abi.h"

namespace kesto::highlight {

class StyleChanges {
 public:
  /// Starts a line read into text; text must stay as it is until finish.
  void start(const LineText& text);
  /// The units [start, start + length) print in style; stretches come in
  /// the order of the line, and a gap between them prints regular.
  void add(uint32_t start, uint32_t length, uint32_t style);
  /// Ends the line at byte offset end (the rest of a longer line prints
  /// regular) and gives the changes.
  const std::vector<kesto_style_change>& finish(uint32_t end);

 private:
  void change(uint32_t offset, uint32_t style);
  uint32_t style_before_last() const;

  const LineText* text_ = nullptr;
  std::vector<kesto_style_change> changes_;
  uint32_t style_ = kesto_style_regular;
  uint32_t next_unit_ = 0;
};

}  // namespace kesto::highlight
