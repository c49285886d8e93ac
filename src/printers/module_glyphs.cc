// SPDX-License-Identifier: MIT
// The glyphs module behind GlyphSource; see module_glyphs.h.
#include "printers/module_glyphs.h"

#include <cerrno>
#include <cstring>

#include "base/pcl.h"

namespace kesto {
namespace {

std::string reason_not_loaded(const platform::Error& error) {
  if (error.code == ENOENT) return "the glyphs module is not installed (install kesto-glyphs)";
  if (error.code == ENOSYS) return "kesto.exe draws no glyphs";
  return "the glyphs module cannot be loaded: " + error.text;
}

template <class Function>
Function symbol(platform::Module& module, const char* name) {
  return reinterpret_cast<Function>(const_cast<void*>(module.symbol(name)));
}

}  // namespace

ModuleGlyphs::~ModuleGlyphs() {
  if (glyphs_ != nullptr) close_(glyphs_);
}

bool ModuleGlyphs::ready() {
  if (tried_) return glyphs_ != nullptr;
  tried_ = true;
  platform::Opened<platform::Module> opened = system_.load_module("glyphs");
  if (!opened.file) {
    unavailable_ = reason_not_loaded(opened.error);
    return false;
  }
  module_ = std::move(opened.file);
  auto interface = symbol<kesto_glyphs_interface_fn>(*module_, "kesto_glyphs_interface");
  auto open = symbol<kesto_glyphs_open_fn>(*module_, "kesto_glyphs_open");
  draw_ = symbol<kesto_glyphs_draw_fn>(*module_, "kesto_glyphs_draw");
  has_family_ = symbol<kesto_glyphs_has_family_fn>(*module_, "kesto_glyphs_has_family");
  close_ = symbol<kesto_glyphs_close_fn>(*module_, "kesto_glyphs_close");
  if (!interface || !open || !draw_ || !has_family_ || !close_ || interface() != KESTO_GLYPHS_INTERFACE) {
    unavailable_ = "the glyphs module is not the one this kesto was built with";
    return false;
  }
  const kesto_glyph_cell cell{soft_column_dots, soft_cell_ascent, soft_cell_descent};
  glyphs_ = open(&cell);
  if (glyphs_ == nullptr) unavailable_ = "fontconfig found no font configuration";
  return glyphs_ != nullptr;
}

std::optional<GlyphBitmap> ModuleGlyphs::draw(char32_t character, int columns, bool mark) {
  if (!ready()) return std::nullopt;
  kesto_glyph drawn{};
  if (draw_(glyphs_, static_cast<uint32_t>(character), columns, mark ? KESTO_GLYPH_MARK : 0, &drawn) != 1)
    return std::nullopt;
  GlyphBitmap glyph{drawn.left, drawn.top, drawn.width, drawn.height, {}};
  glyph.rows.assign(drawn.rows, drawn.rows + static_cast<std::size_t>(glyph.height * glyph.row_bytes()));
  return glyph;
}

std::optional<std::string> ModuleGlyphs::unavailable() { return unavailable_; }

bool ModuleGlyphs::has_family(const std::string& family) {
  return ready() && has_family_(glyphs_, family.c_str()) == 1;
}

}  // namespace kesto
