// SPDX-License-Identifier: MIT
// Where a -u job's glyphs come from: the glyphs module through the System
// (printers/module_glyphs.h), or, in tests, a source of their own.
#pragma once

#include <optional>
#include <string>

#include "base/glyph_bitmap.h"

namespace kesto {

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  /// The glyph of a character in `columns` columns (1 or 2), or nothing
  /// when no installed font has it. A mark is drawn centred in one column,
  /// to stand over the character before it.
  virtual std::optional<GlyphBitmap> draw(char32_t character, int columns, bool mark) = 0;
  /// Why no glyph can be drawn at all (no module, no fonts), once draw has
  /// been asked; nothing while glyphs can be drawn.
  virtual std::optional<std::string> unavailable() = 0;
  /// Whether a font family is installed, for advice on what to install.
  virtual bool has_family(const std::string& family) = 0;
};

}  // namespace kesto
