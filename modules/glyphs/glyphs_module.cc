// SPDX-License-Identifier: MIT
// kesto-glyphs: the C interface of src/printers/glyphs_module.h over the
// font list and FreeType. A face is opened the first time a character
// needs it and stays open for the job. Nothing may throw across the C
// interface: a failure is a character without a glyph.
#include "printers/glyphs_module.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "draw_glyph.h"
#include "font_list.h"

#define KESTO_EXPORT extern "C" __attribute__((visibility("default")))

struct kesto_glyphs {
  kesto::glyphs::Cell cell;
  std::unique_ptr<kesto::glyphs::FontList> fonts;
  FT_Library library = nullptr;
  std::map<std::pair<std::string, int>, kesto::glyphs::Face> faces;  ///< null for a file FreeType cannot open
  kesto::glyphs::Drawn drawn;

  ~kesto_glyphs() {
    for (auto& [file, face] : faces)
      if (face.face != nullptr) FT_Done_Face(face.face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

namespace {

kesto::glyphs::Face* face_of(kesto_glyphs& g, const kesto::glyphs::FontFile& font) {
  auto [it, added] = g.faces.try_emplace({font.path, font.index});
  if (added && FT_New_Face(g.library, font.path.c_str(), font.index, &it->second.face) != 0) it->second.face = nullptr;
  return it->second.face != nullptr ? &it->second : nullptr;
}

bool draw(kesto_glyphs& g, char32_t character, int columns, bool mark) {
  for (const kesto::glyphs::FontFile& font : g.fonts->fonts()) {
    if (!g.fonts->has(font, character)) continue;
    kesto::glyphs::Face* face = face_of(g, font);
    if (face != nullptr && kesto::glyphs::draw_glyph(*face, character, columns, mark, g.cell, g.drawn)) return true;
  }
  return false;
}

}  // namespace

KESTO_EXPORT int kesto_glyphs_interface(void) { return KESTO_GLYPHS_INTERFACE; }

KESTO_EXPORT kesto_glyphs* kesto_glyphs_open(const struct kesto_glyph_cell* cell) {
  try {
    auto g = std::make_unique<kesto_glyphs>();
    g->cell = {cell->column_width, cell->ascent, cell->descent};
    g->fonts = kesto::glyphs::FontList::open();
    if (!g->fonts || FT_Init_FreeType(&g->library) != 0) return nullptr;
    return g.release();
  } catch (...) {
    return nullptr;
  }
}

KESTO_EXPORT int kesto_glyphs_draw(kesto_glyphs* g, uint32_t character, int32_t columns, int32_t flags,
                                   struct kesto_glyph* glyph) {
  try {
    if (columns < 1 || columns > 2 || !draw(*g, character, columns, (flags & KESTO_GLYPH_MARK) != 0)) return 0;
    const kesto::glyphs::Drawn& d = g->drawn;
    *glyph = {d.left, d.top, d.width, d.height, d.rows.data()};
    return 1;
  } catch (...) {
    return 0;
  }
}

KESTO_EXPORT int kesto_glyphs_has_family(kesto_glyphs* g, const char* family) {
  try {
    return g->fonts->has_family(family) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

KESTO_EXPORT void kesto_glyphs_close(kesto_glyphs* g) { delete g; }
