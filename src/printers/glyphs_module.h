// SPDX-License-Identifier: MIT
// The C interface of the glyphs module, kesto-glyphs (modules/glyphs): it
// draws characters with FreeType, in the fonts that fontconfig finds, as
// one bit a dot. kesto links its C++ runtime in and the module uses the
// shared one, so nothing but C types crosses. kesto loads the module only
// for a -u job that meets a character neither resident set holds.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/// kesto_glyphs_interface() returns this; kesto uses no module of another.
#define KESTO_GLYPHS_INTERFACE 1

/// The cell a glyph is drawn for, in dots.
struct kesto_glyph_cell {
  double column_width;  ///< one column
  int32_t ascent;       ///< how far a glyph may rise above the baseline
  int32_t descent;      ///< how far it may reach below it
};

/// A combining mark: centred in its column, to stand over the character
/// that the cursor backs up to.
#define KESTO_GLYPH_MARK 1

/// A drawn glyph: as kesto's GlyphBitmap (left and top from the cell's left
/// edge and the baseline), rows of (width + 7) / 8 bytes, valid until the
/// next call. A glyph without dots has width 0.
struct kesto_glyph {
  int32_t left, top, width, height;
  const unsigned char* rows;
};

typedef struct kesto_glyphs kesto_glyphs;

typedef int (*kesto_glyphs_interface_fn)(void);
/// The fonts as fontconfig lists them; null when it cannot start.
typedef kesto_glyphs* (*kesto_glyphs_open_fn)(const struct kesto_glyph_cell* cell);
/// 1: the character drawn into glyph in `columns` columns (1 or 2), from the
/// first font of fontconfig's monospace order that has it (GNU Unifont
/// last); 0: no installed font has it.
typedef int (*kesto_glyphs_draw_fn)(kesto_glyphs* glyphs, uint32_t character, int32_t columns, int32_t flags,
                                    struct kesto_glyph* glyph);
/// 1 when fontconfig knows the font family.
typedef int (*kesto_glyphs_has_family_fn)(kesto_glyphs* glyphs, const char* family);
typedef void (*kesto_glyphs_close_fn)(kesto_glyphs* glyphs);

#ifdef __cplusplus
}
#endif
