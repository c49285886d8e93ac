// SPDX-License-Identifier: MIT
// Glyphs from the glyphs module (glyphs_module.h), which the System loads
// when the first glyph is asked for: a job whose characters all lie in the
// printer's own sets never loads it, nor FreeType and fontconfig with it.
#pragma once

#include <memory>

#include "platform/system.h"
#include "base/glyph_source.h"
#include "printers/glyphs_module.h"

namespace kesto {

class ModuleGlyphs final : public GlyphSource {
 public:
  explicit ModuleGlyphs(platform::System& system) : system_(system) {}
  ~ModuleGlyphs() override;
  ModuleGlyphs(const ModuleGlyphs&) = delete;
  ModuleGlyphs& operator=(const ModuleGlyphs&) = delete;

  std::optional<GlyphBitmap> draw(char32_t character, int columns, bool mark) override;
  std::optional<std::string> unavailable() override;
  bool has_family(const std::string& family) override;

 private:
  /// Loads the module and opens its fonts, once; false when that failed.
  bool ready();

  platform::System& system_;
  bool tried_ = false;
  std::optional<std::string> unavailable_;
  std::unique_ptr<platform::Module> module_;
  kesto_glyphs* glyphs_ = nullptr;
  kesto_glyphs_draw_fn draw_ = nullptr;
  kesto_glyphs_has_family_fn has_family_ = nullptr;
  kesto_glyphs_close_fn close_ = nullptr;
};

}  // namespace kesto
