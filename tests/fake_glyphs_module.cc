// SPDX-License-Identifier: MIT
// See fake_glyphs_module.h.
#include "fake_glyphs_module.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

#include "printers/glyphs_module.h"

namespace kesto::testing {
namespace {

// Builds the two symbol maps a test can put into FakeSystem::modules: one from the plain functions
// here, cast to untyped addresses, and one looked up in a shared library with dlopen and dlsym.
// Both use the same five names as keys, so a caller reaches either through the same lookup.
struct FakeFonts {};
FakeFonts fonts;

int interface_version() { return KESTO_GLYPHS_INTERFACE; }
// The address only has to be non-null and distinct; no function here looks behind it.
kesto_glyphs* open_fonts(const kesto_glyph_cell*) { return reinterpret_cast<kesto_glyphs*>(&fonts); }
int draw(kesto_glyphs*, uint32_t character, int32_t, int32_t, kesto_glyph* glyph) {
  // 'A' is 65, five times 13, so it has no glyph; 'B', 66, gets the square.
  if (fake_glyph_missing(character)) return 0;
  *glyph = {2, 10, 2, 2, fake_glyph_rows};
  return 1;
}
int has_family(kesto_glyphs*, const char*) { return 0; }
void close_fonts(kesto_glyphs*) {}

template <class Function>
const void* address(Function f) {
  return reinterpret_cast<const void*>(f);
}

}  // namespace

std::map<std::string, const void*> fake_glyphs_module() {
  return {{"kesto_glyphs_interface", address(&interface_version)}, {"kesto_glyphs_open", address(&open_fonts)},
          {"kesto_glyphs_draw", address(&draw)}, {"kesto_glyphs_has_family", address(&has_family)},
          {"kesto_glyphs_close", address(&close_fonts)}};
}

std::map<std::string, const void*> built_glyphs_module(const char* path) {
  std::map<std::string, const void*> symbols;
#if !defined(_WIN32)
  // Being static, the handle comes from the first call's path, and later calls reuse it whatever
  // path they give. It is never closed, so the addresses handed out stay valid.
  static void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return symbols;
  for (const char* name : {"kesto_glyphs_interface", "kesto_glyphs_open", "kesto_glyphs_draw",
                           "kesto_glyphs_has_family", "kesto_glyphs_close"})
    symbols[name] = dlsym(handle, name);
#else
  (void)path;
#endif
  return symbols;
}

}  // namespace kesto::testing
