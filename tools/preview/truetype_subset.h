// SPDX-License-Identifier: MIT
// A TrueType font program cut down to the glyphs a document shows, for a
// PDF to embed: every glyph keeps its index, so the pages, written before
// the document knew all its glyphs, stay right; the glyphs it does not
// show keep no outline.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kesto::preview {

/// A table of the font, by its tag ('glyf' as 0x676c7966), or nothing.
using FontTables = std::function<std::optional<std::string>(uint32_t tag)>;

/// The font with the outlines of the glyphs asked for, of glyph 0 and of
/// the glyphs those are composed of, and of no others; its hinting
/// programs and metrics as they were. Nothing when the tables it needs
/// (head, hhea, hmtx, maxp, loca, glyf) are missing or do not fit together.
std::optional<std::string> truetype_subset(const FontTables& tables, const std::vector<uint16_t>& glyphs);

}  // namespace kesto::preview
